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

    // With nothing pending, the server's record is taken again as before.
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

}  // namespace
}  // namespace zentari
