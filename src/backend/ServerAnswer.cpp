/*
 * Turns the raw text of a server answer into a ServerAnswer that features can branch on. Read
 * settles the outcome in a fixed order: a transport error text, then an empty answer, then the
 * JSON itself, and the first two return before anything is parsed. Success comes from two members
 * with different strictness, and JsonText supplies the texts that Reason and ResultText later hand
 * out.
 */
#include "backend/ServerAnswer.h"

namespace zentari {

namespace {
bool IsOne(const JsonValue& value) {
    // Booleans and text reach the final false, so a JSON true does not count as 1.
    if (value.is_number_integer() || value.is_number_unsigned()) return value.get<long long>() == 1;
    if (value.is_number_float()) return value.get<double>() == 1.0;
    return false;
}

// "1", " 1 ", "01" read as 1; "10", "-1", "1a", "true" do not.
bool TextReadsAsOne(const JsonValue& value) {
    if (value.is_number()) return IsOne(value);
    if (!value.is_string()) return false;
    const std::string& text = value.get_ref<const std::string&>();
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t' || text[begin] == '\n' || text[begin] == '\r')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
    if (begin == end) return false;
    // One plus sign goes, then zeros while another character follows: "+01" shrinks to "1", while
    // "0" stays and fails. A lone "+" leaves an empty span, which the length test rejects before
    // any character is read.
    if (text[begin] == '+') ++begin;
    while (begin + 1 < end && text[begin] == '0') ++begin;
    return end - begin == 1 && text[begin] == '1';
}
}  // namespace

bool StatusIsOne(const JsonValue& answer) {
    if (!answer.is_object()) return false;
    auto it = answer.find("status");
    return it != answer.end() && IsOne(*it);
}

std::string JsonText(const JsonValue& value) {
    if (value.is_null() || value.is_discarded()) return {};
    if (value.is_string()) return value.get<std::string>();
    // Compact and ASCII-only; the replace handler substitutes invalid UTF-8 bytes, where the
    // default handler would throw.
    return value.dump(-1, ' ', true, JsonValue::error_handler_t::replace);
}

ServerAnswer ServerAnswer::Read(const std::string& answer, bool isShowErrorMessage, const std::string& errorText) {
    ServerAnswer reply;
    // With isShowErrorMessage off, both early returns are skipped and popupText stays empty, so a
    // failed request shows only as success being false.
    if (isShowErrorMessage && !errorText.empty()) {
        reply.popupText = errorText;
        return reply;
    }
    if (isShowErrorMessage && answer.empty()) {
        reply.popupText = std::string(NO_RESPONSE_TEXT);
        return reply;
    }
    auto parsed = ParseJson(answer);
    if (!parsed || !parsed->is_object()) return reply;
    reply.parsed = true;
    reply.json = std::move(*parsed);
    const JsonValue& json = reply.json;

    if (StatusIsOne(json)) reply.success = true;
    // Either member can grant success and neither revokes it: {"status":0,"success":"1"} is a
    // success.
    if (auto it = json.find("success"); it != json.end() && TextReadsAsOne(*it)) reply.success = true;

    // A null "result" falls through to "data", but an empty array does not:
    // {"result":[],"data":{"id":5}} leaves result null.
    if (auto it = json.find("result"); it != json.end() && !it->is_null()) {
        if (it->is_array()) {
            if (!it->empty()) reply.result = (*it)[0];
        } else {
            reply.result = *it;
        }
    } else if (auto data = json.find("data"); data != json.end() && !data->is_null()) {
        reply.result = data->is_array() ? (data->empty() ? JsonValue() : (*data)[0]) : *data;
    }

    // Reasons are shown to the player: text, or a number as its digits; an array, object or
    // bool is no reason and never shown as raw JSON.
    const auto isReason = [](const JsonValue& v) { return v.is_string() || v.is_number(); };
    // A "message" of the wrong type gives way to "msg": {"message":{},"msg":"Full"} yields "Full".
    if (auto it = json.find("message"); it != json.end() && isReason(*it)) {
        reply.message = JsonText(*it);
    } else if (auto msg = json.find("msg"); msg != json.end() && isReason(*msg)) {
        reply.message = JsonText(*msg);
    }
    if (auto it = json.find("response"); it != json.end() && isReason(*it)) {
        reply.response = JsonText(*it);
        // Set even for an empty string, so Reason() then returns that empty text instead of
        // message.
        reply.hasResponse = true;
    }
    return reply;
}

std::string ServerAnswer::ResultText(const std::string& key, const std::string& fallback) const {
    if (!result.is_object()) return fallback;
    auto it = result.find(key);
    if (it == result.end() || it->is_null()) return fallback;
    return JsonText(*it);
}

}  // namespace zentari
