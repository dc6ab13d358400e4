#pragma once
// The body of a small Paytm withdrawal (WithdrawPaytm), members in the order the payment server expects.
#include <string>

namespace zentari {

struct WithdrawPaytm {
    std::string userId;
    std::string withdrawAmount;  // exactly as typed
    std::string userMobileNo;    // the Paytm wallet's mobile number as typed
    std::string idempotencyKey;  // the player action (see Withdraw)

    template <class V> void visit(V& v) {
        v("userId", userId);
        v("withdrawAmount", withdrawAmount);
        v("userMobileNo", userMobileNo);
        v("idempotencyKey", idempotencyKey);
    }
};

}  // namespace zentari
