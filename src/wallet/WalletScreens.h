#pragma once
// The wallet's sub-screens; the value indexes the screen's list of sub-screen objects and is what
// the session's currentscreen holds.
namespace zentari {

enum class WalletScreens : int { Menu = 0, AddMoney = 1, WithdrawMoney = 2, WebView = 3 };

inline constexpr int WALLET_SCREEN_COUNT = 4;

}  // namespace zentari
