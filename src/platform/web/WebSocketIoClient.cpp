// The Socket.IO client in the browser: the same Engine.IO 4 / Socket.IO 5 exchange as the desktop
// client, through the project's codec, over the browser's WebSocket. The page has one thread, so
// the browser's callbacks run where the game does; deliveries still go through MainThreadQueue
// so handlers run on a frame as on the desktop, and never after Close or the client's end.
#include <emscripten/eventloop.h>
#include <emscripten/websocket.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <unordered_map>

#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/SocketIo.h"
#include "platform/net/socketio/SocketIoBackoff.h"
#include "platform/net/socketio/SocketIoCodec.h"
#include "platform/net/socketio/SocketIoUrl.h"

namespace zentari {
namespace {
// Keeps one Socket.IO link over a browser WebSocket and passes its events to the game's handlers.
// Attempt opens the socket; frames go from OnMessage through HandleFrame (Engine.IO) to
// HandleMessage (Socket.IO), and a broken link ends in Fail or Lost, which may schedule another
// Attempt. The link's state changes at once, while what the game sees changes later, when a posted
// Deliver call runs. Posted calls carry the token alive, which Stop clears so that those of an
// ended link are skipped. Emits wait in early before Connect and in pending until the server
// accepts the namespace.
constexpr const char* TAG = "socketio";
// A socket is held in Connecting and Open alone. Connecting lasts through the WebSocket's opening
// and both handshakes, Open starts when the server accepts the namespace, Waiting means that the
// reconnect timer runs, and Closed drops emits until the next Connect.
enum class LinkState { Idle, Connecting, Open, Waiting, Closed };
}  // namespace

bool SocketIoClient::WaitForNetworkThreads(double /*seconds*/) { return true; }  // the page has none

struct SocketIoClient::Impl {
    using Token = std::shared_ptr<bool>;

    std::unordered_map<std::string, EventHandler> handlers;
    std::unordered_map<std::string, EventHandler> argumentHandlers;
    ConnectListener onConnect;
    DisconnectListener onDisconnect;
    ErrorListener onConnectError;
    ReconnectAttemptListener onReconnectAttempt;
    ConnectListener onReconnectFailed;
    std::function<void(const std::string&, const std::string&)> emitTap;

    // Frame-side state (what the game sees).
    Token alive = std::make_shared<bool>(true);
    // Follows the delivered events, not the socket: it can still be true for a moment after the
    // link has dropped.
    bool connected = false;
    bool closed = false;
    bool started = false;
    std::deque<std::string> early;  // emits made before Connect

    // The link (what the browser's socket is doing).
    SocketIoOptions options;
    SocketIoUrl url;
    LinkState state = LinkState::Idle;
    EMSCRIPTEN_WEBSOCKET_T socket = 0;
    std::deque<std::string> pending;  // emits waiting for the namespace to accept us
    size_t messageLimit = 0;
    int pingInterval = 25000, pingTimeout = 20000;
    // Retries scheduled since the namespace was last accepted; it sets the next delay and is
    // checked against reconnectionAttempts.
    int failures = 0;
    // Browser timer ids, 0 when not running. Each timer holds a raw pointer to this Impl, so all
    // three must be cleared before it is destroyed.
    long connectTimer = 0, watchdog = 0, reconnectTimer = 0;
    bool handshakeSeen = false;
    std::mt19937 random{std::random_device{}()};

    ~Impl() {
        ClearTimer(reconnectTimer);
        Teardown();
    }

