/*
 * Makes the keys that money requests carry, decides when a key is used again, and sorts failures
 * into those that may have moved money and those that did not.
 */
#include "backend/MoneyRequest.h"

#include <cstdio>

#include "backend/WebServices.h"
#include "platform/Http.h"
#include "platform/Random.h"

namespace zentari {

std::string NewIdempotencyKey() {
    char text[33];
    // Two 64-bit values, each padded with zeros to 16 digits, fill 32 characters; the 33rd holds
    // the terminator.
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(Random::SystemSeed()),
                  static_cast<unsigned long long>(Random::SystemSeed()));
    return text;
}

bool MayHaveBeenCarriedOut(std::string_view errorText) {
    if (errorText.empty()) return false;
    for (std::string_view neverSent : {WebServices::NO_INTERNET, WebServices::INSECURE_PAYMENT_ADDRESS,
                                       HTTP_UNREACHABLE, HTTP_NOT_SECURE}) {
        if (errorText == neverSent) return false;
    }
    // "404 Not Found": the server answered with a refusal, so it did nothing.
    const bool refusal = errorText.size() >= 3 && errorText[0] == '4' && errorText[1] >= '0' && errorText[1] <= '9' &&
                         errorText[2] >= '0' && errorText[2] <= '9' && (errorText.size() == 3 || errorText[3] == ' ');
    return !refusal;
}

const std::string& IdempotencyKeys::KeyFor(const std::string& body) {
    // The old key survives only for the same body after Unconfirmed. That mark is cleared below,
    // so each further unknown outcome needs its own Unconfirmed call, or the next repeat gets a
    // new key.
    if (!(unconfirmed_ && body == body_) || key_.empty()) key_ = NewIdempotencyKey();
    body_ = body;
    unconfirmed_ = false;
    return key_;
}

void IdempotencyKeys::Settled() {
    key_.clear();
    body_.clear();
    unconfirmed_ = false;
}

}  // namespace zentari
