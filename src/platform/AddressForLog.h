#pragma once
// A web address as it may be written to the log: scheme, host and the path's plain words only.
// Query, fragment, user part and every path segment with a digit or an odd character (order ids,
// user ids, amounts, tokens) are left out, so a payment page's address names no player or sum.
#include <string>
#include <string_view>

namespace zentari {

inline std::string AddressForLog(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    std::string out;
    size_t pathStart = 0;
    if (const size_t scheme = url.find("://"); scheme != std::string_view::npos) {
        const size_t hostStart = scheme + 3;
        const size_t hostEnd = std::min(url.find('/', hostStart), url.size());
        std::string_view host = url.substr(hostStart, hostEnd - hostStart);
        if (const size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
        out.append(url.substr(0, hostStart)).append(host);
        pathStart = hostEnd;
    }
    std::string_view path = url.substr(pathStart);
    while (!path.empty()) {
        const size_t slash = path.find('/', 1);
        std::string_view segment = path.substr(0, slash);
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash);
        if (!segment.empty() && segment.front() == '/') {
            out += '/';
            segment.remove_prefix(1);
        }
        bool plain = segment.size() <= 64;
        for (char c : segment)
            plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' || c == '.');
        out += plain ? std::string(segment) : std::string("*");
    }
    return out;
}

}  // namespace zentari
