/*
 * Runs one client connection over TCP or TLS, keeps watch on it and reconnects after failures.
 * Attempt makes a fresh Transport and goes through resolve, TCP connect, optional TLS, WebSocket
 * handshake, Engine.IO handshake and Socket.IO connect; only the last makes the state Open. Then
 * ReadNext feeds HandleFrame, and Emit feeds the transport's outbox. Trouble ends in Fail before
 * Open and in Lost after it, and both may schedule another Attempt. Nothing is locked, so calls
 * must come from where io runs its handlers, and a shared_ptr must own the object before Start.
 */
#include "platform/net/socketio/SocketIoConnection.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <optional>
#include <string>

#include "platform/Log.h"
#include "platform/net/socketio/SocketIoBackoff.h"
#include "platform/net/socketio/CorkedTcpStream.h"
#include "platform/net/socketio/SocketIoCodec.h"

namespace zentari {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

namespace {

constexpr const char* TAG = "socketio";

// Converts a setting in seconds to whole milliseconds: 0 becomes 1 ms, 2.5 becomes 2500 ms.
std::chrono::milliseconds Millis(double seconds) {
    // At least 1 ms, at most a day: a zero or absurd setting must still end.
    double ms = std::clamp(seconds * 1000.0, 1.0, 86400.0 * 1000.0);
    return std::chrono::milliseconds(static_cast<int64_t>(ms));
}

// Groups error codes into two reasons: the peer ending or resetting the connection is a close, and
// the rest, an oversized message included, is an error.
std::string ReasonFor(const beast::error_code& ec) {
    if (ec == websocket::error::closed || ec == asio::error::eof || ec == asio::error::connection_reset ||
        ec == beast::http::error::end_of_stream) {
        return "transport close";
    }
    return "transport error";
}

// Per-message compression, offered to every server and used when it accepts: the match's state
// messages repeat most of the one before, and the server keeps its history between messages, so
// its text shrinks to a fraction (ours to read it: a 32 KiB window once the first compressed
// message arrives). Our compressor ends every message with a full flush, which drops its history,
// so our own small messages gain little from it: a 1 KiB window and the fastest level keep its
// memory and time small.
websocket::permessage_deflate Compression() {
    websocket::permessage_deflate offer;
    offer.client_enable = true;
    offer.client_max_window_bits = 10;
    offer.compLevel = 1;
    offer.memLevel = 4;
    return offer;
}

}  // namespace

// Holds what belongs to one attempt. Handlers keep it by shared_ptr, so its streams and buffers
// outlive a teardown until the last pending operation has completed. Either plain or secure is
// set, for its whole life.
struct SocketIoConnection::Transport {
    using Plain = websocket::stream<CorkedTcpStream>;
    using Secure = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

    Transport(asio::io_context& io, asio::ssl::context* ssl) : closeTimer(io) {
        if (ssl) {
            secure = std::make_unique<Secure>(io, *ssl);
        } else {
            plain = std::make_unique<Plain>(io);
        }
    }

    // The two stream types share no base class, so f must be a generic callable that compiles for
    // both.
    template <class F> void With(F&& f) {
        if (secure) {
            f(*secure);
        } else {
            f(*plain);
        }
    }

    beast::tcp_stream& Tcp() { return secure ? beast::get_lowest_layer(*secure) : beast::get_lowest_layer(*plain); }

    bool GotText() const { return secure ? secure->got_text() : plain->got_text(); }

    void Shut() {
        // Set before the socket is closed: the pending operations then complete with an error, and
        // their handlers see the flag and leave without reporting a second failure. Calling Shut
        // again does no harm, since socket errors are ignored.
        dead = true;
        beast::error_code ignored;
        Tcp().socket().shutdown(tcp::socket::shutdown_both, ignored);
        Tcp().socket().close(ignored);
        closeTimer.cancel();
    }

