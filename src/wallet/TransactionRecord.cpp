/*
 * Shows the account's money transactions one page at a time. Opening the screen requests page 0;
 * next and previous move currentHistoryPageIndex and send a request for that page. The answer
 * arrives in OnServerResponseFound, which either has the rows rebuilt or puts the index back to
 * prevPageIndex. The index moves before the server has answered, so the old one has to be saved
 * first. On the way into a row, each date is parsed and moved from the server's zone to the
 * device's.
 */
#include "wallet/TransactionRecord.h"

#include <array>
#include <charconv>
#include <optional>
#include <cstdio>
#include <ctime>

#include "backend/ServerAnswer.h"
#include "platform/Host.h"
#include "platform/Config.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Templates.h"
#include "screens/MainMenuController.h"
#include "screens/MenuScreenKit.h"
#include "session/GlobalGameManager.h"

namespace zentari {

namespace {
constexpr const char* kTag = "TransactionRecord";
using Kit = MenuScreenKit;

// Splits "2024-03-05 09:07:03", "2024-03-05T09:07:03.000Z" or "05/03/2024 09:07:03" into day,
// month, year, hour, minute, second. False when the text is not such a date.
bool ReadDate(const std::string& text, std::array<int, 6>& out) {
    // Numbers are read in turn and the one character after each is kept and skipped.
    // "2024-03-05T09:07:03.000Z" gives 2024, 3, 5, 9, 7, 3 and reading stops at six numbers, so
    // the fraction and the Z are not looked at.
    std::array<int, 6> numbers{};
    std::array<char, 6> after{};
    size_t count = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && count < numbers.size()) {
        int value = 0;
        auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc() || next == p) return false;
        after[count] = next < end ? *next : '\0';
        numbers[count++] = value;
        p = next < end ? next + 1 : next;
    }
    if (count < 3) return false;
    int day, month, year;
    // The character after the first number decides the order: '-' means year first, '/' means day
    // first, so 05/03/2024 is 5 March.
    if (after[0] == '-') {
        year = numbers[0], month = numbers[1], day = numbers[2];
    } else if (after[0] == '/') {
        day = numbers[0], month = numbers[1], year = numbers[2];
    } else {
        return false;
    }
    // A date without a time counts as midnight.
    const int hour = count > 3 ? numbers[3] : 0;
    const int minute = count > 4 ? numbers[4] : 0;
    const int second = count > 5 ? numbers[5] : 0;
    // A doubled separator makes the parser read a minus sign, hence the checks below zero. Second
    // 60 is let through for a leap second.
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1 || hour > 23 || minute > 59 || second > 60 ||
        hour < 0 || minute < 0 || second < 0)
        return false;
    out = {day, month, year, hour, minute, second};
    return true;
}
}  // namespace

// Takes off at most one leading name, then reads a sign, the hours and optional minutes.
// "UTC+05:30" leaves "+05:30" and gives 5 * 60 + 30 = 330; "UTC-4" gives -240.
std::optional<int> TransactionRecord::ZoneOffsetMinutes(std::string_view zone) {
    for (std::string_view name : {"UTC", "GMT", "Z"}) {
        if (zone.substr(0, name.size()) == name) {
            zone.remove_prefix(name.size());
            break;
        }
    }
    if (zone.empty()) return 0;
    if (zone[0] != '+' && zone[0] != '-') return std::nullopt;
    const int sign = zone[0] == '-' ? -1 : 1;
    zone.remove_prefix(1);
    int hours = 0, minutes = 0;
    const char* end = zone.data() + zone.size();
    auto [next, ec] = std::from_chars(zone.data(), end, hours);
    if (ec != std::errc() || next == zone.data()) return std::nullopt;
    // Four digits without a colon hold both parts: "0530" reads as 530, so 530 % 100 = 30 minutes
    // and 530 / 100 = 5 hours. The minutes must be taken before hours is divided.
    if (next == end && next - zone.data() == 4) {  // "+0530"
        minutes = hours % 100;
        hours /= 100;
    } else if (next != end) {
        if (*next != ':') return std::nullopt;
        auto [last, ec2] = std::from_chars(next + 1, end, minutes);
        if (ec2 != std::errc() || last != end || last == next + 1) return std::nullopt;
    }
    if (hours > 14 || minutes > 59) return std::nullopt;
    return sign * (hours * 60 + minutes);
}

