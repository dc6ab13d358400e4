#include "backend/WebServices.h"

#include <optional>
#include <unordered_map>

#include "backend/GameUrls.h"
#include "backend/PaymentAddressCheck.h"
#include "backend/RequestBody.h"
#include "platform/FrameLoop.h"
#include "platform/Http.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Reachability.h"
#include "session/GameConstant.h"

namespace zentari {

namespace {
constexpr const char* kTag = "web";
// The transfer's own limit only catches what our time-out somehow missed.
constexpr float kTransferSafetyMargin = 5;
// A picture download has no time-out of its own; this only bounds a hung transfer.
constexpr float kImageSafetyTimeout = 300;
}  // namespace

WebServices* WebServices::instance = nullptr;

// One request in flight, from SendRequest until its callback has run.
struct APIRequests {
    std::string pdata;
    bool hasBody = false;
    std::string url;
    bool isShowErrorMessage = true;
    RequestType requestCode = RequestType::Registration;
    HttpRequestId requestMethod = 0;  // transfer of the running attempt (0 = none)
    HttpClient* client = nullptr;     // that carries it
    InvokeHandle timerMethod;         // time-out of the running attempt, or the network re-check wait
    LifeWatch ownerWatch;             // drops the request when its owner goes
    // Attempts used up so far. It starts at 1 when no retry is wanted, which spends one attempt in
    // advance.
    int retryCount = 0;
    int attempt = 0;                  // tells a late answer of an abandoned attempt from the live one
    WebServices::Callback callbackMethod;
};

// One picture download in flight.
struct ImageTransfer {
    HttpRequestId transfer = 0;
    HttpClient* client = nullptr;
    LifeWatch ownerWatch;  // abandons the transfer when its owner goes
};

struct WebServices::Impl : LoopOwner {
    HttpClient* given = nullptr;
    std::unique_ptr<HttpClient> own;
    std::unordered_map<uint64_t, APIRequests> requests;
    // The owner overload of SendRequest reads this ahead of the call to learn which serial its
    // request will get.
    uint64_t nextSerial = 1;
    std::unordered_map<uint64_t, ImageTransfer> downloads;
    uint64_t nextDownload = 1;

    ~Impl() override {
        // Comes first because the timers hold a plain this; the transfers are abandoned
        // afterwards, and no callback is run for what is still in the tables.
        ReleaseFromLoop();
        for (auto& [serial, request] : requests) AbandonTransfer(request);
        for (auto& [serial, download] : downloads) {
            if (download.transfer && download.client) download.client->Abandon(download.transfer);
        }
    }

    // The owner of a download went: its transfer stops and its callback never runs.
    void DropDownload(uint64_t serial) {
        auto it = downloads.find(serial);
        if (it == downloads.end()) return;
        // Moved out and erased before Abandon, so a completion that arrived during that call would
        // find no entry and do nothing.
        ImageTransfer download = std::move(it->second);
        downloads.erase(it);
        if (download.transfer && download.client) download.client->Abandon(download.transfer);
        LogInfo(kTag, "picture download dropped, its owner is gone");
    }

    HttpClient* Client() {
        if (given) return given;
        // Chosen anew for each attempt, so a shared client set later takes over from the own one.
        // That is why every entry stores the client that carries its transfer: Abandon has to go
        // to that client, not to the current choice.
        if (HttpClient::instance && HttpClient::instance != own.get()) return HttpClient::instance;
        if (!own) own = HttpClient::CreateDefault();
        return own.get();
    }

    void AbandonTransfer(APIRequests& request) {
        if (request.requestMethod && request.client) request.client->Abandon(request.requestMethod);
        // Cleared so that a second call does nothing; after the last time-out both
        // WaitForAPIResponse and Take come through here.
        request.requestMethod = 0;
    }

    // Takes the request out of the table with its timer and transfer stopped.
    std::optional<APIRequests> Take(uint64_t serial) {
        auto it = requests.find(serial);
        if (it == requests.end()) return std::nullopt;
        // The entry is moved out before the erase, so the caller owns the callback and the texts
        // after the table has forgotten the serial.
        std::optional<APIRequests> request(std::move(it->second));
        requests.erase(it);
        request->timerMethod.Cancel();
        AbandonTransfer(*request);
        return request;
    }

