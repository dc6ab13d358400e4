/*
 * Keeps one password on disk, encrypted with AES-256-GCM under a random device key. SetPassword
 * gets or makes the key through LoadKey, encrypts, and writes nonce, tag and ciphertext as one
 * Base64 text; GetPassword reverses this and returns nothing when the data, the key or the tag
 * check fails. LoadKey prefers a key file to the key store's copy, moves that key into the store
 * when it can, and otherwise stays with the file. Only saving may make a key, since a new one
 * cannot decrypt an older password.
 */
#include "platform/CredentialStore.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <vector>

#include "platform/Base64.h"
#include "platform/KeyStore.h"
#include "platform/Log.h"
#include "platform/core/PrivatePaths.h"
#include "platform/store/PrivateFile.h"

namespace zentari {
namespace {

constexpr const char* TAG = "credentials";
// These sizes fix the format of the key and of the stored password; with other values, existing
// files can no longer be read.
constexpr size_t KEY_BYTES = 32;
constexpr size_t NONCE_BYTES = 12;
constexpr size_t TAG_BYTES = 16;
// Bound into every ciphertext so that data written for another purpose does not decrypt here.
constexpr std::string_view ASSOCIATED_DATA = "zentari/PlayerPersonalDetails/password/1";

using Key = std::array<unsigned char, KEY_BYTES>;

// Frees the context on every return path. The allocation can fail, so users test ctx for null
// first.
struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

// Wipes the key on every way out of the scope. Declare it after the key it refers to, so that it
// is destroyed first. OPENSSL_cleanse is used because the compiler may drop a plain memset on
// memory about to die.
struct KeyGuard {
    Key& key;
    ~KeyGuard() { OPENSSL_cleanse(key.data(), key.size()); }
};

// Reads the device key from its file; makes one when there is none (or the file is damaged) and
// create is set.
bool LoadFileKey(const std::string& path, bool create, Key& key) {
    if (auto stored = store_detail::ReadSmallFile(path, 4096)) {
        // Length is the only check on a key file: 31 or 33 bytes count as damaged, while any 32
        // bytes are accepted.
        if (stored->size() == KEY_BYTES) {
            std::copy(stored->begin(), stored->end(), key.begin());
            OPENSSL_cleanse(stored->data(), stored->size());
            struct stat info {};
            // Tests the group and other bits: 0644 & 077 is 044, so the file gets restricted,
            // while 0600 gives 0.
            if (::stat(path.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
                LogWarning(TAG, "device key file was readable by others; restricting it");
                ::chmod(path.c_str(), 0600);
            }
            return true;
        }
        OPENSSL_cleanse(stored->data(), stored->size());
        LogWarning(TAG, "device key file is damaged", create ? "; making a new key" : "");
    }
    // Without create a damaged file is left as it is; with it, the new key is written over the
    // damaged one.
    if (!create) return false;
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
        LogError(TAG, "no random source for the device key");
        return false;
    }
    std::string bytes(key.begin(), key.end());
    const bool written = store_detail::WritePrivateFile(path, bytes);
    OPENSSL_cleanse(bytes.data(), bytes.size());
    if (!written) LogError(TAG, "cannot write the device key file ", path);
    // A key that could not be written is reported as failure, so no password gets encrypted under
    // a key that is lost with the process.
    return written;
}

// The key as the key store keeps it (text), wiped when it goes.
struct KeyText {
    std::string text;
    explicit KeyText(const Key& key) : text(Base64::Encode(std::span<const uint8_t>(key.data(), key.size()))) {}
    ~KeyText() { OPENSSL_cleanse(text.data(), text.size()); }
};

}  // namespace

CredentialStore* CredentialStore::instance = nullptr;

CredentialStore::CredentialStore(const std::string& folder) : folder_(folder) {
    private_paths::MakeFolder(folder_);
    private_paths::Restrict(DataPath());
    private_paths::Restrict(KeyPath());
    // A kill between writing and renaming leaves a temporary beside each file.
    const size_t stale = store_detail::RemoveStaleTemporaries(DataPath()) + store_detail::RemoveStaleTemporaries(KeyPath());
    if (stale > 0) LogInfo(TAG, "removed ", stale, " temporary file(s) left by an interrupted save");
    instance = this;
}

CredentialStore::~CredentialStore() {
    // A store constructed later may have taken over the pointer, so only its current holder clears
    // it.
    if (instance == this) instance = nullptr;
}

// Named after the data folder, so each folder's key stays its own.
std::string CredentialStore::KeyName() const {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(folder_, ec);
    // Normalizing gives "/data/./x" and "/data/x" the same name. If the absolute path cannot be
    // found, the folder is used as it was given.
    return "zentari device key " + (ec ? folder_ : absolute.lexically_normal().string());
}

bool CredentialStore::LoadKey(bool create, Key& key) const {
    const std::string path = KeyPath();
    if (!keyStore_) return LoadFileKey(path, create, key);
    const KeyStore::Lookup stored = keyStore_->Load(KeyName());
    // Said once: the key store's state rarely changes while the app runs.
    const auto tell = [this](const std::string& why) {
        if (toldFileFallback_) return;
        toldFileFallback_ = true;
        LogWarning(TAG, why, ": the device key is kept in a file in the data folder");
    };
    if (stored.status == KeyStore::Status::Unavailable) {
        tell("no " + keyStore_->Name() + " runs");
        return LoadFileKey(path, create, key);
    }
    // Saved, then read back: only a key the store really holds counts as kept there.
    const auto keep = [&](const Key& k) {
        // The text form of the key is wiped when the lambda returns.
        const KeyText text(k);
        return keyStore_->Save(KeyName(), text.text) && keyStore_->Load(KeyName()).secret == text.text;
    };
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        // A key file (an older version, or a run without the store) holds the key in use.
        if (LoadFileKey(path, false, key)) {
            if (keep(key)) {
                // Removed only after the store returned the same key. If the process ends before
                // this, both copies exist and the next call repeats the move.
                std::filesystem::remove(path, ec);
                LogInfo(TAG, "device key moved from its file into the ", keyStore_->Name());
            } else {
                tell("the " + keyStore_->Name() + " did not keep the device key");
            }
            // The file's key is usable whether or not the move worked.
            return true;
        }
    }
    if (stored.status == KeyStore::Status::Found) {
        auto bytes = Base64::Decode(stored.secret);
        const bool whole = bytes && bytes->size() == KEY_BYTES;
        if (whole) std::copy(bytes->begin(), bytes->end(), key.begin());
        if (bytes) OPENSSL_cleanse(bytes->data(), bytes->size());
        std::string secret = stored.secret;
        OPENSSL_cleanse(secret.data(), secret.size());
        if (whole) return true;
        LogWarning(TAG, "device key in the ", keyStore_->Name(), " is damaged", create ? "; making a new key" : "");
    }
    // Reached when neither the file nor the store gave a whole key.
    if (!create) return false;
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
        LogError(TAG, "no random source for the device key");
        return false;
    }
    if (keep(key)) return true;
    tell("the " + keyStore_->Name() + " did not keep the device key");
    // The file was absent or unusable above, so this makes another key there, replacing the one
    // the store did not keep. Later calls find the file first.
    return LoadFileKey(path, true, key);
}

