#pragma once
// The single road to the game API and payment servers, and picture downloads.
// A request: network check, POST of the JSON text (GET when there is none) with one
// Content-Type header, a time-out per attempt, one retry after a time-out only, and exactly one
// callback with either the answer text or an error text. Everything runs on the frame thread.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "backend/RequestType.h"
#include "platform/Image.h"
#include "platform/LifeScope.h"
#include "platform/Routine.h"

namespace zentari {

class HttpClient;
class LoopOwner;

// A request's outcome as a routine receives it (see WebServices::Request).
struct WebAnswer {
    RequestType requestCode = RequestType::Registration;
    std::string answer;
    bool isShowErrorMessage = true;
    std::string errorText;
};

class WebServices {
public:
    using Callback = std::function<void(RequestType, const std::string& answer, bool isShowErrorMessage,
                                        const std::string& errorText)>;
    using ImageCallback = std::function<void(ImagePtr, const std::string&)>;

    static WebServices* instance;

    static constexpr std::string_view SERVER_NOT_REACHABLE = "Server not reachable";
    static constexpr std::string_view NO_INTERNET = "Internet Connection not available.";
    static constexpr std::string_view INSECURE_PAYMENT_ADDRESS =
        "Payment server address is not secure.";
    static constexpr float NETWORK_RECHECK_DELAY = 2;
    static constexpr float KYC_TIME_OUT_LIMIT = 200;
    // Largest picture answer accepted by DownloadImage.
    static constexpr size_t MAX_IMAGE_BYTES = 8u * 1024u * 1024u;

    // Uses the given client, else HttpClient::instance when it is set at send time, else a client
    // of its own (created on first use).
    explicit WebServices(HttpClient* client = nullptr);
    ~WebServices();
    WebServices(const WebServices&) = delete;
    WebServices& operator=(const WebServices&) = delete;

    void SendRequest(RequestType requestCode, const std::string& requestData, bool isShowErrorMessage = true,
                     bool isRetry = true, Callback callback = {});
    // The same for an owner: once the owner is gone the transfer is abandoned and the callback
    // never runs.
    void SendRequest(LoopOwner& owner, RequestType requestCode, const std::string& requestData,
                     bool isShowErrorMessage = true, bool isRetry = true, Callback callback = {});
    void SendRequest(LifeScope& owner, RequestType requestCode, const std::string& requestData,
                     bool isShowErrorMessage = true, bool isRetry = true, Callback callback = {});
    // For a routine of the owner:  const WebAnswer answer = co_await web.Request(*this, kind, body);
    Pending<WebAnswer> Request(LoopOwner& owner, RequestType requestCode, const std::string& requestData,
                               bool isShowErrorMessage = true, bool isRetry = true);
    // True when the device reports any network connection; the servers are not probed.
    bool IsInternetAvailable();
    void DownloadImage(const std::string& imageUrl, const std::string& imageName, ImageCallback callback);
    // Dropped (the transfer abandoned) once the owner is gone.
    void DownloadImage(LoopOwner& owner, const std::string& imageUrl, const std::string& imageName,
                       ImageCallback callback);
    // For a routine of the owner: the picture, null when none came.
    Pending<ImagePtr> Download(LoopOwner& owner, const std::string& imageUrl, const std::string& imageName);

    // Seconds one attempt of the kind may take.
    static float GetAPIDelayTime(RequestType requestCode);
    // Requests whose callback has not run yet (tests, diagnostics).
    size_t PendingRequests() const;
    // Picture downloads whose transfer has not ended yet (tests, diagnostics).
    size_t PendingDownloads() const;

    struct Impl;

private:
    // Starts a picture transfer; its serial in the download table, 0 when it ended at once.
    uint64_t StartDownload(const std::string& imageUrl, const std::string& imageName, ImageCallback callback);

    std::unique_ptr<Impl> impl_;  // its callbacks are scoped to its life
};

}  // namespace zentari
