#pragma once
// The main menu's start-up work that runs behind the hub: the background login that re-validates
// the stored session (and refreshes the balances after a match), the progress fetch, and the
// network watch that sends the login again once the network is back. Lives on the main-menu
// scene root beside MainMenuController; one exists while the scene is live:
// MainMenuStartup::instance.
//
// Every request sent from here is answered in OnServerResponseFound; answers that arrive after
// the scene is gone are dropped.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "backend/RequestType.h"
#include "platform/Component.h"
#include "session/ProgressData.h"

namespace zentari {

class MainMenuStartup : public Component {
public:
    static MainMenuStartup* instance;  // set by the constructor, cleared by the destructor

    using Action = std::function<void()>;

    static constexpr std::string_view MSG_TAKE_OVER =
        "This account is already used on another device do you want to close other device session and continue "
        "with this device?";
    static constexpr std::string_view MSG_CONTACT_SUFFIX = " Please contact us to unblock your account";
    static constexpr std::string_view MSG_AUTH_FAILED_PREFIX = "Authorization failed ";
    static constexpr std::string_view MSG_AUTH_FAILED_SUFFIX = " please login again to continue.";
    static constexpr float CLOSE_APPLICATION_DELAY = 1.0f;

    MainMenuStartup();
    ~MainMenuStartup() override;

    // The manager's after-splash step (or at once on a return from a match): the background login
    // when a player is signed in.
    void AfterSplash();

    // Background login: sends Login from the stored account, shows FetchingData, fetches the
    // progress. With isUpdateCoin the answer only refreshes the account and then runs action.
    void FetchUserData(bool isUpdateCoin, Action action);
    // Sends GetplayerProgressData for the signed-in account.
    void FetchPlayerProgressData();
    // Completes the session's progress record (social id, picture name); reports it when asked.
    void UpdatePlayerProgressData(bool isReflectToServer = true);
    // The player's own picture: the chosen built-in avatar ("user_icon/<name>"), or for a Facebook
    // account the profile picture downloaded from the graph service. The hub redraws it.
    void DownloadUserProfilePicture();
    // Starts the network watch unless it runs: every NETWORK_CHECK_DELAY seconds, once the network
    // is there, the background login is sent again and the watch ends.
    void CheckNetworkConnection();

    void OnServerResponseFound(RequestType type, const std::string& answer, bool isShowErrorMessage,
                               const std::string& errorText);

    bool isUpdateCoinsOnly = false;
    Action loginSuccessCallBackMethod;
    bool isCheckingNetworkConnection = false;

private:
    void Send(RequestType type, const std::string& body);
    void OnLoginAnswer(const std::string& answer, const std::string& errorText);
    void OnLoginRefused(const std::string& reason);
    void OnDeviceAnswer(const std::string& answer, const std::string& errorText);
    void OnProgressAnswer(const std::string& answer, const std::string& errorText);
    void SendDeviceUpdate();
    void CloseApplication();

    InvokeHandle networkWatch_;
};

}  // namespace zentari
