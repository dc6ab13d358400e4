/*
 * Turns text frames into typed packets and builds outgoing event frames, keeping no state between
 * calls. An incoming frame goes through DecodeEngine, which strips the type digit; a handshake
 * body then goes to DecodeOpen, a message body to DecodeSocket or TakeSocket, which share Decode.
 * Decode reads the header from left to right and then branches: events and acks are checked but
 * stay text, while the other types are parsed into a tree for a few fields. Decoders write to out
 * only after their last check, so an error text means out is as it was.
 */
#include "platform/net/socketio/SocketIoCodec.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/JsonScan.h"

namespace zentari {

namespace {

using Json = nlohmann::ordered_json;

// Invalid UTF-8 from the peer becomes U+FFFD instead of an exception.
std::string Dump(const Json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Builds a tree only after the linear depth scan has passed, so nesting is bounded before the
// library sees the text. The scan does not tell brackets from braces: "[}" has depth 1 there and
// is refused by the parser instead.
std::optional<Json> Parse(std::string_view text) {
    int depth = SocketIoCodec::JsonDepth(text);
    if (depth < 0 || depth > SocketIoCodec::MAX_JSON_DEPTH) return std::nullopt;
    // The last argument turns parse exceptions off; bad text comes back as a discarded value.
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of digits as a number no larger than limit; advances pos.
std::optional<uint64_t> ReadNumber(std::string_view text, size_t& pos, uint64_t limit) {
    // No digit at pos is an error rather than zero, so a binary packet starting "5-" fails for
    // want of a count.
    if (pos >= text.size() || !IsDigit(text[pos])) return std::nullopt;
    uint64_t value = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        value = value * 10 + static_cast<uint64_t>(text[pos] - '0');
        // Tested after each digit, so value never exceeds limit before the next multiplication.
        // With the largest limit used here, 2^53, value * 10 + 9 still fits in 64 bits.
        if (value > limit) return std::nullopt;
        ++pos;
    }
    return value;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

size_t SkipSpace(std::string_view text, size_t pos) {
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    return pos;
}

// One past the end of the JSON value that starts at pos, in text already known to be JSON.
size_t ValueEnd(std::string_view text, size_t pos) {
    // Depth is counted from the value itself: a container ends where its own closer brings the
    // depth back to 0, a string at its closing quote, and a number or literal at the next comma,
    // space or closer.
    int depth = 0;
    bool inString = false;
    for (size_t i = pos; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped character, so an escaped quote does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
                if (depth == 0) return i + 1;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            // A closer at depth 0 belongs to the enclosing array: in [7], starting at 1, the
            // number ends at 2.
            if (depth == 0) return i;
            if (--depth == 0) return i + 1;
        } else if (depth == 0 && (c == ',' || IsSpace(c))) {
            return i;
        }
    }
    return text.size();
}

// `["name", arg0, ...]` (checked JSON) into the packet's name and argument texts. With `owned`
// (the string body is a view of, from its offset `bodyAt`), the argument list is cut out of that
// string in place and moved into the packet: no copy of the arguments is made.
std::optional<std::string> SliceEvent(std::string_view body, SocketPacket& packet, std::string* owned, size_t bodyAt) {
    size_t pos = SkipSpace(body, 0);
    if (pos >= body.size() || body[pos] != '[') return "event without a name";
    pos = SkipSpace(body, pos + 1);
    if (pos >= body.size() || body[pos] != '"') return "event without a name";
    // In ["move",{"x":1}] the quoted name starts at 1 and ends before 7, where the comma stands.
    const size_t nameEnd = ValueEnd(body, pos);
    const std::string_view quoted = body.substr(pos, nameEnd - pos);
    if (quoted.size() >= 2 && quoted.back() == '"' && quoted.find('\\') == std::string_view::npos) {
        // The text is checked JSON already: without escapes, a name is what stands between its quotes.
        packet.eventName.assign(quoted.substr(1, quoted.size() - 2));
    } else {
        Json name = Json::parse(quoted, nullptr, false);
        if (!name.is_string()) return "event without a name";
        packet.eventName = name.get<std::string>();
    }
    pos = SkipSpace(body, nameEnd);
    if (pos < body.size() && body[pos] == ',') {
        // body and the views cut from it point into *owned, so they must not be read after the
        // erase; the name is already copied out. For the frame 42["move",{"x":1}] bodyAt is 2 and
        // the comma is at 7 in body, so 9 characters go and [{"x":1}] is left.
        if (owned) {
            // "...,arg0,...]" becomes "[arg0,...]": the comma turns into the opening bracket.
            owned->erase(0, bodyAt + pos);
            (*owned)[0] = '[';
            packet.argumentsJson = std::move(*owned);
        } else {
            const std::string_view rest = body.substr(pos + 1);
            packet.argumentsJson.reserve(rest.size() + 1);
            packet.argumentsJson += '[';
            packet.argumentsJson.append(rest);
        }
        // Kept as offsets rather than a view, so they stay right when the packet is moved. In
        // [{"x":1}] argument 0 begins at 1 and is 7 long.
        packet.firstBegin = SkipSpace(packet.argumentsJson, 1);
        packet.firstLength = ValueEnd(packet.argumentsJson, packet.firstBegin) - packet.firstBegin;
    } else {
        // Both offsets stay 0 here, which makes FirstArgument return an empty view.
        packet.argumentsJson = "[]";
    }
    return std::nullopt;
}

// Accepts whole numbers from 1 ms to one hour. Zero, negatives, strings and numbers written with a
// fraction are treated like a missing key.
std::optional<int> ReadMillis(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    auto value = it->get<int64_t>();
    if (value <= 0 || value > 3600 * 1000) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

// A single pass with a counter and no recursion, so text of any depth can be measured. [{"a":[]}]
// gives 3 and a bare number gives 0.
int SocketIoCodec::JsonDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
            if (depth > deepest) deepest = depth;
        } else if (c == ']' || c == '}') {
            // A closer without an opener ends the scan at once; otherwise "][" would come out
            // even.
            if (--depth < 0) return -1;
        }
    }
    return (depth != 0 || inString) ? -1 : deepest;
}

bool SocketIoCodec::IsJson(std::string_view text) {
    // Checked in one pass without keeping anything: a long text costs no copy of itself.
    struct DepthLimit {
        // Number of containers open at this point of the scan. The 65th nested one makes its Start
        // call return false; scalars and keys always pass.
        int depth = 0;
        bool Null() { return true; }
        bool Boolean(bool) { return true; }
        bool Number(std::string_view) { return true; }
        bool String(const JsonScan::Text&) { return true; }
        bool Key(const JsonScan::Text&) { return true; }
        bool StartObject() { return ++depth <= MAX_JSON_DEPTH; }
        bool EndObject() { return --depth, true; }
        bool StartArray() { return ++depth <= MAX_JSON_DEPTH; }
        bool EndArray() { return --depth, true; }
    } limit;
    return JsonScan::Run(text, limit);
}

std::optional<std::string> SocketIoCodec::DecodeEngine(std::string_view frame, EnginePacket& out) {
    if (frame.empty()) return "empty packet";
    char c = frame[0];
    if (c < '0' || c > '6') return "unknown packet type";
    // The range check above guarantees a declared value: digits 0 to 6 match the enumerators one
    // to one.
    out.type = static_cast<EnginePacketType>(c - '0');
    out.data = frame.substr(1);
    return std::nullopt;
}

// sid and both ping times are required, the times because the connection derives its silence limit
// from them. maxPayload is optional: if it is missing or not an unsigned number, it stays 0.
std::optional<std::string> SocketIoCodec::DecodeOpen(std::string_view json, EngineOpen& out) {
    auto value = Parse(json);
    if (!value || !value->is_object()) return "handshake is not a JSON object";
    auto sid = value->find("sid");
    if (sid == value->end() || !sid->is_string() || sid->get_ref<const std::string&>().empty()) {
        return "handshake without sid";
    }
    auto interval = ReadMillis(*value, "pingInterval");
    auto timeout = ReadMillis(*value, "pingTimeout");
    if (!interval || !timeout) return "handshake without valid ping timing";
    EngineOpen open;
    open.sid = sid->get<std::string>();
    open.pingInterval = *interval;
    open.pingTimeout = *timeout;
    auto maxPayload = value->find("maxPayload");
    if (maxPayload != value->end() && maxPayload->is_number_unsigned()) {
        auto bytes = maxPayload->get<uint64_t>();
        // Beyond 1 GiB is no limit we would honour anyway.
        open.maxPayload = static_cast<size_t>(bytes > (1ull << 30) ? (1ull << 30) : bytes);
    }
    out = std::move(open);
    return std::nullopt;
}

// The text stays with the caller, so an event's arguments are copied out of it.
std::optional<std::string> SocketIoCodec::DecodeSocket(std::string_view text, SocketPacket& out) {
    return Decode(text, out, nullptr, 0);
}

std::optional<std::string> SocketIoCodec::TakeSocket(std::string text, size_t from, SocketPacket& out) {
    // substr throws for an offset past the end. Clamped, such an offset gives an empty view, which
    // Decode reports as an empty packet.
    from = std::min(from, text.size());
    const std::string_view view = std::string_view(text).substr(from);
    return Decode(view, out, &text, from);
}

// Reads the header in wire order: type, attachment count, namespace, ack id, then the body.
// 51-/game,12["hit"] gives type 5, one attachment, namespace /game, id 12 and the body ["hit"].
// When owned is set, text must be a view of it starting at textAt.
std::optional<std::string> SocketIoCodec::Decode(std::string_view text, SocketPacket& out, std::string* owned,
                                                 size_t textAt) {
    if (text.empty()) return "empty packet";
    if (text[0] < '0' || text[0] > '6') return "unknown packet type";
    SocketPacket packet;
    packet.type = static_cast<SocketPacketType>(text[0] - '0');
    size_t pos = 1;

    if (packet.type == SocketPacketType::BinaryEvent || packet.type == SocketPacketType::BinaryAck) {
        auto count = ReadNumber(text, pos, 1000);
        if (!count || pos >= text.size() || text[pos] != '-') return "malformed attachment count";
        packet.attachments = static_cast<int>(*count);
        ++pos;
    }
    if (pos < text.size() && text[pos] == '/') {
        size_t comma = text.find(',', pos);
        // Without a comma the rest is all namespace and the body is empty, as in "1/game".
        if (comma == std::string_view::npos) {
            packet.nsp.assign(text.substr(pos));
            pos = text.size();
        } else {
            packet.nsp.assign(text.substr(pos, comma - pos));
            pos = comma + 1;
        }
    }
    if (pos < text.size() && IsDigit(text[pos])) {
        auto id = ReadNumber(text, pos, 1ull << 53);
        if (!id) return "ack id out of range";
        packet.ackId = *id;
    }
    const std::string_view body = text.substr(pos);

    switch (packet.type) {
        case SocketPacketType::Event:
        case SocketPacketType::BinaryEvent:
            // The arguments are passed on as text: checked here, read into a tree once, by
            // whoever handles the event.
            if (body.empty()) return "event without a name";
            if (!IsJson(body)) return "payload is not JSON";
            // Offsets add up here: textAt is where the packet starts in the owned string, pos
            // where the body starts in the packet.
            if (auto error = SliceEvent(body, packet, owned, textAt + pos)) return error;
            out = std::move(packet);
            return std::nullopt;
        case SocketPacketType::Ack:
        case SocketPacketType::BinaryAck:
            if (!packet.ackId) return "ack without id";
            // The index is in range because text that passed IsJson holds at least one character
            // that is not space.
            if (body.empty() || !IsJson(body) || body[SkipSpace(body, 0)] != '[') return "ack without arguments";
            packet.argumentsJson.assign(body);
            out = std::move(packet);
            return std::nullopt;
        default:
            break;
    }

    packet.payload.assign(body);
    std::optional<Json> data;
    if (!packet.payload.empty()) {
        // This covers Disconnect too: a body that is not JSON makes the packet malformed even
        // though none of its fields are read.
        data = Parse(packet.payload);
        if (!data) return "payload is not JSON";
    }

    switch (packet.type) {
        case SocketPacketType::Connect:
            if (data) {
                if (!data->is_object()) return "connect payload is not an object";
                auto sid = data->find("sid");
                // A connect without a sid is accepted and leaves text empty.
                if (sid != data->end() && sid->is_string()) packet.text = sid->get<std::string>();
            }
            break;
        case SocketPacketType::Disconnect:
            break;
        case SocketPacketType::ConnectError:
            if (data && data->is_object()) {
                auto message = data->find("message");
                if (message != data->end() && message->is_string()) packet.text = message->get<std::string>();
            } else if (data && data->is_string()) {
                packet.text = data->get<std::string>();
            }
            // Guarantees a non-empty reason for this type, whether the message was missing, empty
            // or not a string.
            if (packet.text.empty()) packet.text = "connection refused by the server";
            break;
        case SocketPacketType::Event:
        case SocketPacketType::BinaryEvent:
        case SocketPacketType::Ack:
        case SocketPacketType::BinaryAck:
            break;  // read above
    }
    out = std::move(packet);
    return std::nullopt;
}

namespace {
// Whether a name can go between quotes as it stands: printable ASCII without a quote or backslash
// (every event name we send); anything else is escaped by the JSON writer.
bool PlainName(std::string_view name) {
    // Bytes from 0x80 up fail either way: a signed char makes them negative, below 0x20, and an
    // unsigned one puts them above 0x7e.
    for (const char c : name) {
        if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
    }
    return true;
}
}  // namespace

// name and argumentJson must not point into frame, which is cleared before they are read.
bool SocketIoCodec::EncodeEventInto(std::string& frame, std::string_view name, std::string_view argumentJson) {
    frame.clear();
    if (!argumentJson.empty() && !IsJson(argumentJson)) return false;
    const bool plain = PlainName(name);
    const std::string escaped = plain ? std::string() : Dump(Json(std::string(name)));
    const size_t nameSize = plain ? name.size() + 2 : escaped.size();
    // Exact size of the result: for move and {"x":1} it is 3 + 6 + (1 + 7) + 1 = 18, the length of
    // 42["move",{"x":1}].
    frame.reserve(3 + nameSize + (argumentJson.empty() ? 0 : 1 + argumentJson.size()) + 1);
    frame += "42[";
    if (plain) {
        frame += '"';
        frame.append(name);
        frame += '"';
    } else {
        frame += escaped;
    }
    if (!argumentJson.empty()) {
        frame += ',';
        frame.append(argumentJson);
    }
    frame += ']';
    return true;
}

std::optional<std::string> SocketIoCodec::EncodeEvent(std::string_view name, std::string_view argumentJson) {
    std::string frame;
    if (!EncodeEventInto(frame, name, argumentJson)) return std::nullopt;
    return frame;
}

}  // namespace zentari
