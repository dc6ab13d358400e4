/*
 * Walks a player through the hub, the mode choice and the settings screen on a headless host, and
 * checks what they would notice: the screen shown, texts, opened addresses, switch art and click
 * sounds. Tests start at the hub, sign in where the case needs it, then send an event or press a
 * node and advance host time before looking at the result. The session, device and host come from
 * the fixture and are shared by the steps of a test, so counts and address lists are read or
 * cleared just before the press they judge. Tests that restart check which state is saved and
 * which ends with the run.
 */
#include <gtest/gtest.h>

#include <string>

#include "MenuFixture.h"
#include "device/NativeFunctionalityIntegration.h"
#include "screens/MenuHandller.h"
#include "screens/MessageScript.h"
#include "screens/ModeSelectionScript.h"
#include "screens/SettingsManager.h"
#include "platform/TextFit.h"
#include "session/GameConstant.h"

namespace zentari {
namespace {

using K = MainMenuScreens;

class HubTest : public MenuFixture {
protected:
    // Reads the open message through its static instance. With no message open it gives an empty
    // string, so a comparison fails instead of dereferencing null.
    std::string Message() const { return MessageScript::instance ? MessageScript::instance->DescText() : ""; }
    // A missing screen, node or button also reads as disabled. An expected false therefore proves
    // greying only after the same path has once read true.
    bool HubButtonEnabled(const std::string& path) const {
        Node* screen = menu()->GetScreen(K::MainMenu);
        Node* button = screen ? screen->Find(path) : nullptr;
        return button && button->button && button->button->interactable;
    }
};

TEST_F(HubTest, ShowsTheAccountsNameBalanceAndPicture) {
    StartAtHub();
    EXPECT_EQ(TextAt(K::MainMenu, "TopBar/Profile/Name"), "Guest");
    SignIn("250.50");
    session->userProfileSprite = SpriteHandle::Resource("user_icon/3");
    // Texts and picture are refreshed by separate calls, and the picture hook may be unset, so it
    // is checked before it is called.
    menu()->UpdateAllTexts();
    if (session->hooks.updateProfilePic) session->hooks.updateProfilePic();
    EXPECT_EQ(TextAt(K::MainMenu, "TopBar/Profile/Name"), "Asha");
    EXPECT_EQ(TextAt(K::MainMenu, "TopBar/Balance/Amount"), "250.50");
    Node* photo = menu()->GetScreen(K::MainMenu)->Find("TopBar/Profile/Avatar/Photo");
    EXPECT_EQ(photo->picture->path, "art/Avatars/Avatar_3.png");
    // Only a usable number picks its own picture: "user_icon/3" gives Avatar_3.png, while a word,
    // a path with ".." and 99 all fall back to Avatar_0.png. The key's text is never pasted into
    // the path as it stands.
    EXPECT_EQ(SpriteHandle::AvatarArtPath("user_icon/user"), "art/Avatars/Avatar_0.png");
    EXPECT_EQ(SpriteHandle::AvatarArtPath("user_icon/../../etc"), "art/Avatars/Avatar_0.png");
    EXPECT_EQ(SpriteHandle::AvatarArtPath("user_icon/99"), "art/Avatars/Avatar_0.png");
}

// A guest's balance read "000", and the balance ran under the "+" beside it.
TEST_F(HubTest, BalanceReadsAsANumberAndKeepsClearOfItsButton) {
    StartAtHub();
    EXPECT_EQ(TextAt(K::MainMenu, "TopBar/Balance/Amount"), "0");
    // Empty text and a run of zeros both read as "0", while "500.00" keeps its decimals. The
    // balance is handled as text, so a change here must not reformat ordinary amounts.
    EXPECT_EQ(MenuHandller::ShownBalance(""), "0");
    EXPECT_EQ(MenuHandller::ShownBalance("000"), "0");
    EXPECT_EQ(MenuHandller::ShownBalance("500.00"), "500.00");
    Node* hub = menu()->GetScreen(K::MainMenu);
    Node* amount = hub->Find("TopBar/Balance/Amount");
    Node* add = hub->Find("TopBar/Balance/Add");
    Node* coin = hub->Find("TopBar/Balance/Coin");
    ASSERT_TRUE(amount && add && coin);
    // The sums take position as a node's centre: with a centre of 100 and a width of 60 the right
    // edge is at 130, and the button's left edge may not be below that. All three nodes share the
    // parent TopBar/Balance, so their positions compare directly.
    EXPECT_LE(amount->position.x + amount->size.x / 2, add->position.x - add->size.x / 2);
    EXPECT_GE(amount->position.x - amount->size.x / 2, coin->position.x + coin->size.x / 2);
}

// Only the avatar opened the profile; the name and "Tap to see your profile" did nothing.
TEST_F(HubTest, TheWholeProfileCardOpensTheProfile) {
    StartAtHub();
    Settle();
    Node* hint = menu()->GetScreen(K::MainMenu)->Find("TopBar/Profile/Level");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text->content, "Tap to see your profile");
    host.TapNode(*hint);
    host.Advance(0.3);
    // Signed out, the profile asks for a sign-in first.
    EXPECT_EQ(Message(), "Please login to continue.");
}

// Case names for the hub's button tables: the button's event and whether the player is signed in.
struct SignedInName {
    // A template, so that both button tables can use it; a case type needs only event and
    // signedIn. The suffix keeps names unique, which gtest demands: "online" is listed twice and
    // becomes online_signed_out and online_signed_in.
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.event) + (info.param.signedIn ? "_signed_in" : "_signed_out");
    }
};

