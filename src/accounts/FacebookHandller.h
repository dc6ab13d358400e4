#pragma once
// The Facebook sign-in entry point: starts the network's sign-in through the platform kit,
// asks for the account's id and name, and hands them to the live RegistrationManager.
// One per main-menu scene, reached as FacebookHandller::instance. While it exists it is the
// session's Facebook sign-out.
#include <memory>
#include <string>

#include "platform/Hook.h"
#include "platform/LifeScope.h"

namespace zentari {

// Named as the game's class list names it, misspelling included.
class FacebookHandller {
public:
    static FacebookHandller* instance;  // set by the constructor, cleared by the destructor

    static constexpr const char* IDENTITY_QUERY = "me?,name";

    // Initialises the kit (or reports an app activation when it is ready already).
    FacebookHandller();
    ~FacebookHandller();
    FacebookHandller(const FacebookHandller&) = delete;
    FacebookHandller& operator=(const FacebookHandller&) = delete;

    // Signed in: asks for the identity. Kit not ready: starts its initialisation only.
    // Otherwise starts the network's sign-in with the "email" permission.
    void Login();
    // Signs out of the network when signed in.
    void LogOut();

private:
    void Initialise();
    void AskIdentity();
    LifeScope life_;  // the sign-in kit's replies to this handler
    HookScope hookScope_;  // the session's or the link's entries this object filled
};

}  // namespace zentari
