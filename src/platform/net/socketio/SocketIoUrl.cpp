/*
 * Splits a server address into checked parts and puts them together again for the WebSocket
 * handshake. Parse comes first: it refuses bad hosts and ports, and encodes unusual characters in
 * the path and query. HostHeader and Target then join the stored parts without checking them
 * again, so a value filled in by other means must keep to the same rules.
 */
#include "platform/net/socketio/SocketIoUrl.h"

#include <cctype>

#include "platform/PercentEncode.h"

namespace zentari {

namespace {

// The cast matters: isalnum is undefined for the negative values a plain char can hold. Spaces,
// line breaks and colons are refused here.
bool IsHostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

// Path and query characters passed through as they are; anything else is percent-encoded.
bool IsPlainUrlChar(char c) {
    // '%' passes, so a sequence that is already encoded, such as "%20", is not encoded twice. '?'
    // and '#' are left out because they would end the path.
    return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("-._~/!$&'()*+,;=:@%").find(c) !=
                                                              std::string_view::npos;
}

// Works byte by byte, so every byte of a multi-byte character is encoded on its own. In "a b=1"
// only the space is changed.
std::string CleanUrlPart(std::string_view text, bool allowQuestion) {
    std::string out;
    for (char c : text) {
        if (IsPlainUrlChar(c) || (allowQuestion && c == '?')) {
            out += c;
        } else {
            out += SocketIoUrl::PercentEncode(std::string_view(&c, 1));
        }
    }
    return out;
}

}  // namespace

std::string SocketIoUrl::PercentEncode(std::string_view text) { return zentari::PercentEncode(text); }

// Returns nothing on success and the reason on failure. The result is built aside and moved to the
// output at the very end, so a refused address leaves the caller's value untouched.
std::optional<std::string> SocketIoUrl::Parse(std::string_view url, SocketIoUrl& out) {
    SocketIoUrl result;
    size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return "address without scheme";
    std::string scheme;
    // Schemes ignore case, so "HTTPS" is accepted like "https".
    for (char c : url.substr(0, schemeEnd)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme == "https" || scheme == "wss") {
        result.tls = true;
    } else if (scheme != "http" && scheme != "ws") {
        return "unsupported scheme";
    }
    std::string_view rest = url.substr(schemeEnd + 3);
    size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    // Calling substr with npos as the start would throw, so an address that ends after the host
    // gets an empty tail.
    std::string_view tail = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    if (authority.find('@') != std::string_view::npos) return "user information in the address is not supported";

    std::string_view portText;
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) return "unterminated IPv6 address";
        // For "[::1]:3016" the bracket closes at index 4, which gives the host "::1" and leaves
        // ":3016" for the port.
        result.host.assign(authority.substr(1, close - 1));
        for (char c : result.host) {
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return "malformed IPv6 address";
        }
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return "malformed address";
            portText = after.substr(1);
        }
    } else {
        // Splits at the last colon. An IPv6 address without brackets leaves a colon in the host
        // and is refused by the check below.
        size_t colon = authority.rfind(':');
        result.host.assign(authority.substr(0, colon));
        if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
        for (char c : result.host) {
            if (!IsHostChar(c)) return "malformed host name";
        }
    }
    // Must stay ahead of the port check, which calls back() on the authority and needs it not to
    // be empty.
    if (result.host.empty()) return "address without host";
    // The second test catches "host:", where a colon is followed by no port.
    if (!portText.empty() || authority.back() == ':') {
        // Five digits at most keep the sum below 100000, so the int cannot overflow.
        if (portText.empty() || portText.size() > 5) return "malformed port";
        int port = 0;
        for (char c : portText) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return "malformed port";
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535) return "port out of range";
        // Written back from the number, so "0443" becomes "443" and HostHeader can compare ports
        // as text.
        result.port = std::to_string(port);
    } else {
        result.port = result.tls ? "443" : "80";
    }

    // The fragment goes first, since a '?' after '#' belongs to it: "/a#b?c" has the path "/a" and
    // no query.
    size_t hash = tail.find('#');
    if (hash != std::string_view::npos) tail = tail.substr(0, hash);
    size_t question = tail.find('?');
    std::string_view path = tail.substr(0, question);
    if (question != std::string_view::npos) result.query = CleanUrlPart(tail.substr(question + 1), true);
    // A bare "/" counts as no path, which lets Target use the configured one.
    if (path != "/") result.path = CleanUrlPart(path, false);
    out = std::move(result);
    return std::nullopt;
}

std::string SocketIoUrl::HostHeader() const {
    // A checked host contains a colon only when it is an IPv6 address: "::1" with port 3016 gives
    // "[::1]:3016".
    std::string text = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    // The port is left out only when it fits the scheme, so TLS on port 80 still shows ":80".
    bool defaultPort = (tls && port == "443") || (!tls && port == "80");
    if (!defaultPort) text += ":" + port;
    return text;
}

std::string SocketIoUrl::Target(const std::string& enginePath,
                                const std::vector<std::pair<std::string, std::string>>& parameters) const {
    // A path in the address names the Engine.IO path (e.g. "http://host:3016/socket.io/").
    std::string target = !path.empty() ? path : CleanUrlPart(enginePath, false);
    // A configured path may lack the leading slash: "socket.io/" becomes
    // "/socket.io/?EIO=4&transport=websocket".
    if (target.empty() || target[0] != '/') target.insert(target.begin(), '/');
    target += "?EIO=4&transport=websocket";
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) about "&" + std::string here.
    if (!query.empty()) {
        target += '&';
        // Parse has already cleaned the query, and encoding it whole would destroy its '&' and '='
        // separators. The parameters below are still raw, so key and value are encoded one by one.
        target += query;
    }
    for (const auto& [key, value] : parameters) {
        target += '&';
        target += PercentEncode(key);
        target += '=';
        target += PercentEncode(value);
    }
    return target;
}

}  // namespace zentari
