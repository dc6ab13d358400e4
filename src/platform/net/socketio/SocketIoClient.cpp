#include "platform/SocketIo.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <exception>
#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <thread>
#include <unordered_map>

#include "platform/Config.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/net/socketio/SocketIoCodec.h"
#include "platform/net/socketio/SocketIoConnection.h"
#include "platform/net/socketio/SocketIoUrl.h"

namespace zentari {

// Counts the detached network threads, so shutdown can wait for them. The mutex and the condition
// are never destroyed: a thread that ends while the process exits may still be signalling.
struct NetworkThreads {
    static std::mutex& Mutex() {
        static auto* mutex = new std::mutex;
        return *mutex;
    }
    static std::condition_variable& Done() {
        static auto* done = new std::condition_variable;
        return *done;
    }
    static int& Live() {
        static int live = 0;
        return live;
    }
    static void Started() {
        std::lock_guard lock(Mutex());
        ++Live();
    }
    static void Ended() {
        std::lock_guard lock(Mutex());
        --Live();
        Done().notify_all();
    }
};

// One io_context on one network thread serves every connection of the process (a thread, its
// resolver thread and its allocator arena per connection cost more than the connection itself).
// It starts with the first connection and its thread ends once the last one has closed for good.
struct SharedNetwork {
    using Guard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;
    struct State {
        std::mutex mutex;
        std::shared_ptr<boost::asio::io_context> io;
        std::unique_ptr<Guard> guard;
        int users = 0;
    };
    static State& Shared() {
        static State state;
        return state;
    }

    static std::shared_ptr<boost::asio::io_context> Acquire();
    static void Release() {
        State& s = Shared();
        std::lock_guard lock(s.mutex);
        if (s.users > 0 && --s.users == 0) {
            // The thread runs on until the closing connections' last handlers are done.
            s.guard.reset();
            s.io.reset();
        }
    }
};

bool SocketIoClient::WaitForNetworkThreads(double seconds) {
    std::unique_lock lock(NetworkThreads::Mutex());
    return NetworkThreads::Done().wait_for(lock, std::chrono::duration<double>(seconds),
                                           [] { return NetworkThreads::Live() == 0; });
}


namespace {
constexpr const char* TAG = "socketio";
}

std::shared_ptr<boost::asio::io_context> SharedNetwork::Acquire() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    ++s.users;
    if (s.io) return s.io;
    s.io = std::make_shared<boost::asio::io_context>(1);
    s.guard = std::make_unique<Guard>(s.io->get_executor());
    NetworkThreads::Started();
    std::thread([io = s.io]() mutable {
        for (;;) {
            try {
                io->run();
                break;
            } catch (const std::exception& error) {
                LogError(TAG, "network thread: ", error.what());
            }
        }
        io.reset();
        // Free OpenSSL's per-thread state now: left to the thread's exit it can race the
        // library's own clean-up when the process ends.
        OPENSSL_thread_stop();
        NetworkThreads::Ended();
    }).detach();
    return s.io;
}

// Frame-thread state. The network side reaches it only through tasks posted to MainThreadQueue,
// each carrying the alive token of the connection that produced it.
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

    Token alive = std::make_shared<bool>(true);
    bool connected = false;
    bool closed = false;
    bool started = false;
    std::deque<std::string> early;  // emits made before Connect
    SocketIoOptions options;
    std::shared_ptr<boost::asio::io_context> io;
    std::weak_ptr<SocketIoConnection> connection;

    // Runs fn on the frame thread unless this connection was closed or the client destroyed first.
    template <class F> static void Post(const Token& token, Impl* impl, F fn) {
        MainThreadQueue::Post([token, impl, fn = std::move(fn)]() mutable {
            if (*token) fn(*impl, token);
        });
    }

    static void DeliverConnect(Impl& impl, const Token&) {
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
    // The argument list is handed over; a handler that wants argument 0 alone gets it cut out of
    // the list in place, unless the list is wanted whole too.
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
        // The first handler may have closed or destroyed the client.
        if (list && *token) list(std::move(all));
    }

    SocketIoConnection::Sink MakeSink() {
        Token token = alive;
        Impl* self = this;
        SocketIoConnection::Sink sink;
        sink.connected = [token, self]() { Post(token, self, [](Impl& i, const Token& t) { DeliverConnect(i, t); }); };
        sink.disconnected = [token, self](const std::string& reason) {
            Post(token, self, [reason](Impl& i, const Token& t) { DeliverDisconnect(i, t, reason); });
        };
        sink.connectError = [token, self](const std::string& text) {
            Post(token, self, [text](Impl& i, const Token& t) { DeliverConnectError(i, t, text); });
        };
        sink.event = [token, self](std::string name, std::string all, size_t firstBegin, size_t firstLength) {
            Post(token, self,
                 [name = std::move(name), all = std::move(all), firstBegin, firstLength](Impl& i,
                                                                                         const Token& t) mutable {
                     DeliverEvent(i, t, name, std::move(all), firstBegin, firstLength);
                 });
        };
        sink.reconnectAttempt = [token, self](int attempt) {
            Post(token, self, [attempt](Impl& i, const Token&) {
                auto listener = i.onReconnectAttempt;
                if (listener) listener(attempt);
            });
        };
        sink.reconnectFailed = [token, self]() {
            Post(token, self, [](Impl& i, const Token&) {
                auto listener = i.onReconnectFailed;
                if (listener) listener();
            });
        };
        return sink;
    }

    void Stop() {
        *alive = false;
        alive = std::make_shared<bool>(true);
        connected = false;
        if (io) {
            boost::asio::post(*io, [weak = connection]() {
                if (auto c = weak.lock()) c->Close();
            });
        }
        if (io) SharedNetwork::Release();
        io.reset();
        connection.reset();
    }
};

