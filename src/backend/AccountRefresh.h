#pragma once
// The money screens' refresh of the signed-in account (the sign-in request built from the stored
// account), and the refresh that follows a money request whose outcome is not known: it keeps
// asking, without a word to the player, until the link is back and the balances are the server's.
#include <functional>
#include <string>

#include "platform/Routine.h"

namespace zentari {

class LoopOwner;
struct PlayerPersonalDetails;
struct ServerAnswer;

class AccountRefresh {
public:
    static constexpr double RETRY_SECONDS = 5;
    static constexpr int ATTEMPTS = 24;  // two minutes of trying

    // The request body (LoginData) of the account.
    static std::string Body(const PlayerPersonalDetails& account);

    // Reads a refresh answer into the session's account (the verification flag kept) and stores
    // it; false when the answer is not an accepted sign-in.
    static bool Apply(const ServerAnswer& reply);

    // Asks until an accepted answer came (or the attempts ran out), RETRY_SECONDS apart; refreshed
    // runs once the account holds the server's balances. Start it on the screen that waits:
    //   StartRoutine(AccountRefresh::UntilAnswered(*this, [this] { ShowBalances(); }));
    static Routine UntilAnswered(LoopOwner& owner, std::function<void()> refreshed, int attempts = ATTEMPTS);
};

}  // namespace zentari
