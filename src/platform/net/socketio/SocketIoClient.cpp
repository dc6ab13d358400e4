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
    // The mutex guards the other three fields. Acquire sets io and guard together and the last
    // Release clears both; the guard keeps run() from returning while no handler is pending.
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
        // With two users the first Release leaves 1 and changes nothing; the second lets the
        // context go. A later Acquire then builds a new context and thread, even if the old thread
        // is still finishing.
        if (s.users > 0 && --s.users == 0) {
            // The thread runs on until the closing connections' last handlers are done.
            s.guard.reset();
            s.io.reset();
        }
    }
};

// Returns true once no network thread is left, or false when the time runs out first. With none
// running it returns at once. A client that still holds the context keeps its thread alive, so
// close the clients before waiting.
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
    // Counted for an existing context too, so the caller owes one Release for each Acquire.
    ++s.users;
    if (s.io) return s.io;
    s.io = std::make_shared<boost::asio::io_context>(1);
    // The guard must exist before the thread calls run(), which would return at once on a context
    // without work.
    s.guard = std::make_unique<Guard>(s.io->get_executor());
    // Counted before the launch, so WaitForNetworkThreads cannot see 0 while the thread is still
    // starting.
    NetworkThreads::Started();
    std::thread([io = s.io]() mutable {
        for (;;) {
            // An exception from a handler leaves run() without stopping the context, so the loop
            // enters run() again and the remaining handlers go on. A normal return means no work
            // is left.
            try {
                io->run();
                break;
            } catch (const std::exception& error) {
                LogError(TAG, "network thread: ", error.what());
            }
        }
        // This may be the last reference, so the context is destroyed here, before the OpenSSL
        // clean-up and before the thread counts as ended.
        io.reset();
        // Free OpenSSL's per-thread state now: left to the thread's exit it can race the
        // library's own clean-up when the process ends.
        OPENSSL_thread_stop();
        NetworkThreads::Ended();
    }).detach();
    return s.io;
}

// What one connection's network side hands to the frame thread, in the order it happened.
struct Delivery {
    enum class Kind { Connected, Disconnected, ConnectError, Event, ReconnectAttempt, ReconnectFailed };
    explicit Delivery(Kind kind, std::string text = {}) : kind(kind), text(std::move(text)) {}
    Delivery(std::string name, std::string arguments, size_t firstBegin, size_t firstLength)
        : name(std::move(name)), text(std::move(arguments)), firstBegin(firstBegin), firstLength(firstLength) {}
    static Delivery Attempt(int attempt) {
        Delivery delivery(Kind::ReconnectAttempt);
        delivery.attempt = attempt;
        return delivery;
    }

    Kind kind = Kind::Event;
    std::string name;
    std::string text;  // the event's argument list, the disconnect reason or the error text
    size_t firstBegin = 0;
    size_t firstLength = 0;
    int attempt = 0;
};

// Frames emitted on the frame thread, on their way to the network thread. The frame thread posts
// to the network thread only when it adds to an empty outbox, so a burst of emits costs one
// hand-over; sent frames come back as spare strings, so a steady link allocates no frame text.
struct FrameOutbox {
    static constexpr size_t kSpareFrames = 64;
    static constexpr size_t kLargestSpare = 4096;

    std::mutex mutex;
    std::vector<std::string> frames;  // waiting for the network thread
    std::vector<std::string> spare;   // sent frames' storage
    std::vector<std::string> taking;  // network thread: the batch being handed on
    std::vector<std::string> fresh;   // frame thread: spare strings taken out, one lock per emit

    // Frame thread: storage for the next frame.
    std::string TakeString() {
        if (fresh.empty()) return {};
        std::string text = std::move(fresh.back());
        fresh.pop_back();
        text.clear();
        return text;
    }
    // Frame thread: true when the network thread has to be told.
    bool Add(std::string frame) {
        std::lock_guard lock(mutex);
        const bool first = frames.empty();
        frames.push_back(std::move(frame));
        if (fresh.empty()) fresh.swap(spare);
        return first;
    }
    // Network thread: every frame waiting, in order.
    std::vector<std::string>& Take() {
        taking.clear();
        std::lock_guard lock(mutex);
        taking.swap(frames);
        return taking;
    }
    // Network thread: sent frames whose storage may be used again.
    void GiveBack(std::vector<std::string>& sent) {
        std::lock_guard lock(mutex);
        for (auto& text : sent) {
            if (spare.size() >= kSpareFrames) break;
            if (text.capacity() <= kLargestSpare) spare.push_back(std::move(text));
        }
    }
};

