/*
 * Exercises the tabbed account screen, reached through the profile screen's account button, by
 * calling button listeners and setting input text directly on its nodes. Field edits and the
 * avatar first change only what the screen shows; the update request then carries the fields, and
 * its success brings them into the account and the session. Password and support forms are checked
 * locally before anything is sent. The statistics are tested twice: on the panel itself, and as
 * plain calls to StatLines, which needs no screen.
 */
#include <gtest/gtest.h>

#include <string>

#include "ProfileFixture.h"
#include "accounts/ProfileManager.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

using K = MainMenuScreens;

// The tabbed screen hosted by the profile screen, as the player reaches it.
class ProfileTabsTest : public ProfileFixture {
protected:
    void OpenTabs(const PlayerPersonalDetails& account = StoredAccount()) {
        StartAt(K::Profile, account);
        Tap(K::Profile, "Panel/Account");
        ASSERT_NE(ProfileManager::instance, nullptr);
    }
    // Valid only while the screen exists: OpenTabs must have succeeded, and after the Back button
    // the instance is null.
    Node& Root() { return ProfileManager::instance->GetNode(); }
    // Calls the listener itself, without looking at interactable or visibility, so it also works
    // on a tab button that is locked. The wait of 0.6 s gives pop-ups and page changes time to
    // finish before the next check.
    void Fire(const std::string& path) {
        Node* control = Root().Find(path);
        ASSERT_TRUE(control && control->button && control->button->listener) << path;
        control->button->listener(control->button->eventName);
        host.Advance(0.6);
    }
    void TypeAt(const std::string& path, const std::string& text) {
        Node* field = Root().Find(path);
        ASSERT_TRUE(field && field->input) << path;
        field->input->SetText(text);
    }
    // Counts hidden parents too, and gives false for a missing node. A check that something is
    // hidden therefore proves more when the same path was seen visible before.
    bool Visible(const std::string& path) {
        Node* node = Root().Find(path);
        return node && node->ActiveInHierarchy();
    }
};

TEST_F(ProfileTabsTest, TabsShowOnePageAndLockTheirOwnButton) {
    OpenTabs();
    const char* tabs[] = {"Profile", "Transactions", "Kyc", "Support"};
    for (int chosen = 0; chosen < 4; ++chosen) {
        SCOPED_TRACE(tabs[chosen]);
        Fire(std::string("Tabs/") + tabs[chosen]);
        // The order of tabs has to match the values of ProfileScreens, because the loop index is
        // compared with the enum.
        EXPECT_EQ(static_cast<int>(ProfileManager::instance->CurrentTab()), chosen);
        // With chosen at 2, only the Kyc page may be visible and only the Kyc button locked; the
        // other three must be the reverse.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Visible(std::string("Pages/") + tabs[i]), i == chosen) << tabs[i];
            EXPECT_EQ(Root().Find(std::string("Tabs/") + tabs[i])->button->interactable, i != chosen) << tabs[i];
        }
    }
}

struct FieldCase {
    const char* name;
    const char* event;  // path of the edit button
    const char* heading;
    const char* typed;
    const char* message;  // "" : accepted
    const char* label;
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class FieldPopUpTest : public ProfileTabsTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldPopUpTest, ChecksTheEntryAfterClosing) {
    const auto& c = GetParam();
    OpenTabs();
    Fire(std::string("Pages/Profile/") + c.event);
    ASSERT_TRUE(Visible("FieldPopUp"));
    EXPECT_EQ(Label(Root().Find("FieldPopUp/Panel/Heading")), c.heading);
    TypeAt("FieldPopUp/Panel/Field", c.typed);
    Fire("FieldPopUp/Panel/Submit");
    EXPECT_FALSE(Visible("FieldPopUp")) << "closed first, whatever was typed";
    EXPECT_EQ(MessageText(), c.message);
    // Read after the pop-up has closed: an accepted entry must have reached the page's label, and
    // a refused one must not.
    const std::string shown = Label(Root().Find(std::string("Pages/Profile/") + c.label));
    if (std::string(c.message).empty()) EXPECT_EQ(shown, c.typed);
    else EXPECT_NE(shown, c.typed);
}

// Each field has one good and one bad entry: digits inside a name, an address with nothing after
// the @, and a number of 5 digits where 10 are accepted.
INSTANTIATE_TEST_SUITE_P(
    Entries, FieldPopUpTest,
    ::testing::Values(
        FieldCase{"Name", "UserName/Edit", "Change UserName", "Meera", "", "UserName/Text"},
        FieldCase{"NameWithDigits", "UserName/Edit", "Change UserName", "M33ra", "Please enter valid userName",
                  "UserName/Text"},
        FieldCase{"Email", "EmailId/Edit", "Change Email", "meera@example.in", "", "EmailId/Text"},
        FieldCase{"BadEmail", "EmailId/Edit", "Change Email", "meera@", "Please enter valid Email Id", "EmailId/Text"},
        FieldCase{"Mobile", "PhoneNo/Edit", "Change Mobile No.", "9000000001", "", "PhoneNo/Text"},
        FieldCase{"ShortMobile", "PhoneNo/Edit", "Change Mobile No.", "90000", "Please enter valid Mobile No.",
                  "PhoneNo/Text"}),
    CaseName());

