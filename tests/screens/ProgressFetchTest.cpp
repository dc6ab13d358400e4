/*
 * Checks how the progress record fetched at sign-in is merged with the local one, and when the
 * result is reported back. A test stores a local record, signs in with a scripted or held answer,
 * lets simulated time deliver it, then compares the session's record with the last report sent. An
 * answer that could not be read must lead to no report, since that could overwrite a server record
 * the game never saw.
 */
#include <gtest/gtest.h>

#include <string>

#include "StartupFixture.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

class ProgressFetchTest : public StartupFixture {
protected:
    // The record last reported to the server, read back from its body.
    std::optional<PlayerProgressData> Reported() const {
        // The report's playerProgress is itself JSON text inside the JSON body, so it is parsed a
        // second time. Nothing sent, or a body that is not an object, gives nullopt, which the
        // tests take as "not reported".
        const auto bodies = SentTo("/updateplayerProgress");
        if (bodies.empty() || !bodies.back().is_object()) return std::nullopt;
        EXPECT_EQ(bodies.back().value("userId", ""), "77");
        return PlayerPrefsData::ReadPlayerProgressData(bodies.back().value("playerProgress", ""));
    }
};

// The server's progress text escaped once more, as it arrives.
const char* kEscapedProgress =
    R"({"success":"1","result":{"playerProgress":"{\\\"profilePicture\\\":\\\"3\\\",\\\"socialId\\\":\\\"old\\\",)"
    R"(\\\"winMatches\\\":[5,1,2,3,0,0,0,0,0,0,0,0,0,0,0,0]}"}})";

struct ProgressAnswerCase {
    const char* name;
    const char* answer;
    const char* picture;  // expected profilePicture
    int played;           // expected winMatches[0][0]
    bool read;            // the server's answer was read: the merged record is reported
};

// An answer can count as read without holding a usable record. {"a":1} is seven characters, under
// the limit of ten, so it is taken as no record: the local 2 stays and is reported. In the escaped
// record winMatches is one flat list, and its first number, 5, lands in winMatches[0][0].
const ProgressAnswerCase kProgressAnswerCases[] = {
    {"escaped record", kEscapedProgress, "3", 5, true},
    // Not read: the local record is kept, completed, and not reported over a record never seen.
    {"unreadable record keeps the local one", R"({"success":1,"result":{"playerProgress":"{\"profilePicture\":\"7\",\"winMatches\":[9]}"}})",
     "user", 2, false},
    {"ten characters or fewer", R"({"success":"1","result":{"playerProgress":"{\"a\":1}"}})", "user", 2, true},
    {"not successful", R"({"success":"0","result":{"playerProgress":"{\"profilePicture\":\"3\"}"}})", "user", 2, false},
    {"no playerProgress", R"({"success":"1","result":{}})", "user", 2, true},
    {"result is not an object", R"({"success":"1","result":"x"})", "user", 2, true},
    {"not JSON", "oops", "user", 2, false},
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class ProgressAnswerTest : public ProgressFetchTest, public ::testing::WithParamInterface<ProgressAnswerCase> {};

TEST_P(ProgressAnswerTest, ProgressAnswerDecidesTheRecordThatIsKeptAndReported) {
    const ProgressAnswerCase& c = GetParam();
    // Assigning the list drops answers set earlier, so the progress answer is the one entry left.
    answers = {{"/getplayerProgress", c.answer}};
    PlayerProgressData local;
    local.profilePicture = "";  // completed on the way out
    // The value tells the sources apart: 2 afterwards means the local record was kept, 5 that the
    // server's was taken.
    local.winMatches[0][0] = 2;
    prefs_->SetString("1.0.0", "true");
    PlayerPrefsData::SavePlayerProgressData(local);
    PlayerPersonalDetails account = StoredAccount();
    // The escaped record carries the socialId "old", yet social-9 is expected in every case: the
    // account's id wins over the record's.
    account.socialId = "social-9";
    StartSignedIn(account);
    host.Advance(0.1);

    const PlayerProgressData& record = session->GetPlayerProgressData();
    EXPECT_EQ(record.profilePicture, c.picture);
    EXPECT_EQ(record.winMatches[0][0], c.played);
    EXPECT_EQ(record.socialId, "social-9");
    auto reported = Reported();
    ASSERT_EQ(reported.has_value(), c.read);
    if (!reported) return;
    EXPECT_EQ(reported->profilePicture, c.picture);
    EXPECT_EQ(reported->winMatches[0][0], c.played);
    EXPECT_EQ(reported->socialId, "social-9");
    auto stored = PlayerPrefsData::GetPlayerProgressData();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->winMatches[0][0], c.played);
}

INSTANTIATE_TEST_SUITE_P(Answers, ProgressAnswerTest, ::testing::ValuesIn(kProgressAnswerCases), CaseName());

struct EmptyPictureCase {
    const char* name;
    LoginType type;
    const char* picture;
};

const EmptyPictureCase kEmptyPictureCases[] = {
    {"facebook", LoginType::facebook, "facebook"},
    {"mobile", LoginType::custom, "user"},
};

class EmptyPictureTest : public ProgressFetchTest, public ::testing::WithParamInterface<EmptyPictureCase> {};

TEST_P(EmptyPictureTest, EmptyPictureIsNamedAfterTheLoginKind) {
    const EmptyPictureCase& c = GetParam();
    PlayerPersonalDetails account = StoredAccount();
    account.loginType = c.type;
    StartSignedIn(account);
    // The accessor returns a reference, so this empties the live record. It comes after sign-in,
    // so that the direct call below is what fills the name in again.
    session->GetPlayerProgressData().profilePicture.clear();
    MainMenuStartup::instance->UpdatePlayerProgressData();
    EXPECT_EQ(session->GetPlayerProgressData().profilePicture, c.picture);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EmptyPictureTest, ::testing::ValuesIn(kEmptyPictureCases), CaseName());

TEST_F(ProgressFetchTest, FailedProgressFetchIsSilentAndReportsNothing) {
    StartSignedIn();
    const HttpRequestId progressId = OpenRequestTo("/getplayerProgress");
    ASSERT_NE(progressId, 0u);
    // The failure here is an empty body under status 200, so the status alone does not make an
    // answer usable.
    http.Reply(progressId, 200, "");
    host.Advance(0.1);
    EXPECT_EQ(MessageText(), "");
    EXPECT_TRUE(SentTo("/updateplayerProgress").empty());
    // Its answer still took the fetching overlay down.
    EXPECT_FALSE(menu()->IsScreenActive(MainMenuScreens::FetchingData));
}

}  // namespace
}  // namespace zentari
