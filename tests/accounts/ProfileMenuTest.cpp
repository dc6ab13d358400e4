/*
 * Plays through the profile menu as a player would: opening its screens, changing the password,
 * going back and signing out. The tests start at the menu through StartAt, act by tapping and
 * typing at node paths, then read the result from the active screen, the message text, the toasts,
 * the account or the recorded requests. Server replies are put into answers before the step that
 * sends the request. Two parameterized suites cover who may open the password pop-up and which
 * entries pass its checks.
 */
#include <gtest/gtest.h>

#include <string>

#include "ProfileFixture.h"
#include "support/CaseName.h"
#include "accounts/PlayerProfileMenuHandller.h"

namespace zentari {
namespace {

using K = MainMenuScreens;

class ProfileMenuTest : public ProfileFixture {
protected:
    bool PopUpShown() const { return Shown(K::PlayerProfileMenu, "ChangePasswordPopUp"); }
    // Needs StartAt to have run, since it writes to the session. The flag is cleared because an
    // account limited to OTP gets a message instead of the pop-up. A failed ASSERT here leaves
    // only this helper, so the calling test still runs on.
    void OpenPasswordPopUp() {
        session->onlyOTPLogin = false;
        Tap(K::PlayerProfileMenu, "Panel/ChangePassword");
        ASSERT_TRUE(PopUpShown());
    }
    void TypePasswords(const std::string& old, const std::string& next, const std::string& confirm) {
        Type(K::PlayerProfileMenu, "ChangePasswordPopUp/Panel/OldPassword", old);
        Type(K::PlayerProfileMenu, "ChangePasswordPopUp/Panel/NewPassword", next);
        Type(K::PlayerProfileMenu, "ChangePasswordPopUp/Panel/ConfirmPassword", confirm);
    }
};

TEST_F(ProfileMenuTest, ButtonsOpenTheirScreens) {
    const std::pair<const char*, K> cases[] = {
        {"Panel/Profile", K::Profile},
        {"Panel/Kyc", K::KYC},
        {"Panel/Support", K::Support},
        {"Panel/Transactions", K::TransactionHistory},
        {"Back", K::MainMenu},
    };
    for (const auto& [path, kind] : cases) {
        SCOPED_TRACE(path);
        StartAt(K::PlayerProfileMenu);
        Tap(K::PlayerProfileMenu, path);
        EXPECT_TRUE(menu()->IsScreenActive(kind));
        session.reset();
        host.Advance(1.2);
    }
}

struct PasswordRefusalCase {
    const char* name;
    bool onlyOtp;
    LoginType type;
    const char* message;  // "" : the pop-up opens
};

// The first row uses a custom login, which the last row shows is allowed, so the OTP flag alone
// causes that refusal.
const PasswordRefusalCase kPasswordRefusalCases[] = {
    {"otp only", true, LoginType::custom, "You cannot change password"},
    {"facebook", false, LoginType::facebook, "You have login with social platform you cannot change your password"},
    {"google", false, LoginType::google, "You have login with social platform you cannot change your password"},
    {"custom", false, LoginType::custom, ""},
};

class PasswordRefusalTest : public ProfileMenuTest, public ::testing::WithParamInterface<PasswordRefusalCase> {};

TEST_P(PasswordRefusalTest, PasswordChangeIsRefusedForOtpOnlyAndSocialAccounts) {
    const PasswordRefusalCase& c = GetParam();
    StartAt(K::PlayerProfileMenu, AccountOf(c.type));
    EXPECT_FALSE(PopUpShown()) << "hidden when the menu opens";
    // Set after the menu has opened, so the refusal must follow the flag's value at the time of
    // the tap.
    session->onlyOTPLogin = c.onlyOtp;
    Tap(K::PlayerProfileMenu, "Panel/ChangePassword");
    EXPECT_EQ(MessageText(), c.message);
    EXPECT_EQ(PopUpShown(), std::string(c.message).empty());
}

INSTANTIATE_TEST_SUITE_P(Accounts, PasswordRefusalTest, ::testing::ValuesIn(kPasswordRefusalCases), CaseName());

struct PasswordCase {
    const char* name;
    const char* old;
    const char* next;
    const char* confirm;
    const char* toast;  // "" : sent
};
// GoogleTest finds this by argument-dependent lookup and prints the case name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const PasswordCase& c, std::ostream* os) { *os << c.name; }

class PasswordEntryTest : public ProfileMenuTest, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordEntryTest, GivesItsToastOrTheRequest) {
    const auto& c = GetParam();
    StartAt(K::PlayerProfileMenu);
    OpenPasswordPopUp();
    // Leaves only toasts raised from here on in the history, so earlier ones can't upset the exact
    // comparison below.
    host.GetToasts().ClearHistory();
    TypePasswords(c.old, c.next, c.confirm);
    Tap(K::PlayerProfileMenu, "ChangePasswordPopUp/Panel/Submit");
    if (std::string(c.toast).empty()) {
        EXPECT_TRUE(Toasts().empty());
        EXPECT_EQ(LastBodyTo("/changePassword"),
                  R"({"userId":"77","oldPassword":"abc","newPassword":"abcd","confirmPassword":"abcd"})");
    } else {
        EXPECT_EQ(Toasts(), std::vector<std::string>{c.toast});
        EXPECT_TRUE(SentTo("/changePassword").empty());
    }
}

// Each refused row breaks one rule. ShortNew repeats "ab" as the confirmation, so the length is at
// fault and not a mismatch; ConfirmDiffers has long enough entries and fails only on "abcd"
// against "abce". The old password "abc" has exactly the minimum of 3 characters.
INSTANTIATE_TEST_SUITE_P(
    Entries, PasswordEntryTest,
    ::testing::Values(PasswordCase{"ShortOld", "ab", "abcd", "abcd", "Old password must contains atleast 3 characters"},
                      PasswordCase{"ShortNew", "abc", "ab", "ab", "New password must contains atleast 3 characters"},
                      PasswordCase{"ConfirmDiffers", "abc", "abcd", "abce", "Old and new password does not matched."},
                      PasswordCase{"Good", "abc", "abcd", "abcd", ""}),
    CaseName());

TEST_F(ProfileMenuTest, AcceptedChangeStoresTheNewPasswordAndClosesThePopUp) {
    answers["/changePassword"] = R"({"status":1,"success":"1","message":"Password changed successfully"})";
    StartAt(K::PlayerProfileMenu);
    OpenPasswordPopUp();
    TypePasswords("pw-123", "fresh1", "fresh1");
    Tap(K::PlayerProfileMenu, "ChangePasswordPopUp/Panel/Submit");
    EXPECT_EQ(MessageText(), "Password changed successfully");
    EXPECT_EQ(Account().password, "fresh1");
    EXPECT_FALSE(PopUpShown());
    EXPECT_FALSE(menu()->IsScreenActive(K::LoadingScreen));
    // Reads the saved copy as well, because the session's account could be right while the stored
    // one still held the old password.
    auto stored = PlayerPrefsData::GetPlayerPersonalDetails();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->password, "fresh1") << "stored";
}

