#pragma once
// The transaction history: the account's money transactions, one page at a time as the game API
// server returns them. Read only. A fetched page replaces the rows shown; a failed fetch or an
// empty page keeps them and goes back to the page shown before.
//
// Template parts: "Header/Title", "Back" ("back"), "Prev" ("prev_history"), "Next"
// ("next_history"), "Page" (page label), "List" (scroll view) with "Content" (the container); each
// row is the template "menu_history_row" with "Amount", "Date", "Status" and "Id".
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/RequestType.h"
#include "platform/Component.h"
#include "platform/Json.h"

namespace zentari {

class Node;

// Body of GetRechargeHistoryData.
struct GetRechargeHistoryData {
    std::string customerId;
    std::string transactionId;
    std::string pageNo;

    template <class V> void visit(V& v) {
        v("customerId", customerId);
        v("transactionId", transactionId);
        v("pageNo", pageNo);
    }
};

class TransactionRecord : public Component {
public:
    static constexpr std::string_view ROW_TEMPLATE = "menu_history_row";
    static constexpr std::string_view MSG_FRONT_PAGE = "You are on front page";
    static constexpr std::string_view MSG_NO_RECORD = "No record found";
    static constexpr float ROW_HEIGHT = 210;

    // The four labels of one row.
    struct RowTexts {
        std::string amount, date, status, id;
    };
    static RowTexts RowOf(const JsonValue& entry);
    // "Date - 5/3/2024   Time - 14:37:03": the server's date and time (in the zone of the setting
    // "serverTimeZone", UTC by default) in the device's zone; an unreadable text is shown as it came.
    static std::string DateText(const std::string& transactionDate);
    // Minutes east of UTC of a zone setting: "UTC" (or "GMT", "") 0, "+05:30", "UTC-4", "+0530";
    // nullopt for anything else.
    static std::optional<int> ZoneOffsetMinutes(std::string_view zone);

    TransactionRecord();

    void Start() override;

    void FetchHistory(int pageNo);
    void OnClickOnButton(const std::string& eventName);
    void SpawnHistoryData(const JsonValue& answer);
    void OnServerResponseFound(RequestType type, const std::string& answer, bool isShowErrorMessage,
                               const std::string& errorText);

    int currentHistoryPageIndex = 0;
    int prevPageIndex = 0;
    Node* historyContainer = nullptr;

    // Rows shown now (tests, diagnostics).
    size_t RowCount() const;

private:
    void ShowPageNumber();

    double openedAt_ = 0;
    bool firstPageShown_ = false;
};

}  // namespace zentari