    std::unique_ptr<Plain> plain;
    std::unique_ptr<Secure> secure;
    // The message being read: read straight into a string that is then handed on whole, so a
    // large message is never copied out of a read buffer.
    std::string incoming;
    std::optional<asio::dynamic_string_buffer<char, std::char_traits<char>, std::allocator<char>>> reading;
    // Frames to send, in order, from outbox[sent]; the one being written is moved out into
    // `current` (its address must not move while the write runs). Kept as one vector whose
    // strings are handed back for reuse once all are sent, so writing allocates nothing.
    std::vector<std::string> outbox;
    size_t sent = 0;
    std::string current;
    asio::steady_timer closeTimer;
    bool writing = false;
    bool opened = false;   // Engine.IO handshake seen
    bool closing = false;  // close the WebSocket once the outbox is empty
    bool dead = false;
};

// Opens nothing yet; queuedFrames wait in pending and go out after the first successful connect.
// Start is separate because the handlers need shared_from_this, which does not work inside a
// constructor.
SocketIoConnection::SocketIoConnection(asio::io_context& io, SocketIoUrl url, SocketIoOptions options,
                                       std::string caBundle, Sink sink, std::deque<std::string> queuedFrames)
    : io(io),
      url(std::move(url)),
      options(std::move(options)),
      caBundle(std::move(caBundle)),
      sink(std::move(sink)),
      resolver(io),
      connectTimer(io),
      watchdog(io),
      reconnectTimer(io),
      pending(std::move(queuedFrames)),
      random(std::random_device{}()) {}

SocketIoConnection::~SocketIoConnection() = default;

// The test for late callbacks: false when t was shut down or when a newer attempt has replaced it.
bool SocketIoConnection::Current(const std::shared_ptr<Transport>& t) const { return t == transport && !t->dead; }

void SocketIoConnection::Start() {
    if (url.tls) {
        sslContext = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
        // Without this the client would accept a certificate no trusted authority has signed. The
        // name in it is checked separately, in OnTcpConnected.
        sslContext->set_verify_mode(asio::ssl::verify_peer);
        beast::error_code ec;
        if (!caBundle.empty()) {
            sslContext->load_verify_file(caBundle, ec);
        } else {
            sslContext->set_default_verify_paths(ec);
        }
        // Without trusted certificates no handshake could succeed, so this ends in Closed and no
        // retry is scheduled.
        if (ec) {
            LogError(TAG, "trusted certificates could not be loaded: ", ec.message());
            if (!muted && sink.connectError) sink.connectError("trusted certificates could not be loaded");
            state = State::Closed;
            return;
        }
    }
    failures = 0;
    Attempt();
}

void SocketIoConnection::Attempt() {
    state = State::Connecting;
    auto t = std::make_shared<Transport>(io, sslContext.get());
    transport = t;
    auto self = shared_from_this();

    // One deadline covers the whole way to Open, name lookup and all handshakes included; it is
    // cancelled when the Socket.IO connect packet arrives.
    connectTimer.expires_after(Millis(options.connectTimeout));
    connectTimer.async_wait([self, t](const beast::error_code& ec) {
        // A cancel cannot recall a handler that is already queued with success, hence the checks
        // of transport and state besides ec.
        if (ec || !self->Current(t) || self->state != State::Connecting) return;
        self->Fail("timeout");
    });
    resolver.async_resolve(url.host, url.port,
                           [self, t](const beast::error_code& ec, const tcp::resolver::results_type& results) {
                               // Teardown does not cancel the resolver, so a lookup from an
                               // abandoned attempt may still complete here and must be dropped.
                               if (!self->Current(t)) return;
                               if (ec) {
                                   self->Fail("could not resolve host: " + ec.message());
                                   return;
                               }
                               self->OnResolved(t, results);
                           });
}

void SocketIoConnection::OnResolved(const std::shared_ptr<Transport>& t, const tcp::resolver::results_type& results) {
    auto self = shared_from_this();
    t->Tcp().async_connect(results, [self, t](const beast::error_code& ec, const tcp::endpoint&) {
        if (!self->Current(t)) return;
        if (ec) {
            self->Fail("could not connect: " + ec.message());
            return;
        }
        self->OnTcpConnected(t);
    });
}

void SocketIoConnection::OnTcpConnected(const std::shared_ptr<Transport>& t) {
    beast::error_code ignored;
    // Turns Nagle's algorithm off so that small frames are not held back by the kernel; a failure
    // costs only latency and is ignored.
    t->Tcp().socket().set_option(tcp::no_delay(true), ignored);
    if (!t->secure) {
        OnTransportReady(t);
        return;
    }
    SSL* ssl = t->secure->next_layer().native_handle();
    // The parse serves only to tell an IP address from a name; the address itself is not used.
    boost::system::error_code addressError;
    (void)asio::ip::make_address(url.host, addressError);
    bool checkSet = false;
    if (addressError) {
        // Server name for virtual hosting, and the name the certificate must carry.
        checkSet = SSL_set_tlsext_host_name(ssl, url.host.c_str()) == 1 && SSL_set1_host(ssl, url.host.c_str()) == 1;
    } else {
        // An address is matched against the certificate's IP entries, and no server name is sent,
        // as that TLS extension carries host names only.
        checkSet = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), url.host.c_str()) == 1;
    }
    // verify_peer alone would accept a valid certificate issued for another host, so the handshake
    // must not start without this check. Trying again would meet the same setup, hence no retry.
    if (!checkSet) {
        Fail("TLS peer check could not be set up", false);
        return;
    }
    auto self = shared_from_this();
    t->secure->next_layer().async_handshake(asio::ssl::stream_base::client, [self, t](const beast::error_code& ec) {
        if (!self->Current(t)) return;
        if (ec) {
            self->Fail("TLS handshake failed: " + ec.message());
            return;
        }
        self->OnTransportReady(t);
    });
}

