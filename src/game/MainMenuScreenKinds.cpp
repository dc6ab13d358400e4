/*
 * Registers, for the main menu's screens, a template name together with a function that puts the
 * matching component on the screen's node. The controller receives these pairs through
 * SetScreenKind, so a new screen needs its row here and not a change in the controller.
 */
#include "game/MainMenuScreenKinds.h"

#include "accounts/KYCUIManager.h"
#include "accounts/PlayerProfileMenuHandller.h"
#include "accounts/PlayerProfilleManager.h"
#include "online/PlayerSelectionScript.h"
#include "platform/Node.h"
#include "screens/HotToPlayScript.h"
#include "screens/MainMenuController.h"
#include "screens/MenuHandller.h"
#include "screens/SettingsManager.h"
#include "screens/SupportUiManager.h"
#include "screens/TournamentManager.h"
#include "wallet/LeaderBoard.h"
#include "wallet/RedeemManager.h"
#include "wallet/TransactionRecord.h"
#include "wallet/WalletManager.h"

namespace zentari {

namespace {
using ScreenValues = MainMenuController::ScreenValues;

// A binder that only attaches the screen's component.
template <class T> void Attach(Node& screen, const ScreenValues&) { screen.AddComponent<T>(); }
}  // namespace

// Creates no component itself: the rows hand over functions, and a component comes into being when
// its function is called with a screen node. MainMenuScene runs this before its configure
// callback.
void AddMainMenuScreenKinds(MainMenuController& menu) {
    using S = MainMenuScreens;
    menu.SetScreenKind(S::MainMenu, {"menu_hub", Attach<MenuHandller>});
    menu.SetScreenKind(S::ColorSelection, {"menu_color_selection", Attach<PlayerSelectionScript>});
    menu.SetScreenKind(S::Wallet, {"menu_wallet", Attach<WalletManager>});
    // A lambda instead of Attach, because SettingsManager takes the scene it serves as a
    // constructor argument and Attach passes none.
    menu.SetScreenKind(S::Settings, {"menu_settings", [](Node& screen, const ScreenValues&) {
                                         screen.AddComponent<SettingsManager>(GameScenes::MainMenu);
                                     }});
    menu.SetScreenKind(S::PlayerProfileMenu, {"menu_profile_menu", Attach<PlayerProfileMenuHandller>});
    menu.SetScreenKind(S::Profile, {"menu_profile", Attach<PlayerProfilleManager>});
    menu.SetScreenKind(S::TransactionHistory, {"menu_history", Attach<TransactionRecord>});
    menu.SetScreenKind(S::LeaderBoard, {"menu_leaderboard", Attach<LeaderBoard>});
    menu.SetScreenKind(S::Tournament, {"menu_tournament", Attach<TournamentManager>});
    menu.SetScreenKind(S::HowToPlay, {"menu_how_to_play", Attach<HotToPlayScript>});
    menu.SetScreenKind(S::Support, {"menu_support", Attach<SupportUiManager>});
    menu.SetScreenKind(S::KYC, {"menu_kyc", Attach<KYCUIManager>});
    menu.SetScreenKind(S::RedeemAmount, {"menu_redeem", Attach<RedeemManager>});
}

}  // namespace zentari