SocketIoClient::SocketIoClient() : impl(std::make_unique<Impl>()) {}

SocketIoClient::~SocketIoClient() {
    Close();
    *impl->alive = false;
}

void SocketIoClient::Connect(const std::string& url, const SocketIoOptions& options) {
    if (impl->started && !impl->closed) impl->Stop();
    impl->closed = false;
    impl->started = true;
    impl->options = options;

    SocketIoUrl parts;
    if (auto error = SocketIoUrl::Parse(url, parts)) {
        LogError(TAG, "bad server address: ", *error);
        impl->early.clear();
        Impl::Post(impl->alive, impl.get(),
                   [text = "bad server address: " + *error](Impl& i, const Impl::Token& t) {
                       Impl::DeliverConnectError(i, t, text);
                   });
        return;
    }
    std::string caBundle = options.caBundle.empty() ? Config::Get("caBundle", "") : options.caBundle;

    std::deque<std::string> queued;
    queued.swap(impl->early);
    auto io = SharedNetwork::Acquire();
    auto connection =
        std::make_shared<SocketIoConnection>(*io, parts, options, caBundle, impl->MakeSink(), std::move(queued));
    impl->io = io;
    impl->connection = connection;
    // The connection's own pending work keeps it alive until it is closed for good; closing
    // never waits for it.
    boost::asio::post(*io, [connection]() { connection->Start(); });
}

void SocketIoClient::Close() {
    if (impl->closed) return;
    impl->closed = true;
    impl->early.clear();
    impl->Stop();
}

bool SocketIoClient::IsConnected() const { return impl->connected; }

void SocketIoClient::On(const std::string& event, EventHandler handler) { impl->handlers[event] = std::move(handler); }

void SocketIoClient::OnArguments(const std::string& event, EventHandler handler) {
    impl->argumentHandlers[event] = std::move(handler);
}

void SocketIoClient::Off(const std::string& event) {
    impl->handlers.erase(event);
    impl->argumentHandlers.erase(event);
}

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
        impl->early.push_back(std::move(*frame));
        while (impl->early.size() > std::max<size_t>(1, impl->options.maxQueuedEmits)) impl->early.pop_front();
        return true;
    }
    if (!impl->io) return false;
    boost::asio::post(*impl->io, [weak = impl->connection, f = std::move(*frame)]() mutable {
        if (auto c = weak.lock()) c->Emit(std::move(f));
    });
    return true;
}

void SocketIoClient::OnConnect(ConnectListener listener) { impl->onConnect = std::move(listener); }
void SocketIoClient::OnDisconnect(DisconnectListener listener) { impl->onDisconnect = std::move(listener); }
void SocketIoClient::OnConnectError(ErrorListener listener) { impl->onConnectError = std::move(listener); }
void SocketIoClient::OnReconnectAttempt(ReconnectAttemptListener listener) {
    impl->onReconnectAttempt = std::move(listener);
}
void SocketIoClient::OnReconnectFailed(ConnectListener listener) { impl->onReconnectFailed = std::move(listener); }

void SocketIoClient::InjectConnect() {
    Impl::Post(impl->alive, impl.get(), [](Impl& i, const Impl::Token& t) { Impl::DeliverConnect(i, t); });
}

void SocketIoClient::InjectDisconnect(const std::string& reason) {
    Impl::Post(impl->alive, impl.get(),
               [reason](Impl& i, const Impl::Token& t) { Impl::DeliverDisconnect(i, t, reason); });
}

void SocketIoClient::InjectEvent(const std::string& event, const std::string& argumentListJson) {
    // Built as the server would send it, then read like any received message.
    using Json = nlohmann::ordered_json;
    Json list = Json::array();
    if (!argumentListJson.empty() && SocketIoCodec::IsJson(argumentListJson)) {
        list = Json::parse(argumentListJson, nullptr, false);
        if (!list.is_array()) list = Json::array({list});
    }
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
