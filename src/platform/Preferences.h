#pragma once
// The app's key-value store of text and integer entries: one SQLite file in the data folder.
// Every setter commits before it returns, so a value is durable once it has been written.
// A damaged store file is moved aside (kept for inspection) and a fresh, empty store is used.
// Frame thread only.
#include <memory>
#include <string>

#include "platform/CredentialStore.h"

namespace zentari {

class Preferences {
public:
    // The app's store; set by the constructor, cleared by the destructor. Callers check it.
    static Preferences* instance;

    // Opens (or creates) the store in Config::DataDir().
    Preferences();
    // Opens (or creates) the store in the given folder (tests, tools).
    explicit Preferences(const std::string& folder);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Setters return false when the value could not be stored (logged).
    bool SetString(const std::string& key, const std::string& value);
    bool SetInt(const std::string& key, int value);
    // The stored value, or fallback when the key is absent or holds the other kind.
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    int GetInt(const std::string& key, int fallback = 0) const;
    bool HasKey(const std::string& key) const;
    bool DeleteKey(const std::string& key);
    // Removes every entry, and the stored password with them.
    bool DeleteAll();
    // Writes are committed as they happen; kept for callers that flush at quit.
    void Save() {}

    // The password store kept beside these entries (also reachable as CredentialStore::instance).
    CredentialStore& Credentials() { return credentials_; }

    // File names inside the folder.
    static constexpr const char* FILE_NAME = "preferences.sqlite3";
    std::string FilePath() const;
    // False when no store could be opened at all; then every read gives its fallback.
    bool IsOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    CredentialStore credentials_;
};

}  // namespace zentari