// Common end of the plain and TLS paths. The stream options are set before the handshake because
// compression is negotiated in it and the read limit must hold from the first message.
void SocketIoConnection::OnTransportReady(const std::shared_ptr<Transport>& t) {
    auto self = shared_from_this();
    std::string host = url.HostHeader();
    std::string target = url.Target(options.path, options.query);
    t->With([&](auto& ws) {
        ws.set_option(websocket::stream_base::decorator(
            [](websocket::request_type& request) { request.set(beast::http::field::user_agent, "zentari"); }));
        ws.read_message_max(options.maxPayload);
        ws.text(true);
        ws.set_option(Compression());
        ws.async_handshake(host, target, [self, t](const beast::error_code& ec) {
            if (!self->Current(t)) return;
            if (ec) {
                self->Fail("WebSocket handshake failed: " + ec.message());
                return;
            }
            // The WebSocket is up but the state is still Connecting: the server speaks first, and
            // HandleFrame waits for its Engine.IO handshake.
            self->ReadNext(t);
        });
    });
}

// Reads one message and then starts itself again, so exactly one read is pending at a time, as the
// stream requires.
void SocketIoConnection::ReadNext(const std::shared_ptr<Transport>& t) {
    auto self = shared_from_this();
    t->With([&](auto& ws) {
        t->incoming.clear();
        // The buffer wraps the string and tracks its size, so it is made anew for each message and
        // dropped before the string is moved away.
        t->reading.emplace(t->incoming);
        ws.async_read(*t->reading, [self, t](const beast::error_code& ec, std::size_t) {
            if (t->dead) return;
            if (ec) {
                // After Close, or for a replaced transport, a read error is the expected end:
                // clean up without telling the sink.
                if (!self->Current(t) || self->state == State::Closed) {
                    t->Shut();
                    return;
                }
                if (ec == websocket::error::message_too_big) {
                    LogWarning(TAG, "message larger than the size limit refused; closing");
                }
                std::string reason = ReasonFor(ec);
                if (self->state == State::Open) {
                    self->Lost(reason);
                } else {
                    self->Fail(reason + ": " + ec.message());
                }
                return;
            }
            bool text = t->GotText();
            t->reading.reset();
            std::string frame = std::move(t->incoming);
            // The string grew by doubling while the message came in; a message that waits in a
            // queue keeps no more than a little beyond its own size.
            if (frame.capacity() - frame.size() > 4096) frame.shrink_to_fit();
            if (self->state != State::Closed) {
                if (text) {
                    self->HandleFrame(t, std::move(frame));
                } else {
                    LogWarning(TAG, "binary frame dropped");
                }
            }
            // Handling the frame may have torn the transport down. After Close it is still alive
            // and reading goes on, with incoming frames discarded, until the closing exchange ends
            // in an error here.
            if (!t->dead) self->ReadNext(t);
        });
    });
}

