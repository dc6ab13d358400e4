#pragma once
// Requests that move money (MovesMoney): the key that makes a repeat harmless, and how to read a
// failure honestly. The pipeline never resends them; the servers answer a second request with the
// same key by the first one's result instead of moving the money again.
#include <string>
#include <string_view>

namespace zentari {

// The JSON member that carries the key (servers that do not know it ignore it).
inline constexpr std::string_view IDEMPOTENCY_KEY_MEMBER = "idempotencyKey";

// A fresh key for one player action: 32 hex digits from the system's random source, so that no
// two runs, devices or actions share one.
std::string NewIdempotencyKey();

// False only when the request surely never reached a server that could act on it (no network,
// no connection could be made, a refused address, a 4xx refusal); a time-out, a lost connection
// and a server error may each hide a request that was carried out.
bool MayHaveBeenCarriedOut(std::string_view errorText);

// The key a player action's request travels with. The same request (the same body) sent again
// after an unconfirmed outcome keeps its key, so the server answers it with the first result;
// anything else, or anything after a settled answer, gets a new key.
class IdempotencyKeys {
public:
    // The key for this request body (the body without the key).
    const std::string& KeyFor(const std::string& body);
    // The server answered (success or refusal): the next action gets a new key.
    void Settled();
    // The outcome is not known: a repeat of the same request keeps its key.
    void Unconfirmed() { unconfirmed_ = true; }
    bool HasUnconfirmed() const { return unconfirmed_; }

private:
    std::string body_;
    std::string key_;
    bool unconfirmed_ = false;
};

}  // namespace zentari
