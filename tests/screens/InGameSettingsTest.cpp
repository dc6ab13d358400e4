// The match's settings pop-up keeps the rules of the main menu's settings screen: the same events
// and switches, the lock checked before anything (even the click), the click played last so that
// switching effects off is silent, the links, and "back" closing the pop-up.
#include <gtest/gtest.h>

#include <string>

#include "platform/TextFit.h"
#include "platform/device/HeadlessDeviceServices.h"
#include "screens/InGameUiFixture.h"
#include "screens/SettingsManager.h"
#include "session/GameConstant.h"
#include "session/PlayerPrefsData.h"

namespace zentari {
namespace {

using S = InGameScreens;

// Each test starts with the match's settings pop-up already open and the button lock released, so
// the first tap of a test is handled.
class InGameSettingsTest : public InGameUiSessionFixture {
protected:
    void SetUp() override {
        InGameUiSessionFixture::SetUp();
        BuildUi();
        host.Advance(0.6);
        ui->OnClickOnButton("settings");
        host.Advance(0.6);  // shown, and the overlay button's lock has run out
    }
    // Looked up on every call, so it follows the screen that is open now and gives null once the
    // pop-up has closed.
    SettingsManager* Settings() const {
        Node* screen = ui->GetScreen(S::Settings);
        return screen ? screen->GetComponent<SettingsManager>() : nullptr;
    }
    // Taps a control of the pop-up as the window does; false when it is not there.
    bool Tap(const std::string& path) {
        Node* screen = ui->GetScreen(S::Settings);
        Node* control = screen ? screen->Find(path) : nullptr;
        // False means the path is wrong or the control has no listener. A press refused by the
        // lock still returns true, because the listener runs and does the refusing itself.
        if (!control || !control->button || !control->button->listener) return false;
        control->button->listener(control->button->eventName);
        return true;
    }
    // Path of the picture a node shows, or an empty string when the node or its picture is
    // missing.
    std::string Art(const std::string& path) const {
        Node* screen = ui->GetScreen(S::Settings);
        Node* node = screen ? screen->Find(path) : nullptr;
        return node && node->picture ? node->picture->path : "";
    }
    // A running total, so tests take it before a press and compare the difference.
    size_t Clicks() { return host.Sounds().CountOf("Click"); }

    HeadlessDeviceServices device;
};

// The expected state after one press. Both switches are listed in every row, so a press that
// changes the wrong one is caught; an empty openedUrl means that no link may open.
struct PressCase {
    const char* name;
    const char* path;
    bool musicAfter;
    bool sfxAfter;
    bool clicks;
    std::string openedUrl;
};

TEST_F(InGameSettingsTest, EachControlActsAsInTheMainMenu) {
    ASSERT_NE(Settings(), nullptr);
    EXPECT_EQ(Settings()->currentScene, GameScenes::InGame);
    // The rows share one session and must stay in this order: music goes off and on again, then
    // effects do the same, and the link rows expect both to be on.
    const PressCase cases[] = {
        {"music off, with a click", "Panel/Music/Switch", false, true, true, ""},
        {"music on again", "Panel/Music/Switch", true, true, true, ""},
        {"effects off: silent", "Panel/Sfx/Switch", true, false, false, ""},
        {"effects on: clicks", "Panel/Sfx/Switch", true, true, true, ""},
        {"rules", "Panel/Rules", true, true, true, GameConstant::RULES_URL()},
        {"privacy", "Panel/Privacy", true, true, true, GameConstant::PRIVACY_POLICY_URL()},
        {"terms", "Panel/Terms", true, true, true, GameConstant::TERMS_AND_CONDITIONS_URL()},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, so the size of 1 below counts this press alone.
        device.openedUrls.clear();
        const size_t before = Clicks();
        ASSERT_TRUE(Tap(c.path));
        const SettingsData& settings = session->GetSettingsData();
        EXPECT_EQ(settings.isMusicOn, c.musicAfter);
        EXPECT_EQ(settings.isSfxOn, c.sfxAfter);
        // Switching effects off leaves the count at before, while switching them on gives before +
        // 1, as effects are already on when the click plays.
        EXPECT_EQ(Clicks(), before + (c.clicks ? 1 : 0));
        EXPECT_EQ(Art("Panel/Music/Switch"), settings.isMusicOn ? Settings()->onSprite : Settings()->offSprite);
        EXPECT_EQ(Art("Panel/Sfx/Switch"), settings.isSfxOn ? Settings()->onSprite : Settings()->offSprite);
        if (c.openedUrl.empty()) {
            EXPECT_TRUE(device.openedUrls.empty());
        } else {
            ASSERT_EQ(device.openedUrls.size(), 1u);
            EXPECT_EQ(device.openedUrls[0], c.openedUrl);
        }
        EXPECT_TRUE(ui->ISButtonLock()) << "the press set the match's lock";
        // Outlasts the half-second lock; without it the next row's press would be ignored.
        host.Advance(0.6);
    }
}

TEST_F(InGameSettingsTest, AccessibilitySwitchesActInTheMatchToo) {
    size_t before = Clicks();
    ASSERT_TRUE(Tap("Panel/Marks/Switch"));
    EXPECT_TRUE(session->GetAccessibilityData().isColourMarksOn);
    EXPECT_EQ(Art("Panel/Marks/Switch"), Settings()->onSprite);
    EXPECT_EQ(Clicks(), before + 1);
    host.Advance(0.6);
    ASSERT_TRUE(Tap("Panel/LargeText/Switch"));
    EXPECT_TRUE(session->GetAccessibilityData().isLargeTextOn);
    // Checked with no time advanced, so the new text scale has to apply within the press itself.
    EXPECT_FLOAT_EQ(TextScale(), LARGE_TEXT_SCALE);
}

TEST_F(InGameSettingsTest, WithinTheLockAPressDoesNothingNotEvenTheClick) {
    ASSERT_TRUE(Tap("Panel/Music/Switch"));
    const size_t before = Clicks();
    // No time passes between these taps, so all four fall within the lock set by the first music
    // press.
    for (const char* path : {"Panel/Music/Switch", "Panel/Sfx/Switch", "Panel/Rules", "Panel/Back"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(Tap(path));
    }
    EXPECT_EQ(Clicks(), before);
    // A second music press that got through would have switched music on again.
    EXPECT_FALSE(session->GetSettingsData().isMusicOn);
    EXPECT_TRUE(session->GetSettingsData().isSfxOn);
    EXPECT_TRUE(device.openedUrls.empty());
    // The same wait in which a handled "back" closes the pop-up, so a press that slipped through
    // would show here.
    host.Advance(0.3);
    EXPECT_EQ(Open(S::Settings), 1);
}

TEST_F(InGameSettingsTest, BackClosesThePopUpAndTheSwitchesAreKept) {
    ASSERT_TRUE(Tap("Panel/Sfx/Switch"));
    host.Advance(0.6);
    ASSERT_TRUE(Tap("Panel/Back"));
    host.Advance(0.3);
    EXPECT_EQ(Open(S::Settings), 0);
    // The value below is read from the store after reopening it, not from the running session.
    ReopenStore();
    EXPECT_FALSE(PlayerPrefsData::GetSettingsData().value_or(SettingsData{}).isSfxOn) << "saved at once";
}

}  // namespace
}  // namespace zentari
