#pragma once
// The sign-in sub-screens; the value indexes RegistrationManager::screens.
#include <optional>
#include <string_view>

namespace zentari {

enum class RegistrationScreens : int {
    Registration = 0,
    Login = 1,
    OTP_Verification = 2,
    ChangeMobile = 3,
    ForgotPassword = 4,
    EnterMobileScreen = 5,
    OTP_Login = 6,
};

inline constexpr int REGISTRATION_SCREEN_COUNT = 7;

// The enumerator's name ("OTP_Login"); "?" when out of range.
std::string_view RegistrationScreenName(RegistrationScreens screen);
// The kind named by text ("OTP_Verification"), as the session's prompts name it.
std::optional<RegistrationScreens> RegistrationScreenFromName(std::string_view name);

}  // namespace zentari