    // Queues fn for a later frame and drops it if the token has been cleared by then. The token is
    // tested before impl is touched, since impl may already be destroyed.
    template <class F> static void Post(const Token& token, Impl* impl, F fn) {
        MainThreadQueue::Post([token, impl, fn = std::move(fn)]() mutable {
            if (*token) fn(*impl, token);
        });
    }
    static void DeliverConnect(Impl& impl, const Token&) {
        // The flag is set first, so IsConnected is right inside the listener, and the listener is
        // called through a copy, because it may replace itself while it runs.
        impl.connected = true;
        auto listener = impl.onConnect;
        if (listener) listener();
    }
    static void DeliverDisconnect(Impl& impl, const Token&, const std::string& reason) {
        impl.connected = false;
        auto listener = impl.onDisconnect;
        if (listener) listener(reason);
    }
    static void DeliverConnectError(Impl& impl, const Token&, const std::string& text) {
        auto listener = impl.onConnectError;
        if (listener) listener(text);
    }
    // Gives the first argument to the On handler and the whole argument text to the OnArguments
    // handler. For the text [7,"x"] with firstBegin 1 and firstLength 1, they get 7 and [7,"x"].
    // Both handlers are copied beforehand, since either may call On or Off.
    static void DeliverEvent(Impl& impl, const Token& token, const std::string& name, std::string all,
                             size_t firstBegin, size_t firstLength) {
        EventHandler one;
        EventHandler list;
        if (auto it = impl.handlers.find(name); it != impl.handlers.end()) one = it->second;
        if (auto it = impl.argumentHandlers.find(name); it != impl.argumentHandlers.end()) list = it->second;
        firstBegin = std::min(firstBegin, all.size());
        firstLength = std::min(firstLength, all.size() - firstBegin);
        if (one && list) {
            one(all.substr(firstBegin, firstLength));
        } else if (one) {
            all.resize(firstBegin + firstLength);
            all.erase(0, firstBegin);
            one(std::move(all));
            return;
        }
        // The first handler may have closed or destroyed the client, so the token is tested again
        // before the second one runs.
        if (list && *token) list(std::move(all));
    }

    // --- the link ---------------------------------------------------------------------------

    void ClearTimer(long& timer) {
        if (timer) emscripten_clear_timeout(timer);
        timer = 0;
    }

    // Releases the socket and the two timers tied to it; calling it again does nothing. The
    // reconnect timer is left to the caller.
    void Teardown() {
        ClearTimer(connectTimer);
        ClearTimer(watchdog);
        if (socket > 0) {
            // Callbacks are removed before the close, so that our own close does not come back
            // through OnClose as a lost link.
            emscripten_websocket_set_onopen_callback(socket, nullptr, nullptr);
            emscripten_websocket_set_onmessage_callback(socket, nullptr, nullptr);
            emscripten_websocket_set_onerror_callback(socket, nullptr, nullptr);
            emscripten_websocket_set_onclose_callback(socket, nullptr, nullptr);
            emscripten_websocket_close(socket, 1000, "");
            emscripten_websocket_delete(socket);
        }
        socket = 0;
    }

    // Starts one connection. No open callback is set, because the server speaks first, with the
    // Engine.IO open packet.
    void Attempt() {
        state = LinkState::Connecting;
        handshakeSeen = false;
        const std::string address = std::string(url.tls ? "wss://" : "ws://") + url.HostHeader() +
                                    url.Target(options.path, options.query);
        EmscriptenWebSocketCreateAttributes attributes;
        emscripten_websocket_init_create_attributes(&attributes);
        attributes.url = address.c_str();
        attributes.createOnMainThread = EM_TRUE;
        socket = emscripten_websocket_new(&attributes);
        if (socket <= 0) {
            socket = 0;
            Fail("could not connect: the browser refused the address");
            return;
        }
        emscripten_websocket_set_onmessage_callback(socket, this, &Impl::OnMessage);
        emscripten_websocket_set_onerror_callback(socket, this, &Impl::OnError);
        emscripten_websocket_set_onclose_callback(socket, this, &Impl::OnClose);
        // Covers the time from here until the namespace is accepted, not just the socket's
        // opening; Teardown or the Connect packet stops it.
        connectTimer = emscripten_set_timeout(
            [](void* self) {
                auto* impl = static_cast<Impl*>(self);
                impl->connectTimer = 0;
                if (impl->state == LinkState::Connecting) impl->Fail("timeout");
            },
            options.connectTimeout * 1000.0, this);
    }