TEST_F(ProfileTabsTest, UpdateSendsTheEditedFieldsAndTheAvatarOnSuccess) {
    answers["/updateProfile"] = R"({"status":1,"success":"1","message":"Profile updated successfully"})";
    OpenTabs();
    Fire("Pages/Profile/UserName/Edit");
    TypeAt("FieldPopUp/Panel/Field", "Meera");
    Fire("FieldPopUp/Panel/Submit");
    Fire("Pages/Profile/ProfileBg");
    ASSERT_TRUE(Visible("AvatarPopUp"));
    Fire("AvatarPopUp/Panel/Grid/Avatar_2");
    EXPECT_FALSE(Visible("AvatarPopUp"));
    EXPECT_EQ(Root().Find("Pages/Profile/ProfileBg/Mask/Photo")->picture->path, "art/Avatars/Avatar_2.png");
    EXPECT_EQ(session->userProfileSprite.resourcePath, "user_icon/user") << "only after the update";
    Fire("Pages/Profile/UpdateProfile");
    // Only the name was edited, so the empty email and the mobile number must come from the
    // account as it was.
    EXPECT_EQ(LastBodyTo("/updateProfile"),
              R"({"userId":"77","name":"Meera","email":"","mobile":"9876543210","country_name":"India"})");
    EXPECT_EQ(MessageText(), "Profile updated successfully");
    EXPECT_EQ(Account().userName, "Meera");
    EXPECT_EQ(session->userProfileSprite.resourcePath, "user_icon/2");
    EXPECT_EQ(session->GetPlayerProgressData().profilePicture, "2");
}

TEST_F(ProfileTabsTest, PasswordChangeRefusedForSocialAccountsAndCheckedForOthers) {
    OpenTabs(AccountOf(LoginType::facebook));
    Fire("Pages/Profile/ChangePassword");
    EXPECT_EQ(MessageText(), "You have login with facebook you cannot change your password");
    EXPECT_FALSE(Visible("PasswordPopUp"));
    // The second half needs a different account, so the first session is dropped before OpenTabs
    // starts again.
    session.reset();
    host.Advance(1.2);

    answers["/changePassword"] = R"({"status":1,"success":1,"message":"Password changed successfully"})";
    OpenTabs();
    Fire("Pages/Profile/ChangePassword");
    ASSERT_TRUE(Visible("PasswordPopUp"));
    TypeAt("PasswordPopUp/Panel/OldPassword", "pw-123");
    TypeAt("PasswordPopUp/Panel/NewPassword", "ab");
    TypeAt("PasswordPopUp/Panel/ConfirmPassword", "ab");
    Fire("PasswordPopUp/Panel/Submit");
    EXPECT_EQ(MessageText(), "Password must contains atleast 3 characters");
    MessageScript::instance->OnClickOnOk();
    host.Advance(0.6);
    // The old password is typed only once; later tries replace just the entry at fault, so the
    // fields must keep their text after a refusal.
    TypeAt("PasswordPopUp/Panel/NewPassword", "abcd");
    TypeAt("PasswordPopUp/Panel/ConfirmPassword", "abce");
    Fire("PasswordPopUp/Panel/Submit");
    EXPECT_EQ(MessageText(), "old and new password does not matched.");
    MessageScript::instance->OnClickOnOk();
    host.Advance(0.6);
    EXPECT_TRUE(SentTo("/changePassword").empty());
    TypeAt("PasswordPopUp/Panel/ConfirmPassword", "abcd");
    Fire("PasswordPopUp/Panel/Submit");
    EXPECT_EQ(Account().password, "abcd");
    EXPECT_FALSE(Visible("PasswordPopUp"));
}

TEST_F(ProfileTabsTest, SupportFormSendsWithoutTheOverlayAndThanks) {
    answers["/support"] = R"({"status":1,"success":2,"message":"Thank you"})";
    OpenTabs();
    Fire("Tabs/Support");
    Fire("Pages/Support/Submit");
    EXPECT_EQ(MessageText(), "Please write your queries or ideas.");
    MessageScript::instance->OnClickOnOk();
    host.Advance(0.6);
    TypeAt("Pages/Support/Text", "Dice feel slow");
    Fire("Pages/Support/Submit");
    EXPECT_EQ(LastBodyTo("/support"), R"({"userId":"77","title":null,"message":"Dice feel slow"})");
    // The thanks are the screen's own text, not the "Thank you" of the reply.
    EXPECT_EQ(MessageText(), "Thank you for submiting your feedback.");
    EXPECT_EQ(Root().Find("Pages/Support/Text")->input->content, "");
}

