/*
 * Runs HTTP transfers on one worker thread through libcurl's multi interface and delivers the
 * answers on the frame thread. Start records the completion, queues a Transfer in Shared and wakes
 * the worker; Run configures it, adds it to the multi handle and, when it ends, calls Finish and
 * posts the response through MainThreadQueue. Delivery, Abandon and the destructor each take
 * completions out of one map under the mutex, so a completion runs at most once. If the worker
 * cannot open libcurl, requests are answered with an error.
 */
#include "platform/net/http/CurlHttpClient.h"
#include "platform/net/http/BodyFile.h"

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
#include "platform/core/SharedLibrary.h"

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

// libcurl and the thirty-odd libraries under it (TLS, Kerberos, LDAP, SSH, IDN) are opened by the
// transfer thread as it starts, not before main: the window opens without waiting for them, and
// the libraries loaded meanwhile (the GL driver) search a shorter list for every symbol.
struct CurlLibrary {
    // Set last in Load, once the functions are bound and global_init has succeeded, so non-null
    // means ready for use.
    void* library = nullptr;
    std::string why;  // why it could not be used
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;

    bool Usable() const { return library != nullptr; }

    static CurlLibrary Load() {
        CurlLibrary curl;
        void* library = OpenLibraryFunctions("libcurl.so.4", curl.why, [&curl](auto bind) {
            bind(curl.global_init, "curl_global_init");
            bind(curl.easy_init, "curl_easy_init");
            bind(curl.easy_setopt, "curl_easy_setopt");
            bind(curl.easy_getinfo, "curl_easy_getinfo");
            bind(curl.easy_strerror, "curl_easy_strerror");
            bind(curl.easy_cleanup, "curl_easy_cleanup");
            bind(curl.slist_append, "curl_slist_append");
            bind(curl.slist_free_all, "curl_slist_free_all");
            bind(curl.multi_init, "curl_multi_init");
            bind(curl.multi_add_handle, "curl_multi_add_handle");
            bind(curl.multi_remove_handle, "curl_multi_remove_handle");
            bind(curl.multi_perform, "curl_multi_perform");
            bind(curl.multi_info_read, "curl_multi_info_read");
            bind(curl.multi_poll, "curl_multi_poll");
            bind(curl.multi_wakeup, "curl_multi_wakeup");
            bind(curl.multi_cleanup, "curl_multi_cleanup");
        });
        if (!library) return curl;
        if (curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            curl.why = "libcurl could not set itself up";
            return curl;  // left open: a library that failed half-way is not unloaded under its users
        }
        curl.library = library;
        return curl;
    }
};

// Opened once, by the first transfer thread, for the rest of the process.
const CurlLibrary& Curl() {
    // Initialised once; a thread arriving meanwhile would wait. The frame thread comes here only
    // after seeing a non-null `multi`, when loading is over, so it is not held up.
    static const CurlLibrary curl = CurlLibrary::Load();
    return curl;
}
}  // namespace

// State shared by the frame thread, the worker and the completions waiting in MainThreadQueue
// (which hold it weakly, so a completion posted after the client died finds nothing to call).
struct CurlHttpClient::Shared {
    // Guards stopping, broken, toAdd, toCancel and completions. caBundle needs no lock: it is set
    // before the worker starts and only read afterwards.
    std::mutex mutex;
    std::atomic<CURLM*> multi{nullptr};  // made by the worker once libcurl is open
    std::string caBundle;
    bool stopping = false;
    bool broken = false;  // no libcurl or no transfer engine: every request fails
    std::vector<std::unique_ptr<Transfer>> toAdd;
    std::vector<HttpRequestId> toCancel;
    // An entry stands for a request whose caller still expects an answer.
    std::unordered_map<HttpRequestId, Completion> completions;
    std::atomic<HttpRequestId> nextId{1};
};