    // The owner went: the request ends without its callback.
    void Drop(uint64_t serial) {
        if (auto request = Take(serial)) {
            LogInfo(kTag, RequestTypeName(request->requestCode), ": dropped, its owner is gone");
        }
    }

    // Runs fn after the delay on the frame loop; without a loop, never.
    InvokeHandle After(double delay, std::function<void()> fn) {
        // The empty handle lets callers store the result and cancel it without a special case.
        if (!FrameLoop::instance) {
            LogError(kTag, "no frame loop: request timing cannot run");
            return {};
        }
        return Invoke(std::move(fn), delay);
    }

    // Ends the request and runs its callback (after it left the table, so the callback may send).
    void Finish(uint64_t serial, const std::string& answer, const std::string& errorText) {
        // Take hands out a serial once, so a second Finish for the same request finds nothing and
        // the callback cannot run twice. The request lives on in this local while its callback
        // runs.
        auto request = Take(serial);
        if (request && request->callbackMethod) {
            request->callbackMethod(request->requestCode, answer, request->isShowErrorMessage, errorText);
        }
    }

    // Fails the request on the next frame rather than inside SendRequest.
    void FailSoon(uint64_t serial, std::string errorText) {
        MainThreadQueue::Post(Scoped([this, serial, errorText = std::move(errorText)] { Finish(serial, "", errorText); }));
    }

    void SendRequestToServer(uint64_t serial) {
        auto it = requests.find(serial);
        if (it == requests.end()) return;
        APIRequests& request = it->second;
        // With a limit of 2, a request that starts at 0 gets two attempts (0 to 1, 1 to 2) and one
        // that starts at 1 gets a single attempt. The count rises before the attempt starts, so
        // the next time-out already sees it.
        if (request.retryCount < GameConstant::API_RETRY_LIMIT) {
            ++request.retryCount;
            WaitForServerResponse(serial);
        } else {
            LogWarning(kTag, RequestTypeName(request.requestCode), ": no answer, giving up");
            Finish(serial, "", std::string(SERVER_NOT_REACHABLE));
        }
    }

    void WaitForServerResponse(uint64_t serial) {
        APIRequests& request = requests.at(serial);
        const int attempt = ++request.attempt;
        if (!Reachability::IsNetworkAvailableNow()) {
            // Wait a moment before telling the player; no retry and no time-out in this case.
            request.timerMethod = After(NETWORK_RECHECK_DELAY, [this, serial] {
                auto it = requests.find(serial);
                if (it == requests.end()) return;
                if (it->second.isShowErrorMessage && it->second.callbackMethod) {
                    Finish(serial, "", std::string(NO_INTERNET));
                } else {
                    requests.erase(it);  // ends silently
                }
            });
            return;
        }
        HttpClient* client = Client();
        if (!client || !FrameLoop::instance) {
            FailSoon(serial, std::string(SERVER_NOT_REACHABLE));
            return;
        }
        const float delay = GetAPIDelayTime(request.requestCode);
        request.timerMethod = After(delay, [this, serial, attempt] { WaitForAPIResponse(serial, attempt); });

        HttpRequest http;
        http.method = request.hasBody ? HttpMethod::Post : HttpMethod::Get;
        http.url = request.url;
        http.body = request.pdata;
        http.headers = {{"Content-Type", "application/json"}};
        http.timeoutSeconds = delay + kTransferSafetyMargin;
        request.client = client;
        const HttpRequestId transfer =
            client->Start(std::move(http), Scoped([this, serial, attempt](const HttpResponse& response) {
                OnTransferDone(serial, attempt, response);
            }));
        // Looked up again: a client that answered at once may have ended the request already.
        if (auto it = requests.find(serial); it != requests.end() && it->second.attempt == attempt) {
            it->second.requestMethod = transfer;
        }
    }

    // The attempt took too long: abandon it and try again while attempts remain.
    void WaitForAPIResponse(uint64_t serial, int attempt) {
        auto it = requests.find(serial);
        // Both checks are needed: the serial may be gone, or it may already be on a later attempt
        // that has its own timer.
        if (it == requests.end() || it->second.attempt != attempt) return;
        APIRequests& request = it->second;
        LogInfo(kTag, RequestTypeName(request.requestCode), ": attempt ", attempt, " timed out");
        AbandonTransfer(request);
        SendRequestToServer(serial);
    }