    static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* event, void* self) {
        auto* impl = static_cast<Impl*>(self);
        if (!event->isText) return EM_TRUE;  // binary frames are not part of this protocol's use
        size_t length = event->numBytes;
        if (length > 0 && event->data[length - 1] == 0) --length;  // the browser's text comes terminated
        impl->HandleFrame(std::string(reinterpret_cast<const char*>(event->data), length));
        return EM_TRUE;
    }
    static EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void*) {
        return EM_TRUE;  // a close follows, which says what ended
    }
    // The state tells an open link, which is Lost, from an attempt, which Fails with a text that
    // depends on whether the server's open packet had come.
    static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent*, void* self) {
        auto* impl = static_cast<Impl*>(self);
        if (impl->state == LinkState::Open) impl->Lost("transport close");
        else if (impl->state == LinkState::Connecting)
            impl->Fail(impl->handshakeSeen ? "transport close" : "could not connect");
        return EM_TRUE;
    }

    void Send(const std::string& frame) {
        if (socket > 0) emscripten_websocket_send_utf8_text(socket, frame.c_str());
    }

    // Restarted by the open packet and by each ping, not by other messages. With the starting
    // values, a silent server is given up after 25000 + 20000 = 45000 ms.
    void ArmWatchdog() {
        ClearTimer(watchdog);
        watchdog = emscripten_set_timeout(
            [](void* self) {
                auto* impl = static_cast<Impl*>(self);
                impl->watchdog = 0;
                LogWarning(TAG, "server silent beyond its ping interval");
                if (impl->state == LinkState::Open) impl->Lost("ping timeout");
                else if (impl->state == LinkState::Connecting) impl->Fail("ping timeout");
            },
            double(pingInterval) + pingTimeout, this);
    }

    void HandleFrame(std::string frame) {
        if (messageLimit && frame.size() > messageLimit) {
            LogWarning(TAG, "message of ", frame.size(), " bytes over the limit");
            if (state == LinkState::Open) Lost("transport error");
            else Fail("transport error");
            return;
        }
        EnginePacket packet;
        if (auto error = SocketIoCodec::DecodeEngine(frame, packet)) {
            LogWarning(TAG, "malformed frame: ", *error);
            if (state == LinkState::Open) Lost("parse error");
            else Fail("parse error");
            return;
        }
        switch (packet.type) {
            case EnginePacketType::Open: {
                EngineOpen open;
                if (auto error = SocketIoCodec::DecodeOpen(packet.data, open)) {
                    Fail("parse error");
                    return;
                }
                handshakeSeen = true;
                pingInterval = open.pingInterval;
                pingTimeout = open.pingTimeout;
                // The smaller limit wins: 1000000 of ours against the server's 100000 gives
                // 100000; a server that names none leaves ours.
                messageLimit = options.maxPayload;
                if (open.maxPayload) messageLimit = std::min(messageLimit, open.maxPayload);
                ArmWatchdog();
                // The transport is up, but the state stays Connecting until the server answers
                // this with its own Connect packet.
                Send(SocketIoCodec::EncodeConnect());
                break;
            }
            case EnginePacketType::Ping:
                ArmWatchdog();
                Send(SocketIoCodec::EncodePong());
                break;
            case EnginePacketType::Close:
                if (state == LinkState::Open) Lost("transport close");
                else Fail("transport close");
                break;
            case EnginePacketType::Message:
                HandleMessage(std::move(frame));
                break;
            default: break;
        }
    }

    void HandleMessage(std::string frame) {
        SocketPacket packet;
        // The 1 skips the Engine.IO type digit: in 42["chat",7] the 4 has been handled and
        // decoding starts at the 2. A malformed message is dropped and the link stays up.
        if (auto error = SocketIoCodec::TakeSocket(std::move(frame), 1, packet)) {
            LogWarning(TAG, "malformed message dropped: ", *error);
            return;
        }
        if (packet.nsp != "/") return;
        switch (packet.type) {
            case SocketPacketType::Connect:
                if (state != LinkState::Connecting) break;
                state = LinkState::Open;
                ClearTimer(connectTimer);
                // Acceptance, not the socket's opening, resets the count, so a server that opens
                // the socket but never accepts still uses up attempts.
                failures = 0;
                Post(alive, this, [](Impl& i, const Token& t) { DeliverConnect(i, t); });
                // Queued emits leave in their order and ahead of those made in the connect
                // listener, which runs on a later frame.
                while (!pending.empty() && state == LinkState::Open) {
                    Send(pending.front());
                    pending.pop_front();
                }
                break;
            case SocketPacketType::ConnectError:
                if (state == LinkState::Connecting) Fail(packet.text, false);
                break;
            case SocketPacketType::Disconnect:
                if (state == LinkState::Open) Lost("io server disconnect", false);
                else Fail("io server disconnect", false);
                break;
            case SocketPacketType::Event:
                if (state == LinkState::Open) {
                    // The first argument travels as offsets instead of a pointer, so it stays
                    // valid when the text is moved.
                    Post(alive, this,
                         [name = std::move(packet.eventName), all = std::move(packet.argumentsJson),
                          begin = packet.firstBegin, length = packet.firstLength](Impl& i, const Token& t) mutable {
                             DeliverEvent(i, t, name, std::move(all), begin, length);
                         });
                }
                break;
            case SocketPacketType::BinaryEvent:
                LogWarning(TAG, "binary event dropped: ", packet.eventName);
                break;
            default: break;
        }
    }

    void Fail(const std::string& text, bool retry = true) {
        Teardown();
        LogInfo(TAG, "connect error: ", text);
        Post(alive, this, [text](Impl& i, const Token& t) { DeliverConnectError(i, t, text); });
        if (retry) ScheduleReconnect();
        else state = LinkState::Closed;
    }

    // Ends a link that was open. pending is kept, so emits made while the client waits go out
    // after the next Connect packet.
    void Lost(const std::string& reason, bool retry = true) {
        Teardown();
        LogInfo(TAG, "disconnected: ", reason);
        Post(alive, this, [reason](Impl& i, const Token& t) { DeliverDisconnect(i, t, reason); });
        if (retry) ScheduleReconnect();
        else state = LinkState::Closed;
    }

    void ScheduleReconnect() {
        if (!options.reconnection) {
            state = LinkState::Closed;
            return;
        }
        // A negative limit means no limit. With 3, the first attempt and three retries may fail:
        // at the fourth failure in a row failures is 3, and the client gives up.
        if (options.reconnectionAttempts >= 0 && failures >= options.reconnectionAttempts) {
            state = LinkState::Closed;
            Post(alive, this, [](Impl& i, const Token&) {
                auto listener = i.onReconnectFailed;
                if (listener) listener();
            });
            return;
        }
        state = LinkState::Waiting;
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const float delay = SocketIoBackoff::Delay(failures, options, unit(random));
        ++failures;
        ClearTimer(reconnectTimer);
        reconnectTimer = emscripten_set_timeout(
            [](void* self) {
                auto* impl = static_cast<Impl*>(self);
                impl->reconnectTimer = 0;
                if (impl->state != LinkState::Waiting) return;
                const int attempt = impl->failures;
                // Posted before Attempt, so that the listener hears of the attempt before its
                // result; the first retry reports 1.
                Post(impl->alive, impl, [attempt](Impl& i, const Token&) {
                    auto listener = i.onReconnectAttempt;
                    if (listener) listener(attempt);
                });
                impl->Attempt();
            },
            double(delay) * 1000.0, this);
    }

    void EmitFrame(std::string frame) {
        if (state == LinkState::Closed) return;  // ended for good: dropped
        if (state == LinkState::Open) {
            Send(frame);
            return;
        }
        // The newest emits are kept: above the limit the oldest is dropped, and a limit of 0 still
        // keeps one.
        pending.push_back(std::move(frame));
        while (pending.size() > std::max<size_t>(1, options.maxQueuedEmits)) pending.pop_front();
    }

    // Ends the link from our side: a "41" goes out first when the namespace was open.
    void Stop() {
        *alive = false;
        // Calls posted so far hold the old token, now false, and will be skipped; a fresh one lets
        // a later Connect deliver again.
        alive = std::make_shared<bool>(true);
        connected = false;
        ClearTimer(reconnectTimer);
        // Must come before Teardown, which gives up the socket.
        if (state == LinkState::Open) Send(SocketIoCodec::EncodeDisconnect());
        Teardown();
        pending.clear();
        state = LinkState::Closed;
    }
};

