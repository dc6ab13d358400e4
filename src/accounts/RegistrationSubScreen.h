#pragma once
// Marks a node as one of the sign-in sub-screens, so the manager can tell which kinds its
// container holds.
#include "accounts/RegistrationScreens.h"
#include "platform/Component.h"

namespace zentari {

class RegistrationSubScreen : public Component {
public:
    explicit RegistrationSubScreen(RegistrationScreens kind) : registrationScreens(kind) {}
    RegistrationScreens GetScreenType() const { return registrationScreens; }

    RegistrationScreens registrationScreens;
};

}  // namespace zentari
