#pragma once
// The parts of a Socket.IO server address, checked so that nothing from the address can reach
// the request line or the Host header unescaped.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentari {

struct SocketIoUrl {
    bool tls = false;
    std::string host;  // name or address, without brackets
    std::string port;  // decimal, always set
    std::string path;  // path part of the address, "" when none or "/"
    std::string query; // query part of the address, without '?'

    // Accepts http, https, ws and wss addresses.
    static std::optional<std::string> Parse(std::string_view url, SocketIoUrl& out);
    // "host" or "host:port" (default ports left out); IPv6 addresses bracketed.
    std::string HostHeader() const;
    // The request target of the WebSocket handshake.
    std::string Target(const std::string& enginePath,
                       const std::vector<std::pair<std::string, std::string>>& parameters) const;
    static std::string PercentEncode(std::string_view text);
};

}  // namespace zentari