struct MatchButtonCase {
    const char* event;
    bool signedIn;
    GameMode mode;
    // Checked only when the press reaches the colour choice. In rows that end at the prompt it
    // merely decides the value the flag starts from.
    bool quick;
    K screen;             // shown afterwards (Message: the sign-in prompt)
    const char* message;  // prompt text when screen is Message
};

// Only offline play goes ahead without an account. The other three events are listed signed out,
// where they stop at the prompt, and signed in, where they go on to the colour choice.
const MatchButtonCase kMatchButtonCases[] = {
    {"offline", false, GameMode::OFFLINE, false, K::ColorSelection, ""},
    {"online", false, GameMode::ONLINE, false, K::Message, "Please login to continue."},
    {"quick_play", false, GameMode::ONLINE, false, K::Message, "Please login to continue."},
    {"play_with_friends", false, GameMode::PlAY_WITH_FRIENDS, false, K::Message, "Please login to continue."},
    {"online", true, GameMode::ONLINE, false, K::ColorSelection, ""},
    {"quick_play", true, GameMode::ONLINE, true, K::ColorSelection, ""},
    {"play_with_friends", true, GameMode::PlAY_WITH_FRIENDS, false, K::ColorSelection, ""},
};

// HubTest already brings the gtest base class, so only the parameter interface is added; a second
// test base would make the inheritance ambiguous.
class MatchButtonTest : public HubTest, public ::testing::WithParamInterface<MatchButtonCase> {};