// Frame-thread state. The network side reaches it only through its connection's inbox (below)
// and tasks posted to MainThreadQueue, each carrying the alive token of the connection.
struct SocketIoClient::Impl {
    using Token = std::shared_ptr<bool>;
    // Shared, so a handler that replaces or removes itself while it runs is not destroyed under it.
    using SharedHandler = std::shared_ptr<const EventHandler>;

    std::unordered_map<std::string, SharedHandler> handlers;
    std::unordered_map<std::string, SharedHandler> argumentHandlers;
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
    std::shared_ptr<FrameOutbox> outbox;

    // One connection's deliveries, handed over in batches: the network thread adds, and posts one
    // frame-thread task whenever it adds to an empty inbox; that task delivers everything added
    // until it runs, so a burst of messages costs one task and one wake-up of the frame thread.
    class Inbox : public std::enable_shared_from_this<Inbox> {
    public:
        Inbox(Token token, Impl* impl) : token_(std::move(token)), impl_(impl) {}

        // Network thread (one connection's deliveries all come from there).
        void Add(Delivery delivery) {
            bool first = false;
            {
                std::lock_guard lock(mutex_);
                // MainThreadQueue::Clear dropped the task these were waiting for: dropped with it.
                if (!items_.empty() && postedEra_ != MainThreadQueue::Clears()) items_.clear();
                first = items_.empty();
                items_.push_back(std::move(delivery));
            }
            if (first) postedEra_ = MainThreadQueue::Post([self = shared_from_this()] { self->Deliver(); });
        }

    private:
        // Frame thread.
        void Deliver() {
            std::vector<Delivery> batch = std::move(spare_);
            batch.clear();
            {
                std::lock_guard lock(mutex_);
                batch.swap(items_);
            }
            // A handler may close or destroy the client: nothing after that runs.
            for (Delivery& delivery : batch) {
                if (!*token_) break;
                Impl::Deliver(*impl_, token_, delivery);
            }
            batch.clear();
            spare_ = std::move(batch);
        }

        Token token_;
        Impl* impl_;
        std::mutex mutex_;
        std::vector<Delivery> items_;
        std::vector<Delivery> spare_;  // frame thread: the last batch's storage
        uint64_t postedEra_ = 0;       // network thread
    };

    // Runs fn on the frame thread unless this connection was closed or the client destroyed first.
    template <class F> static void Post(const Token& token, Impl* impl, F fn) {
        // The raw impl pointer is used only after the flag is found true. A plain bool is enough
        // because the flag is read and cleared on the frame thread; the network side merely copies
        // the pointer to it.
        MainThreadQueue::Post([token, impl, fn = std::move(fn)]() mutable {
            if (*token) fn(*impl, token);
        });
    }

    static void Deliver(Impl& impl, const Token& token, Delivery& d) {
        switch (d.kind) {
            case Delivery::Kind::Connected:
                DeliverConnect(impl, token);
                break;
            case Delivery::Kind::Disconnected:
                DeliverDisconnect(impl, token, d.text);
                break;
            case Delivery::Kind::ConnectError:
                DeliverConnectError(impl, token, d.text);
                break;
            case Delivery::Kind::Event:
                DeliverEvent(impl, token, d.name, std::move(d.text), d.firstBegin, d.firstLength);
                break;
            case Delivery::Kind::ReconnectAttempt: {
                auto listener = impl.onReconnectAttempt;
                if (listener) listener(d.attempt);
                break;
            }
            case Delivery::Kind::ReconnectFailed: {
                auto listener = impl.onReconnectFailed;
                if (listener) listener();
                break;
            }
        }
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
        SharedHandler one;
        SharedHandler list;
        if (auto it = impl.handlers.find(name); it != impl.handlers.end()) one = it->second;
        if (auto it = impl.argumentHandlers.find(name); it != impl.argumentHandlers.end()) list = it->second;
        firstBegin = std::min(firstBegin, all.size());
        firstLength = std::min(firstLength, all.size() - firstBegin);
        if (one && list) {
            (*one)(all.substr(firstBegin, firstLength));
        } else if (one) {
            all.resize(firstBegin + firstLength);
            all.erase(0, firstBegin);
            (*one)(std::move(all));
            return;
        }
        // The first handler may have closed or destroyed the client.
        if (list && *token) (*list)(std::move(all));
    }

