// The desktop push channel against devserver: the registration token arrives, and a message sent
// to the subscribed topic shows (as a toast where no notification service runs).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "DevServerProcess.h"
#include "platform/Http.h"
#include "platform/MainThreadQueue.h"
#include "support/RealTimePump.h"
#include "platform/device/DesktopPush.h"
#include "platform/headless/HeadlessHost.h"

namespace zentari {
namespace {

TEST(PushDevServer, TheTokenArrivesAndATopicMessageShows) {
    if (const std::string why = DevServerProcess::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    // No notification service: the message must show as a toast.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zentari-test-bus", 1);
    DevServerProcess server;
    ASSERT_TRUE(server.Start({}));
    ASSERT_GT(server.ApiPort(), 0);
    const std::string api = "http://127.0.0.1:" + std::to_string(server.ApiPort());
    HeadlessHost host;
    auto http = HttpClient::CreateDefault();
    std::string token;
    {
        DesktopPush push(api);
        push.SetTokenListener([&](const std::string& t) { token = t; });
        push.SubscribeToTopic("TestTopic");
        push.SetAutoInitEnabled(true);
        ASSERT_TRUE(PumpUntil([&] { return !token.empty(); }, 15));
        EXPECT_EQ(token.size(), 32u);

        // The subscription may still be on its way: send until the server reaches a subscriber.
        int reached = 0;
        for (int attempt = 0; attempt < 50 && reached == 0; ++attempt) {
            bool answered = false;
            HttpRequest request;
            request.method = HttpMethod::Post;
            request.url = api + "/push/send";
            request.headers.emplace_back("Content-Type", "application/json");
            request.body = R"({"topic":"TestTopic","title":"Tonight","body":"Double prizes at nine"})";
            http->Start(request, [&](const HttpResponse& response) {
                auto json = nlohmann::json::parse(response.body, nullptr, false);
                if (json.is_object() && json["reached"].is_number_integer()) reached = json["reached"].get<int>();
                answered = true;
            });
            ASSERT_TRUE(PumpUntil([&] { return answered; }, 10));
            if (reached == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_EQ(reached, 1);
        ASSERT_TRUE(PumpUntil([&] { return !host.GetToasts().History().empty(); }, 10));
        EXPECT_EQ(host.GetToasts().History().back().text, "Tonight: Double prizes at nine");
    }
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
}  // namespace zentari
