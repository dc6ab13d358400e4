/*
 * Checks the match overlay: which screens may be open together, how long a replacement waits, what
 * a locked button or a token tap may do, and what the overlay shows when a match starts. Most
 * tests build the overlay without a session, show screens through the manager, advance host time
 * and count the screens left in their layers with Open. The start tests run with a session,
 * because the game mode and the resumed flag are read from it. Waits are chosen just either side
 * of the manager's delays, so changing a delay means changing the waits here.
 */
#include "screens/InGameUiManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/InGameUiFixture.h"
#include "match/SoundManager.h"
#include "screens/MessageScript.h"
#include "session/MatchDetails.h"
#include "game/MatchScreens.h"

namespace zentari {
namespace {

using S = InGameScreens;

// Builds the overlay afresh for each test, after the base has set up. No session exists here, so
// the manager has to work without one.
class InGameUiManagerTest : public InGameUiFixture {
protected:
    void SetUp() override {
        InGameUiFixture::SetUp();
        BuildUi();
    }
};

struct LayerCase {
    const char* name;
    S first;
    S second;
    std::vector<S> openAfter;  // what is open once the delayed show has run
};

TEST_F(InGameUiManagerTest, ShowingFollowsTheLayerRules) {
    // Two screens compete only within a layer. Chat and Message sit in layers 1 and 3 and both
    // stay, SearchingScreen and Settings share layer 1 so the later one wins, and showing a kind
    // that is already open just closes it.
    const LayerCase cases[] = {
        {"same kind toggles off", S::Chat, S::Chat, {}},
        {"second message closes the first", S::Message, S::Message, {}},
        {"full screen replaces full screen", S::SearchingScreen, S::Settings, {S::Settings}},
        {"message sits over a full screen", S::Chat, S::Message, {S::Chat, S::Message}},
        {"loading sits over a full screen", S::Gift, S::LoadingScreen, {S::Gift, S::LoadingScreen}},
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes what the previous case left and waits it out, so that each case starts with empty
        // layers.
        ui->DestroyAllScreen();
        host.Advance(0.3);
        ShowAndSettle(c.first);
        ui->ShowScreen(c.second);
        host.Advance(0.3);
        // Goes through every kind and not just the two shown, so a stray extra screen fails the
        // case as well.
        for (int k = 0; k < IN_GAME_SCREEN_COUNT; ++k) {
            const auto kind = static_cast<S>(k);
            const bool expected = std::find(c.openAfter.begin(), c.openAfter.end(), kind) != c.openAfter.end();
            EXPECT_EQ(Open(kind), expected ? 1 : 0) << "kind " << k;
        }
    }
}

TEST_F(InGameUiManagerTest, ReplacingAScreenClosesItAtOnceAndShowsTheNextAfterTheDelay) {
    ShowAndSettle(S::SearchingScreen);
    ui->ShowScreen(S::Settings);
    host.StepFrame();
    // One frame after the request the old screen is gone and the new one has not come. It is still
    // absent 0.15 s later and there after another 0.1 s, so the delay ends between those two
    // points. This is why ShowAndSettle waits 0.3 s.
    EXPECT_EQ(Open(S::SearchingScreen), 0);
    EXPECT_FALSE(ui->IsScreenActive(S::SearchingScreen));  // gone at the end of that frame
    EXPECT_EQ(Open(S::Settings), 0);
    host.Advance(0.15);
    EXPECT_EQ(Open(S::Settings), 0);
    host.Advance(0.1);
    EXPECT_EQ(Open(S::Settings), 1);
}

TEST_F(InGameUiManagerTest, EachKindHasItsFixedLayer) {
    for (int k = 0; k < IN_GAME_SCREEN_COUNT; ++k) {
        // The cast relies on the kinds being numbered from 0 without gaps up to the count.
        const auto kind = static_cast<S>(k);
        // Every kind but Message and LoadingScreen shares layer 1, which is what makes those
        // screens replace one another.
        const ScreenLayers expected = kind == S::Message         ? ScreenLayers::Layer3
                                      : kind == S::LoadingScreen ? ScreenLayers::Layer4
                                                                 : ScreenLayers::Layer1;
        EXPECT_EQ(InGameUiManager::GetScreenLayer(kind), expected) << "kind " << k;
    }
}

TEST_F(InGameUiManagerTest, EveryKindCanBeShownFromItsTemplate) {
    for (int k = 0; k < IN_GAME_SCREEN_COUNT; ++k) {
        const auto kind = static_cast<S>(k);
        ui->DestroyAllScreen();
        host.Advance(0.3);
        ShowAndSettle(kind);
        EXPECT_EQ(Open(kind), 1) << "kind " << k;
    }
    // The loop shows screens only, so the gift object's template is tried by preloading; an empty
    // optional is the expected answer.
    EXPECT_EQ(host.GetTemplates().Preload(ui->GetGiftObject()), std::nullopt);
}

TEST_F(InGameUiManagerTest, TopScreenIsTheFirstScreenOfTheHighestLayerInUse) {
    // With nothing open the answer is also LoadingScreen, so this value alone does not tell a
    // caller that a loading screen is up.
    EXPECT_EQ(ui->GetDestroyableScreen(), S::LoadingScreen);  // nothing open
    ShowAndSettle(S::Chat);
    EXPECT_EQ(ui->GetDestroyableScreen(), S::Chat);
    ui->ShowMessage("hello", [] {}, "OK");
    // One frame is enough here: the message's layer was empty, so there is no old screen to close
    // and no delay to wait for.
    host.StepFrame();
    EXPECT_EQ(ui->GetDestroyableScreen(), S::Message);
    ShowAndSettle(S::LoadingScreen);
    EXPECT_EQ(ui->GetDestroyableScreen(), S::LoadingScreen);
}

struct TapCase {
    const char* name;
    std::vector<S> open;
    bool bubbleInLayer2;
    bool tokenTapAllowed;
};

TEST_F(InGameUiManagerTest, TokenTapsPassOnlyWithNoScreenOrSettingsOrLoading) {
    // A screen in any layer decides on its own. Settings alone lets taps through, but a message
    // over it blocks them, while a loading screen alone does not.
    const TapCase cases[] = {
        {"nothing open", {}, false, true},
        {"settings open", {S::Settings}, false, true},
        {"chat open", {S::Chat}, false, false},
        {"result open", {S::WinnerScreen}, false, false},
        {"message open", {S::Message}, false, false},
        {"settings under a message", {S::Settings, S::Message}, false, false},
        {"loading alone", {S::LoadingScreen}, false, true},
        {"a chat bubble is not a screen", {}, true, true},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        ui->DestroyAllScreen();
        host.Advance(0.3);
        for (S kind : c.open) ShowAndSettle(kind);
        // A bare node without a screen script. Looking only at whether the layers have children
        // would wrongly block token taps while a bubble shows.
        Node* bubble = c.bubbleInLayer2 ? &ui->GetLayer(ScreenLayers::Layer2)->CreateChild("Bubble") : nullptr;
        EXPECT_EQ(ui->CanClickOnToken(), c.tokenTapAllowed);
        if (bubble) bubble->Destroy();
    }
}

TEST_F(InGameUiManagerTest, ButtonLockSwallowsPressesForHalfASecond) {
    ui->ToggleButtonLock(true);
    // The first check comes at 0.45 s and the second at 0.51 s, on either side of the half second.
    host.Advance(0.45);
    EXPECT_TRUE(ui->ISButtonLock());
    host.Advance(0.06);
    EXPECT_FALSE(ui->ISButtonLock());

    // Relocking restarts the half second.
    ui->ToggleButtonLock(true);
    host.Advance(0.3);
    ui->ToggleButtonLock(true);
    // 0.6 s have passed since the first lock but only 0.3 s since the second, so a timer left over
    // from the first must not unlock.
    host.Advance(0.3);
    EXPECT_TRUE(ui->ISButtonLock());
    ui->ToggleButtonLock(false);
    EXPECT_FALSE(ui->ISButtonLock());
    // Waits past the point where the cancelled timer would have fired; the lock has to stay open.
    host.Advance(0.5);
    EXPECT_FALSE(ui->ISButtonLock());
}

TEST_F(InGameUiManagerTest, TwoBackPressesWithinTheLockOpenOneMessage) {
    host.Advance(0.6);
    ui->OnClickOnButton("back");
    host.StepFrame();
    ui->OnClickOnButton("back");
    host.Advance(0.3);
    // A second message closes the first, so a second press that got through would leave none open.
    // A count of one shows that it was dropped.
    EXPECT_EQ(Open(S::Message), 1);
    ASSERT_NE(MessageScript::instance, nullptr);
    EXPECT_EQ(MessageScript::instance->DescText(), "Are you sure you wants to exit?");
    EXPECT_EQ(host.Sounds().CountOf("Click"), 2u);  // the click sounds even while locked
}

// Leaving an online match asked only the question and then silently cost the entry fee.
TEST(ExitQuestion, SaysWhatLeavingCosts) {
    struct Case {
        const char* name;
        GameMode mode;
        const char* fee;
        const char* expected;
    };
    // The fee line depends on the amount and not on how it is written: "0" and "0.00" both leave
    // it out. A real fee is quoted exactly as stored, "10.00" with its decimals and "5" without.
    const Case cases[] = {
        {"practice", GameMode::OFFLINE, "0", "Are you sure you wants to exit?"},
        {"online table", GameMode::ONLINE, "10.00",
         "Are you sure you wants to exit?\nYou will lose your entry fee of 10.00."},
        {"private room", GameMode::PlAY_WITH_FRIENDS, "5", "Are you sure you wants to exit?\nYou will lose your entry fee of 5."},
        {"free table", GameMode::ONLINE, "0.00", "Are you sure you wants to exit?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchDetails match;
        match.gameMode = c.mode;
        match.entryAmount = c.fee;
        EXPECT_EQ(InGameUiManager::ExitQuestion(&match), c.expected);
    }
    // Without match details the plain question is asked, so a caller may pass null.
    EXPECT_EQ(InGameUiManager::ExitQuestion(nullptr), "Are you sure you wants to exit?");
}

TEST_F(InGameUiManagerTest, ExitQuestionYesLeavesTheMatch) {
    host.Advance(0.6);
    ui->OnClickOnButton("back");
    host.Advance(0.6);
    ASSERT_NE(MessageScript::instance, nullptr);
    // The question must offer both answers; a single-button message would give no way to stay.
    EXPECT_FALSE(MessageScript::instance->IsSinglePopUpShowing());
    MessageScript::instance->OnClickOnYes();
    EXPECT_TRUE(host.QuitRequested());  // no match driver and no session: the app closes
}

TEST_F(InGameUiManagerTest, LeaveRoomAsksFirstAndSettingsOpensTheSettings) {
    host.Advance(0.6);
    ui->OnClickOnButton("leaveRoom");
    host.Advance(0.6);
    ASSERT_NE(MessageScript::instance, nullptr);
    EXPECT_EQ(MessageScript::instance->DescText(), "Do you want to leave this game ?");
    MessageScript::instance->OnClickOnNo();
    // Lets the message close and the lock run out, or the settings press below could be swallowed.
    host.Advance(0.6);
    EXPECT_EQ(Open(S::Message), 0);
    EXPECT_FALSE(host.QuitRequested());
    ui->OnClickOnButton("settings");
    host.Advance(0.3);
    EXPECT_EQ(Open(S::Settings), 1);
}

TEST_F(InGameUiManagerTest, OverlayButtonsReachTheManagerThroughTaps) {
    host.Advance(0.6);
    ASSERT_NE(ui->leaveRoomButton, nullptr);
    EXPECT_FALSE(ui->leaveRoomButton->ActiveSelf());  // hidden at start
    // The button is hidden at start and has to be shown before it can be tapped. The tap goes
    // through the node, so the wiring from button to manager is tested along with the handler.
    ui->ToggleLeaveRoomButton(true);
    host.TapNode(*ui->leaveRoomButton);
    host.Advance(0.3);
    EXPECT_EQ(Open(S::Message), 1);
}

TEST_F(InGameUiManagerTest, BoardCoverGoesOnceAfterTheFirstRequest) {
    ASSERT_NE(ui->gameHidePanel, nullptr);
    EXPECT_TRUE(ui->IsGameHidePanelShown());  // practice match: the cover is up
    // The first request runs out at 1.0 s. The second, made at 0.5 s, must neither hurry it nor
    // extend it: the cover is still up at 0.95 s and gone at 1.05 s.
    ui->WaitAndDestroyGameHidePanel(1.0f);
    host.Advance(0.5);
    ui->DestroyGameHidePanel();
    host.Advance(0.45);
    EXPECT_TRUE(ui->IsGameHidePanelShown());
    host.Advance(0.1);
    EXPECT_FALSE(ui->IsGameHidePanelShown());
    host.Advance(1.0);  // the later request finds it gone
    // A request made after the cover has gone must do nothing, as several parts of a match may ask
    // for it.
    ui->DestroyGameHidePanel();
    host.Advance(1.1);
    EXPECT_FALSE(ui->IsGameHidePanelShown());
}

TEST_F(InGameUiManagerTest, DiceGlowFollowsItsToggle) {
    ASSERT_NE(ui->diceGlowEffect, nullptr);
    EXPECT_FALSE(ui->diceGlowEffect->ActiveSelf());
    ui->ToggleDiceGlowEffect(true);
    EXPECT_TRUE(ui->diceGlowEffect->ActiveSelf());
    ui->ToggleDiceGlowEffect(false);
    EXPECT_FALSE(ui->diceGlowEffect->ActiveSelf());
}

// Uses the plain fixture because the panel and its die must exist before the match screens are
// added. The scene is kept in sceneRoot so that TearDown destroys it.
TEST_F(InGameUiFixture, DiceGlowSitsJustBehindThePlayersOwnDie) {
    Node& scene = host.GetScene().Root().CreateChild("InGame");
    Node& panel = scene.CreateChild("Panels").CreateChild("0");
    panel.CreateChild("Bg");
    Node& die = panel.CreateChild("dice");
    die.position = {190, 0};
    panel.CreateChild("Chat");
    sceneRoot = &scene;
    ui = AddMatchScreens(scene);
    ASSERT_NE(ui, nullptr);
    host.StepFrame();
    ASSERT_NE(ui->diceGlowEffect, nullptr);
    EXPECT_EQ(ui->diceGlowEffect->Parent(), &panel);
    // The glow has to come directly before the die among its siblings: Bg, glow, dice, Chat gives
    // it index 1 and the die index 2. Appended at the end, it would come after Chat, which must
    // stay last.
    EXPECT_EQ(ui->diceGlowEffect->SiblingIndex() + 1, die.SiblingIndex());
    EXPECT_EQ(panel.Child(panel.ChildCount() - 1)->name, "Chat");
    EXPECT_EQ(ui->diceGlowEffect->position, die.position);
}

TEST_F(InGameUiManagerTest, SocketMessageShowsItsText) {
    InGameUiManager::ScreenValues values;
    values.text = "ReConnecting";
    ui->ShowScreen(S::SocketMessage, values);
    // Read without advancing a frame: in an empty layer the screen exists, with its text filled
    // in, as soon as ShowScreen returns.
    Node* screen = ui->GetScreen(S::SocketMessage);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->Find("Panel/Text"), nullptr);
    EXPECT_EQ(screen->Find("Panel/Text")->text->content, "ReConnecting");
}

TEST_F(InGameUiFixture, MatchSceneKeepsItsSoundsWhenTheMenuSceneGoes) {
    Node& menu = host.GetScene().Root().CreateChild("MainMenu");
    menu.AddComponent<SoundManager>();
    BuildUi();
    // The overlay's sound manager has taken over the static instance by now. When the older one is
    // destroyed it may clear the instance only if it still points to itself, or the match would
    // fall silent.
    menu.Destroy();  // the replaced scene goes a second later
    host.StepFrame();
    ASSERT_NE(SoundManager::instance, nullptr);
    EXPECT_EQ(&SoundManager::instance->GetNode(), &ui->GetNode());
}

TEST_F(InGameUiManagerTest, ManagerIsPublishedWhileItLives) {
    EXPECT_EQ(InGameUiManager::instance, ui);
    sceneRoot->Destroy();
    host.StepFrame();
    // Cleared because the node is already destroyed; TearDown would otherwise destroy it a second
    // time.
    sceneRoot = nullptr;
    EXPECT_EQ(InGameUiManager::instance, nullptr);
}

struct StartCase {
    const char* name;
    GameMode mode;
    bool resumed;
    bool coverShown;
    std::vector<S> open;
};

// Turns the session on in the fixture; without it there would be no match details to set.
class InGameUiStartTest : public InGameUiSessionFixture {};

TEST_F(InGameUiStartTest, MatchStartShowsTheCoverAndTheModesFirstScreen) {
    // The cover depends on the mode alone: private rooms start without it, resumed or not. The
    // first screen depends on both, as a resumed match skips the search or the room screen and
    // goes straight to the board.
    const StartCase cases[] = {
        {"practice", GameMode::OFFLINE, false, true, {}},
        {"online", GameMode::ONLINE, false, true, {S::SearchingScreen}},
        {"online resumed", GameMode::ONLINE, true, true, {}},
        {"private room", GameMode::PlAY_WITH_FRIENDS, false, false, {S::PlayWithFriends}},
        {"private room resumed", GameMode::PlAY_WITH_FRIENDS, true, false, {}},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        session->GetMatchDetails().gameMode = c.mode;
        session->isPreviousMatchTableFound = c.resumed;
        // Built after the mode and the resumed flag are set, because the overlay picks its cover
        // and first screen in its first frames.
        BuildUi();
        EXPECT_EQ(ui->IsGameHidePanelShown(), c.coverShown);
        EXPECT_FALSE(ui->leaveRoomButton->ActiveSelf());
        EXPECT_FALSE(ui->diceGlowEffect->ActiveSelf());
        for (S kind : {S::SearchingScreen, S::PlayWithFriends}) {
            const bool expected = std::find(c.open.begin(), c.open.end(), kind) != c.open.end();
            EXPECT_EQ(Open(kind), expected ? 1 : 0);
        }
        // Removes this overlay and runs a frame before the next is built, so that two managers
        // never overlap. The cleared pointer keeps TearDown off the destroyed node.
        sceneRoot->Destroy();
        host.StepFrame();
        sceneRoot = nullptr;
    }
}

}  // namespace
}  // namespace zentari