    void OnTransferDone(uint64_t serial, int attempt, const HttpResponse& response) {
        auto it = requests.find(serial);
        if (it == requests.end() || it->second.attempt != attempt) return;
        it->second.requestMethod = 0;  // finished: nothing left to abandon
        it->second.timerMethod.Cancel();
        // A transfer that reports failure ends the request at once with the client's error text;
        // only a time-out leads back to SendRequestToServer.
        if (response.NetworkFailed()) {
            Finish(serial, "", response.error);
        } else if (response.status >= 400) {
            // Builds texts such as "404 Not Found". When there is no known phrase the server's own
            // reason is used, and when that is empty too the bare number remains, so the error
            // text is never empty.
            std::string phrase(HttpReasonPhrase(response.status));
            if (phrase.empty()) phrase = response.reason;
            std::string errorText = std::to_string(response.status);
            if (!phrase.empty()) errorText += " " + phrase;
            Finish(serial, "", errorText);
        } else {
            // Any status below 400 counts as an answer, even with an empty body.
            // ServerAnswer::Read then sees two empty texts and, if messages are wanted, gives its
            // no-response text.
            Finish(serial, response.body, "");
        }
    }
};

WebServices::WebServices(HttpClient* client) : impl_(std::make_unique<Impl>()) {
    impl_->given = client;
    instance = this;
}

WebServices::~WebServices() {
    if (instance == this) instance = nullptr;
}

void WebServices::SendRequest(LoopOwner& owner, RequestType requestCode, const std::string& requestData,
                              bool isShowErrorMessage, bool isRetry, Callback callback) {
    SendRequest(owner.Life(), requestCode, requestData, isShowErrorMessage, isRetry, std::move(callback));
}

void WebServices::SendRequest(LifeScope& owner, RequestType requestCode, const std::string& requestData,
                              bool isShowErrorMessage, bool isRetry, Callback callback) {
    if (owner.Ended()) return;
    const uint64_t serial = impl_->nextSerial;
    SendRequest(requestCode, requestData, isShowErrorMessage, isRetry,
                callback ? Callback(owner.Bind(std::move(callback))) : Callback{});
    auto it = impl_->requests.find(serial);
    if (it == impl_->requests.end()) return;  // already answered
    // The watch lives in the request's record, so it goes with the pipeline.
    it->second.ownerWatch = owner.OnEnd([impl = impl_.get(), serial] { impl->Drop(serial); });
}

Pending<WebAnswer> WebServices::Request(LoopOwner& owner, RequestType requestCode, const std::string& requestData,
                                        bool isShowErrorMessage, bool isRetry) {
    Pending<WebAnswer> pending;
    // The lambda and the caller hold copies of the same pending, so the answer set by one is what
    // the waiting routine receives.
    SendRequest(owner, requestCode, requestData, isShowErrorMessage, isRetry,
                [pending](RequestType kind, const std::string& answer, bool show, const std::string& error) {
                    pending.Set(WebAnswer{kind, answer, show, error});
                });
    return pending;
}

void WebServices::SendRequest(RequestType requestCode, const std::string& requestData, bool isShowErrorMessage,
                              bool isRetry, Callback callback) {
    const uint64_t serial = impl_->nextSerial++;
    // Entered before the checks below, so a refused request ends through FailSoon and Finish like
    // any other and its callback still gets an error text.
    APIRequests& request = impl_->requests[serial];
    request.requestCode = requestCode;
    request.url = GameUrl(requestCode);
    request.isShowErrorMessage = isShowErrorMessage;
    request.callbackMethod = std::move(callback);
    // Empty data selects GET with no body; anything else is encoded and sent as POST.
    request.hasBody = !requestData.empty();
    if (request.hasBody) request.pdata = EncodeRequestBody(requestData);
    request.retryCount = isRetry ? 0 : 1;

    if (request.url.empty()) {
        LogError(kTag, "request kind ", static_cast<int>(requestCode), " has no address");
        impl_->FailSoon(serial, std::string(SERVER_NOT_REACHABLE));
        return;
    }
    if (IsPaymentRequest(requestCode) && !IsAllowedPaymentAddress(request.url)) {
        // Documents and bank details never travel in the clear to another machine.
        LogError(kTag, RequestTypeName(requestCode), ": refused, the payment server address \"",
                 GameConstant::PAYMENT_HOST_URL(), "\" is plain http to a host that is not this machine; use https");
        impl_->FailSoon(serial, std::string(INSECURE_PAYMENT_ADDRESS));
        return;
    }
    // The request reference must not be used after this call, which may already have ended the
    // request.
    impl_->SendRequestToServer(serial);
}

bool WebServices::IsInternetAvailable() { return Reachability::IsNetworkAvailableNow(); }

void WebServices::DownloadImage(const std::string& imageUrl, const std::string& imageName, ImageCallback callback) {
    StartDownload(imageUrl, imageName, std::move(callback));
}

uint64_t WebServices::StartDownload(const std::string& imageUrl, const std::string& imageName,
                                    ImageCallback callback) {
    if (!IsInternetAvailable()) {
        if (callback) callback(nullptr, imageName);
        return 0;
    }
    HttpClient* client = impl_->Client();
    if (!client) {
        if (callback) callback(nullptr, imageName);
        return 0;
    }
    HttpRequest http;
    http.method = HttpMethod::Get;
    http.url = imageUrl;
    http.timeoutSeconds = kImageSafetyTimeout;
    http.maxResponseBytes = MAX_IMAGE_BYTES;
    const uint64_t serial = impl_->nextDownload++;
    impl_->downloads[serial].client = client;
    Impl& impl = *impl_;
    const HttpRequestId transfer = client->Start(
        std::move(http), impl.Scoped([&impl, serial, imageName, callback = std::move(callback)](const HttpResponse& response) {
            if (impl.downloads.erase(serial) == 0 || !callback) return;
            ImagePtr picture;
            if (!response.NetworkFailed() && response.status < 400 && !response.body.empty()) {
                const auto* bytes = reinterpret_cast<const uint8_t*>(response.body.data());
                picture = DecodeImage(std::span<const uint8_t>(bytes, response.body.size()));
            }
            if (!picture) LogInfo(kTag, "picture \"", imageName, "\" not received");
            callback(picture, imageName);
        }));
    // Looked up again: a client that answered at once has ended the download already.
    auto it = impl_->downloads.find(serial);
    if (it == impl_->downloads.end()) return 0;
    it->second.transfer = transfer;
    return serial;
}

void WebServices::DownloadImage(LoopOwner& owner, const std::string& imageUrl, const std::string& imageName,
                                ImageCallback callback) {
    if (owner.Life().Ended()) return;
    const uint64_t serial =
        StartDownload(imageUrl, imageName, callback ? ImageCallback(owner.Scoped(std::move(callback))) : ImageCallback{});
    auto it = impl_->downloads.find(serial);
    if (it == impl_->downloads.end()) return;
    // The watch lives in the download's record, so it goes with the pipeline.
    it->second.ownerWatch = owner.Life().OnEnd([impl = impl_.get(), serial] { impl->DropDownload(serial); });
}

Pending<ImagePtr> WebServices::Download(LoopOwner& owner, const std::string& imageUrl, const std::string& imageName) {
    Pending<ImagePtr> pending;
    // The callback also runs for failures, with a null picture, so the waiting routine goes on in
    // that case too.
    DownloadImage(owner, imageUrl, imageName, [pending](ImagePtr image, const std::string&) { pending.Set(image); });
    return pending;
}

float WebServices::GetAPIDelayTime(RequestType requestCode) {
    switch (requestCode) {
        // KYC calls get 200 seconds per attempt, a limit that applies anew to a retry.
        case RequestType::GetKycDetails:
        case RequestType::SetKycDetails:
            return KYC_TIME_OUT_LIMIT;
        default:
            return GameConstant::API_TIME_OUT_LIMIT;
    }
}

size_t WebServices::PendingRequests() const { return impl_->requests.size(); }

size_t WebServices::PendingDownloads() const { return impl_->downloads.size(); }

}  // namespace zentari
