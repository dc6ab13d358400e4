#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>
#include <optional>

#include "platform/MainThreadQueue.h"
#include "platform/device/QueuedAnalytics.h"
#include "platform/net/http/ScriptedHttpClient.h"
#include "support/ScratchFolder.h"

namespace zentari {
namespace {

constexpr const char* kCollector = "http://127.0.0.1:9/analytics";

class QueuedAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThreadQueue::Clear();
        scratch_.emplace("zentari-analytics");
        ASSERT_TRUE(scratch_->Made());
        folder_ = scratch_->String();
        Reopen();
    }
    void TearDown() override {
        queue.reset();
        MainThreadQueue::Clear();
        scratch_.reset();
    }
    // A new run of the app on the same queue file.
    void Reopen() {
        queue.reset();
        queue = std::make_unique<QueuedAnalytics>(folder_ + "/analytics.db", kCollector);
    }
    void Log(const std::string& name) {
        queue->LogEvent(name, {{"Parameter", std::string(name)}, {"Currency_Id", int64_t{1}}});
    }
    // The events of the last batch sent.
    nlohmann::json LastBatch() const {
        return http.Last() ? nlohmann::json::parse(http.Last()->request.body)["events"] : nlohmann::json();
    }
    void Answer(int status) {
        ASSERT_NE(http.Last(), nullptr);
        http.Reply(http.Last()->id, status, "{}");
        MainThreadQueue::Drain();
    }

    ScriptedHttpClient http;
    std::string folder_;
    std::optional<TempFolder> scratch_;
    std::unique_ptr<QueuedAnalytics> queue;
};

TEST_F(QueuedAnalyticsTest, EventsLeaveTheQueueOnlyWhenTheCollectorTookThem) {
    bool available = false;
    queue->CheckDependencies([&](bool ok) { available = ok; });
    EXPECT_TRUE(available);
    Log("Main_Menu");
    ASSERT_EQ(http.sent().size(), 1u);
    EXPECT_EQ(http.Last()->request.url, kCollector);
    Log("Settings");  // queued while the first batch is on its way
    EXPECT_EQ(http.sent().size(), 1u) << "one batch at a time";
    Answer(500);
    EXPECT_EQ(queue->Pending(), 2u) << "a refused batch stays";
    queue->Flush();
    ASSERT_EQ(http.sent().size(), 2u);
    EXPECT_EQ(LastBatch().size(), 2u);
    http.Fail(http.Last()->id, "Could not resolve host");
    MainThreadQueue::Drain();
    EXPECT_EQ(queue->Pending(), 2u) << "offline: nothing lost";
    queue->Flush();
    Answer(200);
    EXPECT_EQ(queue->Pending(), 0u);
}

// The app closing with a batch on its way: the late answer must not reach the closed queue.
TEST_F(QueuedAnalyticsTest, AnswerArrivingAfterTheQueueWentIsDropped) {
    Log("Main_Menu");
    ASSERT_EQ(http.sent().size(), 1u);
    const HttpRequestId batch = http.Last()->id;
    queue.reset();
    EXPECT_TRUE(http.Reply(batch, 200, "{}"));
    MainThreadQueue::Drain();
    Reopen();
    EXPECT_EQ(queue->Pending(), 1u) << "never confirmed while the queue lived";
}

TEST_F(QueuedAnalyticsTest, QueuedEventsSurviveARestartAndKeepTheirIds) {
    Log("Main_Menu");
    Log("Leaderboard");
    http.Fail(http.Last()->id, "offline");
    MainThreadQueue::Drain();
    const std::string install = queue->InstallId();
    // Only Main_Menu is in this batch, because Leaderboard was logged while it was on its way.
    // Hence just index 0 is compared with the resent batch of two.
    const nlohmann::json before = LastBatch();
    Reopen();
    EXPECT_EQ(queue->InstallId(), install) << "the installation keeps its id";
    EXPECT_EQ(queue->Pending(), 2u);
    queue->Flush();
    const nlohmann::json after = LastBatch();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0]["id"], before[0]["id"]) << "a resent event keeps its id, so it is counted once";
    EXPECT_EQ(after[0]["name"], "Main_Menu");
    EXPECT_EQ(after[1]["name"], "Leaderboard");
    // Parameters travel as an array of name and value pairs rather than an object, which keeps
    // their order, and 1 stays a number.
    EXPECT_EQ(after[0]["parameters"], nlohmann::json::parse(R"([["Parameter","Main_Menu"],["Currency_Id",1]])"))
        << "parameters keep their order and types";
    Answer(204);
    EXPECT_EQ(queue->Pending(), 0u);
}

TEST_F(QueuedAnalyticsTest, LargeBacklogsGoInBatches) {
    http.SetResponder([](const HttpRequest&) -> std::optional<HttpResponse> { return std::nullopt; });
    // The first event leaves alone and the other BATCH_SIZE + 4 wait behind it. After the 500 all
    // BATCH_SIZE + 5 are pending, so Flush sends a full batch and leaves 5 for the next.
    for (size_t i = 0; i < QueuedAnalytics::BATCH_SIZE + 5; ++i) Log("Main_Menu");
    EXPECT_EQ(LastBatch().size(), 1u) << "the first event went at once";
    Answer(500);
    queue->Flush();
    EXPECT_EQ(LastBatch().size(), QueuedAnalytics::BATCH_SIZE);
    Answer(200);  // the rest follow at once
    EXPECT_EQ(LastBatch().size(), 5u);
    Answer(200);
    EXPECT_EQ(queue->Pending(), 0u);
}

TEST_F(QueuedAnalyticsTest, WithoutACollectorItIsUnavailable) {
    QueuedAnalytics nowhere(folder_ + "/other.db", "");
    // Starts as true so that a callback that is not run fails the test too.
    bool available = true;
    nowhere.CheckDependencies([&](bool ok) { available = ok; });
    EXPECT_FALSE(available);
}

TEST_F(QueuedAnalyticsTest, TheQueueFileIsPrivate) {
    const auto perms = std::filesystem::status(folder_ + "/analytics.db").permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

}  // namespace
}  // namespace zentari
