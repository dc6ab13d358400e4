// A match whose progress report the server refuses is not lost: the report waits in storage and
// is sent again, and the server's older record never replaces the local one meanwhile.
#include <gtest/gtest.h>

#include <string>

#include "StartupFixture.h"

namespace zentari {
namespace {

std::string ServerRecord(int played) {
    PlayerProgressData record;
    record.profilePicture = "user";
    record.winMatches[0][0] = played;
    // The server hands the record back as escaped text.
    return R"({"success":"1","result":{"playerProgress":)" + ToJsonText(PlayerPrefsData::ToJsonText(record)) + "}}";
}

class ProgressUploadTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        http.SetResponder([this](const HttpRequest& request) -> std::optional<HttpResponse> {
            if (EndsWith(request.url, "/updateplayerProgress")) {
                if (uploadFails) return HttpResponse{500, "Internal Server Error", "", ""};
                return HttpResponse{200, "OK", R"({"status":1,"success":1,"message":"Progress updated successfully"})", ""};
            }
            for (auto& [path, body] : answers) {
                if (EndsWith(request.url, path)) return HttpResponse{200, "OK", body, ""};
            }
            return std::nullopt;
        });
    }
    int LastReportedPlayed() const {
        const auto bodies = SentTo("/updateplayerProgress");
        if (bodies.empty()) return -1;
        auto record = PlayerPrefsData::ReadPlayerProgressData(bodies.back().value("playerProgress", ""));
        return record ? record->winMatches[0][0] : -1;
    }
    size_t Reports() const { return SentTo("/updateplayerProgress").size(); }
    void WinAMatch() {
        PlayerProgressData record = session->GetPlayerProgressData();
        record.winMatches[0][0] += 1;
        session->SetPlayerProgressData(record, true);
        host.Advance(0.1);
    }
    bool uploadFails = false;
};

TEST_F(ProgressUploadTest, RefusedUploadIsKeptResentAndNotOverwrittenByTheServersOlderRecord) {
    answers = {{"/login", R"({"status":1,"result":{"userId":"77"}})"}, {"/getplayerProgress", ServerRecord(0)}};
    StartSignedIn();
    host.Advance(0.5);
    ASSERT_EQ(session->GetPlayerProgressData().winMatches[0][0], 0);
    ASSERT_FALSE(session->HasPendingProgressUpload());

    uploadFails = true;
    WinAMatch();
    EXPECT_EQ(LastReportedPlayed(), 1);
    EXPECT_TRUE(session->HasPendingProgressUpload());

    // Back to the menu: the fetch brings the server's older record, which must not win.
    Restart();
    StartSignedIn();
    host.Advance(0.5);
    EXPECT_EQ(session->GetPlayerProgressData().winMatches[0][0], 1);
    EXPECT_EQ(LastReportedPlayed(), 1);
    EXPECT_TRUE(session->HasPendingProgressUpload());

    // The server comes back: the next retry is taken and the report is done.
    uploadFails = false;
    const size_t before = Reports();
    host.Advance(GlobalGameManager::PROGRESS_RETRY_DELAY + 0.5);
    EXPECT_EQ(Reports(), before + 1);
    EXPECT_EQ(LastReportedPlayed(), 1);
    EXPECT_FALSE(session->HasPendingProgressUpload());
    host.Advance(GlobalGameManager::PROGRESS_RETRY_DELAY * 2);
    EXPECT_EQ(Reports(), before + 1);

    // With nothing pending, the server's record replaces the local one again.
    answers["/getplayerProgress"] = ServerRecord(4);
    Restart();
    StartSignedIn();
    host.Advance(0.5);
    EXPECT_EQ(session->GetPlayerProgressData().winMatches[0][0], 4);
}

TEST_F(ProgressUploadTest, PendingReportSurvivesARestartOfTheApp) {
    answers = {{"/login", R"({"status":1,"result":{"userId":"77"}})"}, {"/getplayerProgress", ServerRecord(0)}};
    StartSignedIn();
    host.Advance(0.5);
    uploadFails = true;
    WinAMatch();
    WinAMatch();
    Restart();
    uploadFails = false;
    StartSignedIn();
    host.Advance(0.5);
    EXPECT_EQ(session->GetPlayerProgressData().winMatches[0][0], 2);
    EXPECT_EQ(LastReportedPlayed(), 2);
    EXPECT_FALSE(session->HasPendingProgressUpload());
}

