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

// SHA-256 of bytes that arrive in pieces (a download written to its file as it comes).
class Sha256Stream {
public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream&) = delete;
    Sha256Stream& operator=(const Sha256Stream&) = delete;
    void Update(std::string_view bytes);
    // The 32 raw bytes of everything given so far ("" if the library failed); once.
    std::string Finish();

private:
    void* context_ = nullptr;
    bool failed_ = false;
};

// Lower-case hexadecimal digits of raw bytes.
std::string HexText(std::string_view bytes);

// Whether signature (64 bytes) is an Ed25519 signature of message under the public key (32 raw bytes).
bool VerifyEd25519(std::string_view publicKey, std::string_view message, std::string_view signature);

// HMAC-SHA-256 of the bytes under the key: the 32 raw bytes ("" if the library fails).
std::string HmacSha256(std::string_view key, std::string_view bytes);

// count bytes from the system's cryptographic random source ("" if it cannot give them).
std::string SecureRandomBytes(size_t count);

}  // namespace zentari
