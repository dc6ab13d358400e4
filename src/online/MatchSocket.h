#pragma once
// The one Socket.IO connection the match code talks through. MatchSocketIo is the real one;
// tests give the link a scripted stand-in. Listeners run on the frame thread; after Close() or
// destruction none runs again.
#include <functional>
#include <memory>
#include <string>

#include "platform/SocketIo.h"

namespace zentari {

class MatchSocket {
public:
    // The argument list's text is handed over, not copied.
    using EventHandler = std::function<void(std::string argumentListJson)>;
    using Listener = std::function<void()>;
    using TextListener = std::function<void(const std::string& text)>;
    using AttemptListener = std::function<void(int attempt)>;

    virtual ~MatchSocket() = default;

    // Opens the connection; returns at once.
    virtual void Open(const std::string& url, const SocketIoOptions& options) = 0;
    // Ends the connection from our side; no listener runs afterwards.
    virtual void Close() = 0;
    virtual bool IsConnected() const = 0;
    // jsonText is the one argument's JSON text. False when the socket refused it.
    virtual bool Emit(const std::string& event, const std::string& jsonText) = 0;

    // The handler receives the event's whole argument list as a JSON array text.
    virtual void On(const std::string& event, EventHandler handler) = 0;
    virtual void OnConnect(Listener listener) = 0;
    virtual void OnDisconnect(TextListener listener) = 0;  // reason
    virtual void OnError(TextListener listener) = 0;       // a failed attempt
    virtual void OnReconnectAttempt(AttemptListener listener) = 0;
    virtual void OnReconnectFailed(Listener listener) = 0;
};

using MatchSocketFactory = std::function<std::unique_ptr<MatchSocket>()>;

}  // namespace zentari
