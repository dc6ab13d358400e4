#pragma once
// A scripted connection for the match link: the test plays the server (connect, disconnect,
// events) and reads what was emitted. Like the real one, a closed socket runs no listener.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "online/MatchSocket.h"

namespace zentari {

struct FakeSocketHub;

class FakeMatchSocket : public MatchSocket {
public:
    FakeMatchSocket(FakeSocketHub& hub, int id);
    ~FakeMatchSocket() override;

    void Open(const std::string& url, const SocketIoOptions& options) override {
        openedUrl = url;
        openedOptions = options;
        opened = true;
    }
    void Close() override {
        closed = true;
        connected = false;
    }
    bool IsConnected() const override { return connected; }
    bool Emit(const std::string& event, const std::string& jsonText) override;
    void On(const std::string& event, EventHandler handler) override { handlers[event] = std::move(handler); }
    void OnConnect(Listener listener) override { onConnect = std::move(listener); }
    void OnDisconnect(TextListener listener) override { onDisconnect = std::move(listener); }
    void OnError(TextListener listener) override { onError = std::move(listener); }
    void OnReconnectAttempt(AttemptListener listener) override { onAttempt = std::move(listener); }
    void OnReconnectFailed(Listener listener) override { onFailed = std::move(listener); }

    // The server's side.
    void ServerConnect() {
        if (closed) return;
        connected = true;
        if (onConnect) onConnect();
    }
    void ServerDisconnect(const std::string& reason = "transport close") {
        if (closed) return;
        connected = false;
        if (onDisconnect) onDisconnect(reason);
    }
    // argumentList is the JSON array text of the event's arguments.
    void ServerEvent(const std::string& event, const std::string& argumentList) {
        if (closed) return;
        auto it = handlers.find(event);
        if (it != handlers.end() && it->second) it->second(argumentList);
    }

    FakeSocketHub& hub;
    int id;
    bool opened = false;
    bool closed = false;
    bool connected = false;
    std::string openedUrl;
    SocketIoOptions openedOptions;
    std::map<std::string, EventHandler> handlers;
    Listener onConnect;
    TextListener onDisconnect;
    TextListener onError;
    AttemptListener onAttempt;
    Listener onFailed;
};

struct EmitRecord {
    int socketId;
    std::string event;
    std::string json;
    double time;
};

// Every fake made by the factory, and every emit of any of them.
struct FakeSocketHub {
    std::vector<FakeMatchSocket*> live;
    std::vector<double> createdAt;  // loop time of each creation
    std::vector<EmitRecord> emits;
    int created = 0;
    std::function<double()> clock;

    MatchSocketFactory Factory() {
        return [this]() -> std::unique_ptr<MatchSocket> {
            createdAt.push_back(clock ? clock() : 0);
            return std::make_unique<FakeMatchSocket>(*this, created++);
        };
    }
    // The newest connection object still alive, or null.
    FakeMatchSocket* Current() const { return live.empty() ? nullptr : live.back(); }
    std::vector<std::string> EmittedEvents() const {
        std::vector<std::string> names;
        for (const auto& e : emits) names.push_back(e.event);
        return names;
    }
};

inline FakeMatchSocket::FakeMatchSocket(FakeSocketHub& h, int i) : hub(h), id(i) { hub.live.push_back(this); }

inline FakeMatchSocket::~FakeMatchSocket() {
    for (auto it = hub.live.begin(); it != hub.live.end(); ++it) {
        if (*it == this) {
            hub.live.erase(it);
            break;
        }
    }
}

inline bool FakeMatchSocket::Emit(const std::string& event, const std::string& jsonText) {
    if (closed) return false;
    hub.emits.push_back({id, event, jsonText, hub.clock ? hub.clock() : 0});
    return true;
}

}  // namespace zentari