// Handles the Engine.IO layer. The first packet on a transport must be the handshake; after it,
// pings are answered and messages go on to HandleMessage. A frame that cannot be decoded ends the
// connection, unlike a malformed message inside a good frame.
void SocketIoConnection::HandleFrame(const std::shared_ptr<Transport>& t, std::string frame) {
    EnginePacket packet;
    if (auto error = SocketIoCodec::DecodeEngine(frame, packet)) {
        LogWarning(TAG, "malformed packet: ", *error);
        if (state == State::Open) {
            Lost("parse error");
        } else {
            Fail("parse error");
        }
        return;
    }
    if (!t->opened) {
        EngineOpen open;
        std::optional<std::string> error;
        if (packet.type != EnginePacketType::Open) {
            error = "first packet is not the handshake";
        } else {
            error = SocketIoCodec::DecodeOpen(packet.data, open);
        }
        if (error) {
            LogWarning(TAG, "handshake refused: ", *error);
            Fail("bad handshake: " + *error);
            return;
        }
        t->opened = true;
        // Must be set before ArmWatchdog, which computes its first deadline from both values.
        pingInterval = open.pingInterval;
        pingTimeout = open.pingTimeout;
        // Our own cap holds whatever the server announces; a lower limit of its own applies too.
        size_t limit = options.maxPayload;
        if (open.maxPayload) limit = std::min(limit, open.maxPayload);
        t->With([&](auto& ws) { ws.read_message_max(limit); });
        ArmWatchdog();
        Write(t, SocketIoCodec::EncodeConnect());
        return;
    }
    // Any well-formed packet counts as a sign of life, not only a ping.
    ArmWatchdog();
    switch (packet.type) {
        case EnginePacketType::Ping:
            Write(t, SocketIoCodec::EncodePong());
            break;
        case EnginePacketType::Close:
            if (state == State::Open) {
                Lost("transport close");
            } else {
                Fail("transport close");
            }
            break;
        case EnginePacketType::Message:
            // The whole frame is handed over with offset 1, past the type digit, so its storage
            // can be reused for the arguments. packet.data views the frame and must not be used
            // after the move.
            HandleMessage(t, std::move(frame), 1);
            break;
        case EnginePacketType::Open:
        case EnginePacketType::Pong:
        case EnginePacketType::Upgrade:
        case EnginePacketType::Noop:
            break;
    }
}

// Handles the Socket.IO layer for the root namespace; packets for other namespaces are ignored. A
// malformed message is dropped and the connection stays up.
void SocketIoConnection::HandleMessage(const std::shared_ptr<Transport>& t, std::string frame, size_t from) {
    SocketPacket packet;
    if (auto error = SocketIoCodec::TakeSocket(std::move(frame), from, packet)) {
        LogWarning(TAG, "malformed message dropped: ", *error);
        return;
    }
    if (packet.nsp != "/") return;
    switch (packet.type) {
        case SocketPacketType::Connect:
            // A second connect packet is ignored, so connected is reported once per transport.
            if (state != State::Connecting) break;
            state = State::Open;
            connectTimer.cancel();
            // A successful connect restores the full number of retries and the shortest delay
            // stage.
            failures = 0;
            if (!muted && sink.connected) sink.connected();
            // The state is already Open, so frames emitted inside the connected callback go out
            // ahead of the queued ones. If the transport goes away meanwhile, the rest stays in
            // pending for the next connection.
            while (!pending.empty() && Current(t)) {
                Write(t, std::move(pending.front()));
                pending.pop_front();
            }
            break;
        case SocketPacketType::ConnectError:
            // The server refused us (e.g. a middleware); asking again would get the same answer.
            if (state == State::Connecting) Fail(packet.text, false);
            break;
        case SocketPacketType::Disconnect:
            if (state == State::Open) {
                // The server ended the session on purpose, so no reconnect follows, unlike after a
                // transport close.
                Lost("io server disconnect", false);
            } else {
                Fail("io server disconnect", false);
            }
            break;
        case SocketPacketType::Event:
            if (state == State::Open && !muted && sink.event) {
                // The two numbers are offsets into the arguments text, so they remain valid after
                // that string is moved.
                sink.event(std::move(packet.eventName), std::move(packet.argumentsJson), packet.firstBegin,
                           packet.firstLength);
            }
            break;
        case SocketPacketType::BinaryEvent:
            // Attachments would follow as binary frames, which ReadNext discards, so the event
            // could not be completed.
            LogWarning(TAG, "binary event dropped: ", packet.eventName);
            break;
        case SocketPacketType::Ack:
        case SocketPacketType::BinaryAck:
            break;
    }
}

void SocketIoConnection::ArmWatchdog() {
    // Every packet moves the deadline; the timer itself is set only when it runs out, so a busy
    // link costs a clock reading per packet, not a timer change and a cancelled wait.
    heardAt = std::chrono::steady_clock::now();
    // With 25 s + 20 s the first packet sets the timer for second 45. A packet at second 30 only
    // updates heardAt; at 45 the timer finds the limit moved to 75 and waits again.
    if (!watching) WatchUntil(heardAt + SilenceLimit());
}