TEST_F(ProfileMenuTest, RefusedChangeKeepsThePassword) {
    answers["/changePassword"] = R"({"status":0,"success":0,"message":"Old password is incorrect"})";
    StartAt(K::PlayerProfileMenu);
    OpenPasswordPopUp();
    // These entries pass the local checks: "wrong" has 5 characters and the two new ones match.
    // The refusal therefore comes from the reply.
    TypePasswords("wrong", "fresh1", "fresh1");
    Tap(K::PlayerProfileMenu, "ChangePasswordPopUp/Panel/Submit");
    EXPECT_EQ(MessageText(), "Old password is incorrect");
    EXPECT_EQ(Account().password, "pw-123");
    EXPECT_TRUE(PopUpShown());
}

TEST_F(ProfileMenuTest, BackClosesThePopUpFirstThenReturnsToTheHub) {
    StartAt(K::PlayerProfileMenu);
    OpenPasswordPopUp();
    menu()->OnBackKey();
    host.Advance(0.6);
    EXPECT_FALSE(PopUpShown());
    EXPECT_TRUE(menu()->IsScreenActive(K::PlayerProfileMenu));
    menu()->OnBackKey();
    host.Advance(0.6);
    EXPECT_TRUE(menu()->IsScreenActive(K::MainMenu));
}

TEST_F(ProfileMenuTest, LogoutAsksFirstAndSignsOut) {
    StartAt(K::PlayerProfileMenu);
    // A picture other than the default, so the last check shows that signing out put
    // "user_icon/user" back.
    session->userProfileSprite = SpriteHandle::Resource("user_icon/4");
    Tap(K::PlayerProfileMenu, "Panel/Logout");
    EXPECT_EQ(MessageText(), "Are you sure you want to logout?");
    MessageScript::instance->OnClickOnNo();
    host.Advance(0.6);
    EXPECT_EQ(Account().userId, "77");
    Tap(K::PlayerProfileMenu, "Panel/Logout");
    MessageScript::instance->OnClickOnYes();
    host.Advance(0.6);
    EXPECT_TRUE(Account().userId.empty());
    EXPECT_TRUE(menu()->IsScreenActive(K::MainMenu));
    EXPECT_EQ(session->userProfileSprite.resourcePath, "user_icon/user");
}

}  // namespace
}  // namespace zentari
