/*
 * Checks the two questions the menu asks the server at startup: whether maintenance is on, with
 * the links and switches sent along, and which game version is current. Some tests script the
 * answers and let simulated time deliver them, which covers the requests, the message and the
 * quit. Others preset the session and hand an answer straight to MainMenuServerChecks, which shows
 * exactly which fields it changed. Failures are expected to leave the session as it was and open
 * no message.
 */
#include <gtest/gtest.h>

#include <string>

#include "StartupFixture.h"
#include "screens/InstallAPK.h"
#include "screens/MainMenuServerChecks.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

using K = MainMenuScreens;

class ServerChecksTest : public StartupFixture {
protected:
    // Starts the menu with the links and switches set to known values, answering the two checks.
    void StartWith(const std::string& maintenance, const std::string& version = "") {
        // An empty argument scripts nothing for that check, so a test can look at one check
        // without the other's answer interfering.
        if (!maintenance.empty()) answers["/getMaintainance"] = maintenance;
        if (!version.empty()) answers["/getGameVersion"] = version;
        // False means this is not a first start, so the version check goes out without waiting for
        // the splash.
        StartSession(false);
        host.Advance(1.2);  // the answers arrive and the lock of the message they open is released
    }
    // The "old-" links make an untouched field recognisable, and since all three switches start
    // false, a true afterwards must come from the answer. Call it after StartSession, which the
    // session has to come from.
    void PresetSession() {
        session->onlyOTPLogin = false;
        session->enableBankTransfer = false;
        session->EnableUPITransfer = false;
        session->websitedownloadlink = "old-apk";
        session->playstorelink = "old-store";
        session->youtubewithdrawlink = "old-video";
        session->whatsappsupportlink = "old-chat";
    }
};

TEST_F(ServerChecksTest, BothChecksAreSentWithAnEmptyBody) {
    StartWith("");
    ASSERT_EQ(SentTo("/getMaintainance").size(), 1u);
    ASSERT_EQ(SentTo("/getGameVersion").size(), 1u);
    EXPECT_EQ(LastBodyTo("/getMaintainance"), "{}");
    EXPECT_EQ(LastBodyTo("/getGameVersion"), "{}");
}

struct MaintenanceAnswerCase {
    const char* name;
    const char* result;  // element 0 of "result"
    int status;
    // expected
    bool otp, bank, upi;
    const char *apk, *video;
};

// The fields are applied in order, and a stop keeps what was set before it. With email1 "yes", the
// apk link "a" and the OTP switch are already in place, but the bank switch, the UPI switch and
// the video link keep their old values although the answer holds good ones. A missing link is
// merely skipped, while a missing address ends the run before the first switch.
const MaintenanceAnswerCase kMaintenanceAnswerCases[] = {
    {"all switches, any letter case and blanks",
     R"({"apk":"https://site/p.apk","website":"market://x","address":" TRUE ","email1":"True",)"
     R"("email2":"false","copyright":"https://v","contact_us_desc":"https://c"})",
     1, true, true, false, "https://site/p.apk", "https://v"},
    {"status 0 still applies",
     R"({"apk":"a","website":"w","address":"true","email1":"true","email2":"true","copyright":"v",)"
     R"("contact_us_desc":"c"})",
     0, true, true, true, "a", "v"},
    {"a switch that is not a boolean stops there",
     R"({"apk":"a","website":"w","address":"true","email1":"yes","email2":"true","copyright":"v",)"
     R"("contact_us_desc":"c"})",
     1, true, false, false, "a", "old-video"},
    {"a missing switch stops there; a missing link keeps its value",
     R"({"website":"w","email1":"true","email2":"true","copyright":"v"})", 1, false, false, false, "old-apk",
     "old-video"},
};

class MaintenanceAnswerTest : public ServerChecksTest, public ::testing::WithParamInterface<MaintenanceAnswerCase> {};

TEST_P(MaintenanceAnswerTest, MaintenanceAnswerSetsLinksAndSwitchesInOrder) {
    const MaintenanceAnswerCase& c = GetParam();
    StartSession(false);
    PresetSession();
    // Calls the handler directly, so no time has to pass. The row's object becomes element 0, as
    // in {"status":1,"result":[{...}]}.
    MainMenuServerChecks::instance->OnServerResponseFound(
        RequestType::GetMaintenance,
        R"({"status":)" + std::to_string(c.status) + R"(,"result":[)" + c.result + "]}", true, "");
    EXPECT_EQ(session->onlyOTPLogin, c.otp);
    EXPECT_EQ(session->enableBankTransfer, c.bank);
    EXPECT_EQ(session->EnableUPITransfer, c.upi);
    EXPECT_EQ(session->websitedownloadlink, c.apk);
    EXPECT_EQ(session->youtubewithdrawlink, c.video);
}

INSTANTIATE_TEST_SUITE_P(Answers, MaintenanceAnswerTest, ::testing::ValuesIn(kMaintenanceAnswerCases), CaseName());

