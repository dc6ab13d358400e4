#pragma once
// The desktop's push messages: a Socket.IO channel of the game's servers (setting "pushUrl",
// default the game API's address; Engine.IO path "/push/socket.io/"). The channel hands out the
// registration token ("registered") and delivers messages of the subscribed topics ("push" with a
// title and a body), which show as desktop notifications where a notification service runs and
// as toasts otherwise. A sender (the message's "topic", else its title) shows at most one message
// every SENDER_INTERVAL seconds: what it sends in between replaces what waits, and the newest
// shows when the interval is over, so a flood neither grows memory nor buries the next real one.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/FrameLoop.h"
#include "platform/Push.h"

namespace zentari {

class SocketIoClient;
class DesktopNotifications;

class DesktopPush : public PushService, public LoopOwner {
public:
    static constexpr const char* PATH = "/push/socket.io/";
    static constexpr double SENDER_INTERVAL = 10.0;
    static constexpr size_t MAX_SENDERS = 64;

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
    struct Sender {
        double lastShown = 0;
        bool waiting = false;
        std::string title, body;
        size_t heldBack = 0;
        InvokeHandle due;
    };
    void Connect();
    void SendSubscriptions();
    void Offer(const std::string& sender, const std::string& title, const std::string& body);
    void ShowWaiting(const std::string& sender);

    std::map<std::string, Sender> senders_;
    std::string url_;
    std::unique_ptr<SocketIoClient> client_;
    std::unique_ptr<DesktopNotifications> notifications_;
    std::set<std::string> topics_;
    std::function<void(const std::string&)> tokenListener_;
    bool connected_ = false;
};

}  // namespace zentari
