#pragma once
// The follow buttons' rewards. When the hub opens a social page it asks for its reward here; 6 s
// later (time to like or follow there) the reward request goes to the game API server, and a
// granted reward shows its toast, adds 1 to the balance and asks the server for the balances. Each reward is asked for and paid at
// most once per run. Lives on the main-menu scene root; its waits and answers end with the scene.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "backend/RequestType.h"
#include "platform/Component.h"

namespace zentari {

// Body of the three reward requests.
struct UpdateFacebookData {
    std::string userId;
    std::string userMobileNo;
    std::string idempotencyKey;  // one per claim: a repeat pays once
    template <class V> void visit(V& v) {
        v("userId", userId);
        v("userMobileNo", userMobileNo);
        v("idempotencyKey", idempotencyKey);
    }
};

class SocialRewards : public Component {
public:
    static SocialRewards* instance;  // set by the constructor, cleared by the destructor

    static constexpr float REWARD_REQUEST_DELAY = 6.0f;

    SocialRewards();
    ~SocialRewards() override;

    // The hub calls these right after opening the page in the browser.
    void updatefacebookLike() { Claim(RequestType::updatefacebooklikes); }
    void updatetwitterLike() { Claim(RequestType::updatetwitterlikes); }
    void updateyoutubeView() { Claim(RequestType::updateyoutubeview); }
    // type: updatefacebooklikes, updatetwitterlikes or updateyoutubeview.
    void Claim(RequestType type);
    // The page did not open after all: no reward is asked for (a later press may claim again).
    void CancelClaim(RequestType type);
    void OnServerResponseFound(RequestType type, const std::string& answer, bool isShowErrorMessage,
                               const std::string& errorText);

    // The toast of a granted reward ("" for other kinds).
    static std::string_view RewardToast(RequestType type);
    // The body for the signed-in account, with a fresh idempotency key.
    static std::string RequestBody();
    // The balance one coin richer, in the money format ("147.50" -> "148.50"); a text that is no
    // balance stays as it is.
    static std::string AddOneCoin(const std::string& coins);

private:
    std::set<RequestType> asked_;
    std::set<RequestType> paid_;
    std::map<RequestType, InvokeHandle> waiting_;  // claims whose request has not gone yet
};

}  // namespace zentari
