/*
 * Declares the production MatchSocket, which wraps one Socket.IO client so that match code depends
 * on the interface alone.
 */
#pragma once
// MatchSocket over our Socket.IO client.
#include <memory>

#include "online/MatchSocket.h"
#include "platform/SocketIo.h"

namespace zentari {

class MatchSocketIo : public MatchSocket {
public:
    MatchSocketIo() = default;

    void Open(const std::string& url, const SocketIoOptions& options) override;
    void Close() override;
    bool IsConnected() const override;
    bool Emit(const std::string& event, const std::string& jsonText) override;
    void On(const std::string& event, EventHandler handler) override;
    void OnConnect(Listener listener) override;
    void OnDisconnect(TextListener listener) override;
    void OnError(TextListener listener) override;
    void OnReconnectAttempt(AttemptListener listener) override;
    void OnReconnectFailed(Listener listener) override;

    // A factory of these, the link's default.
    static MatchSocketFactory Factory();

private:
    // Held by value, so the client lives and ends with this object; each MatchSocketIo therefore
    // has its own connection and its own listeners.
    SocketIoClient client_;
};

}  // namespace zentari
