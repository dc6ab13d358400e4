#pragma once
// The result screen (in-match kind WinnerScreen). On opening it stops the match, tells the local
// player whether they won, adds one to the matching cell of the progress counters, shows the
// finishing order (practice) or the winnings or loss and counters (online and private matches),
// and reports the progress. "back" and "home" leave the table.
//
// Template parts, by path under the screen's node: "Heading", "Message", "OnlineMode" (with
// "Profile/Crwon", "Profile/Coins", "Profile/Mask/Photo", "Profile/Name", "Wins/Text",
// "Lose/Text") and "OfflineMode/Rows/<i>" (result rows with "Name", "Rank" and "Photo").
#include <string>
#include <vector>

#include "platform/Component.h"
#include "session/GameMode.h"
#include "session/MatchCounters.h"

namespace zentari {

class Node;
struct MatchDetails;

class WinningScreenManager : public Component {
public:
    WinningScreenManager() = default;

    std::vector<Node*> playersRecord;
    Node* headingText = nullptr;
    Node* messageText = nullptr;
    Node* onlineModeScreen = nullptr;
    Node* offlineModeScreen = nullptr;

    // Opening: the screen is filled, the counters updated and the match stopped.
    void Start() override;
    void ShowPlayersDetails();
    void OnClickOnButton(const std::string& eventName);

    // Whether the local player won: the first finisher is the signed-in account.
    static bool IsLocalPlayerWinner(const MatchDetails& match, const std::string& userId);
    // The counter a match adds one to.
    static MatchCounters CounterFor(bool isWin, bool isQuickMode);

    bool IsOpened() const { return opened_; }

private:
    void Bind();
    void ShowOnline(const MatchDetails& match, bool isWin);
    void ShowOffline(const MatchDetails& match, bool isWin);
    bool opened_ = false;
};

}  // namespace zentari