TEST_F(ProfileTabsTest, StatisticsPanelFillsEveryLineAndBar) {
    OpenTabs();
    // Changed after the screen has opened, so the panel must take its numbers when it is shown. 2
    // wins and 1 loss give 2/3; the percentage is cut to 66.66, not rounded to 66.67, while the
    // bar uses the full fraction.
    session->GetPlayerProgressData().Count(GameMode::ONLINE, MatchCounters::ClassicWin) = 2;
    session->GetPlayerProgressData().Count(GameMode::ONLINE, MatchCounters::ClassicLose) = 1;
    Fire("Pages/Profile/ViewStats");
    ASSERT_TRUE(Visible("Stats"));
    host.Advance(1.0);
    EXPECT_EQ(Label(Root().Find("Stats/Panel/Online/Classic/Text")), "Classic Mode Win Matches 2/3 (66.66%)");
    EXPECT_FLOAT_EQ(Root().Find("Stats/Panel/Online/Classic/Bar")->fill->amount, 2.0f / 3.0f);
    // No tournament match was counted, so the line must show 0% instead of the result of dividing
    // by zero.
    EXPECT_EQ(Label(Root().Find("Stats/Panel/Tournament/Average/Text")), "Average Win Matches 0/0 (0%)");
    EXPECT_FLOAT_EQ(Root().Find("Stats/Panel/Tournament/Average/Bar")->fill->amount, 0.0f);
    Fire("Stats/Panel/Close");
    EXPECT_FALSE(Visible("Stats"));
}

TEST_F(ProfileTabsTest, BackReturnsToTheHub) {
    OpenTabs();
    Fire("Back");
    EXPECT_TRUE(menu()->IsScreenActive(K::MainMenu));
    EXPECT_EQ(ProfileManager::instance, nullptr);
}

TEST(ProfileStatsTest, NoMatchesGiveZeroEverywhere) {
    for (const auto& line : ProfileManager::StatLines(WinMatches{})) {
        SCOPED_TRACE(line.path);
        EXPECT_NE(line.text.find(" 0/0 (0%)"), std::string::npos) << line.text;
        EXPECT_EQ(line.fill, 0.0f);
    }
}

TEST(ProfileStatsTest, EveryModeHasItsThreeLines) {
    // Every mode gets other numbers, so a mixed-up row or column shows. For Online, {2, 3, 1, 3}
    // gives classic 2/(2+1), quick 3/(3+3) and average (2+3)/(2+3+1+3) = 5/9, or 55.55%. The
    // average is taken over all matches; the mean of the two percentages would be about 58.33.
    WinMatches counts{};
    // mode: classic win, quick win, classic lose, quick lose
    counts[0] = {1, 0, 1, 0};
    counts[1] = {2, 3, 1, 3};
    counts[2] = {0, 4, 0, 0};
    counts[3] = {5, 5, 5, 5};
    const auto lines = ProfileManager::StatLines(counts);
    ASSERT_EQ(lines.size(), 12u);
    // Four modes with three lines each, in the order of the rows above: classic, quick, average.
    const std::pair<const char*, const char*> expected[] = {
        {"Offline/Classic", "Classic Mode Win Matches 1/2 (50%)"},
        {"Offline/Quick", "Quick Mode Win Matches 0/0 (0%)"},
        {"Offline/Average", "Average Win Matches 1/2 (50%)"},
        {"Online/Classic", "Classic Mode Win Matches 2/3 (66.66%)"},
        {"Online/Quick", "Quick Mode Win Matches 3/6 (50%)"},
        {"Online/Average", "Average Win Matches 5/9 (55.55%)"},
        {"PlayWithFriends/Classic", "Classic Mode Win Matches 0/0 (0%)"},
        {"PlayWithFriends/Quick", "Quick Mode Win Matches 4/4 (100%)"},
        {"PlayWithFriends/Average", "Average Win Matches 4/4 (100%)"},
        {"Tournament/Classic", "Classic Mode Win Matches 5/10 (50%)"},
        {"Tournament/Quick", "Quick Mode Win Matches 5/10 (50%)"},
        {"Tournament/Average", "Average Win Matches 10/20 (50%)"},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].path, expected[i].first);
        EXPECT_EQ(lines[i].text, expected[i].second);
    }
    EXPECT_FLOAT_EQ(lines[3].fill, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(lines[8].fill, 1.0f);
}

}  // namespace
}  // namespace zentari
