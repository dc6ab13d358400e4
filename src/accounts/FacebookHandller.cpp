/*
 * Runs the Facebook sign-in as a chain of callbacks: Login opens the kit's dialog, its reply leads
 * to AskIdentity, and the parsed id and name go to the current RegistrationManager. The kit is
 * looked up afresh at each step and may be null, in which case the step does nothing beyond a
 * possible log line.
 */
#include "accounts/FacebookHandller.h"

#include "accounts/RegistrationManager.h"
#include "platform/Facebook.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "session/GlobalGameManager.h"

namespace zentari {

FacebookHandller* FacebookHandller::instance = nullptr;

namespace {
constexpr std::string_view kTag = "Facebook";

// A member as text (a number as its decimal text); empty when absent or of another kind.
std::string MemberText(const JsonValue& object, const char* key) {
    // Fractions, booleans and null also give empty text, which AskIdentity treats as a missing
    // member.
    auto it = object.find(key);
    if (it == object.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer() || it->is_number_unsigned()) return it->dump();
    return {};
}
}  // namespace

FacebookHandller::FacebookHandller() {
    instance = this;
    // The sign-out hook is filled only if the session already exists at this point; it is not
    // retried later.
    if (GlobalGameManager::instance)
        hookScope_.Fill(GlobalGameManager::instance->hooks.facebookLogOut, [this] { LogOut(); });
    Initialise();
}

FacebookHandller::~FacebookHandller() {
    life_.End();
    hookScope_.Clear();
    // A newer handler may have taken over instance, so only its current owner clears it.
    if (instance == this) instance = nullptr;
}

void FacebookHandller::Initialise() {
    FacebookKit* kit = FacebookKit::instance;
    if (!kit) return;
    if (kit->IsInitialized()) {
        kit->ActivateApp();
        return;
    }
    // Captures nothing from this object, so the reply does not depend on the handler still
    // existing.
    kit->Init([](bool ok) {
        if (ok && FacebookKit::instance) FacebookKit::instance->ActivateApp();
    });
}

void FacebookHandller::Login() {
    FacebookKit* kit = FacebookKit::instance;
    if (!kit) {
        LogWarning(kTag, "no sign-in kit on this host");
        return;
    }
    if (kit->IsLoggedIn()) return AskIdentity();
    // This call ends without a sign-in; Login has to be called again once the kit is ready.
    if (!kit->IsInitialized()) return Initialise();
    // Bound to life_, which the destructor ends first, because the reply uses this.
    kit->LogInWithReadPermissions({"email"}, life_.Bind([this](const FacebookLoginResult& result) {
        FacebookKit* current = FacebookKit::instance;
        // The kit's state decides success, not the result; a reply without an error text ends
        // silently.
        if (!current || !current->IsLoggedIn()) {
            if (!result.error.empty()) LogInfo(kTag, "sign-in failed: ", result.error);
            return;
        }
        AskIdentity();
        Initialise();
    }));
}

void FacebookHandller::AskIdentity() {
    FacebookKit* kit = FacebookKit::instance;
    if (!kit) return;
    kit->GraphRequest(IDENTITY_QUERY, "GET", [](const FacebookGraphResult& result) {
        if (!result.error.empty()) {
            LogWarning(kTag, "identity query failed: ", result.error);
            return;
        }
        auto parsed = ParseJson(result.body);
        if (!parsed || !parsed->is_object()) {
            LogWarning(kTag, "identity answer is not a JSON object");
            return;
        }
        const std::string id = MemberText(*parsed, "id");
        const std::string name = MemberText(*parsed, "name");
        // Both are required, so a partial identity does not reach the registration screen.
        if (id.empty() || name.empty()) {
            LogWarning(kTag, "identity answer without id or name");
            return;
        }
        // The sign-in screen may have closed meanwhile.
        if (RegistrationManager::instance) RegistrationManager::instance->OnSocialLoginCompleted(id, name);
    });
}

void FacebookHandller::LogOut() {
    FacebookKit* kit = FacebookKit::instance;
    if (kit && kit->IsLoggedIn()) kit->LogOut();
}

}  // namespace zentari