// One request on its way from the queue to its answer. Configure gives libcurl raw pointers to
// this object and its members, so it must stay at one address; it is held by unique_ptr, and
// moving that does not move the object.
struct CurlHttpClient::Transfer {
    HttpRequestId id = 0;
    HttpRequest request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpResponse response;
    std::unique_ptr<http_detail::BodyFile> bodyFile;  // with request.bodyFile
    bool tooLarge = false;
    bool fileFailed = false;
    std::string detail;  // the technical cause of a failure, for the log
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The handle goes before the header list it refers to. It must already be off the multi
        // handle by now.
        if (easy) Curl().easy_cleanup(easy);
        if (headers) Curl().slist_free_all(headers);
    }

    // Called by libcurl with a piece of the body; returning anything but `bytes` ends the
    // transfer.
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        const uint64_t held = self->bodyFile ? self->bodyFile->Written() : self->response.body.size();
        // With a limit of 1000 and 900 held, 100 more bytes pass and 101 are refused. Counting
        // here also covers an answer that announced no length.
        if (held + bytes > self->request.maxResponseBytes) {
            self->tooLarge = true;
            return CURL_WRITEFUNC_ERROR;  // refuse rather than buffer it
        }
        if (self->bodyFile) {
            if (!self->bodyFile->Write(std::string_view(data, bytes), &self->detail)) {
                self->fileFailed = true;
                return CURL_WRITEFUNC_ERROR;
            }
            return bytes;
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
            // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, which leaves "Not Found";
            // without a second space the reason stays empty.
            const size_t first = line.find(' ');
            if (first != std::string_view::npos) {
                const size_t second = line.find(' ', first + 1);
                if (second != std::string_view::npos) self->response.reason = std::string(line.substr(second + 1));
            }
        } else if (const size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
            // Names are kept in lower case, as HTTP ignores their case: "Content-Type: text/html"
            // is stored as content-type and text/html. A name sent twice makes two entries.
            std::string name(line.substr(0, colon));
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
            if (self->response.headers.size() < kMaxHeaders) self->response.headers.emplace_back(std::move(name), value);
        }
        // The full count, although the view was trimmed: a smaller one would make libcurl give up.
        return bytes;
    }

    static int OnProgress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t) {
        auto* self = static_cast<Transfer*>(user);
        if (self->request.progress) {
            // Raised to 0 before the cast, as a negative count would become a huge unsigned one.
            self->request.progress->total = static_cast<uint64_t>(std::max<curl_off_t>(downloadTotal, 0));
            self->request.progress->received = static_cast<uint64_t>(std::max<curl_off_t>(downloaded, 0));
        }
        return 0;
    }

    // Runs on the worker before the handle joins the multi handle. On false, Run posts the failure
    // and drops the Transfer, whose destructor frees what was made so far.
    bool Configure(const std::string& caBundle) {
        const CurlLibrary& curl = Curl();
        easy = curl.easy_init();
        if (!easy) return false;
        curl.easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        // Keeps libcurl from using signals for its time-outs, which do not suit a process with
        // several threads.
        curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Holds redirects to the same two schemes as the first address, so that an answer cannot
        // lead on to file: or others.
        curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
        curl.easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        // Checks the certificate's chain; the 2 on the next line also requires that it names the
        // host.
        curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caBundle.empty()) curl.easy_setopt(easy, CURLOPT_CAINFO, caBundle.c_str());
        curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        curl.easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl.easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl.easy_setopt(easy, CURLOPT_HEADERDATA, this);
        // Refuses early when the announced length is over the limit, while OnBody counts what
        // really arrives.
        curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
        // Without a positive value no overall limit is set; 2.5 s becomes 2500 ms.
        if (request.timeoutSeconds > 0) {
            curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000.0f));
        }
        if (request.lowSpeedBytes > 0 && request.lowSpeedSeconds > 0) {
            curl.easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(request.lowSpeedBytes));
            // Whole seconds, rounded, and at least 1 because 0 would switch the check off: 2.6
            // gives 3 and 0.3 gives 1.
            curl.easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(request.lowSpeedSeconds + 0.5f)));
        }
        if (!request.bodyFile.empty()) {
            bodyFile = std::make_unique<http_detail::BodyFile>(request.bodyFile);
            if (!bodyFile->Open(&detail)) return false;
        }
        if (request.method == HttpMethod::Post) {
            curl.easy_setopt(easy, CURLOPT_POST, 1L);
            // Given outright so that a body with NUL bytes is sent whole.
            curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl.easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());  // request outlives the transfer
        } else {
            curl.easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
        for (const auto& [name, value] : request.headers) {
            const std::string line = name + ": " + value;
            // The list copies the text, so `line` may go at the end of each pass.
            headers = curl.slist_append(headers, line.c_str());
        }
        // No "Expect: 100-continue" round trip before large bodies.
        if (request.method == HttpMethod::Post) headers = curl.slist_append(headers, "Expect:");
        if (headers) curl.easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        if (request.progress) {
            curl.easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
            curl.easy_setopt(easy, CURLOPT_XFERINFODATA, this);
            // libcurl leaves the progress callback off unless this is set to 0.
            curl.easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        }
        // Lets Run find this Transfer again from the easy handle of a finished message.
        curl.easy_setopt(easy, CURLOPT_PRIVATE, this);
        return true;
    }

    // Turns libcurl's result into the response, once the handle is off the multi handle. An HTTP
    // error status is no failure here: a 404 gives status 404 and an empty error. `error` is set
    // when the transfer itself, or writing its file, went wrong.
    void Finish(CURLcode result) {
        const CurlLibrary& curl = Curl();
        // The file counts only once it is synced and closed; if that fails, the success becomes a
        // failure and the file is removed below.
        if (result == CURLE_OK && bodyFile &&
            !bodyFile->Close(&response.bodyFileBytes, &response.bodyFileSha256, &detail)) {
            fileFailed = true;
            result = CURLE_WRITE_ERROR;
        }
        if (result == CURLE_OK) {
            long status = 0;
            curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            response.status = static_cast<int>(status);
            return;
        }
        // Nothing partial is handed on: the file goes and the fields are cleared, so a failed
        // answer carries status 0 and an error text.
        if (bodyFile) bodyFile->Discard();
        response.bodyFileBytes = 0;
        response.bodyFileSha256.clear();
        response.status = 0;
        response.body.clear();
        response.reason.clear();
        response.headers.clear();
        // These flags come before libcurl's code, since data refused by OnBody is reported there
        // as a general write error, which would hide the cause. After a file failure `detail`
        // already holds BodyFile's message.
        if (tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            response.error = std::string(HTTP_TOO_LARGE);
            detail = "answer larger than the limit";
        } else if (fileFailed) {
            response.error = std::string(HTTP_FAILED);
        } else {
            response.error = std::string(FailureText(result));
            // The buffer has the more exact message but may be empty; the general text for the
            // code then stands in.
            detail = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl.easy_strerror(result));
        }
    }
};