TEST_P(MatchButtonTest, MatchButtonsSetTheModeAndCheckTheAccount) {
    const MatchButtonCase& c = GetParam();
    StartAtHub();
    if (c.signedIn) SignIn();
    // Starts from the opposite of the expected value, so the handler has to write the flag itself.
    // Signed in, "quick_play" must turn false into true and "online" must turn true into false.
    session->GetMatchDetails().isQuickMode = !c.quick;
    ASSERT_NE(MenuHandller::instance, nullptr);
    MenuHandller::instance->OnClickOnButton(c.event);
    host.Advance(0.3);
    // Holds for the prompted rows too: the mode is stored even when the account check stops the
    // press.
    EXPECT_EQ(session->GetMatchDetails().gameMode, c.mode);
    EXPECT_TRUE(menu()->IsScreenActive(c.screen));
    if (c.screen == K::Message) {
        EXPECT_EQ(Message(), c.message);
        EXPECT_FALSE(menu()->IsScreenActive(K::ColorSelection));
        EXPECT_TRUE(menu()->IsScreenActive(K::MainMenu)) << "the hub stays under the prompt";
    } else {
        EXPECT_EQ(session->GetMatchDetails().isQuickMode, c.quick);
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, MatchButtonTest, ::testing::ValuesIn(kMatchButtonCases),
                         SignedInName());

struct SideButtonCase {
    const char* event;
    bool signedIn;
    K screen;
    int walletPage;  // -1: unchanged
};

// "wallet" is listed twice because the account decides its outcome: the sign-in prompt when signed
// out, the wallet when signed in. Settings, leaderboard, how-to-play and tournament must open
// without an account.
const SideButtonCase kSideButtonCases[] = {
    {"settings", false, K::Settings, -1},      {"leaderboard", false, K::LeaderBoard, -1},
    {"howtoplay", false, K::HowToPlay, -1},    {"wallet", false, K::Message, -1},
    {"wallet", true, K::Wallet, -1},           {"addmoney1", true, K::Wallet, 1},
    {"withdrawmoney1", true, K::Wallet, 2},    {"redeem", true, K::RedeemAmount, -1},
    {"profile", true, K::PlayerProfileMenu, -1},
    {"tournament", false, K::Tournament, -1},
};

class SideButtonTest : public HubTest, public ::testing::WithParamInterface<SideButtonCase> {};

TEST_P(SideButtonTest, SideButtonsOpenTheirScreens) {
    const SideButtonCase& c = GetParam();
    StartAtHub();
    if (c.signedIn) SignIn();
    // A known start value makes "unchanged" testable: rows with -1 expect the 0 set here. The
    // add-money event must store page 1 and the withdraw event page 2, while plain "wallet" leaves
    // the 0 alone.
    session->currentscreen = 0;
    MenuHandller::instance->OnClickOnButton(c.event);
    host.Advance(0.3);
    EXPECT_TRUE(menu()->IsScreenActive(c.screen));
    EXPECT_EQ(session->currentscreen, c.walletPage < 0 ? 0 : c.walletPage);
}

INSTANTIATE_TEST_SUITE_P(Buttons, SideButtonTest, ::testing::ValuesIn(kSideButtonCases),
                         SignedInName());

// Every screen of the hub's own can be reached from a control of the hub's template.
TEST_F(HubTest, TournamentsHaveAControlOnTheHub) {
    StartAtHub();
    Node* control = menu()->GetScreen(K::MainMenu)->Find("Tournament");
    // Stops the test before the next lines dereference the control and its button.
    ASSERT_TRUE(control && control->button);
    EXPECT_EQ(control->button->eventName, "tournament");
    host.TapNode(*control);
    host.Advance(0.3);
    EXPECT_TRUE(menu()->IsScreenActive(K::Tournament));
}

TEST_F(HubTest, HubPressesFollowTheLock) {
    StartAtHub();
    menu()->ToggleButtonLock(true);
    // Counted after locking, so only the ignored press could change it. The match overlay differs
    // here: its back button sounds even while locked.
    const size_t clicks = Clicks();
    MenuHandller::instance->OnClickOnButton("settings");
    host.Advance(0.3);
    EXPECT_FALSE(menu()->IsScreenActive(K::Settings));
    EXPECT_EQ(Clicks(), clicks) << "an ignored press makes no sound";
}

// The greying is tied to a session flag, so it has to outlast leaving the hub and end with the
// run. Twitter is checked as well, to show that one press greys one button and not the whole
// group.
TEST_F(HubTest, SocialButtonsStayGreyedForTheRestOfTheRun) {
    StartAtHub();
    // Proves that the path finds a live button; without this, a renamed node would satisfy the
    // later checks for a greyed one.
    ASSERT_TRUE(HubButtonEnabled("Social/Facebook"));
    ASSERT_TRUE(Press(K::MainMenu, "Social/Facebook"));
    ASSERT_FALSE(device.openedUrls.empty());
    EXPECT_FALSE(HubButtonEnabled("Social/Facebook"));
    EXPECT_TRUE(session->isfacebookbuttonclicked);
    Settle();
    menu()->ShowScreen(K::Settings);
    host.Advance(0.8);
    menu()->ShowScreen(K::MainMenu);
    host.Advance(0.8);
    EXPECT_FALSE(HubButtonEnabled("Social/Facebook"));
    EXPECT_TRUE(HubButtonEnabled("Social/Twitter"));

    // Unlike the settings switches, the pressed state is not saved, so the next run offers the
    // button again.
    Restart();
    StartAtHub();
    EXPECT_TRUE(HubButtonEnabled("Social/Facebook"));
}

TEST_F(HubTest, SupportChatLinkCarriesTheUserIdAsOneValue) {
    StartAtHub();
    SignIn();
    // Holds the characters that would break a query. Unescaped, "&x=1 2" would end the text value
    // and begin a parameter x; escaped, it becomes %26x%3D1%202 and stays part of one value.
    session->GetPlayerPersonalDetails().userId = "7&x=1 2";
    session->whatsappsupportlink = "https://wa.example/send?phone=1";
    MenuHandller::instance->OnClickOnButton("whatsapp");
    ASSERT_EQ(device.openedUrls.size(), 1u);
    // The link already has a query, so the text is joined with "&". The link without one, further
    // down, needs "?" instead.
    EXPECT_EQ(device.openedUrls[0], "https://wa.example/send?phone=1&text=My%20User%20id%207%26x%3D1%202");

    // A link without a query of its own (as the shipped one once was) still gets a well-formed one.
    device.openedUrls.clear();
    // Gives a lock left by the previous press time to run out, since a locked press would open
    // nothing.
    host.Advance(0.6);
    session->whatsappsupportlink = "https://wa.example/chat";
    MenuHandller::instance->OnClickOnButton("whatsapp");
    ASSERT_EQ(device.openedUrls.size(), 1u);
    EXPECT_EQ(device.openedUrls[0], "https://wa.example/chat?text=My%20User%20id%207%26x%3D1%202");
    // Pins the built-in link to the form with a query, the one that takes the "&" join.
    EXPECT_NE(GameConstant::INITIAL_WHATSAPP_SUPPORT_LINK().find('?'), std::string::npos);
}

// Where no browser starts, an outside page's address goes to the clipboard and a toast says so.
TEST_F(HubTest, OutsidePageThatCannotOpenIsCopiedAndTold) {
    struct Case {
        const char* event;
        std::string url;
    };
    const Case cases[] = {
        {"fbLike", GameConstant::FACEBOOK_PAGE()},
        {"twitterfollow", GameConstant::TWITTER_PAGE()},
        {"youtubeview", GameConstant::YOUTUBE_URL()},
    };
    StartAtHub();
    SignIn();
    // Makes opening fail for the whole loop, so each event has to take the clipboard path.
    device.noBrowser = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        host.Advance(0.6);
        MenuHandller::instance->OnClickOnButton(c.event);
        EXPECT_EQ(host.ClipboardText(), c.url);
        ASSERT_TRUE(host.GetToasts().Current().has_value());
        // The toast is the fixed message with the address directly after it, so the player can see
        // what was copied.
        EXPECT_EQ(host.GetToasts().Current()->text,
                  std::string(NativeFunctionalityIntegration::LINK_COPIED_MESSAGE) + c.url);
        // Lets this toast run out, so that the next round reads its own and not this one.
        host.Advance(4.0);
    }
}

