/*
 * Turns a press on a follow button into a delayed reward request and pays out when the server
 * confirms it. Claim notes the kind in asked_ and parks the request in waiting_; when the delay is
 * over the request is sent, and its answer arrives in OnServerResponseFound. CancelClaim can undo
 * a claim only while it is still parked. A confirmed reward is entered in paid_, added to the
 * local balance, and followed by a refresh from the server.
 */
#include "screens/SocialRewards.h"


#include "backend/MoneyRequest.h"
#include "backend/ServerAnswer.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "screens/MainMenuController.h"
#include "screens/MenuScreenKit.h"
#include "session/GlobalGameManager.h"
#include "backend/AccountRefresh.h"
#include "session/MoneyAmount.h"

namespace zentari {

SocialRewards* SocialRewards::instance = nullptr;

namespace {
constexpr const char* kTag = "SocialRewards";

// Guards both ends, the claim and the answer, so other request kinds pass through without effect.
bool IsRewardKind(RequestType type) {
    return type == RequestType::updatefacebooklikes || type == RequestType::updatetwitterlikes ||
           type == RequestType::updateyoutubeview;
}
}  // namespace

SocialRewards::SocialRewards() { instance = this; }

SocialRewards::~SocialRewards() {
    ReleaseFromLoop();
    // Cleared only if it still points here, so a newer object that has already taken the place
    // keeps it.
    if (instance == this) instance = nullptr;
}

std::string_view SocialRewards::RewardToast(RequestType type) {
    switch (type) {
        case RequestType::updatefacebooklikes: return "You got 1 Rs for facebookLike";
        case RequestType::updatetwitterlikes: return "You got 1 Rs for twitterFollow";
        case RequestType::updateyoutubeview: return "You got 1 Rs youtube like";
        default: return "";
    }
}

// Without a session both ids stay empty, but the body still gets its key.
std::string SocialRewards::RequestBody() {
    UpdateFacebookData body;
    if (GlobalGameManager* session = GlobalGameManager::instance) {
        body.userId = session->GetPlayerPersonalDetails().userId;
        body.userMobileNo = session->GetPlayerPersonalDetails().mobileNo;
    }
    body.idempotencyKey = NewIdempotencyKey();
    return ToJson(body);
}

std::string SocialRewards::AddOneCoin(const std::string& coins) {
    // Counts in hundredths to avoid rounding: "147.50" is read as 14750, 100 is added, and 14850
    // is written back.
    const std::optional<long long> cents = MoneyAmount::ReadBalance(coins);
    return cents ? MoneyAmount::Text(*cents + 100) : coins;
}

void SocialRewards::CancelClaim(RequestType type) {
    auto it = waiting_.find(type);
    // Once the request has gone out the entry is missing, and the claim stands.
    if (it == waiting_.end()) return;
    it->second.Cancel();
    waiting_.erase(it);
    // Forgetting the kind here is what lets a later press claim it again.
    asked_.erase(type);
    LogInfo(kTag, RequestTypeName(type), ": the page did not open, no reward asked for");
}

void SocialRewards::Claim(RequestType type) {
    // The insert is test and mark in one: a second claim of the same kind stops here. A failed
    // request leaves the mark in place.
    if (!IsRewardKind(type) || !asked_.insert(type).second) return;
    waiting_[type] = Invoke(
        [this, type] {
            // Taken out before sending, so that CancelClaim no longer finds a claim whose request
            // is on its way.
            waiting_.erase(type);
            MenuScreenKit::Send(*this, type, RequestBody(),
                                [this](RequestType kind, const std::string& answer, bool show, const std::string& error) {
                                    OnServerResponseFound(kind, answer, show, error);
                                });
        },
        REWARD_REQUEST_DELAY);
}

void SocialRewards::OnServerResponseFound(RequestType type, const std::string& answer, bool /*isShowErrorMessage*/,
                                          const std::string& errorText) {
    // These requests fail silently.
    if (!IsRewardKind(type) || !errorText.empty() || answer.empty()) return;
    const std::optional<JsonValue> parsed = ParseJson(answer);
    if (!parsed || !StatusIsOne(*parsed)) return;
    auto result = parsed->find("result");
    // The order matters: the first element is read only from a non-empty array, and as text only
    // if it is a string. A result of ["done"] passes.
    if (result == parsed->end() || !result->is_array() || result->empty() || !(*result)[0].is_string() ||
        (*result)[0].get<std::string>() != "done")
        return;
    // An answer that comes again pays nothing more.
    if (!paid_.insert(type).second) return;
    MenuScreenKit::ShowToast(std::string(RewardToast(type)));
    // Added locally first so the texts redrawn below show the new balance without waiting for the
    // refresh.
    if (GlobalGameManager* session = GlobalGameManager::instance) {
        PlayerPersonalDetails& account = session->GetPlayerPersonalDetails();
        account.coins = AddOneCoin(account.coins);
    }
    if (MainMenuController::instance) MainMenuController::instance->UpdateAllTexts();
    // Then the server's own balances, shown as they come.
    StartRoutine(AccountRefresh::UntilAnswered(*this, [] {
        // Looked up again, since the menu may have gone by the time the answer comes.
        if (MainMenuController::instance) MainMenuController::instance->UpdateAllTexts();
    }, 1));
    LogInfo(kTag, RequestTypeName(type), ": reward granted");
}

}  // namespace zentari
