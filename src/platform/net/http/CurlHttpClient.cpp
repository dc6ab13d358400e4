#include "platform/net/http/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/Config.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"

namespace zentari {

namespace {
constexpr const char* kTag = "http";

// The player's sentence for a failed transfer.
std::string_view FailureText(CURLcode result) {
    switch (result) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_URL_MALFORMAT: return HTTP_UNREACHABLE;
        case CURLE_OPERATION_TIMEDOUT: return HTTP_TIMED_OUT;
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE: return HTTP_CONNECTION_LOST;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE: return HTTP_NOT_SECURE;
        case CURLE_FILESIZE_EXCEEDED: return HTTP_TOO_LARGE;
        default: return HTTP_FAILED;
    }
}
// Header lines kept of one answer; a server sending more gets the rest ignored.
constexpr size_t kMaxHeaders = 100;

void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

// State shared by the frame thread, the worker and the completions waiting in MainThreadQueue
// (which hold it weakly, so a completion posted after the client died finds nothing to call).
struct CurlHttpClient::Shared {
    std::mutex mutex;
    CURLM* multi = nullptr;
    std::string caBundle;
    bool stopping = false;
    std::vector<std::unique_ptr<Transfer>> toAdd;
    std::vector<HttpRequestId> toCancel;
    std::unordered_map<HttpRequestId, Completion> completions;
    std::atomic<HttpRequestId> nextId{1};
};

struct CurlHttpClient::Transfer {
    HttpRequestId id = 0;
    HttpRequest request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpResponse response;
    bool tooLarge = false;
    std::string detail;  // the technical cause of a failure, for the log
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        if (self->response.body.size() + bytes > self->request.maxResponseBytes) {
            self->tooLarge = true;
            return CURL_WRITEFUNC_ERROR;  // refuse rather than buffer it
        }
        self->response.body.append(data, bytes);
        return bytes;
    }

    // Keeps the reason phrase of the last status line ("HTTP/1.1 404 Not Found").
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        std::string_view line(data, bytes);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        if (line.starts_with("HTTP/")) {
            // A new answer (after a redirect or an interim 100): its own headers only.
            self->response.headers.clear();
            self->response.reason.clear();
            const size_t first = line.find(' ');
            if (first != std::string_view::npos) {
                const size_t second = line.find(' ', first + 1);
                if (second != std::string_view::npos) self->response.reason = std::string(line.substr(second + 1));
            }
        } else if (const size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
            std::string name(line.substr(0, colon));
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
            if (self->response.headers.size() < kMaxHeaders) self->response.headers.emplace_back(std::move(name), value);
        }
        return bytes;
    }

    static int OnProgress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t) {
        auto* self = static_cast<Transfer*>(user);
        if (self->request.progress) {
            self->request.progress->total = static_cast<uint64_t>(std::max<curl_off_t>(downloadTotal, 0));
            self->request.progress->received = static_cast<uint64_t>(std::max<curl_off_t>(downloaded, 0));
        }
        return 0;
    }

    bool Configure(const std::string& caBundle) {
        easy = curl_easy_init();
        if (!easy) return false;
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caBundle.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caBundle.c_str());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
        if (request.timeoutSeconds > 0) {
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000.0f));
        }
        if (request.method == HttpMethod::Post) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());  // request outlives the transfer
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
        for (const auto& [name, value] : request.headers) {
            const std::string line = name + ": " + value;
            headers = curl_slist_append(headers, line.c_str());
        }
        // No "Expect: 100-continue" round trip before large bodies.
        if (request.method == HttpMethod::Post) headers = curl_slist_append(headers, "Expect:");
        if (headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        if (request.progress) {
            curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
            curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
            curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        }
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        return true;
    }

    void Finish(CURLcode result) {
        if (result == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            response.status = static_cast<int>(status);
            return;
        }
        response.status = 0;
        response.body.clear();
        response.reason.clear();
        response.headers.clear();
        if (tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            response.error = std::string(HTTP_TOO_LARGE);
            detail = "answer larger than the limit";
        } else {
            response.error = std::string(FailureText(result));
            detail = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(result));
        }
    }
};

CurlHttpClient::CurlHttpClient(std::string caBundle) : shared_(std::make_shared<Shared>()) {
    GlobalInitOnce();
    shared_->caBundle = std::move(caBundle);
    shared_->multi = curl_multi_init();
    if (!shared_->multi) {
        LogError(kTag, "cannot create the transfer engine");
        return;
    }
    worker_ = std::thread([this] { Run(); });
}