namespace {
// Hands an answer to its completion on the frame thread, unless the request was abandoned meanwhile
// or the client is gone.
void PostCompletion(const std::weak_ptr<CurlHttpClient::Shared>& client, HttpRequestId id, HttpResponse response) {
    MainThreadQueue::Post([client, id, response = std::move(response)] {
        // Holding `owner` keeps Shared alive while the completion runs, even if that destroys the
        // client.
        auto owner = client.lock();
        if (!owner) return;
        HttpClient::Completion done;
        {
            std::lock_guard lock(owner->mutex);
            auto it = owner->completions.find(id);
            if (it == owner->completions.end()) return;
            done = std::move(it->second);
            owner->completions.erase(it);
        }
        // Called with the lock released, as the completion may itself call Start or Abandon, which
        // take the same mutex.
        if (done) done(response);
    });
}

HttpResponse FailedResponse() {
    HttpResponse failed;
    failed.error = std::string(HTTP_FAILED);
    return failed;
}
}  // namespace

CurlHttpClient::CurlHttpClient(std::string caBundle) : shared_(std::make_shared<Shared>()) {
    shared_->caBundle = std::move(caBundle);
    // Started last, since Run uses shared_ and its caBundle.
    worker_ = std::thread([this] { Run(); });
}

CurlHttpClient::~CurlHttpClient() {
    std::unordered_map<HttpRequestId, Completion> dropped;  // destroyed outside the lock
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        dropped.swap(shared_->completions);
    }
    // A worker still opening libcurl sees `stopping` before its first wait.
    if (CURLM* multi = shared_->multi.load()) Curl().multi_wakeup(multi);
    // The join must come before the clean-up: the worker uses the multi handle until it ends, and
    // takes its remaining transfers off it on the way out.
    if (worker_.joinable()) worker_.join();
    if (CURLM* multi = shared_->multi.exchange(nullptr)) Curl().multi_cleanup(multi);
}

