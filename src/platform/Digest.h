#pragma once
// Message digests for checking downloaded files against the checksum their publisher announced.
#include <string>
#include <string_view>

namespace zentari {

// SHA-256 of the bytes: the 32 raw bytes, or as 64 lower-case hexadecimal digits.
std::string Sha256(std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);

}  // namespace zentari
