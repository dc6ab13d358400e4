// A payment server named by a plain http address on another machine is never contacted.
#include <gtest/gtest.h>

#include <vector>

#include "backend/WebServices.h"
#include "platform/Config.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Reachability.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/net/http/ScriptedHttpClient.h"

namespace zentari {
namespace {

// A function-level static lets the sink below store lines without capturing anything, and the
// lines can still be checked after the sink is removed.
std::vector<std::string>& ErrorLines() {
    static std::vector<std::string> lines;
    return lines;
}

TEST(InsecurePaymentAddressTest, PaymentRequestsFailWithoutBeingSentAndOthersStillGo) {
    // Before anything reads the addresses (they are read once).
    Config::Set("paymentBaseUrl", "http://pay.example.com/zentari/restPhp/index.php");
    Config::Set("baseUrl", "http://127.0.0.1:3015");
    Log::SetSink([](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) ErrorLines().emplace_back(line);
    });
    MainThreadQueue::Clear();
    HeadlessHost host;
    Reachability reachability;
    reachability.SetOverride(true);
    ScriptedHttpClient http;
    WebServices web(&http);

    std::vector<std::pair<RequestType, std::string>> calls;
    auto record = [&calls](RequestType type, const std::string&, bool, const std::string& error) {
        calls.emplace_back(type, error);
    };
    for (RequestType type : {RequestType::GetKycDetails, RequestType::SetKycDetails, RequestType::WithdrawBank,
                             RequestType::WithdrawPaytm}) {
        web.SendRequest(type, "{}", false, true, record);
    }
    // The login goes to baseUrl, a loopback address that is also plain http, so it shows that the
    // four refusals come from the payment address and not from a general stop on sending.
    web.SendRequest(RequestType::Login, "{}", true, true, record);
    host.StepFrame();
    Log::SetSink(nullptr);

    // Five requests were made but the client holds one. The four refused ones have already called
    // back with the error, while the login still waits for its reply.
    ASSERT_EQ(http.sent().size(), 1u);
    EXPECT_EQ(http.Last()->request.url, "http://127.0.0.1:3015/login");
    ASSERT_EQ(calls.size(), 4u);
    for (const auto& [type, error] : calls) {
        EXPECT_EQ(error, WebServices::INSECURE_PAYMENT_ADDRESS);
    }
    ASSERT_FALSE(ErrorLines().empty());
    EXPECT_NE(ErrorLines()[0].find("http://pay.example.com"), std::string::npos);
    // Answering the login makes its callback the fifth entry. The 30 seconds that follow give a
    // late second callback for a refused request time to show up in the count.
    http.Reply(http.Last()->id, 200, "{}");
    host.Advance(30);
    ASSERT_EQ(calls.size(), 5u);  // one callback each
    EXPECT_EQ(calls[4].first, RequestType::Login);
    EXPECT_EQ(calls[4].second, "");
}

}  // namespace
}  // namespace zentari
