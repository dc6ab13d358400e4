#pragma once
// Numeric internet addresses as written in an address's host part ("127.0.0.1", "::1"), read
// without any name lookup.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zentari {

struct IpAddress {
    enum class Family { V4, V6 };
    Family family = Family::V4;
    std::array<uint8_t, 16> bytes{};  // network order; a V4 address uses the first 4

    // 127.0.0.0/8, or ::1 exactly (an IPv4 address mapped into IPv6 is not counted).
    bool IsLoopback() const;
};

// The address a literal names: dotted IPv4 with four parts ("127.1" is no literal) or any IPv6
// form, without brackets, zone or port; nullopt for anything else, host names included.
std::optional<IpAddress> ParseIpAddress(std::string_view literal);

}  // namespace zentari
