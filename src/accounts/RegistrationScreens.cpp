/*
 * Converts sign-in screen kinds to their text names and back through one table, whose order has to
 * follow the enumerator values because both directions use the position as the value.
 */
#include "accounts/RegistrationScreens.h"

#include <array>

namespace zentari {

namespace {
constexpr std::array<std::string_view, REGISTRATION_SCREEN_COUNT> kNames = {
    "Registration", "Login", "OTP_Verification", "ChangeMobile", "ForgotPassword", "EnterMobileScreen", "OTP_Login",
};
}  // namespace

std::string_view RegistrationScreenName(RegistrationScreens screen) {
    const int i = static_cast<int>(screen);
    if (i < 0 || i >= REGISTRATION_SCREEN_COUNT) return "?";
    return kNames[static_cast<size_t>(i)];
}

// The match is exact, including case: "Login" gives Login, while "login" or an empty text gives
// nullopt.
std::optional<RegistrationScreens> RegistrationScreenFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<RegistrationScreens>(i);
    }
    return std::nullopt;
}

}  // namespace zentari
