/*
 * Computes SHA-256 digests and HMACs, checks Ed25519 signatures and draws random bytes, all
 * through OpenSSL. Results are raw bytes in a string, which may contain zeros; HexText makes them
 * printable. Failure comes back as an empty string or false, so callers must test for it. For data
 * in pieces, a stream takes Update calls and then one Finish, with failed_ carrying an earlier
 * error through to the end.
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

std::string HexText(std::string_view bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, so that bytes from 0x80 up don't give a negative index: 0xAF splits into 10 and
    // 15, giving "af".
    for (unsigned char c : bytes) {
        out += hex[c >> 4];
        out += hex[c & 0xF];
    }
    return out;
}

// A failed hash stays empty, since HexText of nothing is "".
std::string Sha256Hex(std::string_view bytes) { return HexText(Sha256(bytes)); }

Sha256Stream::Sha256Stream() {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    failed_ = !context || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1;
    context_ = context;
}

Sha256Stream::~Sha256Stream() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_)); }

void Sha256Stream::Update(std::string_view bytes) {
    if (failed_ || bytes.empty()) return;
    failed_ = EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context_), bytes.data(), bytes.size()) != 1;
}

std::string Sha256Stream::Finish() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (failed_ || EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(context_), digest, &length) != 1) {
        failed_ = true;
        return "";
    }
    // Reusing the failure flag makes later Update calls do nothing and a second Finish return "".
    failed_ = true;  // finished: no more pieces
    return std::string(reinterpret_cast<const char*>(digest), length);
}

bool VerifyEd25519(std::string_view publicKey, std::string_view message, std::string_view signature) {
    if (publicKey.size() != 32 || signature.size() != 64) return false;
    EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                reinterpret_cast<const unsigned char*>(publicKey.data()), publicKey.size());
    if (!key) return false;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    bool valid = false;
    // The digest type is null because Ed25519 does its own hashing and takes the message whole.
    if (context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key) == 1) {
        valid = EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                                 reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
    }
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return valid;
}

std::string HmacSha256(std::string_view key, std::string_view bytes) {
    // HMAC takes the key length as an int, so a longer key is refused before the cast.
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
    // A count of zero skips the generator and also yields "", the same value as a failure.
    if (count && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) return "";
    return out;
}

}  // namespace zentari
