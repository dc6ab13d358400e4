#pragma once
// Message digests for checking downloaded files against the checksum their publisher announced,
// keyed digests and secret random bytes for the dice check (docs/DICE.md).
#include <cstddef>
#include <string>
#include <string_view>

namespace zentari {

// SHA-256 of the bytes: the 32 raw bytes, or as 64 lower-case hexadecimal digits.
std::string Sha256(std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);

// HMAC-SHA-256 of the bytes under the key: the 32 raw bytes ("" if the library fails).
std::string HmacSha256(std::string_view key, std::string_view bytes);

// count bytes from the system's cryptographic random source ("" if it cannot give them).
std::string SecureRandomBytes(size_t count);

}  // namespace zentari
