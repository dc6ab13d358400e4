#pragma once
// The account password, kept encrypted (AES-256-GCM) under a random device key held in a file
// of its own (mode 0600) in the data folder: the desktop stand-in for a device key store.
// Nothing here logs, returns in an error or stores the password in the clear. Frame thread only.
#include <optional>
#include <string>
#include <string_view>

namespace zentari {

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

    static constexpr const char* KEY_FILE_NAME = "device.key";
    static constexpr const char* DATA_FILE_NAME = "credential.dat";
    std::string KeyPath() const;
    std::string DataPath() const;

private:
    std::string folder_;
};

}  // namespace zentari
