#pragma once
// An HttpClient that sends nothing: it records each request and answers when the test says so
// (or at once through a responder). Answers travel through MainThreadQueue like real ones, so
// they arrive on the next drained frame.
#include <memory>
#include <optional>
#include <vector>

#include "platform/Http.h"

namespace zentari {

class ScriptedHttpClient final : public HttpClient {
public:
    struct Sent {
        HttpRequestId id = 0;
        HttpRequest request;
        bool open = true;       // neither answered nor abandoned
        bool abandoned = false;
    };
    // Returns the answer to give at once, or nullopt to leave the request open.
    using Responder = std::function<std::optional<HttpResponse>(const HttpRequest&)>;

    ScriptedHttpClient();
    ~ScriptedHttpClient() override;

    HttpRequestId Start(HttpRequest request, Completion completion) override;
    void Abandon(HttpRequestId id) override;
    size_t InFlight() const override;

    void SetResponder(Responder responder) { responder_ = std::move(responder); }
    // Also deliver answers to abandoned requests, as a client that cannot cancel would.
    void SetDeliverAbandoned(bool deliver) { deliverAbandoned_ = deliver; }

    // Queues the answer to a request; false when it is no longer open (and not delivered).
    bool Complete(HttpRequestId id, HttpResponse response);
    bool Reply(HttpRequestId id, int status, std::string body);
    bool Fail(HttpRequestId id, std::string error);

    const std::vector<Sent>& sent() const { return sent_; }
    const Sent* Last() const { return sent_.empty() ? nullptr : &sent_.back(); }
    const Sent* Find(HttpRequestId id) const;

private:
    struct Waiting;
    std::shared_ptr<std::vector<Waiting>> waiting_;
    std::vector<Sent> sent_;
    Responder responder_;
    bool deliverAbandoned_ = false;
};

}  // namespace zentari
