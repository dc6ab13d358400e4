/*
 * Checks the profile screen from stored data to display and back. Match counts are saved to the
 * prefs before the session starts, and the screen must then show them together with the account's
 * fields, balances and level. Edits go the other way: typed entries are sent to the server, and
 * only an accepted reply may change the account and its stored copy. The remaining tests cover the
 * timed level bar, the cutting of a long balance and the way into the tabbed screen.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/TextFit.h"
#include "ProfileFixture.h"
#include "accounts/PlayerProfilleManager.h"
#include "accounts/ProfileManager.h"
#include "session/Utility.h"

namespace zentari {
namespace {

using K = MainMenuScreens;

class ProfileScreenTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        PlayerProgressData progress;
        progress.Count(GameMode::ONLINE, MatchCounters::ClassicWin) = 1;
        progress.Count(GameMode::OFFLINE, MatchCounters::QuickLose) = 2;
        progress.Count(GameMode::OFFLINE, MatchCounters::ClassicWin) = 20;
        progress_ = progress;
    }
    // Both prefs entries must be written before StartAt, so that they are already in place when
    // the session comes up. Setting progress_ alone changes nothing on the screen; a test that
    // alters it has to do so before this call.
    void OpenProfile(const PlayerPersonalDetails& account = StoredAccount()) {
        prefs_->SetString("1.0.0", "true");
        PlayerPrefsData::SaveData(PrefsKey::PlayerProgressData, PlayerPrefsData::ToJsonText(progress_));
        StartAt(K::Profile, account);
    }
    std::string Text(const std::string& path) const { return Label(Screen(K::Profile)->Find(path)); }
    std::string Field(const std::string& path) const {
        Node* field = Screen(K::Profile)->Find(path);
        return field && field->input ? field->input->content : "<none>";
    }
    PlayerProgressData progress_;
};

TEST_F(ProfileScreenTest, ShowsTheAccountCountsBalancesAndLevel) {
    PlayerPersonalDetails account = StoredAccount();
    account.emailId = "asha@example.com";
    account.coins = "125.50";
    account.bonus = "10";
    OpenProfile(account);
    EXPECT_EQ(Field("Panel/UserName"), "Asha");
    EXPECT_EQ(Field("Panel/Email"), "asha@example.com");
    EXPECT_EQ(Field("Panel/Mobile"), "9876543210");
    // The expected totals come from the same Utility functions, so this checks that the screen
    // shows them, not how they are added up.
    EXPECT_EQ(Text("Top/Wins/Value"), std::to_string(Utility::GetTotalWinMatches(progress_.winMatches)));
    EXPECT_EQ(Text("Top/Losses/Value"), std::to_string(Utility::GetTotalLoseMatches(progress_.winMatches)));
    EXPECT_EQ(Text("Panel/Coins/Value"), "125.50");
    EXPECT_EQ(Text("Panel/Bonus/Value"), "10.00") << "the money format, as every balance";
    const auto level = Utility::GetUserLevel(progress_);
    EXPECT_EQ(Text("Top/Level"), std::to_string(static_cast<int>(level[0])));
    // The level bar test needs a fraction above zero: with a target of 0 its strict comparisons
    // could not hold.
    ASSERT_GT(level[1], 0.0f);
}

// Opens the screen step by step instead of through OpenProfile, to look at the bar in mid-fill.
// Taking 0.2 s for the hub to make way, the three checks fall about 0.03, 0.53 and 1.13 s into the
// fill: barely begun, part way, and complete.
TEST_F(ProfileScreenTest, LevelBarFillsOverOneSecond) {
    prefs_->SetString("1.0.0", "true");
    PlayerPrefsData::SaveData(PrefsKey::PlayerProgressData, PlayerPrefsData::ToJsonText(progress_));
    StartSignedIn();
    host.Advance(0.6);
    menu()->ShowScreen(K::Profile);
    host.Advance(0.2 + 1.0 / 30);  // the hub makes way, then the screen starts
    Node* bar = Screen(K::Profile)->Find("Top/LevelBar/Fill");
    ASSERT_TRUE(bar && bar->fill);
    const float target = Utility::GetUserLevel(progress_)[1];
    EXPECT_LT(bar->fill->amount, target * 0.2f);
    host.Advance(0.5);
    EXPECT_GT(bar->fill->amount, target * 0.2f);
    EXPECT_LT(bar->fill->amount, target);
    host.Advance(0.6);
    EXPECT_FLOAT_EQ(bar->fill->amount, target);
}

TEST_F(ProfileScreenTest, EmptyNameIsRefusedBeforeAnyRequest) {
    OpenProfile();
    Type(K::Profile, "Panel/UserName", "");
    Tap(K::Profile, "Panel/Update");
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Please enter valid username"});
    EXPECT_TRUE(SentTo("/updateProfile").empty());
}

TEST_F(ProfileScreenTest, UpdateSendsTheEntriesAndStoresThemWithTheChosenAvatar) {
    answers["/updateProfile"] = R"({"status":1,"success":1,"message":"Profile updated successfully"})";
    OpenProfile();
    Tap(K::Profile, "Top/Edit");
    EXPECT_TRUE(Shown(K::Profile, "AvatarsPopUp"));
    Tap(K::Profile, "AvatarsPopUp/Panel/Grid/Avatar_5");
    EXPECT_FALSE(Shown(K::Profile, "AvatarsPopUp"));
    EXPECT_EQ(session->userProfileSprite.resourcePath, "user_icon/5");
    EXPECT_EQ(Screen(K::Profile)->Find("Top/Avatar/Mask/Photo")->picture->path, "art/Avatars/Avatar_5.png");
    EXPECT_TRUE(SentTo("/updateplayerProgress").size() <= 1) << "the choice is not sent on its own";
    // Taken as a baseline, since one report may already have gone out; the accepted update must
    // add exactly one more.
    const size_t progressReports = SentTo("/updateplayerProgress").size();

    Type(K::Profile, "Panel/UserName", "A");
    Type(K::Profile, "Panel/Email", "a@b.in");
    Type(K::Profile, "Panel/Mobile", "9123456789");
    Tap(K::Profile, "Panel/Update");
    EXPECT_EQ(LastBodyTo("/updateProfile"),
              R"({"userId":"77","name":"A","email":"a@b.in","mobile":"9123456789","country_name":"India"})");
    EXPECT_EQ(MessageText(), "Profile updated successfully");
    EXPECT_EQ(Account().userName, "A");
    EXPECT_EQ(Account().emailId, "a@b.in");
    EXPECT_EQ(Account().mobileNo, "9123456789");
    ASSERT_EQ(SentTo("/updateplayerProgress").size(), progressReports + 1);
    // playerProgress is a string that itself holds JSON text, so it is taken out as a string and
    // searched. The "5" is the last part of the chosen "user_icon/5".
    const std::string reported = SentTo("/updateplayerProgress").back()["playerProgress"].get<std::string>();
    EXPECT_NE(reported.find(R"("profilePicture":"5")"), std::string::npos) << reported;
    EXPECT_EQ(session->userProfileSprite.resourcePath, "user_icon/5");
    auto stored = PlayerPrefsData::GetPlayerPersonalDetails();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->userName, "A");
}

TEST_F(ProfileScreenTest, RefusedUpdateChangesNothing) {
    answers["/updateProfile"] = R"({"status":0,"success":0,"message":"Mobile already exist"})";
    OpenProfile();
    // A name unlike the stored "Asha", so the last check would notice an account changed before
    // the reply was known.
    Type(K::Profile, "Panel/UserName", "Neha");
    Tap(K::Profile, "Panel/Update");
    EXPECT_EQ(MessageText(), "Mobile already exist");
    EXPECT_EQ(Account().userName, "Asha");
}

TEST_F(ProfileScreenTest, LongNameAndLargeBalanceStayInsideTheirLabels) {
    PlayerPersonalDetails account = StoredAccount();
    account.coins = "123456789012345.75";
    OpenProfile(account);
    // The label holds the whole text; drawn, the shared rule cuts it to the label.
    Node* label = Screen(K::Profile)->Find("Panel/Coins/Value");
    ASSERT_TRUE(label && label->text);
    EXPECT_EQ(label->text->content, account.coins);
    const TextFitResult fit = FitText(label->text->content, *label->text, label->size, EstimatedTextWidth);
    ASSERT_EQ(fit.lines.size(), 1u);
    EXPECT_TRUE(fit.cut);
    // The ellipsis character takes three bytes in UTF-8, so the last three bytes of the line are
    // compared, not the last one.
    EXPECT_EQ(fit.lines[0].substr(fit.lines[0].size() - 3), "\xE2\x80\xA6");
    EXPECT_LE(EstimatedTextWidth(fit.lines[0], fit.fontSize, label->text->bold), label->size.x) << "cut short enough";
}

TEST_F(ProfileScreenTest, TheAccountButtonOpensTheTabbedScreenOnItsProfileTab) {
    OpenProfile();
    Tap(K::Profile, "Panel/Account");
    ASSERT_NE(ProfileManager::instance, nullptr);
    EXPECT_EQ(ProfileManager::instance->CurrentTab(), ProfileScreens::Profile);
    EXPECT_EQ(Label(ProfileManager::instance->GetNode().Find("Pages/Profile/UserName/Text")), "Asha");
}

}  // namespace
}  // namespace zentari