CurlHttpClient::~CurlHttpClient() {
    std::unordered_map<HttpRequestId, Completion> dropped;  // destroyed outside the lock
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        dropped.swap(shared_->completions);
    }
    if (shared_->multi) curl_multi_wakeup(shared_->multi);
    if (worker_.joinable()) worker_.join();
    if (shared_->multi) curl_multi_cleanup(shared_->multi);
    shared_->multi = nullptr;
}

HttpRequestId CurlHttpClient::Start(HttpRequest request, Completion completion) {
    auto transfer = std::make_unique<Transfer>();
    const HttpRequestId id = shared_->nextId++;
    transfer->id = id;
    transfer->request = std::move(request);
    {
        std::lock_guard lock(shared_->mutex);
        shared_->completions[id] = std::move(completion);
        shared_->toAdd.push_back(std::move(transfer));
    }
    if (shared_->multi) {
        curl_multi_wakeup(shared_->multi);
    } else {
        // No engine: fail on the next frame like any other network failure.
        HttpResponse failed;
        LogWarning(kTag, "no transfer engine: request not sent");
        failed.error = std::string(HTTP_FAILED);
        std::weak_ptr<Shared> weak = shared_;
        MainThreadQueue::Post([weak, id, failed] {
            auto shared = weak.lock();
            if (!shared) return;
            Completion done;
            {
                std::lock_guard lock(shared->mutex);
                auto it = shared->completions.find(id);
                if (it == shared->completions.end()) return;
                done = std::move(it->second);
                shared->completions.erase(it);
            }
            if (done) done(failed);
        });
    }
    return id;
}

void CurlHttpClient::Abandon(HttpRequestId id) {
    Completion dropped;  // destroyed outside the lock
    {
        std::lock_guard lock(shared_->mutex);
        auto it = shared_->completions.find(id);
        if (it == shared_->completions.end()) return;
        dropped = std::move(it->second);
        shared_->completions.erase(it);
        shared_->toCancel.push_back(id);
    }
    if (shared_->multi) curl_multi_wakeup(shared_->multi);
}

size_t CurlHttpClient::InFlight() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->completions.size();
}

void CurlHttpClient::Run() {
    Shared& shared = *shared_;
    std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> active;
    std::weak_ptr<Shared> weak = shared_;

    auto deliver = [&weak](HttpRequestId id, HttpResponse response) {
        MainThreadQueue::Post([weak, id, response = std::move(response)] {
            auto owner = weak.lock();
            if (!owner) return;
            Completion done;
            {
                std::lock_guard lock(owner->mutex);
                auto it = owner->completions.find(id);
                if (it == owner->completions.end()) return;  // abandoned meanwhile
                done = std::move(it->second);
                owner->completions.erase(it);
            }
            if (done) done(response);
        });
    };

    for (;;) {
        std::vector<std::unique_ptr<Transfer>> adding;
        std::vector<HttpRequestId> cancelling;
        {
            std::lock_guard lock(shared.mutex);
            if (shared.stopping) break;
            adding.swap(shared.toAdd);
            cancelling.swap(shared.toCancel);
        }
        for (auto& transfer : adding) {
            const HttpRequestId id = transfer->id;
            if (std::find(cancelling.begin(), cancelling.end(), id) != cancelling.end()) continue;
            if (!transfer->Configure(shared.caBundle) || curl_multi_add_handle(shared.multi, transfer->easy) != CURLM_OK) {
                HttpResponse failed;
                LogWarning(kTag, "cannot start the transfer");
                failed.error = std::string(HTTP_FAILED);
                deliver(id, std::move(failed));
                continue;
            }
            active.emplace(id, std::move(transfer));
        }
        for (HttpRequestId id : cancelling) {
            auto it = active.find(id);
            if (it == active.end()) continue;
            curl_multi_remove_handle(shared.multi, it->second->easy);
            active.erase(it);
        }

        int running = 0;
        curl_multi_perform(shared.multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(shared.multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(shared.multi, message->easy_handle);
            if (!transfer) continue;
            auto it = active.find(transfer->id);
            if (it == active.end()) continue;
            transfer->Finish(result);
            if (!transfer->response.error.empty()) {
                LogWarning(kTag, "transfer failed: ", transfer->detail);
            }
            deliver(transfer->id, std::move(transfer->response));
            active.erase(it);
        }
        curl_multi_poll(shared.multi, nullptr, 0, 1000, nullptr);
    }

    for (auto& [id, transfer] : active) curl_multi_remove_handle(shared.multi, transfer->easy);
    active.clear();
}

std::unique_ptr<HttpClient> HttpClient::CreateDefault() {
    return std::make_unique<CurlHttpClient>(Config::Get("caBundle", ""));
}

}  // namespace zentari
