/*
 * Stores, finds and removes named secrets through libsecret, which is opened at run time and not
 * linked. Load, Save and Remove each fetch the function table from LoadSecret, give up when it is
 * null, and then make one blocking call that finds the item by Schema and the attribute "name". A
 * GError from such a call goes through Reason, which turns it into log text and frees it. Without
 * libsecret at build time, stubs take their place.
 */
#include "platform/device/SecretServiceKeyStore.h"

#ifdef ZENTARI_HAS_LIBSECRET
#include <libsecret/secret.h>
#endif

#include <string>

#include "platform/Log.h"
#include "platform/core/SharedLibrary.h"

namespace zentari {

#ifdef ZENTARI_HAS_LIBSECRET
namespace {

constexpr const char* TAG = "keystore";

const SecretSchema* Schema() {
    // Items are matched by the schema name and the "name" attribute, so changing either would hide
    // the secrets already stored. The entry with a null name ends the attribute list.
    static const SecretSchema schema = {
        "org.zentari.Secret",
        SECRET_SCHEMA_NONE,
        {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

// libsecret and the GLib stack under it (a dozen libraries) are loaded on the first question, so
// a program that never asks (the headless commands) never maps them.
struct Secret {
    // decltype takes the signatures from the headers without calling the functions, so the program
    // needs no link to the library.
    decltype(&::secret_password_lookup_sync) lookup = nullptr;
    decltype(&::secret_password_store_sync) store = nullptr;
    decltype(&::secret_password_clear_sync) clear = nullptr;
    decltype(&::secret_password_free) free = nullptr;
    decltype(&::g_error_free) freeError = nullptr;
    bool usable = false;
};

// Null when the library or one of its functions is missing: the key store is then unavailable.
const Secret* LoadSecret() {
    // A function-local static is filled once, even with several threads asking, and a failed load
    // is remembered too: it is not tried again before a restart.
    static const Secret secret = OpenFunctionTable<Secret>(
        "libsecret-1.so.0",
        [](Secret& l, auto bind) {
            bind(l.lookup, "secret_password_lookup_sync");
            bind(l.store, "secret_password_store_sync");
            bind(l.clear, "secret_password_clear_sync");
            bind(l.free, "secret_password_free");
            bind(l.freeError, "g_error_free");
        },
        [](const std::string& why) { LogInfo(TAG, "no usable libsecret (", why, "): the device key stays in its file"); });
    return secret.usable ? &secret : nullptr;
}

// Takes the error; its message names why the service did not answer (never the secret).
std::string Reason(const Secret& secret, GError* error) {
    std::string text = error && error->message ? error->message : "unknown error";
    if (error) secret.freeError(error);
    return text;
}

}  // namespace

KeyStore::Lookup SecretServiceKeyStore::Load(std::string_view name) {
    const Secret* lib = LoadSecret();
    if (!lib) return {};
    // A string_view need not end in a zero byte, which the C call needs, hence the copy. The
    // attribute pairs end with a null.
    const std::string key(name);
    GError* error = nullptr;
    gchar* secret = lib->lookup(Schema(), nullptr, &error, "name", key.c_str(), nullptr);
    if (error) {
        LogDebug(TAG, "Secret Service lookup failed: ", Reason(*lib, error));
        return {};
    }
    // No error and no secret means the service answered but has no such item, which is a different
    // result from a service that could not be asked.
    if (!secret) return {Status::Missing, {}};
    Lookup found{Status::Found, secret};
    lib->free(secret);
    return found;
}

bool SecretServiceKeyStore::Save(std::string_view name, std::string_view secret) {
    const Secret* lib = LoadSecret();
    if (!lib) return false;
    const std::string key(name), value(secret);
    GError* error = nullptr;
    // The value is passed as C text, which ends at the first zero byte. An item with the same
    // attributes is updated.
    const gboolean stored = lib->store(Schema(), SECRET_COLLECTION_DEFAULT, "Zentari device key", value.c_str(),
                                       nullptr, &error, "name", key.c_str(), nullptr);
    if (error) {
        LogWarning(TAG, "Secret Service refused the secret: ", Reason(*lib, error));
        return false;
    }
    return stored != FALSE;
}

bool SecretServiceKeyStore::Remove(std::string_view name) {
    const Secret* lib = LoadSecret();
    if (!lib) return false;
    const std::string key(name);
    GError* error = nullptr;
    const gboolean removed = lib->clear(Schema(), nullptr, &error, "name", key.c_str(), nullptr);
    if (error) {
        LogDebug(TAG, "Secret Service clear failed: ", Reason(*lib, error));
        return false;
    }
    // FALSE without an error means that nothing matched, so removing an absent name returns false.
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