std::string CredentialStore::KeyPath() const { return (std::filesystem::path(folder_) / KEY_FILE_NAME).string(); }
std::string CredentialStore::DataPath() const { return (std::filesystem::path(folder_) / DATA_FILE_NAME).string(); }

bool CredentialStore::SetPassword(std::string_view password) {
    Key key{};
    KeyGuard guard{key};
    if (!LoadKey(true, key)) return false;

    // Layout: nonce, tag, ciphertext. GCM adds no padding, so an 8-byte password takes 12 + 16 + 8
    // = 36 bytes, with its data from offset 28.
    std::vector<unsigned char> blob(NONCE_BYTES + TAG_BYTES + password.size());
    unsigned char* nonce = blob.data();
    unsigned char* tag = nonce + NONCE_BYTES;
    unsigned char* data = tag + TAG_BYTES;
    // Each save needs a fresh nonce: GCM loses its protection when a nonce repeats under the same
    // key.
    if (RAND_bytes(nonce, static_cast<int>(NONCE_BYTES)) != 1) {
        LogError(TAG, "no random source for the nonce");
        return false;
    }
    CipherContext cipher;
    int length = 0;
    // The cipher is chosen first, then the nonce length, then key and nonce, because the length
    // must be set before the nonce is read. The update with a null output feeds in the associated
    // data, which is authenticated but not stored.
    bool ok = cipher.ctx != nullptr &&
              EVP_EncryptInit_ex(cipher.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(NONCE_BYTES), nullptr) == 1 &&
              EVP_EncryptInit_ex(cipher.ctx, nullptr, nullptr, key.data(), nonce) == 1 &&
              EVP_EncryptUpdate(cipher.ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(ASSOCIATED_DATA.data()),
                                static_cast<int>(ASSOCIATED_DATA.size())) == 1;
    // An empty password has no ciphertext but still gets a tag, so it reads back as an empty
    // string rather than as absent.
    if (ok && !password.empty()) {
        ok = EVP_EncryptUpdate(cipher.ctx, data, &length, reinterpret_cast<const unsigned char*>(password.data()),
                               static_cast<int>(password.size())) == 1;
    }
    // In GCM the final call writes no bytes, so pointing at the end of the blob is fine. The tag
    // exists only after it.
    ok = ok && EVP_EncryptFinal_ex(cipher.ctx, data + password.size(), &length) == 1 &&
         EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(TAG_BYTES), tag) == 1;
    if (!ok) {
        LogError(TAG, "encryption failed");
        return false;
    }
    if (!store_detail::WritePrivateFile(DataPath(), Base64::Encode(std::span<const uint8_t>(blob.data(), blob.size())))) {
        LogError(TAG, "cannot write ", DataPath());
        return false;
    }
    return true;
}