HttpRequestId CurlHttpClient::Start(HttpRequest request, Completion completion) {
    auto transfer = std::make_unique<Transfer>();
    const HttpRequestId id = shared_->nextId++;
    transfer->id = id;
    transfer->request = std::move(request);
    bool broken = false;
    {
        // Completion and transfer go in under one lock, so no answer can come before its
        // completion is recorded. `broken` is read under it too: either the worker finds this
        // transfer in toAdd as it gives up, or this call sees the flag.
        std::lock_guard lock(shared_->mutex);
        shared_->completions[id] = std::move(completion);
        broken = shared_->broken;
        if (!broken) shared_->toAdd.push_back(std::move(transfer));
    }
    if (broken) {
        LogWarning(kTag, "no transfer engine: request not sent");
        PostCompletion(shared_, id, FailedResponse());  // on a later frame, like any network failure
    } else if (CURLM* multi = shared_->multi.load()) {
        // While `multi` is still null the worker is opening libcurl and needs no wake-up: it takes
        // the queue in its first round.
        Curl().multi_wakeup(multi);
    }
    return id;
}

// Takes the completion away at once and leaves stopping the transfer to the worker. An answer
// already posted then finds no entry and is dropped; an id already answered or abandoned is
// ignored.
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
    if (CURLM* multi = shared_->multi.load()) Curl().multi_wakeup(multi);
}

// Includes answers still waiting in MainThreadQueue and leaves out abandoned requests, even if
// their transfers have not stopped yet.
size_t CurlHttpClient::InFlight() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->completions.size();
}

// The worker's loop: take over the queues, start and cancel transfers, drive them, collect the
// finished ones, sleep. Other threads touch the multi handle only to wake it and, after the join,
// to clean it up.
void CurlHttpClient::Run() {
    Shared& shared = *shared_;
    const CurlLibrary& curl = Curl();
    CURLM* multi = curl.Usable() ? curl.multi_init() : nullptr;
    if (!multi) {
        LogError(kTag, "cannot create the transfer engine: ", curl.Usable() ? "libcurl refused" : curl.why);
        std::vector<std::unique_ptr<Transfer>> waiting;
        {
            std::lock_guard lock(shared.mutex);
            shared.broken = true;
            waiting.swap(shared.toAdd);
        }
        for (const auto& transfer : waiting) PostCompletion(shared_, transfer->id, FailedResponse());
        return;
    }
    shared.multi.store(multi);
    std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> active;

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
            // Both queues were taken under one lock, so a request started and abandoned since the
            // last round is in both and is never sent.
            if (std::find(cancelling.begin(), cancelling.end(), id) != cancelling.end()) continue;
            if (!transfer->Configure(shared.caBundle) || curl.multi_add_handle(multi, transfer->easy) != CURLM_OK) {
                LogWarning(kTag, "cannot start the transfer");
                PostCompletion(shared_, id, FailedResponse());
                continue;
            }
            active.emplace(id, std::move(transfer));
        }
        for (HttpRequestId id : cancelling) {
            auto it = active.find(id);
            if (it == active.end()) continue;
            // Must come before the erase, which destroys the Transfer and with it the easy handle.
            // An id not in `active` has finished already or was skipped above.
            curl.multi_remove_handle(multi, it->second->easy);
            active.erase(it);
        }

        int running = 0;
        curl.multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl.multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* transfer = nullptr;
            curl.easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            // Copied now, because removing the handle makes the message invalid.
            const CURLcode result = message->data.result;
            curl.multi_remove_handle(multi, message->easy_handle);
            if (!transfer) continue;
            auto it = active.find(transfer->id);
            if (it == active.end()) continue;
            transfer->Finish(result);
            if (!transfer->response.error.empty()) {
                LogWarning(kTag, "transfer failed: ", transfer->detail);
            }
            PostCompletion(shared_, transfer->id, std::move(transfer->response));
            active.erase(it);
        }
        // Sleeps until a socket is ready, a wake-up comes or a second has passed. A wake-up sent
        // before this call still ends it at once, so a request queued during the round does not
        // wait.
        curl.multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Transfers still running end without an answer, their completions having been dropped by the
    // destructor. They must be off the multi handle before clear() destroys them.
    for (auto& [id, transfer] : active) curl.multi_remove_handle(multi, transfer->easy);
    active.clear();
}

std::unique_ptr<HttpClient> HttpClient::CreateDefault() {
    return std::make_unique<CurlHttpClient>(Config::Get("caBundle", ""));
}

}  // namespace zentari
