#pragma once
// The social network's sign-in kit and graph interface. The kit keeps its own session across
// starts. Every result arrives on the frame thread.
#include <functional>
#include <string>
#include <vector>

namespace zentari {

struct FacebookLoginResult {
    bool cancelled = false;
    std::string error;        // empty on success or cancel
    std::string accessToken;  // never logged or shown
    std::string userId;
};

struct FacebookGraphResult {
    std::string error;  // empty on success
    std::string body;   // the answer's JSON text
};

class FacebookKit {
public:
    // The host's kit; set by the constructor, cleared by the destructor. Callers check it.
    static inline FacebookKit* instance = nullptr;

    FacebookKit() { instance = this; }
    virtual ~FacebookKit() {
        if (instance == this) instance = nullptr;
    }
    FacebookKit(const FacebookKit&) = delete;
    FacebookKit& operator=(const FacebookKit&) = delete;

    virtual bool IsInitialized() const = 0;
    // Initialises the kit; done(ok) when ready. visibility(gameShown) reports the kit's own
    // pages covering (false) or uncovering (true) the game; may be empty.
    virtual void Init(std::function<void(bool ok)> done, std::function<void(bool gameShown)> visibility = {}) = 0;
    virtual void ActivateApp() = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(const FacebookLoginResult&)> done) = 0;
    // A graph query such as "me?,name" with method "GET" or "POST".
    virtual void GraphRequest(const std::string& query, const std::string& method,
                              std::function<void(const FacebookGraphResult&)> done) = 0;
    virtual void LogOut() = 0;

    // The public profile-picture address of a user under the graph base address; the id is
    // percent-encoded so it cannot change the address's path or query.
    static std::string ProfilePictureUrl(const std::string& graphBaseUrl, const std::string& userId);
};

}  // namespace zentari