// A stand-in game API server that keeps the record text of each report, as the real one does, and
// hands it back on the next fetch.
class ProgressRoundTripTest : public StartupFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        http.SetResponder([this](const HttpRequest& request) -> std::optional<HttpResponse> {
            if (EndsWith(request.url, "/updateplayerProgress")) {
                const auto body = ParseJson(request.body);
                if (!body || !body->contains("playerProgress")) return HttpResponse{400, "Bad Request", "", ""};
                stored = (*body)["playerProgress"].get<std::string>();
                return HttpResponse{200, "OK", R"({"status":1,"success":1})", ""};
            }
            if (EndsWith(request.url, "/getplayerProgress"))
                return HttpResponse{200, "OK", R"({"success":1,"result":{"playerProgress":)" + ToJsonText(stored) + "}}", ""};
            if (EndsWith(request.url, "/login")) return HttpResponse{200, "OK", R"({"status":1,"result":{"userId":"77"}})", ""};
            return std::nullopt;
        });
    }
    // A match won, its report taken, and the menu brought up again: the fetch brings the record back.
    PlayerProgressData AfterATrip(PlayerProgressData record) {
        record.winMatches[0][0] += 1;
        session->SetPlayerProgressData(record, true);
        host.Advance(0.5);
        EXPECT_FALSE(session->HasPendingProgressUpload());
        Restart();
        StartSignedIn(account);
        host.Advance(0.5);
        return session->GetPlayerProgressData();
    }
    std::string stored;
    PlayerPersonalDetails account = StoredAccount();
};

TEST_P(ProgressRoundTripTest, NameSurvivesTwoTripsThroughTheServer) {
    const std::string name = GetParam();
    account.socialId = name;  // the progress record takes it from the account
    StartSignedIn(account);
    host.Advance(0.5);
    PlayerProgressData record = session->GetPlayerProgressData();
    record.profilePicture = name;

    // The record inside the report keeps its letters; the report's body escapes them once.
    const PlayerProgressData once = AfterATrip(record);
    const std::string body = LastBodyTo("/updateplayerProgress");
    EXPECT_EQ(body.find("\\\\u"), std::string::npos) << body;
    EXPECT_EQ(stored.find("\\u"), std::string::npos) << stored;
    EXPECT_EQ(once.profilePicture, name);

    const PlayerProgressData twice = AfterATrip(once);
    EXPECT_EQ(twice.profilePicture, name);
    EXPECT_EQ(twice.socialId, name);
    EXPECT_EQ(twice.winMatches[0][0], 2);
}

struct ScriptName {
    const char* script;
    const char* name;
};
const ScriptName kNames[] = {
    {"Latin", "Zo\u00eb \u00dcnal"},
    {"Greek", "\u0396\u03c9\u03ae \u03a0\u03b1\u03c0\u03ac"},
    {"Cyrillic", "\u0417\u043e\u044f \u0418\u0432\u0430\u043d\u043e\u0432\u0430"},
    {"Devanagari", "\u0906\u0936\u093e \u0930\u093e\u0935"},
    {"Han", "\u4f50\u85e4 \u82b1\u5b50"},
    {"Arabic", "\u0633\u0627\u0631\u0627"},
    {"Emoji", "dice \U0001F3B2"},
    {"QuoteAndBackslash", "O\"Neil \\ Co"},
};

INSTANTIATE_TEST_SUITE_P(Scripts, ProgressRoundTripTest,
                         ::testing::Values(kNames[0].name, kNames[1].name, kNames[2].name, kNames[3].name,
                                           kNames[4].name, kNames[5].name, kNames[6].name, kNames[7].name),
                         [](const auto& info) { return std::string(kNames[info.index].script); });

}  // namespace
}  // namespace zentari
