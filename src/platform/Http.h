#pragma once
// Asynchronous HTTP client. Transfers run in the background; each completion is handed to the
// frame thread (through MainThreadQueue) and runs there, at most once, and never after the
// request was abandoned or the client destroyed.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentari {

enum class HttpMethod { Get, Post };

// How far a transfer has come, filled by the transfer as bytes arrive; a routine on the frame
// thread may poll it. total is 0 while the size is unknown.
struct HttpProgress {
    std::atomic<uint64_t> received{0};
    std::atomic<uint64_t> total{0};

    // 0 to 1; 0 while the size is unknown.
    double Fraction() const {
        const uint64_t size = total.load();
        return size == 0 ? 0.0 : std::min(1.0, static_cast<double>(received.load()) / static_cast<double>(size));
    }
};

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::string body;  // bytes sent with a POST
    std::vector<std::pair<std::string, std::string>> headers;
    // Last-resort limit on the whole transfer; callers time their own attempts. 0 = none.
    float timeoutSeconds = 0;
    // A larger answer is refused (the transfer fails) rather than held in memory.
    size_t maxResponseBytes = 8u * 1024u * 1024u;
    bool followRedirects = false;
    // Set to have the transfer report its progress (downloads of large files).
    std::shared_ptr<HttpProgress> progress;
    // When set, the answer's body is written to this file as it arrives (created or emptied,
    // readable by this user only) instead of being kept in HttpResponse::body, and its SHA-256 is
    // computed on the way. A failed transfer removes the file. maxResponseBytes still applies.
    std::string bodyFile;
    // A transfer slower than lowSpeedBytes per second for lowSpeedSeconds fails as timed out
    // (a stalled line); 0 = no such limit.
    size_t lowSpeedBytes = 0;
    float lowSpeedSeconds = 0;
};

// What a failed transfer says (HttpResponse::error): sentences a player understands. The
// technical cause goes to the log.
inline constexpr std::string_view HTTP_UNREACHABLE = "The server cannot be reached. Check your connection and try again.";
inline constexpr std::string_view HTTP_CONNECTION_LOST = "The connection to the server was lost. Try again.";
inline constexpr std::string_view HTTP_TIMED_OUT = "The server took too long to answer. Try again.";
inline constexpr std::string_view HTTP_NOT_SECURE = "A secure connection to the server could not be made.";
inline constexpr std::string_view HTTP_TOO_LARGE = "The server's answer was too large.";
inline constexpr std::string_view HTTP_FAILED = "The request could not be completed. Try again.";

struct HttpResponse {
    int status = 0;      // HTTP status; 0 when no answer arrived
    std::string reason;  // reason phrase sent by the server (may be empty, e.g. over HTTP/2)
    std::string body;
    std::string error;   // network-level failure (one of the HTTP_ texts); empty when an answer arrived
    // Header lines of the (last) answer, names in lower case, in the order received.
    std::vector<std::pair<std::string, std::string>> headers = {};
    // With HttpRequest::bodyFile: the bytes written and their SHA-256 (64 lower-case hex digits).
    uint64_t bodyFileBytes = 0;
    std::string bodyFileSha256 = {};

    bool NetworkFailed() const { return !error.empty(); }
    // The first header of that name (any letter case); "" when there is none.
    std::string Header(std::string_view name) const {
        for (const auto& [key, value] : headers) {
            if (key.size() != name.size()) continue;
            bool same = true;
            for (size_t i = 0; i < key.size() && same; ++i) {
                const char a = key[i];
                const char b = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
                same = a == b;
            }
            if (same) return value;
        }
        return {};
    }
};

using HttpRequestId = uint64_t;

class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;

    // The app's client; set by a client's constructor, cleared by its destructor.
    static HttpClient* instance;

    HttpClient();
    virtual ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a transfer; returns at once. The completion runs later on the frame thread.
    virtual HttpRequestId Start(HttpRequest request, Completion completion) = 0;
    // Stops waiting for a transfer: its completion will not run. Unknown ids are ignored.
    virtual void Abandon(HttpRequestId id) = 0;
    // Transfers started and neither completed nor abandoned.
    virtual size_t InFlight() const = 0;

    // The real client (libcurl, one background thread). Reads the setting "caBundle" for the
    // authorities trusted for TLS (empty = the system's).
    static std::unique_ptr<HttpClient> CreateDefault();
};

// Standard reason phrase of a status ("Not Found" for 404); empty for an unknown status.
std::string_view HttpReasonPhrase(int status);

}  // namespace zentari