std::chrono::milliseconds SocketIoConnection::SilenceLimit() const {
    return std::chrono::milliseconds(static_cast<int64_t>(pingInterval) + pingTimeout);
}

// Starts the single watchdog wait. The transport is captured so that a wait left over from an
// earlier connection cannot fail the present one.
void SocketIoConnection::WatchUntil(std::chrono::steady_clock::time_point deadline) {
    auto self = shared_from_this();
    auto t = transport;
    watching = true;
    watchdog.expires_at(deadline);
    watchdog.async_wait([self, t](const beast::error_code& ec) {
        if (ec) return;  // cancelled: whoever cancelled it has cleared `watching`
        self->watching = false;
        if (!self->Current(t) || self->state == State::Closed) return;
        const auto due = self->heardAt + self->SilenceLimit();
        // Something was heard since the timer was set, so only the remaining time is waited for.
        if (std::chrono::steady_clock::now() < due) {
            self->WatchUntil(due);
            return;
        }
        LogWarning(TAG, "server silent beyond its ping interval");
        if (self->state == State::Open) {
            self->Lost("ping timeout");
        } else {
            self->Fail("ping timeout");
        }
    });
}

// Appends in order and starts the writer only when it is idle, since a WebSocket stream allows one
// write at a time.
void SocketIoConnection::Write(const std::shared_ptr<Transport>& t, std::string frame) {
    t->outbox.push_back(std::move(frame));
    if (!t->writing) WriteNext(t);
}

// One step of the write loop, called again by each completion. Three frames emitted together go
// like this: the first is written at once; when it is done two are waiting, so the stream is
// corked; both are written, and the empty outbox then triggers the uncork.
void SocketIoConnection::WriteNext(const std::shared_ptr<Transport>& t) {
    auto self = shared_from_this();
    if (t->sent == t->outbox.size()) {
        // writing stays true during the uncork, so a frame arriving now is only appended and the
        // next WriteNext picks it up.
        if (t->plain && t->plain->next_layer().Corked()) {
            // The burst is written: send it, then carry on with whatever came meanwhile.
            t->plain->next_layer().Uncork([self, t](const beast::error_code& ec) {
                if (t->dead) return;
                if (ec) {
                    self->WriteFailed(t, ec);
                    return;
                }
                self->WriteNext(t);
            });
            return;
        }
        t->writing = false;
        if (!t->outbox.empty()) {
            // All frames have been sent, and their strings are lent to the sink so it can take
            // back the storage; what it leaves is cleared.
            if (sink.written) sink.written(t->outbox);
            t->outbox.clear();
            t->sent = 0;
        }
        // Reached only when nothing is left to send, so the disconnect packet queued by Close goes
        // out before the close frame.
        if (t->closing) {
            t->With([&](auto& ws) {
                ws.async_close(websocket::close_code::normal, [t](const beast::error_code&) { t->Shut(); });
            });
        }
        return;
    }
    t->writing = true;
    // Several frames waiting: held back and sent together once the last is written.
    if (t->plain && t->outbox.size() - t->sent > 1) t->plain->next_layer().Cork();
    // The outbox may grow and reallocate during the write, which would move short strings that
    // keep their text inside the object.
    t->current = std::move(t->outbox[t->sent]);
    t->With([&](auto& ws) {
        ws.async_write(asio::buffer(t->current), [self, t](const beast::error_code& ec, std::size_t) {
            if (t->dead) return;
            // The slot keeps the sent frame's storage until the whole outbox is handed back.
            t->outbox[t->sent++] = std::move(t->current);
            if (ec) {
                self->WriteFailed(t, ec);
                return;
            }
            self->WriteNext(t);
        });
    });
}

// After Close a write error only ends the transport; otherwise it is reported as a lost connection
// or a failed attempt, depending on the state.
void SocketIoConnection::WriteFailed(const std::shared_ptr<Transport>& t, const beast::error_code& ec) {
    if (state == State::Closed || !Current(t)) {
        t->Shut();
    } else if (state == State::Open) {
        Lost(ReasonFor(ec));
    } else {
        Fail(ReasonFor(ec) + ": " + ec.message());
    }
}

