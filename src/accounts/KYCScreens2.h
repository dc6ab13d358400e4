#pragma once
// The sub-screens of the profile screen's KYC tab; the value indexes its list of sub-screen objects
// and is what MainMenuController::defaultKycScreen holds.
namespace zentari {

enum class KYCScreens2 : int {
    Details = 0,
    MobileChangeOrVerify = 1,
    EnterMobile = 2,
    MobileOtpVerification = 3,
    Adhar = 4,
    Pan = 5,
    BankDetails = 6,
};

inline constexpr int KYC_SCREEN_COUNT = 7;

}  // namespace zentari
