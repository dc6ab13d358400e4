#pragma once
// The account password, kept encrypted (AES-256-GCM) under a random device key. The key lives in
// the desktop's key store when one runs (UseKeyStore), else in a file of its own (mode 0600) in
// the data folder; a key already in that file moves into the key store, and the file goes once
// the store has confirmed it. Nothing here logs, returns in an error or stores the password in
// the clear. Frame thread only.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zentari {

class KeyStore;

class CredentialStore {
public:
    // Set by the constructor, cleared by the destructor. Preferences owns the app's one.
    static CredentialStore* instance;

    // Uses the given folder (created when missing); the key is made on the first write.
    explicit CredentialStore(const std::string& folder);
    ~CredentialStore();
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    // Encrypts and stores the password, replacing the previous one; false on failure (logged).
    bool SetPassword(std::string_view password);
    // The stored password; nullopt when none is stored or the stored data cannot be trusted.
    std::optional<std::string> GetPassword() const;
    // Forgets the password (the device key stays).
    void Clear();
    // Keeps the device key in this store from now on (nullptr: the file); it must outlive this.
    void UseKeyStore(KeyStore* keyStore) { keyStore_ = keyStore; }

    static constexpr const char* KEY_FILE_NAME = "device.key";
    static constexpr const char* DATA_FILE_NAME = "credential.dat";
    std::string KeyPath() const;
    std::string DataPath() const;

private:
    bool LoadKey(bool create, std::array<unsigned char, 32>& key) const;
    std::string KeyName() const;

    std::string folder_;
    KeyStore* keyStore_ = nullptr;
    mutable bool toldFileFallback_ = false;
};

}  // namespace zentari