void SocketIoConnection::Emit(std::string frame) {
    if (muted) return;
    // While the disconnected callback runs the state is still Open but the transport is gone; the
    // pointer test sends frames emitted there to pending.
    if (state == State::Open && transport && !transport->dead) {
        Write(transport, std::move(frame));
        return;
    }
    // The queue keeps the newest frames: with a limit of 2, queuing a, b and c drops a. A limit of
    // 0 still keeps one.
    pending.push_back(std::move(frame));
    while (pending.size() > std::max<size_t>(1, options.maxQueuedEmits)) pending.pop_front();
}

// Drops the transport and its timers together. Frames still in its outbox go with it; only those
// in pending survive to the next connection.
void SocketIoConnection::Teardown() {
    if (transport) transport->Shut();
    transport.reset();
    connectTimer.cancel();
    watchdog.cancel();
    // The cancelled wait returns without clearing the flag. Left true, it would keep ArmWatchdog
    // from starting a timer on the next connection.
    watching = false;
}

// Ends an attempt that never reached Open. Teardown comes before the callback, so the sink can
// call Emit or Close without touching the failed transport.
void SocketIoConnection::Fail(const std::string& text, bool retry) {
    Teardown();
    LogInfo(TAG, "connect error: ", text);
    if (!muted && sink.connectError) sink.connectError(text);
    if (retry) {
        ScheduleReconnect();
    } else {
        state = State::Closed;
    }
}

// Counterpart of Fail for a connection that was Open: the sink hears disconnected instead of
// connectError.
void SocketIoConnection::Lost(const std::string& reason, bool retry) {
    Teardown();
    LogInfo(TAG, "disconnected: ", reason);
    if (!muted && sink.disconnected) sink.disconnected(reason);
    if (retry) {
        ScheduleReconnect();
    } else {
        state = State::Closed;
    }
}

void SocketIoConnection::ScheduleReconnect() {
    state = State::Waiting;
    // Tested here because the callback in Fail or Lost may have called Close just before.
    if (muted || !options.reconnection) {
        state = State::Closed;
        return;
    }
    // The first connection is not counted. With reconnectionAttempts at 2, failures goes 0, 1, 2
    // and the third failure in a row gives up; a negative setting never does.
    if (options.reconnectionAttempts >= 0 && failures >= options.reconnectionAttempts) {
        state = State::Closed;
        if (!muted && sink.reconnectFailed) sink.reconnectFailed();
        return;
    }
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The delay is computed from the count before this retry is added, so the first wait uses 0.
    // The random part varies the delay between clients.
    float delay = SocketIoBackoff::Delay(failures, options, unit(random));
    ++failures;
    auto self = shared_from_this();
    reconnectTimer.expires_after(Millis(delay));
    reconnectTimer.async_wait([self](const beast::error_code& ec) {
        if (ec || self->state != State::Waiting || self->muted) return;
        if (self->sink.reconnectAttempt) self->sink.reconnectAttempt(self->failures);
        self->Attempt();
    });
}

// Ends the connection for good and silences its event callbacks; a second call does nothing.
// Cancelling the timers and the lookup also releases the shared pointers their handlers hold,
// which would otherwise keep the object alive.
void SocketIoConnection::Close() {
    if (muted) return;
    muted = true;
    pending.clear();
    reconnectTimer.cancel();
    connectTimer.cancel();
    watchdog.cancel();
    watching = false;
    resolver.cancel();
    State was = state;
    // Set before any write or shutdown, so errors from here on are taken as the expected end and
    // start no reconnect.
    state = State::Closed;
    auto t = transport;
    if (!t) return;
    if (was == State::Open && !t->dead) {
        // Say goodbye to the namespace, then close the WebSocket; give up after a second.
        t->closing = true;
        t->closeTimer.expires_after(std::chrono::seconds(1));
        t->closeTimer.async_wait([t](const beast::error_code& ec) {
            // Shut cancels this timer, so ec is set when the close finished in time and nothing
            // more is needed.
            if (!ec) t->Shut();
        });
        // Queued behind frames already in the outbox, which therefore still go out if the second
        // suffices.
        Write(t, SocketIoCodec::EncodeDisconnect());
    } else {
        // There is no session to say goodbye to yet, so the socket is closed at once and handlers
        // still pending find the transport dead.
        t->Shut();
        transport.reset();
    }
}

}  // namespace zentari