std::string TransactionRecord::DateText(const std::string& transactionDate) {
    std::array<int, 6> d{};
    if (!ReadDate(transactionDate, d)) return "Date - " + transactionDate;
    // The servers write their own zone's time (the setting, UTC unless told); the player reads
    // the device's.
    const std::string zone = Config::Get("serverTimeZone", "UTC");
    std::optional<int> offset = ZoneOffsetMinutes(zone);
    if (!offset) {
        LogWarning(kTag, "serverTimeZone \"", zone, "\" is not UTC or an offset such as +05:30; UTC is used");
        offset = 0;
    }
    std::tm server{};
    // std::tm counts years from 1900 and months from 0; the text built at the end adds both back.
    server.tm_year = d[2] - 1900;
    server.tm_mon = d[1] - 1;
    server.tm_mday = d[0];
    server.tm_hour = d[3];
    server.tm_min = d[4];
    server.tm_sec = d[5];
    // timegm takes the fields as UTC, so the server zone's offset is subtracted to get the real
    // instant: 09:07:03 at +05:30, less 330 minutes, is 03:37:03 UTC.
    const std::time_t instant = timegm(&server) - static_cast<std::time_t>(*offset) * 60;
    std::tm local{};
    // If the device cannot convert the instant, the server's own time is shown.
    if (!localtime_r(&instant, &local)) local = server;
    char time[16];
    std::snprintf(time, sizeof time, "%d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return "Date - " + std::to_string(local.tm_mday) + "/" + std::to_string(local.tm_mon + 1) + "/" +
           std::to_string(local.tm_year + 1900) + "   Time - " + time;
}

TransactionRecord::RowTexts TransactionRecord::RowOf(const JsonValue& entry) {
    RowTexts row;
    row.amount = "Amount : " + Kit::MemberText(entry, "transactionAmount");
    row.date = DateText(Kit::MemberText(entry, "transactionDate"));
    const std::string status = Kit::MemberText(entry, "transactionStatus");
    // The match is case-sensitive and finds "Yes" anywhere in the text; a status without it is
    // shown as failed.
    row.status = status.find("Yes") != std::string::npos ? "Status : Success" : "Status : Failed";
    row.id = "Transaction Id : " + Kit::MemberText(entry, "transactionId");
    return row;
}

TransactionRecord::TransactionRecord() = default;

void TransactionRecord::Start() {
    Node& root = GetNode();
    historyContainer = root.Find("List/Content");
    Kit::BindButtons(root, [this](const std::string& eventName) { OnClickOnButton(eventName); });
    if (FrameLoop::instance) openedAt_ = FrameLoop::instance->Time();
    ShowPageNumber();
    FetchHistory(currentHistoryPageIndex);
}

// pageNo counts from 0, while the label from ShowPageNumber counts from 1.
void TransactionRecord::FetchHistory(int pageNo) {
    GetRechargeHistoryData body;
    if (GlobalGameManager::instance) body.customerId = GlobalGameManager::instance->GetPlayerPersonalDetails().userId;
    body.transactionId = "";
    body.pageNo = std::to_string(pageNo);
    // Put up before sending; OnServerResponseFound takes it down first, whatever the outcome.
    Kit::ShowLoading();
    Kit::Send(*this, RequestType::GetRechargeHistoryData, ToJson(body),
              [this](RequestType type, const std::string& answer, bool show, const std::string& error) {
                  OnServerResponseFound(type, answer, show, error);
              });
}

void TransactionRecord::OnClickOnButton(const std::string& eventName) {
    if (!Kit::Press()) return;
    if (eventName == "back") {
        if (MainMenuController::instance) MainMenuController::instance->ShowScreen(MainMenuScreens::MainMenu);
    } else if (eventName == "next_history") {
        // Saved before the move so that a failed or empty answer can undo it. From index 1, next
        // sets prevPageIndex to 1 and asks for 2; if nothing comes, the index returns to 1.
        prevPageIndex = currentHistoryPageIndex;
        ++currentHistoryPageIndex;
        FetchHistory(currentHistoryPageIndex);
    } else if (eventName == "prev_history") {
        if (currentHistoryPageIndex == 0) {
            Kit::ShowOk(std::string(MSG_FRONT_PAGE));
            return;
        }
        prevPageIndex = currentHistoryPageIndex;
        --currentHistoryPageIndex;
        FetchHistory(currentHistoryPageIndex);
    }
}

void TransactionRecord::OnServerResponseFound(RequestType type, const std::string& answer, bool isShowErrorMessage,
                                              const std::string& errorText) {
    Kit::HideLoading();
    if (type != RequestType::GetRechargeHistoryData) return;
    const ServerAnswer reply = ServerAnswer::Read(answer, isShowErrorMessage, errorText);
    // The rows are left alone here, so the index and label must go back to match them.
    if (!reply.popupText.empty()) {
        Kit::ShowOk(reply.popupText);
        currentHistoryPageIndex = prevPageIndex;
        ShowPageNumber();
        return;
    }
    if (Kit::SuccessValue(reply.json) != 1) {
        // No page came: the page shown is still the one before.
        currentHistoryPageIndex = prevPageIndex;
        ShowPageNumber();
        return;
    }
    auto result = reply.json.find("result");
    if (result != reply.json.end() && result->is_array() && !result->empty()) {
        SpawnHistoryData(reply.json);
    } else {
        Kit::ShowOk(std::string(MSG_NO_RECORD));
        currentHistoryPageIndex = prevPageIndex;
    }
    ShowPageNumber();
}

void TransactionRecord::SpawnHistoryData(const JsonValue& answer) {
    if (!historyContainer || !Host::instance) return;
    auto result = answer.find("result");
    if (result == answer.end() || !result->is_array()) return;
    // The new page replaces the one shown.
    for (const auto& child : historyContainer->Children()) child->Destroy();
    Templates& templates = Host::instance->GetTemplates();
    const float top = 0;
    int index = 0;
    for (const JsonValue& entry : *result) {
        TemplateResult made = templates.Instantiate(std::string(ROW_TEMPLATE), *historyContainer);
        if (!made) {
            LogError(kTag, "row template: ", made.error);
            return;
        }
        Node& row = *made.node;
        // Rows are placed by their middle, downwards from the top: at height 210 the first is at
        // -105, the second at -315.
        row.position = {0, top - ROW_HEIGHT * (static_cast<float>(index) + 0.5f)};
        const RowTexts texts = RowOf(entry);
        Kit::SetLabel(row, "Amount", texts.amount);
        Kit::SetLabel(row, "Date", texts.date);
        Kit::SetLabel(row, "Status", texts.status);
        Kit::SetLabel(row, "Id", texts.id);
        if (Node* status = row.Find("Status"); status && status->text && texts.status == "Status : Failed") {
            status->text->color = Color{1.0f, 0.55f, 0.55f, 1};
        }
        ++index;
    }
    // The scroll range is fitted to the new row count and the list returns to its top, so a short
    // page does not open at the offset of a longer one.
    if (Node* list = GetNode().Find("List"); list && list->scroll) {
        list->scroll->contentHeight = ROW_HEIGHT * static_cast<float>(index);
        list->scroll->offset = 0;
        historyContainer->position.y = list->scroll->contentRestY;
    }
    // Logged once per screen; adding 0.5 rounds the milliseconds to the nearest whole number.
    if (!firstPageShown_ && FrameLoop::instance) {
        firstPageShown_ = true;
        LogInfo(kTag, "first page shown ", static_cast<int>((FrameLoop::instance->Time() - openedAt_) * 1000 + 0.5),
                " ms after opening");
    }
}

// Rows of the previous page can still be among the children while they are being destroyed, so
// they are left out of the count.
size_t TransactionRecord::RowCount() const {
    if (!historyContainer) return 0;
    size_t n = 0;
    for (const auto& child : historyContainer->Children())
        if (!child->IsDestroying()) ++n;
    return n;
}

void TransactionRecord::ShowPageNumber() {
    if (node()) Kit::SetLabel(GetNode(), "Page", "Page " + std::to_string(currentHistoryPageIndex + 1));
}

}  // namespace zentari
