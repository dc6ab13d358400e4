// HTTP in the browser: the browser's own transfers (emscripten's fetch, an XMLHttpRequest under
// it). Everything runs on the page's one thread; a completion is still handed over through
// MainThreadQueue, so it runs on a later frame as on the desktop, at most once, and never after
// Abandon or the client's end.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <map>
#include <memory>

#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"

namespace zentari {
namespace {

// Runs each HTTP request as one browser fetch and hands its outcome to the caller's completion.
// Start puts a Transfer in transfers_, which owns what the fetch points at, and passes its address
// as userData. The fetch's callbacks find the Transfer through it, turn the outcome into an
// HttpResponse and end in Finish, which removes the entry and posts the completion to
// MainThreadQueue. An id no longer in transfers_ has ended, and further calls for it do nothing.
constexpr const char* kTag = "http";

class WebHttpClient final : public HttpClient {
public:
    ~WebHttpClient() override {
        // The browser would still call back into transfers we no longer know.
        for (auto& [id, transfer] : transfers_)
            if (transfer->fetch) emscripten_fetch_close(transfer->fetch);
        alive_->clientGone = true;
    }

    HttpRequestId Start(HttpRequest request, Completion completion) override {
        const HttpRequestId id = ++lastId_;
        auto transfer = std::make_unique<Transfer>();
        transfer->client = this;
        transfer->id = id;
        transfer->request = std::move(request);
        transfer->completion = std::move(completion);
        transfer->startedAt = emscripten_get_now();
        Transfer& t = *transfer;
        // Entered before the fetch starts, so that Finish can find the id even when
        // emscripten_fetch returns null. The map holds a pointer, so t stays valid while other
        // transfers come and go.
        transfers_[id] = std::move(transfer);

        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, t.request.method == HttpMethod::Post ? "POST" : "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        // Headers as the browser takes them: name, value, ..., null. The browser refuses to set
        // some itself (Host, Content-Length): those are its own.
        for (const auto& [name, value] : t.request.headers) {
            t.headerTexts.push_back(name);
            t.headerTexts.push_back(value);
        }
        // A second pass, once headerTexts has stopped growing: a push_back may move the strings
        // and leave earlier c_str pointers dangling. One header gives two texts and three
        // pointers, the last one null.
        for (const std::string& text : t.headerTexts) t.headerPointers.push_back(text.c_str());
        t.headerPointers.push_back(nullptr);
        attr.requestHeaders = t.headerPointers.data();
        if (t.request.method == HttpMethod::Post) {
            attr.requestData = t.request.body.data();
            attr.requestDataSize = t.request.body.size();
        }
        // Seconds become milliseconds: 30 gives 30000. Zero or less leaves the attribute at its
        // initial 0, which sets no limit.
        if (t.request.timeoutSeconds > 0) attr.timeoutMSecs = static_cast<unsigned long>(t.request.timeoutSeconds * 1000);
        attr.userData = &t;
        attr.onsuccess = &OnDone;
        attr.onerror = &OnDone;
        attr.onprogress = &OnProgress;
        t.fetch = emscripten_fetch(&attr, t.request.url.c_str());
        // A fetch that could not start also reports through the queue, so the caller has the id
        // before the completion runs.
        if (!t.fetch) Finish(id, Failure(HTTP_FAILED));
        return id;
    }

    void Abandon(HttpRequestId id) override {
        auto it = transfers_.find(id);
        if (it == transfers_.end()) return;
        if (it->second->fetch) emscripten_fetch_close(it->second->fetch);
        transfers_.erase(it);
    }

    size_t InFlight() const override { return transfers_.size(); }

private:
    struct Alive {
        bool clientGone = false;
    };

    struct Transfer {
        WebHttpClient* client = nullptr;
        HttpRequestId id = 0;
        HttpRequest request;
        Completion completion;
        double startedAt = 0;
        std::vector<std::string> headerTexts;
        std::vector<const char*> headerPointers;
        emscripten_fetch_t* fetch = nullptr;
    };

    static HttpResponse Failure(std::string_view error) {
        HttpResponse response;
        response.error = std::string(error);
        return response;
    }