struct ModeChoiceCase {
    const char* event;
    bool quick;
    K screen;
};

// "back" must return to the hub and leave the flag alone, while the other two choices go on to the
// colour choice.
const ModeChoiceCase kModeChoiceCases[] = {{"classic", false, K::ColorSelection}, {"quick", true, K::ColorSelection},
                      {"back", false, K::MainMenu}};

class ModeChoiceTest : public HubTest, public ::testing::WithParamInterface<ModeChoiceCase> {};

TEST_P(ModeChoiceTest, ModeChoiceSetsQuickModeBeforeTheTableChoice) {
    const ModeChoiceCase& c = GetParam();
    StartAtHub();
    // Leaves the hub first, so that "back" has to bring it up again rather than find it already
    // showing.
    Open(K::Settings);
    session->GetMatchDetails().isQuickMode = false;
    // Created without a node, so the handler has to manage with the shared menu and session alone.
    ModeSelectionScript mode;
    mode.OnClickOnButton(c.event);
    host.Advance(0.3);
    EXPECT_EQ(session->GetMatchDetails().isQuickMode, c.quick);
    EXPECT_TRUE(menu()->IsScreenActive(c.screen));
}

// Events are unique in this table, so the event alone will do as a name.
INSTANTIATE_TEST_SUITE_P(Choices, ModeChoiceTest, ::testing::ValuesIn(kModeChoiceCases),
                         [](const auto& info) { return std::string(info.param.event); });

