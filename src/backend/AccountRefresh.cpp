/*
 * Signs the stored account in again so that its balances match the server's. Body builds the
 * request, and Apply checks the answer and writes it to the session. UntilAnswered joins the two
 * in a coroutine that repeats until Apply succeeds, the attempts run out, or the session or
 * request pipeline is gone.
 */
#include "backend/AccountRefresh.h"

#include "backend/AccountUpdate.h"
#include "backend/SignInRequests.h"
#include "backend/ServerAnswer.h"
#include "backend/WebServices.h"
#include "platform/Log.h"
#include "session/GlobalGameManager.h"

namespace zentari {

std::string AccountRefresh::Body(const PlayerPersonalDetails& account) {
    return ToJson(AccountUpdate::StoredAccountLogin(account));
}

bool AccountRefresh::Apply(const ServerAnswer& reply) {
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session || !AccountUpdate::IsLoginAccepted(reply)) return false;
    PlayerPersonalDetails record = session->GetPlayerPersonalDetails();
    const bool mobileVerified = record.isMobileVerified;
    std::string why;
    if (AccountUpdate::ReadLogin(record, reply, AccountUpdate::AbsentName::Keep, &why) !=
        AccountUpdate::LoginAnswer::Accepted) {
        LogWarning("Wallet", "balance answer not used: ", why);
        return false;
    }
    // ReadLogin sets this flag to true for every accepted answer, so the earlier value is put
    // back; otherwise a refresh would mark an unverified number as verified.
    record.isMobileVerified = mobileVerified;
    session->SetPlayerPersonalDetails(record);
    return true;
}

Routine AccountRefresh::UntilAnswered(LoopOwner& owner, std::function<void()> refreshed, int attempts) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // The first attempt goes out at once, so 24 attempts hold 23 waits: 115 seconds plus the
        // time the requests take.
        if (attempt > 0) co_await Wait(RETRY_SECONDS);
        GlobalGameManager* session = GlobalGameManager::instance;
        if (!session || !WebServices::instance) co_return;
        const WebAnswer reply = co_await WebServices::instance->Request(
            owner, RequestType::Login, Body(session->GetPlayerPersonalDetails()), false, true);
        if (!reply.errorText.empty() || reply.answer.empty()) continue;
        if (Apply(ServerAnswer::Read(reply.answer, false, ""))) {
            if (refreshed) refreshed();
            co_return;
        }
    }
    LogWarning("Wallet", "the balances could not be refreshed");
}

}  // namespace zentari
