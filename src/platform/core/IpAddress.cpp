/*
 * Parses numeric IPv4 and IPv6 literals into raw bytes in network order and recognises loopback
 * addresses. Host names are not resolved; they give nullopt.
 */
#include "platform/IpAddress.h"

#include <arpa/inet.h>

#include <cstring>
#include <string>

namespace zentari {

bool IpAddress::IsLoopback() const {
    // Network order puts the first octet in bytes[0], so all of 127.x.x.x matches.
    if (family == Family::V4) return bytes[0] == 127;
    for (size_t i = 0; i < 15; ++i)
        if (bytes[i] != 0) return false;
    return bytes[15] == 1;
}

std::optional<IpAddress> ParseIpAddress(std::string_view literal) {
    const std::string text(literal);  // inet_pton reads up to a NUL
    if (text.find('\0') != std::string::npos) return std::nullopt;
    IpAddress address;
    in_addr v4{};
    // This path leaves family at its default, which must therefore stay V4.
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
        std::memcpy(address.bytes.data(), &v4.s_addr, 4);
        return address;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
        address.family = IpAddress::Family::V6;
        std::memcpy(address.bytes.data(), v6.s6_addr, 16);
        return address;
    }
    return std::nullopt;
}

}  // namespace zentari