    SocketIoConnection::Sink MakeSink() {
        auto inbox = std::make_shared<Inbox>(alive, this);
        SocketIoConnection::Sink sink;
        sink.connected = [inbox]() { inbox->Add(Delivery(Delivery::Kind::Connected)); };
        sink.disconnected = [inbox](const std::string& reason) {
            inbox->Add(Delivery(Delivery::Kind::Disconnected, reason));
        };
        sink.connectError = [inbox](const std::string& text) {
            inbox->Add(Delivery(Delivery::Kind::ConnectError, text));
        };
        sink.event = [inbox](std::string name, std::string all, size_t firstBegin, size_t firstLength) {
            inbox->Add(Delivery(std::move(name), std::move(all), firstBegin, firstLength));
        };
        sink.reconnectAttempt = [inbox](int attempt) { inbox->Add(Delivery::Attempt(attempt)); };
        sink.reconnectFailed = [inbox]() { inbox->Add(Delivery(Delivery::Kind::ReconnectFailed)); };
        sink.written = [outbox = outbox](std::vector<std::string>& sent) { outbox->GiveBack(sent); };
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
        outbox.reset();
    }
};

SocketIoClient::SocketIoClient() : impl(std::make_unique<Impl>()) {}

// Close does nothing on a client already closed, and Stop leaves a new flag set to true. Clearing
// that one too silences tasks queued since, such as injected events, before the Impl is freed.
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
    impl->outbox = std::make_shared<FrameOutbox>();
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
    // Makes repeated calls harmless. On a client that was not connected yet, Close still discards
    // the early emits and makes Emit return false until the next Connect.
    if (impl->closed) return;
    impl->closed = true;
    impl->early.clear();
    impl->Stop();
}

bool SocketIoClient::IsConnected() const { return impl->connected; }

void SocketIoClient::On(const std::string& event, EventHandler handler) {
    impl->handlers[event] = std::make_shared<const EventHandler>(std::move(handler));
}

void SocketIoClient::OnArguments(const std::string& event, EventHandler handler) {
    impl->argumentHandlers[event] = std::make_shared<const EventHandler>(std::move(handler));
}

void SocketIoClient::Off(const std::string& event) {
    impl->handlers.erase(event);
    impl->argumentHandlers.erase(event);
}

bool SocketIoClient::Emit(const std::string& event, const std::string& jsonText) {
    if (impl->closed) return false;
    std::string frame = impl->outbox ? impl->outbox->TakeString() : std::string();
    if (!SocketIoCodec::EncodeEventInto(frame, event, jsonText)) {
        LogWarning(TAG, "emit of \"", event, "\" refused: argument is not JSON");
        return false;
    }
    if (impl->emitTap) {
        auto tap = impl->emitTap;
        tap(event, jsonText);
    }
    if (!impl->started) {
        impl->early.push_back(std::move(frame));
        while (impl->early.size() > std::max<size_t>(1, impl->options.maxQueuedEmits)) impl->early.pop_front();
        return true;
    }
    if (!impl->io || !impl->outbox) return false;
    if (impl->outbox->Add(std::move(frame))) {
        boost::asio::post(*impl->io, [weak = impl->connection, outbox = impl->outbox]() {
            auto& frames = outbox->Take();
            if (auto c = weak.lock()) {
                for (auto& f : frames) c->Emit(std::move(f));
            }
            frames.clear();
        });
    }
    return true;
}

void SocketIoClient::OnConnect(ConnectListener listener) { impl->onConnect = std::move(listener); }
void SocketIoClient::OnDisconnect(DisconnectListener listener) { impl->onDisconnect = std::move(listener); }
void SocketIoClient::OnConnectError(ErrorListener listener) { impl->onConnectError = std::move(listener); }
void SocketIoClient::OnReconnectAttempt(ReconnectAttemptListener listener) {
    impl->onReconnectAttempt = std::move(listener);
}
void SocketIoClient::OnReconnectFailed(ConnectListener listener) { impl->onReconnectFailed = std::move(listener); }

// Takes the same queued path as a real connect and needs no connection. A Stop before the task
// runs drops it.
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
    // An array is taken as the whole list, another value becomes its one element, and empty or
    // invalid text means no arguments. For event "m", the text 7 becomes [7] and then the body
    // 2["m",7].
    if (!argumentListJson.empty() && SocketIoCodec::IsJson(argumentListJson)) {
        list = Json::parse(argumentListJson, nullptr, false);
        if (!list.is_array()) list = Json::array({list});
    }
    list.insert(list.begin(), event);
    SocketPacket packet;
    const std::string body = "2" + list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // A returned value is an error text, so the event is dropped. This happens when wrapping a
    // value of depth 64 makes the list 65 deep.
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