class SettingsTest : public MenuFixture {
protected:
    // Starts at the hub only when there is no menu yet, so it serves both as a first step and
    // after a restart. The result is null if the screen or its script is missing; callers assert
    // on it before reading the sprite names.
    SettingsManager* OpenSettings() {
        if (!menu()) StartAtHub();
        menu()->ShowScreen(K::Settings);
        host.Advance(0.8);
        Node* screen = menu()->GetScreen(K::Settings);
        return screen ? screen->GetComponent<SettingsManager>() : nullptr;
    }
    // Gives an empty string for a missing node or one without a picture, which matches no switch
    // art.
    std::string SwitchArt(const char* path) const {
        Node* screen = menu()->GetScreen(K::Settings);
        Node* node = screen ? screen->Find(path) : nullptr;
        return node && node->picture ? node->picture->path : "";
    }
};

TEST_F(SettingsTest, SwitchesAreSavedAppliedAndSurviveARestart) {
    SettingsManager* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(host.Sounds().MusicPlaying());
    ASSERT_TRUE(Press(K::Settings, "Panel/Music/Switch"));
    EXPECT_FALSE(session->GetSettingsData().isMusicOn);
    EXPECT_FALSE(host.Sounds().MusicPlaying()) << "the music stops at once";
    EXPECT_EQ(SwitchArt("Panel/Music/Switch"), settings->offSprite);
    // Lets the press settle first. Another press within the lock would be dropped and the effects
    // switch would stay on.
    Settle();
    ASSERT_TRUE(Press(K::Settings, "Panel/Sfx/Switch"));
    EXPECT_FALSE(session->GetSettingsData().isSfxOn);

    Restart();
    StartAtHub();
    EXPECT_FALSE(session->GetSettingsData().isMusicOn);
    EXPECT_FALSE(session->GetSettingsData().isSfxOn);
    EXPECT_FALSE(host.Sounds().MusicPlaying());
    // Fetched again because the earlier pointer belongs to the screen from before the restart.
    settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(SwitchArt("Panel/Music/Switch"), settings->offSprite);
    EXPECT_EQ(SwitchArt("Panel/Sfx/Switch"), std::string("art/UI/ToggleOff.png"));
    ASSERT_TRUE(Press(K::Settings, "Panel/Music/Switch"));
    EXPECT_TRUE(host.Sounds().MusicPlaying()) << "switched on, the music starts again";
}

