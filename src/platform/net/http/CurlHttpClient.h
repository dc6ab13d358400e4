#pragma once
// HttpClient on libcurl's multi interface: every transfer runs on one background thread, and
// finished transfers are handed to the frame thread through MainThreadQueue. That thread opens
// libcurl itself as it starts; without it every request fails as a network failure.
#include <memory>
#include <string>
#include <thread>

#include "platform/Http.h"

namespace zentari {

class CurlHttpClient final : public HttpClient {
public:
    // caBundle: file of authorities trusted for TLS; empty = the system's.
    explicit CurlHttpClient(std::string caBundle = {});
    ~CurlHttpClient() override;

    HttpRequestId Start(HttpRequest request, Completion completion) override;
    void Abandon(HttpRequestId id) override;
    size_t InFlight() const override;

    struct Shared;
    struct Transfer;

private:
    void Run();

    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

}  // namespace zentari
