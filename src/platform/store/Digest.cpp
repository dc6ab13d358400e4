/*
 * Wraps OpenSSL's SHA-256, HMAC-SHA-256 and random generator; hashes come back as 32 raw bytes, or
 * as hex text from Sha256Hex, and failure as an empty string.
 */
#include "platform/Digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <climits>

namespace zentari {

std::string Sha256(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) return "";
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string Sha256Hex(std::string_view bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    // The unsigned type keeps both indexes within 0 to 15: 0xAF gives 10 and 15, so "af". A failed
    // hash gives empty text.
    for (unsigned char c : Sha256(bytes)) {
        out += hex[c >> 4];
        out += hex[c & 0xF];
    }
    return out;
}

std::string HmacSha256(std::string_view key, std::string_view bytes) {
    // OpenSSL takes the key length as an int.
    if (key.size() > INT_MAX) return "";
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(bytes.data()),
              bytes.size(), mac, &length))
        return "";
    return std::string(reinterpret_cast<const char*>(mac), length);
}

std::string SecureRandomBytes(size_t count) {
    if (count > INT_MAX) return "";
    std::string out(count, '\0');
    // A count of zero also returns an empty string, so callers can tell failure only for larger
    // counts.
    if (count && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) return "";
    return out;
}

}  // namespace zentari
