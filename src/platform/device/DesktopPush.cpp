/*
 * Receives push messages over a Socket.IO channel and shows them at a limited rate per sender.
 * Topics and the token listener may be set before the channel exists, because the topics are kept
 * and sent on each connect. An incoming message goes through OnPush to Offer, which shows it at
 * once, parks it in senders_ for ShowWaiting, or drops it when there is no room. Both showing
 * paths end in ShowMessage.
 */
#include "platform/device/DesktopPush.h"

#include <nlohmann/json.hpp>

#include "platform/Config.h"
#include "platform/Log.h"
#include "platform/SocketIo.h"
#include "platform/Toast.h"
#include "platform/device/DesktopNotifications.h"

namespace zentari {

namespace {
constexpr const char* kTag = "push";
// Limit in bytes for each text taken from a message. With MAX_SENDERS it bounds senders_: 64
// senders with a key, title and body of 500 bytes each hold 96,000 bytes of text.
constexpr size_t kMaxText = 500;

// A member of a channel message as text; "" when absent or not text.
std::string Member(const nlohmann::json& message, const char* key) {
    if (!message.is_object()) return "";
    auto it = message.find(key);
    if (it == message.end() || !it->is_string()) return "";
    std::string text = it->get<std::string>();
    if (text.size() > kMaxText) text.resize(kMaxText);
    return text;
}
}  // namespace

DesktopPush::DesktopPush(std::string url) : url_(std::move(url)) {}

DesktopPush::~DesktopPush() {
    // The delayed calls made in Offer and the client's handlers capture this, so the loop and the
    // channel are let go before the members.
    ReleaseFromLoop();
    if (client_) client_->Close();
}

std::unique_ptr<DesktopPush> DesktopPush::CreateDefault() {
    return std::make_unique<DesktopPush>(Config::Get("pushUrl", Config::Get("baseUrl", "")));
}

void DesktopPush::SetAutoInitEnabled(bool enabled) {
    // An existing client_ means the channel was already set up, so enabling again does not open a
    // second one.
    if (enabled && !client_) Connect();
}

void DesktopPush::SubscribeToTopic(const std::string& topic) {
    // The set drops duplicates. While the channel is down the topic just waits here for the next
    // connect.
    topics_.insert(topic);
    if (connected_) SendSubscriptions();
}

void DesktopPush::SetTokenListener(std::function<void(const std::string&)> listener) {
    tokenListener_ = std::move(listener);
}

void DesktopPush::Connect() {
    if (url_.empty()) {
        LogInfo(kTag, "no push address: push messages are off");
        return;
    }
    notifications_ = std::make_unique<DesktopNotifications>();
    client_ = std::make_unique<SocketIoClient>();
    // The handlers are set before the client connects, so no early event is missed. Sending the
    // whole set on each connect also covers topics added while the channel was down.
    client_->OnConnect([this] {
        connected_ = true;
        SendSubscriptions();
    });
    client_->OnDisconnect([this](const std::string&) { connected_ = false; });
    client_->OnConnectError([](const std::string& text) { LogDebug(kTag, "channel not reached: ", text); });
    client_->On("registered", [this](const std::string& json) { OnRegistered(json); });
    client_->On("push", [this](const std::string& json) { OnPush(json); });
    SocketIoOptions options;
    options.path = PATH;
    options.caBundle = Config::Get("caBundle", "");
    // A missing channel is retried slowly; it is no reason to load the network.
    options.reconnectionDelay = 5;
    options.reconnectionDelayMax = 60;
    client_->Connect(url_, options);
}

void DesktopPush::SendSubscriptions() {
    if (!client_) return;
    // The topic "news" goes out as {"topic":"news"}.
    for (const std::string& topic : topics_) client_->Emit("subscribe", nlohmann::json({{"topic", topic}}).dump());
}

void DesktopPush::OnRegistered(const std::string& jsonText) {
    // The false turns exceptions off: broken JSON becomes a discarded value, for which Member
    // returns "", so the message is ignored.
    const nlohmann::json message = nlohmann::json::parse(jsonText, nullptr, false);
    const std::string token = Member(message, "token");
    if (token.empty()) return;
    if (tokenListener_) tokenListener_(token);
}

void DesktopPush::OnPush(const std::string& jsonText) {
    const nlohmann::json message = nlohmann::json::parse(jsonText, nullptr, false);
    const std::string title = Member(message, "title");
    const std::string body = Member(message, "body");
    if (title.empty() && body.empty()) return;
    const std::string topic = Member(message, "topic");
    // Messages with neither topic nor title share the sender "" and so one interval.
    Offer(topic.empty() ? title : topic, title, body);
}

void DesktopPush::Offer(const std::string& sender, const std::string& title, const std::string& body) {
    FrameLoop* loop = FrameLoop::instance;
    // Without a frame loop there is neither a clock nor a delayed call, so the message shows
    // without a limit.
    if (!loop) return ShowMessage(title, body);
    const double now = loop->Time();
    auto it = senders_.find(sender);
    if (it == senders_.end()) {
        if (senders_.size() >= MAX_SENDERS) {
            // Room for a new sender: the one quiet longest, with nothing waiting, goes.
            auto quiet = senders_.end();
            // Senders with a waiting message are passed over, since erasing one would lose its
            // message. A sender that was erased counts as new when it writes again.
            for (auto s = senders_.begin(); s != senders_.end(); ++s)
                if (!s->second.waiting && (quiet == senders_.end() || s->second.lastShown < quiet->second.lastShown)) quiet = s;
            if (quiet == senders_.end()) {
                LogDebug(kTag, "message dropped: too many senders at once");
                return;
            }
            senders_.erase(quiet);
        }
        senders_[sender].lastShown = now;
        return ShowMessage(title, body);
    }
    Sender& from = it->second;
    // While a message waits, a newer one must replace it even if the interval has just ended;
    // otherwise the older one would show after it.
    if (!from.waiting && now - from.lastShown >= SENDER_INTERVAL) {
        from.lastShown = now;
        return ShowMessage(title, body);
    }
    // Too soon: this one replaces any that waits, and shows when the interval is over.
    from.title = title;
    from.body = body;
    // Counts only replaced messages: three held back in one interval give 2.
    if (from.waiting) ++from.heldBack;
    if (!from.waiting) {
        from.waiting = true;
        // Only the first held message sets the timer. Shown at 100, a message at 104 waits 100 +
        // 10 - 104 = 6 seconds; one at 107 replaces its text, and that text shows at 110.
        from.due = Invoke([this, sender] { ShowWaiting(sender); }, from.lastShown + SENDER_INTERVAL - now);
    }
}

void DesktopPush::ShowWaiting(const std::string& sender) {
    auto it = senders_.find(sender);
    if (it == senders_.end() || !it->second.waiting) return;
    Sender& from = it->second;
    if (from.heldBack > 0) LogInfo(kTag, from.heldBack, " messages of one sender replaced by its newest");
    from.waiting = false;
    from.heldBack = 0;
    // The interval restarts from the moment of showing, not from the planned time.
    from.lastShown = FrameLoop::instance ? FrameLoop::instance->Time() : from.lastShown;
    const std::string title = std::move(from.title);
    const std::string body = std::move(from.body);
    ShowMessage(title, body);
}

void DesktopPush::ShowMessage(const std::string& title, const std::string& body) {
    if (notifications_ && notifications_->Available() && notifications_->Notify(title, body)) return;
    if (Toasts::instance) {
        // Title "A" and body "B" give "A: B"; if one is empty, the other stands alone without the
        // colon.
        Toasts::instance->Show(title.empty() ? body : body.empty() ? title : title + ": " + body, ToastLength::Long);
    } else {
        LogInfo(kTag, title, ": ", body);
    }
}

}  // namespace zentari
