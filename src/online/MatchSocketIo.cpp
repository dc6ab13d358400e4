/*
 * Hands each MatchSocket call straight to the Socket.IO client and keeps no state of its own.
 */
#include "online/MatchSocketIo.h"

namespace zentari {

void MatchSocketIo::Open(const std::string& url, const SocketIoOptions& options) { client_.Connect(url, options); }
void MatchSocketIo::Close() { client_.Close(); }
bool MatchSocketIo::IsConnected() const { return client_.IsConnected(); }
bool MatchSocketIo::Emit(const std::string& event, const std::string& jsonText) {
    return client_.Emit(event, jsonText);
}
// Bound to OnArguments because the interface promises handlers the whole argument list, not one
// argument.
void MatchSocketIo::On(const std::string& event, EventHandler handler) { client_.OnArguments(event, std::move(handler)); }
void MatchSocketIo::OnConnect(Listener listener) { client_.OnConnect(std::move(listener)); }
void MatchSocketIo::OnDisconnect(TextListener listener) { client_.OnDisconnect(std::move(listener)); }
// Fed by the client's connect errors, which is the failed attempt the interface speaks of.
void MatchSocketIo::OnError(TextListener listener) { client_.OnConnectError(std::move(listener)); }
void MatchSocketIo::OnReconnectAttempt(AttemptListener listener) { client_.OnReconnectAttempt(std::move(listener)); }
void MatchSocketIo::OnReconnectFailed(Listener listener) { client_.OnReconnectFailed(std::move(listener)); }

// Each call of the returned function makes a separate connection object, which stays unopened
// until Open.
MatchSocketFactory MatchSocketIo::Factory() {
    return [] { return std::make_unique<MatchSocketIo>(); };
}

}  // namespace zentari