    // Called as data arrives. totalBytes is 0 when the server gives no length, so an oversized
    // answer of unknown length passes here and meets the size check in OnDone.
    static void OnProgress(emscripten_fetch_t* fetch) {
        auto* t = static_cast<Transfer*>(fetch->userData);
        if (t->request.progress) {
            t->request.progress->received = fetch->dataOffset + fetch->numBytes;
            t->request.progress->total = fetch->totalBytes;
        }
        if (fetch->totalBytes > t->request.maxResponseBytes) {
            LogWarning(kTag, t->request.url, ": answer of ", fetch->totalBytes, " bytes refused");
            WebHttpClient* client = t->client;
            const HttpRequestId id = t->id;
            t->fetch = nullptr;
            emscripten_fetch_close(fetch);
            client->Finish(id, Failure(HTTP_TOO_LARGE));
        }
    }

    // Serves success and error alike: an HTTP error such as 404 has a status and goes back as a
    // normal response with its body and headers, while status 0 means that no answer came.
    static void OnDone(emscripten_fetch_t* fetch) {
        auto* t = static_cast<Transfer*>(fetch->userData);
        WebHttpClient* client = t->client;
        const HttpRequestId id = t->id;
        HttpResponse response;
        if (fetch->status == 0) {
            // No answer: the browser does not say why; a transfer that ran to its limit timed out.
            const double elapsed = (emscripten_get_now() - t->startedAt) / 1000.0;
            // The 0.05 s tolerates an end slightly before the limit: with 30 s, an end at 29.96 s
            // counts as timed out (30.01 >= 30), one at 12 s as unreachable.
            const bool timedOut = t->request.timeoutSeconds > 0 && elapsed + 0.05 >= t->request.timeoutSeconds;
            response.error = std::string(timedOut ? HTTP_TIMED_OUT : HTTP_UNREACHABLE);
            LogInfo(kTag, t->request.url, ": no answer (", timedOut ? "timed out" : "unreachable", ")");
        } else if (fetch->numBytes > t->request.maxResponseBytes) {
            response.error = std::string(HTTP_TOO_LARGE);
        } else {
            response.status = fetch->status;
            response.reason = fetch->statusText;
            // Copied by length, so zero bytes in the body survive, and before the close below,
            // which frees the fetch's buffer.
            response.body.assign(fetch->data ? fetch->data : "", static_cast<size_t>(fetch->numBytes));
            ReadHeaders(fetch, response);
        }
        t->fetch = nullptr;
        emscripten_fetch_close(fetch);
        client->Finish(id, std::move(response));
    }

    static void ReadHeaders(emscripten_fetch_t* fetch, HttpResponse& response) {
        const size_t length = emscripten_fetch_get_response_headers_length(fetch);
        if (length == 0) return;
        std::string text(length + 1, '\0');
        emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
        char** pairs = emscripten_fetch_unpack_response_headers(text.c_str());
        if (!pairs) return;
        // The unpacked array alternates name and value and ends with a null pointer; it is ours to
        // free after the loop.
        for (char** p = pairs; p[0] && p[1]; p += 2) {
            std::string name = p[0];
            for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            std::string value = p[1];
            while (!value.empty() && (value.front() == ' ')) value.erase(0, 1);
            response.headers.emplace_back(std::move(name), std::move(value));
        }
        emscripten_fetch_free_unpacked_response_headers(pairs);
    }

    // The transfer ends here; its completion runs on a later frame unless abandoned by then.
    void Finish(HttpRequestId id, HttpResponse response) {
        auto it = transfers_.find(id);
        if (it == transfers_.end()) return;
        Completion completion = std::move(it->second->completion);
        transfers_.erase(it);
        std::shared_ptr<Alive> alive = alive_;
        // The lambda owns the completion and the response, as the Transfer is gone by then, and
        // reads the flag through the shared Alive because the client may be gone too.
        MainThreadQueue::Post([alive, completion = std::move(completion), response = std::move(response)] {
            if (!alive->clientGone && completion) completion(response);
        });
    }

    std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
    HttpRequestId lastId_ = 0;
    std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
};

}  // namespace

std::unique_ptr<HttpClient> HttpClient::CreateDefault() { return std::make_unique<WebHttpClient>(); }

}  // namespace zentari