TEST_F(SettingsTest, AccessibilitySwitchesApplyAtOnceAndSurviveARestart) {
    SettingsManager* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    // Both switches start off with the text scale at 1, so the later checks can only pass through
    // the presses.
    EXPECT_EQ(SwitchArt("Panel/Marks/Switch"), settings->offSprite);
    EXPECT_EQ(SwitchArt("Panel/LargeText/Switch"), settings->offSprite);
    EXPECT_FLOAT_EQ(TextScale(), 1.0f);
    size_t before = Clicks();
    ASSERT_TRUE(Press(K::Settings, "Panel/Marks/Switch"));
    EXPECT_EQ(Clicks(), before + 1);
    Settle();
    ASSERT_TRUE(Press(K::Settings, "Panel/LargeText/Switch"));
    EXPECT_TRUE(session->GetAccessibilityData().isColourMarksOn);
    EXPECT_TRUE(session->GetAccessibilityData().isLargeTextOn);
    EXPECT_FLOAT_EQ(TextScale(), LARGE_TEXT_SCALE) << "texts grow at once";
    EXPECT_EQ(SwitchArt("Panel/LargeText/Switch"), settings->onSprite);

    Restart();
    // The scale is back at 1 before the hub starts and large again afterwards, so startup must
    // apply the saved switch and not wait for the settings screen to open.
    EXPECT_FLOAT_EQ(TextScale(), 1.0f) << "the session's scale went with it";
    StartAtHub();
    EXPECT_TRUE(session->GetAccessibilityData().isColourMarksOn);
    EXPECT_TRUE(session->GetAccessibilityData().isLargeTextOn);
    EXPECT_FLOAT_EQ(TextScale(), LARGE_TEXT_SCALE);
    EXPECT_TRUE(session->GetSettingsData().isMusicOn) << "the sound switches are their own record";
    settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(SwitchArt("Panel/Marks/Switch"), settings->onSprite);
    ASSERT_TRUE(Press(K::Settings, "Panel/LargeText/Switch"));
    EXPECT_FLOAT_EQ(TextScale(), 1.0f);
}

TEST_F(SettingsTest, EffectsSwitchClicksOnlyWhenItTurnsEffectsOn) {
    ASSERT_NE(OpenSettings(), nullptr);
    size_t before = Clicks();
    ASSERT_TRUE(Press(K::Settings, "Panel/Sfx/Switch"));
    EXPECT_EQ(Clicks(), before) << "switching effects off is silent";
    Settle();
    // Counted afresh, so the expected extra click belongs to this press alone.
    before = Clicks();
    ASSERT_TRUE(Press(K::Settings, "Panel/Sfx/Switch"));
    EXPECT_EQ(Clicks(), before + 1) << "switching them on clicks";
    // Within the lock: nothing, not even the click.
    before = Clicks();
    // No settling comes before this press, so it falls within the lock. Handled, it would have
    // turned effects off again, which is why the flag must still be true.
    ASSERT_TRUE(Press(K::Settings, "Panel/Sfx/Switch"));
    EXPECT_TRUE(session->GetSettingsData().isSfxOn);
    EXPECT_EQ(Clicks(), before);
}

TEST_F(SettingsTest, LinksAndBack) {
    ASSERT_NE(OpenSettings(), nullptr);
    struct Case {
        const char* path;
        std::string url;
    };
    const Case cases[] = {{"Panel/Rules", GameConstant::RULES_URL()},
                          {"Panel/Privacy", GameConstant::PRIVACY_POLICY_URL()},
                          {"Panel/Terms", GameConstant::TERMS_AND_CONDITIONS_URL()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Emptied on each round, so that a size of one and index 0 refer to this link.
        device.openedUrls.clear();
        ASSERT_TRUE(Press(K::Settings, c.path));
        ASSERT_EQ(device.openedUrls.size(), 1u);
        EXPECT_EQ(device.openedUrls[0], c.url);
        Settle();
    }
    ASSERT_TRUE(Press(K::Settings, "Back"));
    host.Advance(0.3);
    EXPECT_TRUE(menu()->IsScreenActive(K::MainMenu));
}

}  // namespace
}  // namespace zentari