SocketIoClient::SocketIoClient() : impl(std::make_unique<Impl>()) {}

SocketIoClient::~SocketIoClient() {
    // Close does nothing on a client already closed, so the token is also cleared below: calls
    // injected after Close still point to this Impl.
    Close();
    *impl->alive = false;
}

void SocketIoClient::Connect(const std::string& url, const SocketIoOptions& options) {
    // A second Connect replaces the running link; emits still pending for the old one are dropped
    // with it.
    if (impl->started && !impl->closed) impl->Stop();
    impl->closed = false;
    impl->started = true;
    impl->options = options;
    if (auto error = SocketIoUrl::Parse(url, impl->url)) {
        LogError(TAG, "bad server address: ", *error);
        impl->early.clear();
        impl->state = LinkState::Closed;
        Impl::Post(impl->alive, impl.get(), [text = "bad server address: " + *error](Impl& i, const Impl::Token& t) {
            Impl::DeliverConnectError(i, t, text);
        });
        return;
    }
    impl->pending.clear();
    impl->pending.swap(impl->early);
    impl->failures = 0;
    impl->Attempt();
}

void SocketIoClient::Close() {
    if (impl->closed) return;
    impl->closed = true;
    impl->early.clear();
    impl->Stop();
}

bool SocketIoClient::IsConnected() const { return impl->connected; }

