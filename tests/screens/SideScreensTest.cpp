/*
 * Drives the tournament, how-to-play and support screens by pressing their buttons, as a signed-in
 * player who starts at the hub. Each test opens a screen, presses nodes by path and reads the
 * screen's script component, its nodes or the requests sent. A press locks input for a short
 * while, so Settle has to run between two presses that should both count. Feedback answers are
 * handed directly to the support script, so that each kind of reply can be tried.
 */
#include <gtest/gtest.h>

#include <string>

#include "StartupFixture.h"
#include "support/CaseName.h"
#include "platform/device/HeadlessAndroid.h"
#include "screens/HotToPlayScript.h"
#include "screens/SupportUiManager.h"
#include "screens/TournamentManager.h"

namespace zentari {
namespace {

using K = MainMenuScreens;

class SideScreensTest : public StartupFixture {
protected:
    // The hub must be up before SignIn, and both before a test opens its screen.
    void SetUp() override {
        StartupFixture::SetUp();
        StartAtHub();
        SignIn();
    }
    // Gives null when the screen does not exist or lacks the component, so callers assert before
    // using it.
    template <class T> T* Script(K kind) {
        Node* screen = menu()->GetScreen(kind);
        return screen ? screen->GetComponent<T>() : nullptr;
    }
    // The ASSERTs guard the pointers used below them, but they end just this helper and not the
    // calling test.
    void TypeFeedback(const std::string& text) {
        SupportUiManager* support = Script<SupportUiManager>(K::Support);
        ASSERT_NE(support, nullptr);
        ASSERT_NE(support->inputField, nullptr);
        support->inputField->input->SetText(text);
    }
    // Stands in for the Android side and records toasts. As a member it exists before SetUp runs.
    HeadlessAndroid android;
};

TEST_F(SideScreensTest, TournamentTabsSelectOneAtATime) {
    Open(K::Tournament);
    auto* tabs = Script<TournamentManager>(K::Tournament);
    ASSERT_NE(tabs, nullptr);
    // Writes one digit per tab, 1 for a tab that can be pressed. The selected tab is the one that
    // cannot, so "011" means tab 0 is selected, "101" tab 1 and "110" tab 2. A missing tab or
    // button also gives 0.
    auto pressable = [&] {
        std::string out;
        for (Node* tab : tabs->buttons) out += tab && tab->button && tab->button->interactable ? '1' : '0';
        return out;
    };
    EXPECT_EQ(tabs->SelectedTab(), 0);
    EXPECT_EQ(pressable(), "011");
    ASSERT_TRUE(Press(K::Tournament, "Tabs/Knockout"));
    EXPECT_EQ(pressable(), "110");
    EXPECT_TRUE(menu()->GetScreen(K::Tournament)->Find("Panel/Pages/Knockout")->active);
    EXPECT_FALSE(menu()->GetScreen(K::Tournament)->Find("Panel/Pages/Live")->active);
    Press(K::Tournament, "Tabs/Upcoming");
    EXPECT_EQ(pressable(), "110") << "a press within the lock changes nothing";
    Settle();
    Press(K::Tournament, "Tabs/Upcoming");
    EXPECT_EQ(pressable(), "101");
    EXPECT_TRUE(http.sent().size() == SentTo("/getMaintainance").size() + SentTo("/getGameVersion").size() +
                                          SentTo("/login").size() + SentTo("/getplayerProgressData").size())
        << "the tabs send no request";
    Settle();
    Press(K::Tournament, "Back");
    // The change back to the hub takes time, so the result is read after 0.8 s.
    host.Advance(0.8);
    EXPECT_TRUE(menu()->IsScreenActive(K::MainMenu));
}

TEST_F(SideScreensTest, HowToPlayStepsThroughNinePagesAndStopsAtBothEnds) {
    Open(K::HowToPlay);
    auto* pages = Script<HotToPlayScript>(K::HowToPlay);
    ASSERT_NE(pages, nullptr);
    Press(K::HowToPlay, "Pre");
    Settle();
    EXPECT_FLOAT_EQ(pages->screenBar, 0.0f) << "Pre at the first page does nothing";
    // Nine pages leave eight steps, each moving the bar by 1/8: page 3, counted from zero, gives
    // 0.375 and page 8 gives 1.0. CurrentPage counts from zero while the label counts from one, so
    // page 8 reads "9 / 9".
    for (int i = 1; i <= 8; ++i) {
        Press(K::HowToPlay, "Next");
        Settle();
        EXPECT_FLOAT_EQ(pages->screenBar, 0.125f * static_cast<float>(i));
        EXPECT_EQ(pages->CurrentPage(), i);
    }
    Press(K::HowToPlay, "Next");
    Settle();
    EXPECT_FLOAT_EQ(pages->screenBar, 1.0f) << "Next at the last page does nothing";
    EXPECT_EQ(TextAt(K::HowToPlay, "Panel/PageLabel"), "9 / 9");
    EXPECT_TRUE(menu()->GetScreen(K::HowToPlay)->Find("Panel/Pages/Page9")->active);
    EXPECT_FALSE(menu()->GetScreen(K::HowToPlay)->Find("Panel/Pages/Page1")->active);
    Press(K::HowToPlay, "Pre");
    Settle();
    EXPECT_EQ(pages->CurrentPage(), 7);
}

// The limit is inclusive: nine characters give a toast and no request, ten are sent. The title
// goes out as a single blank.
TEST_F(SideScreensTest, SupportNeedsTenCharactersAndSendsTheFeedback) {
    Open(K::Support);
    TypeFeedback("123456789");
    Press(K::Support, "Panel/Submit");
    EXPECT_TRUE(SentTo("/support").empty());
    ASSERT_EQ(android.toasts.size(), 1u);
    EXPECT_EQ(android.toasts[0], SupportUiManager::MSG_TOO_SHORT);
    // Without this wait the second press would fall within the lock of the first and send nothing.
    Settle();
    TypeFeedback("1234567890");
    Press(K::Support, "Panel/Submit");
    EXPECT_EQ(LastBodyTo("/support"), R"({"userId":"77","title":" ","message":"1234567890"})");
    EXPECT_TRUE(menu()->IsScreenActive(K::LoadingScreen));
}

TEST_F(SideScreensTest, SupportCountsCharactersNotBytes) {
    Open(K::Support);
    // Vowel signs and joining marks count as characters of their own: the first word has 6 and the
    // second 5, which with the blank makes 12. Counted as the eye sees them there would be fewer
    // than ten, and the text would be refused.
    TypeFeedback("नमस्ते दोस्त");  // 12 characters, 34 bytes
    Press(K::Support, "Panel/Submit");
    EXPECT_EQ(SentTo("/support").size(), 1u);
    Settle();
    // This is the deciding case: 16 bytes would pass the limit but 8 characters do not, so the
    // number of requests stays at 1.
    TypeFeedback("éééééééé");  // 8 characters, 16 bytes
    Press(K::Support, "Panel/Submit");
    EXPECT_EQ(SentTo("/support").size(), 1u);
}

// The answer and error text handed to the script, and the message the player must then see.
struct SupportAnswerCase {
    const char* name;
    const char* answer;
    const char* error;
    const char* shown;
};

// Only success 2, as a number or as text, gives the thank-you message. Otherwise the server's own
// message is shown, even for success 1. An empty answer has a fixed text, and error text from the
// request is shown as it is.
const SupportAnswerCase kSupportAnswerCases[] = {
    {"stored", R"({"status":1,"success":2,"message":"ok"})", "", "Thank you for submiting your feedback."},
    {"stored, as text", R"({"success":"2","message":"ok"})", "", "Thank you for submiting your feedback."},
    {"refused", R"({"status":0,"success":0,"message":"Please write your queries or ideas."})", "",
     "Please write your queries or ideas."},
    {"success 1 is not the stored answer here", R"({"status":1,"success":1,"message":"Try later"})", "",
     "Try later"},
    {"empty answer", "", "", "Server response not found."},
    {"pipeline error", "", "Internet Connection not available.", "Internet Connection not available."},
};

class SupportAnswerTest : public SideScreensTest, public ::testing::WithParamInterface<SupportAnswerCase> {};

TEST_P(SupportAnswerTest, SupportAnswersAreShownAndTheTextStays) {
    const SupportAnswerCase& c = GetParam();
    Open(K::Support);
    TypeFeedback("My dice feel slow today");
    auto* support = Script<SupportUiManager>(K::Support);
    ASSERT_NE(support, nullptr);
    // The answer is delivered by hand with no Submit before it, so the loading screen that the
    // answer must close is opened here.
    menu()->ShowScreen(K::LoadingScreen);
    support->OnServerResponseFound(RequestType::Report, c.answer, true, c.error);
    host.Advance(0.1);
    EXPECT_FALSE(menu()->IsScreenActive(K::LoadingScreen));
    EXPECT_EQ(MessageText(), c.shown);
    // The text stays after every answer, so a refused or failed report can be sent again without
    // retyping.
    EXPECT_EQ(support->inputField->input->content, "My dice feel slow today");
    menu()->DestroyScreen(K::Message);
    host.Advance(0.8);
}

INSTANTIATE_TEST_SUITE_P(Answers, SupportAnswerTest, ::testing::ValuesIn(kSupportAnswerCases), CaseName());

// Back leads to the profile menu here, not to the hub as on the tournament screen.
TEST_F(SideScreensTest, SupportBackReturnsToTheProfileMenu) {
    Open(K::Support);
    Press(K::Support, "Back");
    host.Advance(0.8);
    EXPECT_TRUE(menu()->IsScreenActive(K::PlayerProfileMenu));
}

}  // namespace
}  // namespace zentari
