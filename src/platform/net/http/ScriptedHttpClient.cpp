/*
 * Keeps two records per request: the sent list, which tests inspect and which never shrinks, and
 * the waiting list, which holds the completion until it runs. Start fills both, and an answer
 * passes through Complete, which closes the sent record, applies the size limit and body file,
 * then queues a task. That task finds the completion by id in the waiting list.
 */
#include "platform/net/http/ScriptedHttpClient.h"
#include "platform/net/http/BodyFile.h"

#include <algorithm>

#include "platform/MainThreadQueue.h"

namespace zentari {

struct ScriptedHttpClient::Waiting {
    HttpRequestId id = 0;
    Completion completion;
    bool abandoned = false;
};

ScriptedHttpClient::ScriptedHttpClient() : waiting_(std::make_shared<std::vector<Waiting>>()) {}

ScriptedHttpClient::~ScriptedHttpClient() = default;

HttpRequestId ScriptedHttpClient::Start(HttpRequest request, Completion completion) {
    // Ids count from 1 and stay unique because sent records are never removed.
    const HttpRequestId id = sent_.size() + 1;
    // Must precede the responder, whose answer goes through Complete at once.
    waiting_->push_back({id, std::move(completion), false});
    sent_.push_back({id, request, true, false});
    if (responder_) {
        if (auto answer = responder_(request)) Complete(id, std::move(*answer));
    }
    return id;
}

void ScriptedHttpClient::Abandon(HttpRequestId id) {
    for (auto& sent : sent_) {
        if (sent.id == id && sent.open) {
            sent.open = false;
            sent.abandoned = true;
        }
    }
    // Marked even when the request is already answered, so an answer still queued is held back.
    for (auto& waiting : *waiting_) {
        if (waiting.id == id) waiting.abandoned = true;
    }
}

size_t ScriptedHttpClient::InFlight() const {
    // An answered request stops counting once Complete accepts it, before its completion runs.
    return static_cast<size_t>(std::count_if(sent_.begin(), sent_.end(), [](const Sent& s) { return s.open; }));
}

const ScriptedHttpClient::Sent* ScriptedHttpClient::Find(HttpRequestId id) const {
    for (const auto& sent : sent_) {
        // Points into the vector, so a later Start may invalidate it.
        if (sent.id == id) return &sent;
    }
    return nullptr;
}

bool ScriptedHttpClient::Complete(HttpRequestId id, HttpResponse response) {
    auto it = std::find_if(sent_.begin(), sent_.end(), [id](const Sent& s) { return s.id == id; });
    if (it == sent_.end()) return false;
    const bool deliverable = it->open || (it->abandoned && deliverAbandoned_);
    if (!deliverable) return false;
    it->open = false;
    // With a limit of 10, a body of 10 bytes passes and 11 is refused, losing its status too.
    if (response.body.size() > it->request.maxResponseBytes) {
        // As the real client does: an oversized answer is refused, not delivered.
        response = HttpResponse{};
        response.error = "Response too large";
    }
    if (!it->request.bodyFile.empty() && !response.NetworkFailed()) {
        // As the real client does: the body goes to the file, hashed on the way.
        http_detail::BodyFile file(it->request.bodyFile);
        std::string error;
        // The first step to fail skips the rest.
        if (!file.Open(&error) || !file.Write(response.body, &error) ||
            !file.Close(&response.bodyFileBytes, &response.bodyFileSha256, &error)) {
            file.Discard();
            response = HttpResponse{};
            response.error = std::string(HTTP_FAILED);
        }
        response.body.clear();
    }
    // Weak, so destroying the client drops answers still queued.
    std::weak_ptr<std::vector<Waiting>> weak = waiting_;
    const bool ignoreAbandon = deliverAbandoned_;
    MainThreadQueue::Post([weak, id, ignoreAbandon, response = std::move(response)] {
        auto waiting = weak.lock();
        if (!waiting) return;
        auto entry = std::find_if(waiting->begin(), waiting->end(), [id](const Waiting& w) { return w.id == id; });
        if (entry == waiting->end()) return;
        if (entry->abandoned && !ignoreAbandon) return;
        // Taken out and erased first, since the completion may call Start and reallocate this
        // vector.
        Completion done = std::move(entry->completion);
        waiting->erase(entry);
        if (done) done(response);
    });
    return true;
}

bool ScriptedHttpClient::Reply(HttpRequestId id, int status, std::string body) {
    HttpResponse response;
    response.status = status;
    response.reason = std::string(HttpReasonPhrase(status));
    response.body = std::move(body);
    return Complete(id, std::move(response));
}

bool ScriptedHttpClient::Fail(HttpRequestId id, std::string error) {
    HttpResponse response;
    response.error = std::move(error);
    return Complete(id, std::move(response));
}

}  // namespace zentari
