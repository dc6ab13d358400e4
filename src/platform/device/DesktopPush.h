#pragma once
// The desktop's push messages: a Socket.IO channel of the game's servers (setting "pushUrl",
// default the game API's address; Engine.IO path "/push/socket.io/"). The channel hands out the
// registration token ("registered") and delivers messages of the subscribed topics ("push" with a
// title and a body), which show as desktop notifications where a notification service runs and
// as toasts otherwise.
#include <memory>
#include <set>
#include <string>

#include "platform/Push.h"

namespace zentari {

class SocketIoClient;
class DesktopNotifications;

class DesktopPush : public PushService {
public:
    static constexpr const char* PATH = "/push/socket.io/";

    explicit DesktopPush(std::string url);
    ~DesktopPush() override;

    // Connects on enabling; the channel is left alone until then.
    void SetAutoInitEnabled(bool enabled) override;
    void SubscribeToTopic(const std::string& topic) override;
    void SetTokenListener(std::function<void(const std::string& token)> listener) override;

    // Shows one received message (a desktop notification, else a toast).
    void ShowMessage(const std::string& title, const std::string& body);
    // The channel's events, as they arrive (JSON text of argument 0).
    void OnRegistered(const std::string& jsonText);
    void OnPush(const std::string& jsonText);

    static std::unique_ptr<DesktopPush> CreateDefault();

private:
    void Connect();
    void SendSubscriptions();

    std::string url_;
    std::unique_ptr<SocketIoClient> client_;
    std::unique_ptr<DesktopNotifications> notifications_;
    std::set<std::string> topics_;
    std::function<void(const std::string&)> tokenListener_;
    bool connected_ = false;
};

}  // namespace zentari
