#pragma once
// A store of small secrets that the desktop keeps for this user (on the desktop host the
// freedesktop Secret Service); the credential store keeps its device key there when one runs.
// MemoryKeyStore stands in for it in tests and can play one that refuses or does not run.
#include <map>
#include <string>
#include <string_view>

namespace zentari {

class KeyStore {
public:
    enum class Status { Found, Missing, Unavailable };
    struct Lookup {
        Status status = Status::Unavailable;
        std::string secret;
    };

    virtual ~KeyStore() = default;
    // The secret under name; Unavailable when no store answers.
    virtual Lookup Load(std::string_view name) = 0;
    // Stores the secret under name, replacing any; true once the store has confirmed it.
    virtual bool Save(std::string_view name, std::string_view secret) = 0;
    virtual bool Remove(std::string_view name) = 0;
    // What the log calls it.
    virtual std::string Name() const = 0;
};

class MemoryKeyStore : public KeyStore {
public:
    Lookup Load(std::string_view name) override {
        ++loads;
        if (!running) return {};
        const auto it = secrets.find(std::string(name));
        if (it == secrets.end()) return {Status::Missing, {}};
        return {Status::Found, it->second};
    }
    bool Save(std::string_view name, std::string_view secret) override {
        if (!running || refuseSaves) return false;
        secrets[std::string(name)] = secret;
        return true;
    }
    bool Remove(std::string_view name) override {
        if (!running) return false;
        return secrets.erase(std::string(name)) > 0;
    }
    std::string Name() const override { return "memory key store"; }

    bool running = true;
    bool refuseSaves = false;
    int loads = 0;
    std::map<std::string, std::string> secrets;
};

}  // namespace zentari