std::optional<std::string> CredentialStore::GetPassword() const {
    const auto stored = store_detail::ReadSmallFile(DataPath(), 64 * 1024);
    // No file is the normal state before the first save, so nothing is logged.
    if (!stored) return std::nullopt;
    const auto blob = Base64::Decode(*stored);
    // Exactly 28 bytes is valid: it is an empty password. The check also keeps the size
    // subtraction below from wrapping.
    if (!blob || blob->size() < NONCE_BYTES + TAG_BYTES) {
        LogWarning(TAG, "stored password is damaged; treating it as absent");
        return std::nullopt;
    }
    Key key{};
    KeyGuard guard{key};
    if (!LoadKey(false, key)) {
        LogWarning(TAG, "device key missing; the stored password cannot be read");
        return std::nullopt;
    }
    const unsigned char* nonce = blob->data();
    const unsigned char* tag = nonce + NONCE_BYTES;
    const unsigned char* data = tag + TAG_BYTES;
    const size_t size = blob->size() - NONCE_BYTES - TAG_BYTES;

    std::string plain(size, '\0');
    CipherContext cipher;
    int length = 0;
    // The setup mirrors SetPassword; a different nonce length or associated data would make the
    // tag check fail.
    bool ok = cipher.ctx != nullptr &&
              EVP_DecryptInit_ex(cipher.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(NONCE_BYTES), nullptr) == 1 &&
              EVP_DecryptInit_ex(cipher.ctx, nullptr, nullptr, key.data(), nonce) == 1 &&
              EVP_DecryptUpdate(cipher.ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(ASSOCIATED_DATA.data()),
                                static_cast<int>(ASSOCIATED_DATA.size())) == 1;
    if (ok && size > 0) {
        ok = EVP_DecryptUpdate(cipher.ctx, reinterpret_cast<unsigned char*>(plain.data()), &length, data,
                               static_cast<int>(size)) == 1;
    }
    // The expected tag must be set before the final call, which does the comparison.
    ok = ok &&
         EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(TAG_BYTES),
                             const_cast<unsigned char*>(tag)) == 1;
    unsigned char tail[16];
    ok = ok && EVP_DecryptFinal_ex(cipher.ctx, tail, &length) == 1;
    if (!ok) {
        // The decrypted bytes are unverified until the final call succeeds, so on failure they are
        // wiped and not returned.
        OPENSSL_cleanse(plain.data(), plain.size());
        LogWarning(TAG, "stored password failed its integrity check; treating it as absent");
        return std::nullopt;
    }
    return plain;
}

// Removes only the password; the device key stays for the next save. A file that does not exist is
// not an error.
void CredentialStore::Clear() {
    std::error_code ec;
    std::filesystem::remove(DataPath(), ec);
}

}  // namespace zentari
