#pragma once
// Socket.IO client (Engine.IO 4 over WebSocket, Socket.IO 5, default namespace "/").
//
// Threads: each connected client runs one network thread of its own. Every listener and event
// handler runs on the frame thread, handed over through MainThreadQueue, so nothing here needs a
// lock on the caller's side. Once Close() has been called or the client destroyed, no handler of
// that client runs again, even one whose event was already on its way.
//
// Events: the server's events are read as "name" plus an argument list. On() handlers receive
// argument 0 as JSON text ("" when the event came without arguments); OnArguments() handlers
// receive the whole argument list as a JSON array text ("[]" when empty). The texts are checked
// to be JSON and passed on as they came (escapes and spacing unchanged), not parsed into a tree
// here: the handler's reader parses each message once. Ack ids are read and ignored; binary
// events are not supported (dropped).
//
// Emits while not connected: queued (up to SocketIoOptions::maxQueuedEmits, oldest dropped
// first) and sent in order as soon as the namespace connection is accepted, including after an
// automatic reconnection. Emits after Close() are refused (Emit returns false); emits after the
// connection has ended for good (the server's disconnect, reconnection off or given up) are
// dropped. Frames already handed to a connection that is then lost are not sent again.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zentari {

struct SocketIoOptions {
    // Engine.IO path on the server.
    std::string path = "/socket.io/";
    // Extra query parameters sent with the handshake (EIO and transport are added by the client).
    std::vector<std::pair<std::string, std::string>> query;
    // From the start of an attempt to the namespace's answer; a slower server is a connect error
    // "timeout". Seconds.
    float connectTimeout = 20;
    // Automatic reconnection after a lost connection or a failed attempt (not after the server's
    // or our own disconnect).
    bool reconnection = true;
    // Attempts before giving up; negative = no limit.
    int reconnectionAttempts = -1;
    // Delay before attempt n (0-based): min(delayMax, delay * 2^n), spread by +-factor.
    float reconnectionDelay = 1;
    float reconnectionDelayMax = 5;
    float randomizationFactor = 0.5f;
    // PEM file of trusted roots for wss; empty = the system's default store.
    std::string caBundle;
    // Largest message accepted, whatever the server announces in its handshake (a lower limit
    // of its own applies too); a larger one closes the connection ("transport error"). Match
    // messages are a few KB (a four-player "playerObject" is under 2 KB), so 64 KiB leaves wide
    // room while a hostile server cannot make one message cost more than a few times that.
    size_t maxPayload = 64 * 1024;
    // Emits held while not connected.
    size_t maxQueuedEmits = 256;
};

class SocketIoClient {
public:
    // The text is handed over (a large message is not copied on its way to the handler).
    using EventHandler = std::function<void(std::string jsonText)>;
    using ConnectListener = std::function<void()>;
    using DisconnectListener = std::function<void(const std::string& reason)>;
    using ErrorListener = std::function<void(const std::string& text)>;
    using ReconnectAttemptListener = std::function<void(int attempt)>;  // 1, 2, 3, ...

    SocketIoClient();
    ~SocketIoClient();  // closes the connection; its network thread ends by itself shortly after

    // Waits (at most `seconds`) until the network threads of closed clients have ended; true when
    // none is left. For process shutdown, so no connection outlives the program's own objects.
    static bool WaitForNetworkThreads(double seconds);
    SocketIoClient(const SocketIoClient&) = delete;
    SocketIoClient& operator=(const SocketIoClient&) = delete;

    // Opens the connection to url ("http://host:port", "https://host", also ws:// and wss://);
    // returns at once. A malformed url is reported through the connect-error listener. Calling
    // it again first closes the current connection.
    void Connect(const std::string& url, const SocketIoOptions& options = {});
    // Ends the connection from our side ("io client disconnect"), stops reconnecting and silences
    // every handler. Emits are refused until the next Connect. Safe to call more than once.
    void Close();
    // True between the connect listener and the disconnect listener (as seen on the frame thread).
    bool IsConnected() const;

    // Handlers, one per event name (a second On for the same name replaces the first).
    void On(const std::string& event, EventHandler handler);
    void OnArguments(const std::string& event, EventHandler handler);
    void Off(const std::string& event);

    // Sends "42[event,arg]" where jsonText is the argument's JSON text; "" sends the event
    // without arguments. Returns false when the client is closed or jsonText is not JSON.
    bool Emit(const std::string& event, const std::string& jsonText);

    void OnConnect(ConnectListener listener);
    // Reasons: "io server disconnect", "io client disconnect", "ping timeout", "transport close",
    // "transport error", "parse error".
    void OnDisconnect(DisconnectListener listener);
    // A failed attempt: refused, timed out, TLS failure, rejected by the server (its message).
    void OnConnectError(ErrorListener listener);
    void OnReconnectAttempt(ReconnectAttemptListener listener);
    // Reconnection gave up after reconnectionAttempts.
    void OnReconnectFailed(ConnectListener listener);

    // Test hooks: deliver as if the server had done so (through MainThreadQueue, like real
    // deliveries), and watch every Emit as it is called.
    void InjectConnect();
    void InjectDisconnect(const std::string& reason);
    void InjectEvent(const std::string& event, const std::string& argumentListJson);
    void SetEmitTap(std::function<void(const std::string& event, const std::string& jsonText)> tap);

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

}  // namespace zentari
