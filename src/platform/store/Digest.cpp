#include "platform/Digest.h"

#include <openssl/evp.h>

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
    for (unsigned char c : Sha256(bytes)) {
        out += hex[c >> 4];
        out += hex[c & 0xF];
    }
    return out;
}

}  // namespace zentari