TEST_F(ServerChecksTest, FailedOrUnreadableMaintenanceAnswersChangeNothing) {
    StartSession(false);
    PresetSession();
    // These fail at different depths: no text, no JSON, an array at the top, no result member, and
    // a result without an element 0.
    for (const char* answer : {"", "not json", "[1,2]", R"({"status":1})", R"({"status":1,"result":[]})"}) {
        SCOPED_TRACE(answer);
        MainMenuServerChecks::instance->OnServerResponseFound(RequestType::GetMaintenance, answer, true, "");
    }
    // A failed connection arrives through the same handler, with an empty body and the error text
    // as last argument.
    MainMenuServerChecks::instance->OnServerResponseFound(RequestType::GetMaintenance, "", true,
                                                          "Internet Connection not available.");
    EXPECT_FALSE(session->onlyOTPLogin);
    EXPECT_EQ(session->websitedownloadlink, "old-apk");
    EXPECT_EQ(session->whatsappsupportlink, "old-chat");
    EXPECT_EQ(MessageScript::instance, nullptr) << "the checks fail silently";
}

TEST_F(ServerChecksTest, MaintenanceModeShowsItsMessageAndOkQuits) {
    StartWith(R"({"status":1,"result":[{"maintainance":"Yes","maintainanceMsg":"Back at six.","apk":"a",)"
              R"("website":"w","address":"false","email1":"true","email2":"true"}]})");
    // Has to be an ASSERT: without the message open, the next line would go through a null
    // instance.
    ASSERT_EQ(MessageText(), "Back at six.");
    MessageScript::instance->OnClickOnOk();
    EXPECT_EQ(device.quitRequests, 1);
}

// The message needs both status 1 and the exact text "Yes". Lower-case "yes" does not count,
// unlike the switches, where letter case is ignored.
TEST_F(ServerChecksTest, MaintenanceOffOrWithoutStatusOneShowsNothing) {
    for (const char* answer :
         {R"({"status":1,"result":[{"maintainance":"No","maintainanceMsg":"x"}]})",
          R"({"status":0,"result":[{"maintainance":"Yes","maintainanceMsg":"x"}]})",
          R"({"status":1,"result":[{"maintainance":"yes","maintainanceMsg":"x"}]})"}) {
        SCOPED_TRACE(answer);
        StartWith(answer);
        EXPECT_EQ(MessageScript::instance, nullptr);
        // Ends this round's session before the next answer is scripted, so that each answer meets
        // a newly started one.
        session.reset();
        host.Advance(1.2);
    }
}

struct VersionCase {
    const char* name;
    const char* answer;
    bool asks;
};

class VersionAnswerTest : public ServerChecksTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionAnswerTest, VersionAnswerAsksForAnUpdateOnlyWhenItDiffers) {
    StartWith("", GetParam().answer);
    // Comparing two booleans covers both outcomes in one line, including the rows where no message
    // opens at all.
    EXPECT_EQ(MessageText() == MainMenuServerChecks::MSG_UPDATE, GetParam().asks);
}

// The "same version" row shows that the running game counts as 1.0.0. A version sent as the number
// 2 instead of text must still raise the question.
INSTANTIATE_TEST_SUITE_P(
    Answers, VersionAnswerTest,
    ::testing::Values(VersionCase{"same version", R"({"status":1,"result":[{"version":"1.0.0"}]})", false},
                      VersionCase{"other version", R"({"status":1,"result":[{"version":"1.1.0"}]})", true},
                      VersionCase{"other version as a number", R"({"status":1,"result":[{"version":2}]})", true},
                      VersionCase{"status 0", R"({"status":0,"result":[{"version":"1.1.0"}]})", false},
                      VersionCase{"no version member", R"({"status":1,"result":[{}]})", false},
                      VersionCase{"not JSON", "<html>", false}),
    CaseName());

TEST_F(ServerChecksTest, CloseOnTheUpdateQuestionQuitsAfterASecond) {
    StartWith("", R"({"status":1,"result":[{"version":"9.9.9"}]})");
    ASSERT_EQ(MessageText(), MainMenuServerChecks::MSG_UPDATE);
    MessageScript::instance->OnClickOnNo();
    // Brackets the delay: nothing at 0.9 seconds, one quit by 1.1. The count also shows that the
    // quit is requested once.
    host.Advance(0.9);
    EXPECT_EQ(device.quitRequests, 0);
    host.Advance(0.2);
    EXPECT_EQ(device.quitRequests, 1);
}

TEST_F(ServerChecksTest, VersionCheckRunsAfterTheSplashOnAFirstStart) {
    // No time has passed yet, so what has been sent by now was sent by the scene start itself. The
    // version request has to follow within the next 2.3 seconds.
    StartSession(true);
    EXPECT_EQ(SentTo("/getMaintainance").size(), 1u) << "maintenance is asked at scene start";
    EXPECT_TRUE(SentTo("/getGameVersion").empty());
    host.Advance(2.3);
    EXPECT_EQ(SentTo("/getGameVersion").size(), 1u);
}

}  // namespace
}  // namespace zentari
