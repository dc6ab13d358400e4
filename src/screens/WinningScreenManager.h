#pragma once
// The result screen (in-match kind WinnerScreen). On opening it stops the match, tells the local
// player whether they won, adds one to the matching cell of the progress counters, shows the
// finishing order (practice) or the winnings or loss and counters (online and private matches),
// and reports the progress. "back" and "home" leave the table.
//
// Below the ranking, every match shows how often each face came up for each seat (small bars),
// and an online match whose server lets the dice be checked says whether they were (DiceProof).
// The panel is as tall as what it shows.
//
// Template parts, by path under the screen's node: "Heading", "Message", "OnlineMode" (with
// "Profile/Crwon", "Profile/Coins", "Profile/Mask/Photo", "Profile/Name", "Wins/Text",
// "Lose/Text"), "OfflineMode/Rows/<i>" (result rows with "Name", "Rank" and "Photo"), "Dice"
// (the tally: "Title", "Faces/<k>"; its rows are made here under "Dice/Rows"), "Proof" ("Title",
// "Line") and "Home".
#include <string>
#include <vector>

#include "platform/Component.h"
#include "session/GameMode.h"
#include "session/MatchCounters.h"

namespace zentari {

class Node;
struct MatchDetails;
struct PlayerDetails;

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

    static constexpr const char* DICE_VERIFIED_TEXT = "Dice verified";
    static constexpr const char* DICE_VERIFIED_LINE =
        "Every roll came from the server's seed, locked in before the first roll, and the players' own seeds.";
    static constexpr const char* DICE_FAILED_TEXT = "Dice check failed";
    static constexpr const char* DICE_EVIDENCE_LINE = "The details are saved on this phone.";

private:
    void Bind();
    void ShowOnline(const MatchDetails& match, bool isWin);
    void ShowOffline(const MatchDetails& match, bool isWin);
    // A result row's photo: the one its seat showed on the board.
    void ShowSeatPhoto(Node& photo, const PlayerDetails& finisher);
    // The tally rows, one per seat of the board; false when there is no board to count.
    bool ShowDiceTally();
    // False when there is nothing to say (practice, or a server without the check).
    bool ShowDiceCheck();
    void LayOut(bool online, size_t rows, size_t tallyRows, bool proof);
    bool opened_ = false;
};

}  // namespace zentari
