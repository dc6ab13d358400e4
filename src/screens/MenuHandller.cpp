/*
 * Runs the hub: it finds its labels and buttons in the node tree, fills them from the session, and
 * turns button event names into screen changes, match settings or outside links. Start has to come
 * before any drawing, since the node pointers are null until then, and it routes presses to
 * OnClickOnButton. What must outlast the hub, such as the match mode and the used social buttons,
 * is kept in GlobalGameManager. A picture change arrives through the session's updateProfilePic
 * hook.
 */
#include "screens/MenuHandller.h"

#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/PercentEncode.h"
#include "device/GameAnalytics.h"
#include "device/NativeFunctionalityIntegration.h"
#include "screens/MainMenuController.h"
#include "screens/MainMenuSound.h"
#include "screens/MenuScreenKit.h"
#include "screens/SocialRewards.h"
#include "session/GameConstant.h"
#include "session/GlobalGameManager.h"

namespace zentari {

MenuHandller* MenuHandller::instance = nullptr;

namespace {
constexpr const char* kTag = "MenuHandller";
// Wallet sub-screens the hub can open on.
constexpr int kWalletAddMoney = 1;
constexpr int kWalletWithdrawMoney = 2;

}  // namespace

MenuHandller::MenuHandller() {
    instance = this;
    // The hook may fire before Start has found the picture node; UpdateProfilePic then returns
    // early on the null userImage.
    if (GlobalGameManager::instance) {
        hookScope_.Fill(GlobalGameManager::instance->hooks.updateProfilePic, [this] { UpdateProfilePic(); });
    }
}

MenuHandller::~MenuHandller() {
    // The hook entry captures this, so it has to go before the object does. The pointer is cleared
    // only if it still names this hub: one built before the old one is destroyed must stay
    // registered.
    hookScope_.Clear();
    if (instance == this) instance = nullptr;
}

void MenuHandller::OnDestroy() {
    if (MainMenuController::instance) MainMenuController::instance->isComeFromRedeem = false;
}

// Walks the whole subtree, the node first and then its children. Buttons without an event name
// keep the listener they had. The listener captures this, so it must not run after the hub is
// gone.
void MenuHandller::BindButtons(Node& node) {
    if (node.button && !node.button->eventName.empty()) {
        node.button->listener = [this](const std::string& eventName) { OnClickOnButton(eventName); };
    }
    for (const auto& child : node.Children()) BindButtons(*child);
}

void MenuHandller::Start() {
    Node& root = GetNode();
    userNameText = root.Find("TopBar/Profile/Name");
    currentBalanceText = root.Find("TopBar/Balance/Amount");
    userImage = root.Find("TopBar/Profile/Avatar/Photo");
    facebooklikebutton = root.Find("Social/Facebook");
    twitterlikebutton = root.Find("Social/Twitter");
    youtubelikebutton = root.Find("Social/Youtube");
    BindButtons(root);

    if (GlobalGameManager* session = GlobalGameManager::instance) {
        if (session->isTwitterbuttonClicked) DisableButton(twitterlikebutton);
        if (session->isfacebookbuttonclicked) DisableButton(facebooklikebutton);
        if (session->isyoutubebuttonclicked) DisableButton(youtubelikebutton);
    }
    UpdateText();
    if (!GlobalGameManager::instance || GlobalGameManager::instance->GetSceneName() == GameScenes::MainMenu) {
        UpdateProfilePic();
    }
    GameAnalytics::LogEvent("Main_Menu", "Main_Menu");
}

void MenuHandller::DisableButton(Node* button) {
    if (button && button->button) button->button->interactable = false;
}

void MenuHandller::UpdateText() {
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session) return;
    const PlayerPersonalDetails& account = session->GetPlayerPersonalDetails();
    // Long names and large balances are cut to their labels.
    MenuScreenKit::SetLabel(userNameText, account.userName);
    MenuScreenKit::SetLabel(currentBalanceText, ShownBalance(account.coins));
}

std::string MenuHandller::ShownBalance(const std::string& coins) {
    // "000" stands for a balance not known yet (a guest, or before the first sign-in answer).
    if (coins.empty() || coins.find_first_not_of('0') == std::string::npos) return "0";
    // Other text passes unchanged: "000" becomes "0", while "0050" and "0.00" are returned as they
    // are.
    return coins;
}

void MenuHandller::UpdateProfilePic() {
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session || !userImage) return;
    MenuScreenKit::ShowSprite(userImage, session->userProfileSprite);
}

void MenuHandller::OpenLink(const std::string& url) {
    NativeFunctionalityIntegration::OpenOutsideLink(url);
}

