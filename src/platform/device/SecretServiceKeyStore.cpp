#include "platform/device/SecretServiceKeyStore.h"

#ifdef ZENTARI_HAS_LIBSECRET
#include <libsecret/secret.h>
#endif

#include <string>

#include "platform/Log.h"

namespace zentari {

#ifdef ZENTARI_HAS_LIBSECRET
namespace {

constexpr const char* TAG = "keystore";

const SecretSchema* Schema() {
    static const SecretSchema schema = {
        "org.zentari.Secret",
        SECRET_SCHEMA_NONE,
        {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

// Takes the error; its message names why the service did not answer (never the secret).
std::string Reason(GError* error) {
    std::string text = error && error->message ? error->message : "unknown error";
    if (error) g_error_free(error);
    return text;
}

}  // namespace

KeyStore::Lookup SecretServiceKeyStore::Load(std::string_view name) {
    const std::string key(name);
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(Schema(), nullptr, &error, "name", key.c_str(), nullptr);
    if (error) {
        LogDebug(TAG, "Secret Service lookup failed: ", Reason(error));
        return {};
    }
    if (!secret) return {Status::Missing, {}};
    Lookup found{Status::Found, secret};
    secret_password_free(secret);
    return found;
}

bool SecretServiceKeyStore::Save(std::string_view name, std::string_view secret) {
    const std::string key(name), value(secret);
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, "Zentari device key",
                                                       value.c_str(), nullptr, &error, "name", key.c_str(), nullptr);
    if (error) {
        LogWarning(TAG, "Secret Service refused the secret: ", Reason(error));
        return false;
    }
    return stored != FALSE;
}

bool SecretServiceKeyStore::Remove(std::string_view name) {
    const std::string key(name);
    GError* error = nullptr;
    const gboolean removed = secret_password_clear_sync(Schema(), nullptr, &error, "name", key.c_str(), nullptr);
    if (error) {
        LogDebug(TAG, "Secret Service clear failed: ", Reason(error));
        return false;
    }
    return removed != FALSE;
}

std::unique_ptr<KeyStore> SecretServiceKeyStore::CreateDefault() { return std::make_unique<SecretServiceKeyStore>(); }

#else

KeyStore::Lookup SecretServiceKeyStore::Load(std::string_view) { return {}; }
bool SecretServiceKeyStore::Save(std::string_view, std::string_view) { return false; }
bool SecretServiceKeyStore::Remove(std::string_view) { return false; }
std::unique_ptr<KeyStore> SecretServiceKeyStore::CreateDefault() { return nullptr; }

#endif

}  // namespace zentari
