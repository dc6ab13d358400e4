/*
 * Fetches the leaderboard and shows it as a ranked list in the menu. Start looks up the list
 * container, binds the buttons and sends the request; the answer comes back to
 * OnServerResponseFound, which shows a message or passes the result through RowsOf to Spawn.
 * RowsOf does the ranking, so Spawn relies on the order it is given and takes rank, medal and
 * position from the index alone.
 */
#include "wallet/LeaderBoard.h"

#include <algorithm>

#include "backend/ServerAnswer.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Templates.h"
#include "screens/MainMenuController.h"
#include "screens/MainMenuSound.h"
#include "screens/MenuScreenKit.h"
#include "session/GlobalGameManager.h"

namespace zentari {

namespace {
constexpr const char* kTag = "LeaderBoard";
using Kit = MenuScreenKit;

void OpenHub() {
    if (MainMenuController::instance) MainMenuController::instance->ShowScreen(MainMenuScreens::MainMenu);
}
}  // namespace

// Balances "50", "abc", "-3" and "120" come out as "120", "50", "0", "0". A positive balance keeps
// the server's own spelling, and the float serves for ranking. A result that is not an array gives
// no rows.
std::vector<LeaderBoardDetails> LeaderBoard::RowsOf(const JsonValue& result) {
    std::vector<LeaderBoardDetails> rows;
    if (!result.is_array()) return rows;
    for (const JsonValue& entry : result) {
        LeaderBoardDetails row;
        row.userId = Kit::MemberText(entry, "userId");
        row.userName = Kit::MemberText(entry, "userName");
        row.availableBalance = Kit::MemberText(entry, "availableBalance");
        float value = 0;
        // A balance that is not a number ranks as 0.
        if (!json_detail::ParseFloatText(row.availableBalance, value)) value = 0;
        // Nothing or less shows as "0" and ranks as 0, in the server's order.
        if (value <= 0) {
            row.availableBalance = "0";
            value = 0;
        }
        row.balanceInFloat = value;
        rows.push_back(std::move(row));
    }
    // The sort must be stable so that equal balances, including those set to 0, stay in the order
    // the server sent.
    std::stable_sort(rows.begin(), rows.end(), [](const LeaderBoardDetails& a, const LeaderBoardDetails& b) {
        return a.balanceInFloat > b.balanceInFloat;
    });
    return rows;
}

LeaderBoard::LeaderBoard() = default;

void LeaderBoard::Start() {
    Node& root = GetNode();
    leadreBoardContainer = root.Find("List/Content");
    Kit::BindButtons(root, [this](const std::string& eventName) { OnClickOnButton(eventName); });
    Kit::ShowLoading();
    Kit::Send(*this, RequestType::Leaderboard, "{}",
              [this](RequestType type, const std::string& answer, bool show, const std::string& error) {
                  OnServerResponseFound(type, answer, show, error);
              });
}

void LeaderBoard::OnClickOnButton(const std::string& eventName) {
    MainMenuSound::Click();
    MainMenuController* menu = MainMenuController::instance;
    if (menu && menu->ISButtonLock()) return;
    // The lock is taken before the screen changes, so a further tap while it is held gets no
    // further than the click sound.
    if (menu) menu->ToggleButtonLock(true);
    if (eventName == "back") OpenHub();
}

void LeaderBoard::OnServerResponseFound(RequestType type, const std::string& answer, bool isShowErrorMessage,
                                        const std::string& errorText) {
    // Comes before any return, so the loading sign started in Start is removed on failures too.
    Kit::HideLoading();
    if (type != RequestType::Leaderboard) return;
    const ServerAnswer reply = ServerAnswer::Read(answer, isShowErrorMessage, errorText);
    if (!reply.popupText.empty()) {
        Kit::ShowOk(reply.popupText);
        return;
    }
    if (!reply.parsed) return;
    if (!StatusIsOne(reply.json)) {
        Kit::ShowOk(Kit::MemberText(reply.json, "message"));
        return;
    }
    // The match is case-sensitive, and an answer without this word ends here with no message to
    // the player.
    if (Kit::MemberText(reply.json, "message").find("Success") == std::string::npos) return;
    auto result = reply.json.find("result");
    // A missing result is treated like an empty list: the player gets the no-record message, which
    // is given OpenHub as its action.
    std::vector<LeaderBoardDetails> rows = result != reply.json.end() ? RowsOf(*result) : std::vector<LeaderBoardDetails>{};
    if (rows.empty()) {
        Kit::ShowOk(std::string(MSG_NO_RECORD), OpenHub);
        return;
    }
    Spawn(rows);
}

void LeaderBoard::Spawn(const std::vector<LeaderBoardDetails>& rows) {
    if (!leadreBoardContainer || !Host::instance) return;
    Templates& templates = Host::instance->GetTemplates();
    const std::string ownId =
        GlobalGameManager::instance ? GlobalGameManager::instance->GetPlayerPersonalDetails().userId : std::string();
    for (size_t i = 0; i < rows.size(); ++i) {
        TemplateResult made = templates.Instantiate(std::string(ROW_TEMPLATE), *leadreBoardContainer);
        if (!made) {
            LogError(kTag, "row template: ", made.error);
            return;
        }
        Node& row = *made.node;
        // Rows are placed by their centres, downward from the container's origin: the first lies
        // half a row height below it, the second one and a half.
        row.position = {0, -ROW_HEIGHT * (static_cast<float>(i) + 0.5f)};
        Kit::SetLabel(row, "Rank", std::to_string(i + 1));
        Kit::SetLabel(row, "Name", rows[i].userName);
        Kit::SetLabel(row, "Balance", rows[i].availableBalance);
        if (Node* medal = row.Find("Medal")) medal->SetActive(i < 3);
        // The player's own name stands out.
        if (Node* name = row.Find("Name"); name && name->text && !ownId.empty() && rows[i].userId == ownId) {
            name->text->color = Color{1.0f, 0.83f, 0.36f, 1};
        }
    }
    if (Node* list = GetNode().Find("List"); list && list->scroll) {
        // The scroll range covers exactly the rows placed above, one ROW_HEIGHT each.
        list->scroll->contentHeight = ROW_HEIGHT * static_cast<float>(rows.size());
    }
}

size_t LeaderBoard::RowCount() const {
    if (!leadreBoardContainer) return 0;
    size_t n = 0;
    for (const auto& child : leadreBoardContainer->Children())
        if (!child->IsDestroying()) ++n;
    return n;
}

}  // namespace zentari