void MenuHandller::OnClickOnButton(const std::string& eventName) {
    MainMenuController* menu = MainMenuController::instance;
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!menu || !session) return;
    // A press during the lock makes no sound and changes nothing. The lock is taken before the
    // branches run, so a second press is ignored until it is released, which no branch here does
    // itself.
    if (menu->ISButtonLock()) return;
    MainMenuSound::Click();
    menu->ToggleButtonLock(true);

    MatchDetails& match = session->GetMatchDetails();
    // Called only after verification has passed, so a refused player keeps the former isQuickMode
    // although gameMode has already changed. "online" passes false and "quick_play" true; both log
    // "Online_Multiplayer".
    auto startMatchChoice = [&](bool quick, const char* analyticsValue) {
        match.isQuickMode = quick;
        menu->ShowScreen(MainMenuScreens::ColorSelection);
        GameAnalytics::LogEvent("Main_Menu", analyticsValue);
    };

    if (eventName == "offline") {
        // Practice asks for no verification. The quick flag is reset because an earlier
        // "quick_play" may have left it true in the match record.
        match.isQuickMode = false;
        match.gameMode = GameMode::OFFLINE;
        menu->ShowScreen(MainMenuScreens::ColorSelection);
        GameAnalytics::LogEvent("Main_Menu", "PracticeMode");
    } else if (eventName == "online" || eventName == "quick_play") {
        // The mode is written before the check, so it stays when the check fails.
        match.gameMode = GameMode::ONLINE;
        if (session->CheckUserVerification()) startMatchChoice(eventName == "quick_play", "Online_Multiplayer");
    } else if (eventName == "play_with_friends") {
        match.gameMode = GameMode::PlAY_WITH_FRIENDS;
        if (session->CheckUserVerification()) startMatchChoice(false, "Play_With_Friends");
    } else if (eventName == "wallet") {
        if (session->CheckUserVerification()) menu->ShowScreen(MainMenuScreens::Wallet);
    } else if (eventName == "addmoney1" || eventName == "withdrawmoney1") {
        if (session->CheckUserVerification()) {
            menu->ShowScreen(MainMenuScreens::Wallet);
            // "addmoney1" stores 1 and "withdrawmoney1" stores 2. This happens after ShowScreen
            // has returned, so code run inside that call does not see the new value yet. The plain
            // "wallet" event leaves it alone.
            session->currentscreen = eventName == "addmoney1" ? kWalletAddMoney : kWalletWithdrawMoney;
        }
    } else if (eventName == "redeem") {
        if (session->CheckUserVerification()) menu->ShowScreen(MainMenuScreens::RedeemAmount);
    } else if (eventName == "profile") {
        if (session->CheckUserVerification()) {
            menu->ShowScreen(MainMenuScreens::PlayerProfileMenu);
            GameAnalytics::LogEvent("PlayerProfile", "PlayerProfile");
        }
    } else if (eventName == "settings") {
        menu->ShowScreen(MainMenuScreens::Settings);
        GameAnalytics::LogEvent("Settings", "Settings");
    } else if (eventName == "leaderboard") {
        menu->ShowScreen(MainMenuScreens::LeaderBoard);
        GameAnalytics::LogEvent("Leaderboard", "Leaderboard");
    } else if (eventName == "howtoplay") {
        menu->ShowScreen(MainMenuScreens::HowToPlay);
    } else if (eventName == "tournament") {
        menu->ShowScreen(MainMenuScreens::Tournament);
    } else if (eventName == "share") {
        if (auto* device = NativeFunctionalityIntegration::SharedInstance()) {
            device->ShareGameLink(session->GetPlayerPersonalDetails().referralCode);
        }
    } else if (eventName == "whatsapp") {
        // The text is one more query parameter; a link without a query gets its "?" here.
        const std::string& link = session->whatsappsupportlink;
        // A link with "?a=1" is continued with "&text=", one without a query with "?text=". The
        // message contains spaces, so it is encoded before it becomes a query value.
        OpenLink(link + (link.find('?') == std::string::npos ? "?" : "&") + "text=" +
                 PercentEncode("My User id " + session->GetPlayerPersonalDetails().userId));
    } else if (eventName == "fbLike") {
        OpenLink(GameConstant::FACEBOOK_PAGE());
        // The reward request follows 6 s later.
        if (SocialRewards::instance) SocialRewards::instance->updatefacebookLike();
        // Disabling covers the hub on screen; the session flag covers later ones, whose Start
        // reads it and disables the button again. Without SocialRewards the link still opens and
        // the button still goes off.
        DisableButton(facebooklikebutton);
        session->isfacebookbuttonclicked = true;
    } else if (eventName == "twitterfollow") {
        OpenLink(GameConstant::TWITTER_PAGE());
        // The reward request follows 6 s later.
        if (SocialRewards::instance) SocialRewards::instance->updatetwitterLike();
        DisableButton(twitterlikebutton);
        session->isTwitterbuttonClicked = true;
    } else if (eventName == "youtubeview") {
        OpenLink(GameConstant::YOUTUBE_URL());
        // The reward request follows 6 s later.
        if (SocialRewards::instance) SocialRewards::instance->updateyoutubeView();
        DisableButton(youtubelikebutton);
        session->isyoutubebuttonclicked = true;
    }
}

}  // namespace zentari
