#pragma once
// The leaderboard: the top players the game API server reports, ranked by available balance
// (highest first; equal balances keep the server's order).
//
// Template parts: "Header/Title", "Back" ("back"), "List" (scroll view) with "Content"
// (leadreBoardContainer); each row is the template "menu_leaderboard_row" with "Rank", "Name",
// "Balance" (and "Medal", shown for the first three).
#include <memory>
#include <string>
#include <vector>

#include "backend/RequestType.h"
#include "platform/Component.h"
#include "platform/Json.h"

namespace zentari {

class Node;

// One row of the leaderboard.
struct LeaderBoardDetails {
    std::string userId;
    std::string userName;
    std::string availableBalance;  // the server's text, or "0" when its value is 0 or below
    float balanceInFloat = 0;      // the sort key
};

class LeaderBoard : public Component {
public:
    static constexpr std::string_view ROW_TEMPLATE = "menu_leaderboard_row";
    static constexpr std::string_view MSG_NO_RECORD = "No record found";
    static constexpr float ROW_HEIGHT = 150;

    // The rows of a "result" array, sorted for showing.
    static std::vector<LeaderBoardDetails> RowsOf(const JsonValue& result);

    LeaderBoard();

    void Start() override;
    void OnClickOnButton(const std::string& eventName);
    void OnServerResponseFound(RequestType type, const std::string& answer, bool isShowErrorMessage,
                               const std::string& errorText);

    Node* leadreBoardContainer = nullptr;  // name as the screen's parts call it

    size_t RowCount() const;

private:
    void Spawn(const std::vector<LeaderBoardDetails>& rows);

};

}  // namespace zentari
