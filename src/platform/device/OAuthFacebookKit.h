#pragma once
// The desktop's social sign-in: an OAuth 2 authorisation-code flow with PKCE in the in-app web
// view, against a provider named by the settings ("facebookOAuthUrl", default the game API's
// address + "/oauth"; "facebookAppId"). The provider's sign-in page opens in the web view; when
// the view finishes loading the redirect address (<provider>/done) with the code and the state we
// sent, the code is exchanged for an access token, and graph queries go to the graph address
// ("facebookGraphUrl") with it. The token lives in memory only; a restart signs out of the
// network (the game's own account keeps its social id).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/AnyThreadLife.h"
#include "platform/Facebook.h"
#include "platform/Http.h"

namespace zentari {

class OAuthFacebookKit : public FacebookKit {
public:
    struct Settings {
        std::string providerUrl;  // ".../oauth": /authorize, /token and /done below it
        std::string appId;
        std::string graphUrl;
    };

    explicit OAuthFacebookKit(Settings settings);
    ~OAuthFacebookKit() override;

    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void(bool ok)> done, std::function<void(bool gameShown)> visibility = {}) override;
    void ActivateApp() override {}
    bool IsLoggedIn() const override { return !accessToken_.empty(); }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const FacebookLoginResult&)> done) override;
    void GraphRequest(const std::string& query, const std::string& method,
                      std::function<void(const FacebookGraphResult&)> done) override;
    void LogOut() override { accessToken_.clear(); }

    // The address the sign-in opens, for the state and challenge given.
    std::string AuthorizeUrl(const std::string& state, const std::string& challenge,
                             const std::vector<std::string>& permissions) const;
    std::string RedirectUrl() const { return settings_.providerUrl + "/done"; }
    // The graph address of a query ("me?,name" -> <graph>/me?fields=id,name).
    std::string GraphUrl(const std::string& query) const;
    // The PKCE challenge of a verifier: base64url(SHA-256(verifier)) without padding.
    static std::string Challenge(const std::string& verifier);

    static std::unique_ptr<OAuthFacebookKit> CreateDefault();

private:
    void OnPageFinished(const std::string& finished);
    void Finish(FacebookLoginResult result);
    void ExchangeCode(const std::string& code);

    Settings settings_;
    bool initialized_ = false;
    std::function<void(bool)> visibility_;
    std::string accessToken_;
    // The sign-in in progress.
    std::function<void(const FacebookLoginResult&)> pending_;
    std::string state_;
    std::string verifier_;
    AnyThreadLife life_;
};

}  // namespace zentari
