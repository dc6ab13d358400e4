// Names in several scripts through devserver's progress record and back, twice: the record text
// the client writes, in the body it sends, and the fetched text read as the menu reads it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "DevServerProcess.h"
#include "backend/RequestBody.h"
#include "backend/ServerAnswer.h"
#include "platform/Http.h"
#include "platform/Json.h"
#include "platform/MainThreadQueue.h"
#include "support/RealTimePump.h"
#include "session/PlayerPrefsData.h"
#include "session/ProgressData.h"

namespace zentari {
namespace {

// Sends a progress record up and reads it back through the client's own encoding and parsing
// functions, without screens or a session. A null server means that devserver is unavailable or
// didn't start, and SetUp then skips.
class ProgressNamesDevServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!DevServerProcess::Unavailable().empty()) return;
        server = new DevServerProcess();
        if (!server->Start({{"DEVSERVER_FIXED_OTP", "4321"}})) {
            // A failed start is turned back into null, so SetUp has a single thing to check.
            delete server;
            server = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!server) GTEST_SKIP() << "devserver unavailable: " << DevServerProcess::Unavailable();
        http = HttpClient::CreateDefault();
    }
    // POSTs the JSON text as the request pipeline does (its body encoding) and reads the answer.
    JsonValue Post(const std::string& path, const std::string& json) {
        HttpRequest request;
        request.method = HttpMethod::Post;
        request.url = "http://127.0.0.1:" + std::to_string(server->ApiPort()) + path;
        request.headers.emplace_back("Content-Type", "application/json");
        // The body goes through the client's encoder and not straight from the JSON text, since
        // that step is part of what could damage a name.
        request.body = EncodeRequestBody(json);
        bool answered = false;
        std::string body;
        http->Start(request, [&](const HttpResponse& response) {
            body = response.body;
            answered = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return answered; }, 20)) << path;
        const auto parsed = ParseJson(body);
        return parsed ? *parsed : JsonValue();
    }
    // Registers by mobile number, then confirms with the code fixed at the server's start; the
    // user id comes from the second answer. If that answer lacks it, the result is an empty
    // string, which the test checks for.
    std::string SignUp(const std::string& mobile) {
        JsonValue up = {{"userName", "Tester"}, {"email", mobile + "@example.test"}, {"mobile", mobile},
                        {"referalCode", ""}, {"country_name", "India"}, {"password", "pw-123"}, {"socialId", ""},
                        {"registrationType", "custom"}, {"deviceId", "d-" + mobile}, {"deviceName", "box"},
                        {"deviceOs", "linux"}, {"deviceRam", "8000"}, {"deviceModel", "box"}, {"deviceProcessor", "x86"}};
        Post("/signUp", up.dump());
        const JsonValue verified = Post("/OtpVerify", JsonValue{{"mobile", mobile}, {"otp", "4321"}}.dump());
        return verified.value("result", JsonValue::object()).value("userId", "");
    }
    // One trip: the report goes up, the record comes back as the menu reads it.
    PlayerProgressData Trip(const std::string& userId, const PlayerProgressData& record) {
        const JsonValue taken =
            Post("/updateplayerProgress", ToJson(ProgressData{userId, PlayerPrefsData::ToJsonText(record)}));
        EXPECT_EQ(taken.value("success", 0), 1) << taken.dump();
        const JsonValue fetched = Post("/getplayerProgress", JsonValue{{"userId", userId}}.dump());
        const std::string text = JsonText(fetched["result"]["playerProgress"]);
        // The fetched text passes through ServerProgressText before it is parsed. If it can't be
        // read, the failure is reported with the text, and a default record is returned so that
        // the caller's comparisons can still run.
        auto read = PlayerPrefsData::ReadPlayerProgressData(PlayerPrefsData::ServerProgressText(text));
        EXPECT_TRUE(read.has_value()) << text;
        return read.value_or(PlayerProgressData{});
    }

    static DevServerProcess* server;
    std::unique_ptr<HttpClient> http;
};

DevServerProcess* ProgressNamesDevServer::server = nullptr;

TEST_F(ProgressNamesDevServer, NamesInEveryScriptSurviveTwoTrips) {
    // Besides several alphabets there are two special cases: the die lies above U+FFFF and takes a
    // surrogate pair (D83C DFB2) when written as a JSON escape, and the last entry holds a quote
    // and a backslash, which JSON must escape.
    const std::string names[] = {"Zo\u00eb \u00dcnal", "\u0396\u03c9\u03ae \u03a0\u03b1\u03c0\u03ac",
                                 "\u0417\u043e\u044f \u0418\u0432\u0430\u043d\u043e\u0432\u0430",
                                 "\u0906\u0936\u093e \u0930\u093e\u0935", "\u4f50\u85e4 \u82b1\u5b50",
                                 "\u0633\u0627\u0631\u0627", "dice \U0001F3B2", "O\"Neil \\ Co"};
    // One account serves all the names, so each trip must also bring back the new name and not the
    // one stored before it.
    const std::string userId = SignUp("9555000001");
    ASSERT_FALSE(userId.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        PlayerProgressData record;
        record.profilePicture = name;
        record.socialId = name;
        // A nested value that isn't a name, to show that the rest of the record comes through with
        // it.
        record.winMatches[1][2] = 3;
        const PlayerProgressData once = Trip(userId, record);
        EXPECT_EQ(once.profilePicture, name);
        // Sends what the first trip returned, not the original, so damage that builds up, such as
        // one more layer of escaping each time, would show here.
        const PlayerProgressData twice = Trip(userId, once);
        EXPECT_EQ(twice.profilePicture, name);
        EXPECT_EQ(twice.socialId, name);
        EXPECT_EQ(twice.winMatches, record.winMatches);
    }
}

}  // namespace
}  // namespace zentari
