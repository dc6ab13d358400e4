/*
 * Drives the message pop-up on a headless host, by its handlers and by a tap, and checks what it
 * promises its caller: a press closes the pop-up first and then runs the chosen action, once. Each
 * test shows a message through the fixture's UI, lets 0.6 s pass and then works on the static
 * instance, which is null again once the pop-up has gone.
 */
#include "screens/MessageScript.h"

#include <gtest/gtest.h>

#include <string>

#include "screens/InGameUiFixture.h"

namespace zentari {
namespace {

using S = InGameScreens;

class MessageScriptTest : public InGameUiFixture {
protected:
    void SetUp() override {
        InGameUiFixture::SetUp();
        BuildUi();
    }
};

enum class Press { Ok, Yes, No, Default };

struct PressCase {
    const char* name;
    bool single;
    Press press;
    const char* expectedRun;  // which action ran: "ok", "yes" or "no"
};

TEST_F(MessageScriptTest, ButtonClosesThePopUpThenRunsItsActionOnce) {
    const PressCase cases[] = {
        {"ok", true, Press::Ok, "ok"},
        {"yes", false, Press::Yes, "yes"},
        {"no", false, Press::No, "no"},
        {"back key on one button is ok", true, Press::Default, "ok"},
        {"back key on two buttons is no", false, Press::Default, "no"},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string ran;
        bool closedFirst = false;
        // Makes an action that notes its name and whether the message was already closed when it
        // ran. The name is copied because the parameter ends with this call; the two results are
        // held by reference, as they outlive the action within the case.
        auto record = [&](const char* which) {
            return [&, which] {
                ran += which;
                closedFirst = Open(S::Message) == 0;
            };
        };
        if (c.single) ui->ShowMessage("Saved", record("ok"), "Fine");
        else ui->ShowMessage("Leave?", record("yes"), record("no"), "Sure", "Stay");
        host.Advance(0.6);
        MessageScript* popup = MessageScript::instance;
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->IsSinglePopUpShowing(), c.single);
        EXPECT_EQ(popup->singleButtonPopUp->ActiveSelf(), c.single);
        EXPECT_EQ(popup->dualbuttonPopUp->ActiveSelf(), !c.single);
        if (c.single) EXPECT_EQ(popup->okButtonText->text->content, "Fine");
        else EXPECT_EQ(popup->noButtonText->text->content, "Stay");
        switch (c.press) {
            case Press::Ok: popup->OnClickOnOk(); break;
            case Press::Yes: popup->OnClickOnYes(); break;
            case Press::No: popup->OnClickOnNo(); break;
            case Press::Default: popup->ExecuteDefaultMethod(); break;
        }
        popup->ExecuteDefaultMethod();  // a second press on the closing pop-up runs nothing more
        EXPECT_EQ(ran, c.expectedRun);
        EXPECT_TRUE(closedFirst);
        // The instance is gone after this frame, so popup must not be used below this line.
        host.StepFrame();
        EXPECT_EQ(MessageScript::instance, nullptr);
        host.Advance(0.6);
    }
}

TEST_F(MessageScriptTest, TappingTheButtonRunsTheAction) {
    int runs = 0;
    ui->ShowMessage("Tap me", [&] { ++runs; }, "OK");
    host.Advance(0.6);
    ASSERT_NE(MessageScript::instance, nullptr);
    host.TapNode(*MessageScript::instance->GetNode().Find("Panel/SingleButton/Ok"));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Open(S::Message), 0);
}

TEST_F(MessageScriptTest, ActionAskingForAnotherMessageShowsNothing) {
    // The second message is asked for while the first one's action is still running. Neither is
    // open afterwards, so messages cannot be chained from inside an action.
    ui->ShowMessage("First", [this] { ui->ShowMessage("Second", [] {}, "OK"); }, "OK");
    host.Advance(0.6);
    MessageScript::instance->OnClickOnOk();
    host.Advance(0.6);
    EXPECT_EQ(Open(S::Message), 0);
    EXPECT_EQ(MessageScript::instance, nullptr);
}

TEST_F(MessageScriptTest, ActionShowingAScreenOfAnotherLayerWorks) {
    ui->ShowMessage("First", [this] { ui->ShowScreen(S::Chat); }, "OK");
    host.Advance(0.6);
    MessageScript::instance->OnClickOnOk();
    host.Advance(0.3);
    EXPECT_EQ(Open(S::Chat), 1);
}

TEST_F(MessageScriptTest, ButtonsPlayTheClick) {
    ui->ShowMessage("Hi", [] {}, "OK");
    host.Advance(0.6);
    // Drops whatever the opening may have played, so that only the press is counted.
    host.Sounds().ClearRecord();
    MessageScript::instance->OnClickOnOk();
    EXPECT_EQ(host.Sounds().CountOf("Click"), 1u);
}

}  // namespace
}  // namespace zentari
