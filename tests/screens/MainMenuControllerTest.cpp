/*
 * Checks how the main menu stacks its screens: which ones replace each other, which lie on top,
 * and how messages, the button lock and the back key act on that stack. Apart from the template
 * check at the end, the tests start a session on the headless host, give orders to the live
 * controller and move the clock by hand. The waits are part of what is tested: a full screen
 * appears 0.2 s after it is asked for, and presses are ignored for half a second after a lock.
 */
#include "screens/MainMenuController.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "support/CaseName.h"
#include "screens/MessageScript.h"

namespace zentari {
namespace {

using K = MainMenuScreens;

class MainMenuControllerTest : public MenuFixture {
protected:
    // Asks for every value from 0 up to MAIN_MENU_SCREEN_COUNT, so the enum has to stay
    // contiguous. A set leaves the order of opening out of the comparison.
    std::set<K> Present() const {
        std::set<K> out;
        for (int i = 0; i < MAIN_MENU_SCREEN_COUNT; ++i) {
            if (menu()->IsScreenActive(static_cast<K>(i))) out.insert(static_cast<K>(i));
        }
        return out;
    }
    // Without a message the instance is null and the text is empty, so an empty result does not
    // show by itself that a message is open.
    std::string MessageText() const { return MessageScript::instance ? MessageScript::instance->DescText() : ""; }
};

struct LayerRulesCase {
    const char* name;
    std::vector<K> before;  // opened one after another on top of the hub
    K shown;
    // An empty set means that the old full screen has gone and the new one has not come yet.
    std::set<K> afterFrame;
    std::set<K> afterDelay;  // 0.2 s later
};

// Wallet over the hub leaves nothing after one frame and only Wallet after 0.2 s. Overlays and
// messages are there after the first frame and leave the screen below in place.
const LayerRulesCase kLayerRulesCases[] = {
    {"full screen replaces the hub 0.2 s later", {}, K::Wallet, {}, {K::Wallet}},
    {"wallet over an open profile", {K::Profile}, K::Wallet, {}, {K::Wallet}},
    {"a shown kind stays", {K::Wallet}, K::Wallet, {K::Wallet}, {K::Wallet}},
    {"loading overlay over the hub", {}, K::LoadingScreen, {K::MainMenu, K::LoadingScreen},
     {K::MainMenu, K::LoadingScreen}},
    {"fetching overlay over the hub", {}, K::FetchingData, {K::MainMenu, K::FetchingData},
     {K::MainMenu, K::FetchingData}},
    {"message over settings", {K::Settings}, K::Message, {K::Settings, K::Message}, {K::Settings, K::Message}},
};

class LayerRulesTest : public MainMenuControllerTest, public ::testing::WithParamInterface<LayerRulesCase> {};

TEST_P(LayerRulesTest, LayerRulesReplaceFullScreensAndKeepOverlaysApart) {
    const LayerRulesCase& c = GetParam();
    StartAtHub();
    // Open waits 0.8 s, so the earlier switch is finished and its lock released before the
    // measured one begins.
    for (K kind : c.before) Open(kind);
    // Set when the kind is already open, as with Wallet on Wallet. The pointer is compared later,
    // because showing it again must not build a new screen.
    Node* before = menu()->GetScreen(c.shown);
    menu()->ShowScreen(c.shown);
    host.StepFrame();
    EXPECT_EQ(Present(), c.afterFrame);
    host.Advance(0.2);
    EXPECT_EQ(Present(), c.afterDelay);
    if (before) {
        EXPECT_EQ(menu()->GetScreen(c.shown), before) << "the open screen must stay the same one";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, LayerRulesTest, ::testing::ValuesIn(kLayerRulesCases), CaseName());

TEST_F(MainMenuControllerTest, ASecondMessageIsNotShown) {
    StartAtHub();
    menu()->ShowMessage("first", [] {}, "OK");
    // A refused message is dropped, not queued: nothing comes up after the first one has closed.
    menu()->ShowMessage("second", [] {}, "OK");
    host.Advance(0.3);
    EXPECT_EQ(MessageText(), "first");

    // From the action of a message that closes in the same frame: still refused.
    bool ran = false;
    // Replaces the action on the message already showing, so the new request comes while that
    // message is closing.
    MessageScript::instance->okButtonCallBackMethod = [this, &ran] {
        ran = true;
        menu()->ShowMessage("from the action", [] {}, "OK");
    };
    MessageScript::instance->OnClickOnOk();
    host.Advance(0.5);
    // Proves that the action ran, so the missing message below means a refusal and not a skipped
    // callback.
    EXPECT_TRUE(ran);
    EXPECT_FALSE(menu()->IsScreenActive(K::Message));
    EXPECT_EQ(MessageScript::instance, nullptr);

    // Once the layer is empty a new one shows.
    menu()->ShowMessage("later", [] {}, "OK");
    host.StepFrame();
    EXPECT_EQ(MessageText(), "later");
}

struct DestroyLayerCase {
    const char* name;
    K open;
    // Names the layer to empty. It need not be the kind that was opened.
    K destroyed;
    std::set<K> left;
};

// Splash shares its layer with the hub, and Settings shares one with Wallet, so destroying either
// kind clears the other. FetchingData does not take LoadingScreen away, so those two overlays are
// kept apart.
const DestroyLayerCase kDestroyLayerCases[] = {
    {"splash removes the hub too", K::MainMenu, K::Splash, {}},
    {"settings kind removes the open wallet", K::Wallet, K::Settings, {}},
    {"message removes the open message only", K::Message, K::Message, {K::MainMenu}},
    {"loading leaves the full screen", K::LoadingScreen, K::FetchingData, {K::MainMenu, K::LoadingScreen}},
};

class DestroyLayerTest : public MainMenuControllerTest, public ::testing::WithParamInterface<DestroyLayerCase> {};

TEST_P(DestroyLayerTest, DestroyScreenEmptiesTheWholeLayerOfTheKind) {
    const DestroyLayerCase& c = GetParam();
    StartAtHub();
    Open(c.open);
    menu()->DestroyScreen(c.destroyed);
    host.StepFrame();
    EXPECT_EQ(Present(), c.left);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DestroyLayerTest, ::testing::ValuesIn(kDestroyLayerCases), CaseName());

struct ButtonLockCase {
    const char* name;
    // Both times are in seconds from the first lock.
    double relockAt;  // < 0: locked once
    double pressAt;
    bool handled;
};

// A second lock at 0.3 s moves the release from 0.5 s to 0.8 s, so a press at 0.6 s is ignored and
// one at 0.85 s is handled.
const ButtonLockCase kButtonLockCases[] = {
    {"just after the lock", -1, 0.1, false},
    {"just before the release", -1, 0.45, false},
    {"after the release", -1, 0.55, true},
    {"a new lock restarts the half second", 0.3, 0.6, false},
    {"released half a second after the new lock", 0.3, 0.85, true},
};

class ButtonLockTest : public MainMenuControllerTest, public ::testing::WithParamInterface<ButtonLockCase> {};

TEST_P(ButtonLockTest, ButtonLockIgnoresPressesForHalfASecond) {
    const ButtonLockCase& c = GetParam();
    StartAtHub();
    menu()->ToggleButtonLock(true);
    if (c.relockAt >= 0) {
        host.Advance(c.relockAt);
        menu()->ToggleButtonLock(true);
        // Only the remainder is waited: for a press at 0.6 s after a relock at 0.3 s that is
        // another 0.3 s.
        host.Advance(c.pressAt - c.relockAt);
    } else {
        host.Advance(c.pressAt);
    }
    // Press is true once the listener has been called, even when the lock ignores it. Whether it
    // was handled shows only in the Settings screen, after the 0.2 s switch.
    ASSERT_TRUE(Press(K::MainMenu, "TopBar/Settings"));
    host.Advance(0.3);
    EXPECT_EQ(menu()->IsScreenActive(K::Settings), c.handled);
}

INSTANTIATE_TEST_SUITE_P(Presses, ButtonLockTest, ::testing::ValuesIn(kButtonLockCases), CaseName());

TEST_F(MainMenuControllerTest, BackKeyStepsBackByTheScreenOnTop) {
    enum class Expect { Hub, ProfileMenu, Stays, ExitQuestion };
    struct Case {
        K top;
        Expect expect;
    };
    const Case cases[] = {
        {K::MainMenu, Expect::ExitQuestion},     {K::Settings, Expect::Hub},
        {K::ColorSelection, Expect::Hub},        {K::Registration, Expect::Hub},
        {K::RedeemAmount, Expect::Hub},          {K::HowToPlay, Expect::Hub},
        {K::LeaderBoard, Expect::Hub},           {K::Wallet, Expect::Hub},
        {K::PlayerProfileMenu, Expect::Hub},     {K::Profile, Expect::ProfileMenu},
        {K::Support, Expect::ProfileMenu},       {K::KYC, Expect::ProfileMenu},
        {K::TransactionHistory, Expect::ProfileMenu}, {K::Tournament, Expect::Hub},
        {K::LoadingScreen, Expect::Stays},       {K::FetchingData, Expect::Stays},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(MainMenuController::ScreenTitle(c.top)));
        StartAtHub();
        if (c.top != K::MainMenu) Open(c.top);
        // Overlays leave the hub below them, so the whole set is kept for comparison and not just
        // the top kind.
        const std::set<K> before = Present();
        host.PressBack();
        host.Advance(0.3);
        switch (c.expect) {
            case Expect::Hub: EXPECT_EQ(Present(), std::set<K>{K::MainMenu}); break;
            case Expect::ProfileMenu: EXPECT_EQ(Present(), std::set<K>{K::PlayerProfileMenu}); break;
            case Expect::Stays: EXPECT_EQ(Present(), before); break;
            case Expect::ExitQuestion:
                EXPECT_EQ(MessageText(), MainMenuController::EXIT_MESSAGE);
                // The exit question has more than one answer, unlike the single "OK" messages.
                EXPECT_FALSE(MessageScript::instance->IsSinglePopUpShowing());
                break;
        }
        // Each round needs a new session. The wait outlasts the second for which a replaced scene
        // lives on.
        session.reset();
        host.Advance(1.2);
    }
}

TEST_F(MainMenuControllerTest, BackKeyOnAMessageRunsItsDefaultAnswerOncePerHalfSecond) {
    StartAtHub();
    host.PressBack();
    host.Advance(0.1);
    ASSERT_EQ(MessageText(), MainMenuController::EXIT_MESSAGE);
    host.PressBack();  // within the lock: ignored
    host.Advance(0.1);
    EXPECT_TRUE(menu()->IsScreenActive(K::Message));
    host.Advance(0.5);
    // This is 0.7 s after the first press, so the lock is over. No quit request may follow, which
    // shows that the default answer is No.
    host.PressBack();  // answers No
    host.Advance(0.1);
    EXPECT_FALSE(menu()->IsScreenActive(K::Message));
    EXPECT_EQ(device.quitRequests, 0);

    int ok = 0;
    menu()->ShowMessage("one button", [&ok] { ++ok; }, "OK");
    host.Advance(0.6);
    // With a single button the back key runs that button's action, and the counter shows that it
    // ran once.
    host.PressBack();
    host.Advance(0.1);
    EXPECT_EQ(ok, 1);
    EXPECT_FALSE(menu()->IsScreenActive(K::Message));
}

TEST_F(MainMenuControllerTest, SplashShowsOnlyOnTheFirstStart) {
    StartSession(true);
    EXPECT_TRUE(menu()->IsScreenActive(K::Splash));
    host.Advance(1.9);
    EXPECT_TRUE(menu()->IsScreenActive(K::Splash));
    // About 2.05 s after the start the splash is gone and the hub is not there yet. The gap closes
    // within the next 0.25 s.
    host.Advance(0.15);
    EXPECT_FALSE(menu()->IsScreenActive(K::Splash));
    EXPECT_FALSE(menu()->IsScreenActive(K::MainMenu));
    host.Advance(0.25);
    EXPECT_TRUE(menu()->IsScreenActive(K::MainMenu));

    Restart();
    StartSession(false);
    EXPECT_FALSE(menu()->IsScreenActive(K::Splash));
    EXPECT_TRUE(menu()->IsScreenActive(K::MainMenu));
}

TEST_F(MainMenuControllerTest, PlainScreensShowTheirTitleAndGoBackToTheHub) {
    StartAtHub();
    Open(K::Wallet);
    EXPECT_EQ(TextAt(K::Wallet, "Header/Title"), "Wallet");
    ASSERT_TRUE(Press(K::Wallet, "Back"));
    host.Advance(0.3);
    EXPECT_TRUE(menu()->IsScreenActive(K::MainMenu));
}

TEST_F(MainMenuControllerTest, LoadInGameSceneShowsLoadingThenSwitchesScene) {
    StartAtHub();
    menu()->LoadInGameScene();
    EXPECT_TRUE(matchScenes.empty());
    // The call itself does not switch scenes; the session's scene factory is asked on the next
    // frame.
    host.StepFrame();
    EXPECT_EQ(matchScenes.size(), 1u);
    EXPECT_EQ(session->GetSceneName(), GameScenes::InGame);
    host.Advance(1.2);
    EXPECT_EQ(MainMenuController::instance, nullptr) << "the menu goes with its scene";
}

// Menu, match and menu again within the second the replaced scene lives on: the first menu's
// end must not take the session's prompts away from the second.
TEST_F(MainMenuControllerTest, QuickReturnToTheMenuKeepsTheSessionPrompts) {
    StartAtHub();
    // Kept only to compare addresses. The first menu is still alive at that comparison, so its
    // address cannot have been reused.
    MainMenuController* first = menu();
    session->LoadScene(GameScenes::InGame);
    // Short enough that the first menu is still dying when the second one is created.
    host.Advance(0.3);
    session->LoadScene(GameScenes::MainMenu);
    host.StepFrame();
    ASSERT_NE(menu(), nullptr);
    ASSERT_NE(menu(), first);
    host.Advance(1.5);  // both replaced scenes are gone now
    ASSERT_EQ(session->DyingSceneCount(), 0u);
    ASSERT_NE(menu(), nullptr);

    // An unverified account makes the check fail and raises the prompt through the menu, which
    // works only if the second menu's connection to the session is intact.
    SignIn("100", /*verified=*/false);
    EXPECT_FALSE(session->CheckUserVerification());
    host.Advance(0.8);
    EXPECT_TRUE(menu()->IsScreenActive(K::Message));
    EXPECT_EQ(MessageText(), GlobalGameManager::VERIFY_MOBILE_MESSAGE);
}

}  // namespace
}  // namespace zentari

namespace zentari {
namespace {

TEST(MainMenuTemplates, EveryMenuTemplateLoads) {
    HeadlessHost host;
    for (const char* name : {"menu_scene", "menu_splash", "menu_hub", "menu_color_selection", "menu_settings",
                             "menu_placeholder", "menu_mode_selection"}) {
        SCOPED_TRACE(name);
        // Nullopt is the good result here.
        EXPECT_EQ(host.GetTemplates().Preload(name), std::nullopt);
    }
}

}  // namespace
}  // namespace zentari
