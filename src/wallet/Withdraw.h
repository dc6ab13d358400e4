#pragma once
// The body of a withdrawal request (WithdrawBank), members in the order the payment server
// expects; orderId is written as null when a sender leaves it unset. idempotencyKey (last, new)
// names the player action, so that a repeat of it moves the money once.
#include <optional>
#include <string>

namespace zentari {

struct Withdraw {
    std::string userId;
    std::string withdrawAmount;  // exactly as typed
    std::string paymentType;     // "paytm" (UPI) or "bank"
    std::string userMobileNo;    // the UPI address, or the account's number for a bank transfer
    std::optional<std::string> orderId;
    std::string idempotencyKey;

    template <class V> void visit(V& v) {
        v("userId", userId);
        v("withdrawAmount", withdrawAmount);
        v("paymentType", paymentType);
        v("userMobileNo", userMobileNo);
        v("orderId", orderId);
        v("idempotencyKey", idempotencyKey);
    }
};

}  // namespace zentari
