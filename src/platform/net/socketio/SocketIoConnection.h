#pragma once
// The network-thread side of one SocketIoClient connection: attempts, handshake, heartbeat,
// packet traffic and reconnection. Every member runs on the io_context's one thread; the sink is
// called there too and must hand its work over to the frame thread itself.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SocketIo.h"
#include "platform/net/socketio/SocketIoUrl.h"

namespace zentari {

class SocketIoConnection : public std::enable_shared_from_this<SocketIoConnection> {
public:
    struct Sink {
        std::function<void()> connected;
        std::function<void(const std::string& reason)> disconnected;
        std::function<void(const std::string& text)> connectError;
        // The argument list's text is handed over (moved); argument 0 is at [firstBegin, +firstLength).
        std::function<void(std::string name, std::string arguments, size_t firstBegin, size_t firstLength)> event;
        std::function<void(int attempt)> reconnectAttempt;
        std::function<void()> reconnectFailed;
        // Frames sent: their storage may be taken for new frames. Optional.
        std::function<void(std::vector<std::string>& sent)> written;
    };

    SocketIoConnection(boost::asio::io_context& io, SocketIoUrl url, SocketIoOptions options, std::string caBundle,
                       Sink sink, std::deque<std::string> queuedFrames);
    ~SocketIoConnection();

    void Start();
    // A ready "42[...]" frame: sent now when connected, else held until the namespace connects.
    void Emit(std::string frame);
    // Ends everything from our side; the sink is silent from here on.
    void Close();

private:
    struct Transport;
    enum class State { Connecting, Open, Waiting, Closed };

    void Attempt();
    void OnResolved(const std::shared_ptr<Transport>& t, const boost::asio::ip::tcp::resolver::results_type& results);
    void OnTcpConnected(const std::shared_ptr<Transport>& t);
    void OnTransportReady(const std::shared_ptr<Transport>& t);
    void ReadNext(const std::shared_ptr<Transport>& t);
    void HandleFrame(const std::shared_ptr<Transport>& t, std::string frame);
    // The Socket.IO packet at frame[from..]; the frame is taken over.
    void HandleMessage(const std::shared_ptr<Transport>& t, std::string frame, size_t from);
    void Write(const std::shared_ptr<Transport>& t, std::string frame);
    void WriteNext(const std::shared_ptr<Transport>& t);
    void WriteFailed(const std::shared_ptr<Transport>& t, const boost::system::error_code& ec);
    // The server was heard from: its silence is timed from now.
    void ArmWatchdog();
    void WatchUntil(std::chrono::steady_clock::time_point deadline);
    std::chrono::milliseconds SilenceLimit() const;
    bool Current(const std::shared_ptr<Transport>& t) const;

    // The attempt failed before the namespace connected.
    void Fail(const std::string& text, bool retry = true);
    // An open connection was lost.
    void Lost(const std::string& reason, bool retry = true);
    void Teardown();
    void ScheduleReconnect();

    boost::asio::io_context& io;
    SocketIoUrl url;
    SocketIoOptions options;
    std::string caBundle;
    Sink sink;
    std::unique_ptr<boost::asio::ssl::context> sslContext;
    boost::asio::ip::tcp::resolver resolver;
    boost::asio::steady_timer connectTimer;
    boost::asio::steady_timer watchdog;
    bool watching = false;  // a wait on the watchdog is pending
    std::chrono::steady_clock::time_point heardAt;
    boost::asio::steady_timer reconnectTimer;
    std::shared_ptr<Transport> transport;
    std::deque<std::string> pending;  // emits waiting for the namespace
    State state = State::Connecting;
    bool muted = false;
    int failures = 0;  // consecutive attempts that did not connect
    int pingInterval = 25000;
    int pingTimeout = 20000;
    std::minstd_rand random;  // back-off jitter only: a small engine
};

}  // namespace zentari
