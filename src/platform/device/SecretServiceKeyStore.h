#pragma once
// The freedesktop Secret Service (GNOME Keyring, KWallet ...) through libsecret, over the user's
// session bus. Without a bus or a service every call answers Unavailable at once.
#include <memory>

#include "platform/KeyStore.h"

namespace zentari {

class SecretServiceKeyStore : public KeyStore {
public:
    Lookup Load(std::string_view name) override;
    bool Save(std::string_view name, std::string_view secret) override;
    bool Remove(std::string_view name) override;
    std::string Name() const override { return "Secret Service"; }

    // The desktop's key store; nullptr when this build has no libsecret.
    static std::unique_ptr<KeyStore> CreateDefault();
};

}  // namespace zentari
