/*
 * Presses the back key over the screens of a match and checks whether the top one closes, stays or
 * asks for the main menu. The fixture builds the UI, and the tests move time on with host.Advance,
 * which the lock between two presses and the closing of screens depend on. Results are read from
 * the number of open screens of a kind and from the count of main menu requests.
 */
#include "screens/BackButtonHandller.h"

#include <gtest/gtest.h>

#include <string>

#include "screens/InGameUiFixture.h"
#include "screens/MessageScript.h"

namespace zentari {
namespace {

using S = InGameScreens;

class BackButtonHandllerTest : public InGameUiSessionFixture {
protected:
    void SetUp() override {
        InGameUiSessionFixture::SetUp();
        BuildUi();
        host.Advance(0.6);
    }
    // Waits longer than the 0.5 s lock, so the press counts whatever was pressed before. Closing
    // may need a further Advance by the caller.
    void PressBackAfterLock() {
        host.Advance(0.6);
        host.PressBack();
    }
};

// Leaves means a main menu request while the screen itself stays open, so only Closes expects a
// count of 0.
enum class Outcome { Nothing, Closes, Leaves };

struct BackCase {
    S top;
    Outcome outcome;
};

TEST_F(BackButtonHandllerTest, BackKeyTakesTheTopScreensStep) {
    const BackCase cases[] = {
        {S::SocketMessage, Outcome::Nothing}, {S::LoadingScreen, Outcome::Nothing},
        {S::Store, Outcome::Nothing},         {S::SearchingScreen, Outcome::Leaves},
        {S::WinnerScreen, Outcome::Leaves},   {S::MagicDice, Outcome::Closes},
        {S::Gift, Outcome::Closes},           {S::Chat, Outcome::Closes},
        {S::Settings, Outcome::Closes},       {S::PlayWithFriends, Outcome::Leaves},
    };
    for (const BackCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.top));
        ui->DestroyAllScreen();
        host.Advance(0.3);
        // Clears the count so that a request made by an earlier row is not charged to this one.
        requests = {};
        ShowAndSettle(c.top);
        PressBackAfterLock();
        host.Advance(0.1);
        EXPECT_EQ(Open(c.top), c.outcome == Outcome::Closes ? 0 : 1);
        EXPECT_EQ(requests.mainMenu, c.outcome == Outcome::Leaves ? 1 : 0);
        // The back key acts only in the live scene, so a row that left for the menu returns the
        // session to the match for the next row.
        if (requests.mainMenu > 0) session->LoadScene(GameScenes::InGame);
    }
}

TEST_F(BackButtonHandllerTest, BackKeyOnAPrivateRoomGoesToItsManagerWhenThere) {
    int privateRoomBacks = 0;
    // With this callback set, the back key goes to it and no longer asks for the main menu, as it
    // does for the same screen in the table above.
    ui->onPrivateRoomBackKey = [&] { ++privateRoomBacks; };
    ShowAndSettle(S::PlayWithFriends);
    PressBackAfterLock();
    EXPECT_EQ(privateRoomBacks, 1);
    EXPECT_EQ(requests.mainMenu, 0);
}

TEST_F(BackButtonHandllerTest, BackKeyOnAMessageRunsItsDefaultAction) {
    std::string ran;
    ui->ShowMessage("One", [&] { ran += "ok"; }, "OK");
    PressBackAfterLock();
    EXPECT_EQ(ran, "ok");
    // With two buttons the back key runs the second action. The string keeps growing, so "okno"
    // also proves that the first message did not run again.
    ui->ShowMessage("Two", [&] { ran += "yes"; }, [&] { ran += "no"; }, "Yes", "No");
    PressBackAfterLock();
    EXPECT_EQ(ran, "okno");
    host.Advance(0.1);
    EXPECT_EQ(Open(S::Message), 0);
}

TEST_F(BackButtonHandllerTest, SecondBackWithinTheLockIsIgnored) {
    ShowAndSettle(S::Chat);
    // The chat stays open underneath, so a press that slipped past the lock would close it and
    // show in the counts.
    ui->ShowMessage("Over the chat", [] {}, [] {}, "Yes", "No");
    PressBackAfterLock();  // closes the message
    host.AdvanceFrames(3);
    host.PressBack();      // within 0.5 s: ignored
    host.Advance(0.1);
    EXPECT_EQ(Open(S::Message), 0);
    EXPECT_EQ(Open(S::Chat), 1);
    PressBackAfterLock();
    host.Advance(0.1);
    EXPECT_EQ(Open(S::Chat), 0);
}

TEST_F(BackButtonHandllerTest, BackKeyOnTheBareBoardAsksWhetherToLeave) {
    PressBackAfterLock();
    host.Advance(0.6);
    ASSERT_EQ(Open(S::Message), 1);
    ASSERT_NE(MessageScript::instance, nullptr);
    EXPECT_EQ(MessageScript::instance->DescText(), InGameUiManager::ExitQuestion(nullptr));
    EXPECT_EQ(requests.mainMenu, 0);
    PressBackAfterLock();  // back on the question answers No
    host.Advance(0.6);
    EXPECT_EQ(Open(S::Message), 0);
    EXPECT_EQ(requests.mainMenu, 0);
    // Asks the question anew; Yes is then called directly, because another back press would answer
    // No.
    PressBackAfterLock();
    host.Advance(0.6);
    MessageScript::instance->OnClickOnYes();
    host.Advance(0.1);
    EXPECT_EQ(requests.mainMenu, 1);
}

TEST_F(BackButtonHandllerTest, OnlyTheLiveScenesHandlerActs) {
    ShowAndSettle(S::Chat);
    session->LoadScene(GameScenes::MainMenu);  // the match scene lingers for a second
    PressBackAfterLock();
    host.Advance(0.1);
    EXPECT_EQ(Open(S::Chat), 1);
}

TEST_F(BackButtonHandllerTest, PlainScreenButtonTakesTheSameStepAsTheBackKey) {
    ShowAndSettle(S::Chat);
    host.Advance(0.6);
    // Button and title are looked up before the tap, as the tap closes the screen they belong to.
    Node* close = ui->GetScreen(S::Chat)->Find("Panel/Close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(ui->GetScreen(S::Chat)->Find("Panel/Title")->text->content, "Chat");
    host.TapNode(*close);
    host.Advance(0.1);
    EXPECT_EQ(Open(S::Chat), 0);
}

}  // namespace
}  // namespace zentari
