#pragma once
// Finders over the requests a ScriptedHttpClient recorded, by how their address ends (the host
// part differs from test to test), and the scripted answers chosen the same way.
//
//   EXPECT_EQ(LastBodyTo(http, "/login"), R"({"email":"a@b"})");
//   http.Reply(OpenRequestTo(http, "/uploads/pan.png"), 200, png);
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Json.h"
#include "platform/net/http/ScriptedHttpClient.h"

namespace zentari {

inline bool AddressEndsWith(std::string_view address, std::string_view end) {
    return address.size() >= end.size() && address.substr(address.size() - end.size()) == end;
}

// The requests to an address ending in `end`, in the order they were sent.
inline std::vector<const ScriptedHttpClient::Sent*> RequestsTo(const ScriptedHttpClient& http, std::string_view end) {
    std::vector<const ScriptedHttpClient::Sent*> found;
    for (const auto& sent : http.sent())
        if (AddressEndsWith(sent.request.url, end)) found.push_back(&sent);
    return found;
}

// The latest of them; null when there is none.
inline const ScriptedHttpClient::Sent* LastRequestTo(const ScriptedHttpClient& http, std::string_view end) {
    const auto found = RequestsTo(http, end);
    return found.empty() ? nullptr : found.back();
}

// Their bodies, parsed (a body that is not JSON reads as null).
inline std::vector<JsonValue> SentTo(const ScriptedHttpClient& http, std::string_view end) {
    std::vector<JsonValue> bodies;
    for (const auto* sent : RequestsTo(http, end)) {
        auto parsed = ParseJson(sent->request.body);
        bodies.push_back(parsed ? *parsed : JsonValue());
    }
    return bodies;
}

// The latest body as sent: raw text keeps the members' order, which parsing does not. "" for none.
inline std::string LastBodyTo(const ScriptedHttpClient& http, std::string_view end) {
    const auto* sent = LastRequestTo(http, end);
    return sent ? sent->request.body : std::string();
}

// The first request to such an address still waiting for its answer; 0 when there is none.
inline HttpRequestId OpenRequestTo(const ScriptedHttpClient& http, std::string_view end) {
    for (const auto* sent : RequestsTo(http, end))
        if (sent->open) return sent->id;
    return 0;
}

// Answers at once, with status 200, every request whose address ends in a key of `answers` (read
// at each request, so a test may change it); the others stay open.
inline void AnswerByAddressEnd(ScriptedHttpClient& http, const std::map<std::string, std::string>& answers) {
    http.SetResponder([&answers](const HttpRequest& request) -> std::optional<HttpResponse> {
        for (const auto& [end, body] : answers) {
            if (AddressEndsWith(request.url, end)) return HttpResponse{200, "OK", body, ""};
        }
        return std::nullopt;
    });
}

}  // namespace zentari