// One handler per event: a second On replaces the first. Handlers stay through Close and a new
// Connect.
void SocketIoClient::On(const std::string& event, EventHandler handler) { impl->handlers[event] = std::move(handler); }

void SocketIoClient::OnArguments(const std::string& event, EventHandler handler) {
    impl->argumentHandlers[event] = std::move(handler);
}

void SocketIoClient::Off(const std::string& event) {
    impl->handlers.erase(event);
    impl->argumentHandlers.erase(event);
}

// True means accepted, not sent: the frame may wait in a queue, or be dropped once the link has
// ended for good. False means a closed client or an argument that is not JSON.
bool SocketIoClient::Emit(const std::string& event, const std::string& jsonText) {
    if (impl->closed) return false;
    auto frame = SocketIoCodec::EncodeEvent(event, jsonText);
    if (!frame) {
        LogWarning(TAG, "emit of \"", event, "\" refused: argument is not JSON");
        return false;
    }
    if (impl->emitTap) {
        auto tap = impl->emitTap;
        tap(event, jsonText);
    }
    if (!impl->started) {
        // Connect has not run yet, so the limit applied here comes from the default options.
        impl->early.push_back(std::move(*frame));
        while (impl->early.size() > std::max<size_t>(1, impl->options.maxQueuedEmits)) impl->early.pop_front();
        return true;
    }
    impl->EmitFrame(std::move(*frame));
    return true;
}

void SocketIoClient::OnConnect(ConnectListener listener) { impl->onConnect = std::move(listener); }
void SocketIoClient::OnDisconnect(DisconnectListener listener) { impl->onDisconnect = std::move(listener); }
void SocketIoClient::OnConnectError(ErrorListener listener) { impl->onConnectError = std::move(listener); }
void SocketIoClient::OnReconnectAttempt(ReconnectAttemptListener listener) {
    impl->onReconnectAttempt = std::move(listener);
}
void SocketIoClient::OnReconnectFailed(ConnectListener listener) { impl->onReconnectFailed = std::move(listener); }

// Takes the same delivery path as a real connect without touching the link: IsConnected turns
// true, while emits still go by the link's own state.
void SocketIoClient::InjectConnect() {
    Impl::Post(impl->alive, impl.get(), [](Impl& i, const Impl::Token& t) { Impl::DeliverConnect(i, t); });
}

void SocketIoClient::InjectDisconnect(const std::string& reason) {
    Impl::Post(impl->alive, impl.get(),
               [reason](Impl& i, const Impl::Token& t) { Impl::DeliverDisconnect(i, t, reason); });
}

void SocketIoClient::InjectEvent(const std::string& event, const std::string& argumentListJson) {
    using Json = nlohmann::ordered_json;
    // Builds the argument list: empty or invalid JSON gives none, and a single value is wrapped,
    // so 7 becomes [7].
    Json list = Json::array();
    if (!argumentListJson.empty() && SocketIoCodec::IsJson(argumentListJson)) {
        list = Json::parse(argumentListJson, nullptr, false);
        if (!list.is_array()) list = Json::array({list});
    }
    // The event is encoded and decoded as if it came from the server, such as 2["chat",7], so that
    // the text and the first argument's offsets come from the codec as for a real event.
    list.insert(list.begin(), event);
    SocketPacket packet;
    const std::string body = "2" + list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (SocketIoCodec::DecodeSocket(body, packet)) return;
    Impl::Post(impl->alive, impl.get(),
               [event, all = std::move(packet.argumentsJson), begin = packet.firstBegin,
                length = packet.firstLength](Impl& i, const Impl::Token& t) mutable {
                   Impl::DeliverEvent(i, t, event, std::move(all), begin, length);
               });
}

void SocketIoClient::SetEmitTap(std::function<void(const std::string& event, const std::string& jsonText)> tap) {
    impl->emitTap = std::move(tap);
}

}  // namespace zentari
