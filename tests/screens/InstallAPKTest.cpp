/*
 * Plays an in-app package update from start to end on a headless device. A test announces a
 * checksum, calls checkandUpdate and then acts as the server through the scripted HTTP client,
 * whose requests stay open until Reply or Fail, so the download panel can be read in mid-transfer.
 * The result is judged by the links opened, the file on disk, the recorded installs and the note
 * on the panel. The checksum has to be announced before checkandUpdate, because its presence
 * decides between a download and the website.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "screens/InstallAPK.h"
#include "platform/Config.h"
#include "platform/Digest.h"
#include "platform/device/HeadlessAndroid.h"
#include "screens/StartupFixture.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

// Serves as the package's bytes. The announced digest is taken over exactly this text, so a reply
// with one character more or less no longer matches.
constexpr const char* kPackage = "a package of the game, version 2";
constexpr const char* kPackageUrl = "https://zentari.example/download/ZentariV1.0.apk";

class InstallAPKTest : public StartupFixture {
protected:
    // The order matters: folder_ is ready only after the base SetUp, and the links are written
    // into the session that StartAtHub starts.
    void SetUp() override {
        StartupFixture::SetUp();
        Config::SetDataDir(folder_);
        StartAtHub();
        // Installer() dereferences the instance unchecked. A fatal failure here keeps the test
        // body from running on a null pointer.
        ASSERT_NE(InstallAPK::instance, nullptr);
        session->playstorelink = "https://store.example/app";
        session->websitedownloadlink = kPackageUrl;
    }
    void TearDown() override {
        StartupFixture::TearDown();
        // The data directory is static state that outlives the fixture, so it must not keep
        // pointing at this test's folder.
        Config::SetDataDir("");
    }
    InstallAPK& Installer() { return *InstallAPK::instance; }
    bool PackageWritten() const { return std::filesystem::exists(InstallAPK::PackagePath()); }
    // The latest download of the package.
    const ScriptedHttpClient::Sent* Download() const { return LastRequestTo(http, kPackageUrl); }
    // False for a hidden panel and for a missing one, so only the true answer proves that the node
    // exists.
    bool PanelShown() {
        Node* panel = InstallAPK::instance->GetNode().Find("DownloadPanel");
        return panel && panel->active;
    }
    std::string PanelText(const char* path) {
        Node* node = InstallAPK::instance->GetNode().Find(std::string("DownloadPanel/") + path);
        return node && node->text ? node->text->content : "<none>";
    }
    HeadlessAndroid android;
};

struct UpdatePathCase {
    const char* name;
    // Nullopt stands for a check that failed, which is different from an empty installer name.
    std::optional<std::string> installer;
    const char* websiteLink;
    bool checksum;
    // expected
    const char* opened;  // "" for no link
    bool downloads;
};

const UpdatePathCase kUpdatePathCases[] = {
    {"installed from the store", std::string("com.android.vending"), kPackageUrl, true, "https://store.example/app",
     false},
    {"another store takes the website path", std::string("org.other.store"), kPackageUrl, true, "", true},
    {"a failed installer check counts as not from the store", std::nullopt, kPackageUrl, true, "", true},
    {"a market website link opens directly", std::string(""), "market://details?id=x", true,
     "market://details?id=x", false},
    {"no announced checksum: the website instead", std::string(""), kPackageUrl, false, "<portal>", false},
    {"plain http off this machine is refused", std::string(""), "http://zentari.example/p.apk", true, "", false},
    {"plain http on loopback is allowed", std::string(""), "http://127.0.0.1:9/p.apk", true, "", true},
};

class UpdatePathTest : public InstallAPKTest, public ::testing::WithParamInterface<UpdatePathCase> {};

TEST_P(UpdatePathTest, ChoosesTheUpdatePath) {
    const UpdatePathCase& c = GetParam();
    android.installerName = c.installer;
    session->websitedownloadlink = c.websiteLink;
    Installer().SetAnnouncedPackage(c.checksum ? Sha256Hex(kPackage) : "");
    // Requests may have gone out before this point, so only growth beyond this count is taken as a
    // download.
    const size_t before = http.sent().size();
    Installer().checkandUpdate();
    // The portal's address comes from a function, so the table holds the marker "<portal>" and it
    // is replaced here.
    const std::string expected =
        std::string(c.opened) == "<portal>" ? GameConstant::GAME_PORTAL_URL() : std::string(c.opened);
    if (expected.empty()) {
        EXPECT_TRUE(device.openedUrls.empty());
    } else {
        // market: links are refused by the desktop's link opener, but they are asked for.
        const bool asked = !device.openedUrls.empty() && device.openedUrls.back() == expected;
        const bool refused = !device.refusedUrls.empty() && device.refusedUrls.back() == expected;
        EXPECT_TRUE(asked || refused);
    }
    EXPECT_EQ(http.sent().size() > before, c.downloads);
    EXPECT_EQ(Installer().IsDownloading(), c.downloads);
    // A case that downloads leaves its request open, so it is ended by hand before the fixture is
    // torn down.
    for (const auto& sent : http.sent())
        if (sent.open) http.Fail(sent.id, "stopped");
    host.Advance(0.1);
    menu()->DestroyScreen(MainMenuScreens::Message);
    host.Advance(0.6);
}

INSTANTIATE_TEST_SUITE_P(Paths, UpdatePathTest, ::testing::ValuesIn(kUpdatePathCases), CaseName());

TEST_F(InstallAPKTest, AGoodPackageIsWrittenAndHandedToTheInstaller) {
    Installer().SetAnnouncedPackage(Sha256Hex(kPackage));
    Installer().checkandUpdate();
    ASSERT_NE(Download(), nullptr);
    EXPECT_TRUE(PanelShown());
    ASSERT_TRUE(Download()->request.progress);
    bool agent = false;
    // One matching header is enough. Its position and the other headers do not matter.
    for (const auto& [name, value] : Download()->request.headers)
        agent = agent || (name == "User-Agent" && value == InstallAPK::USER_AGENT);
    EXPECT_TRUE(agent);
    // The test writes the counters as the transport would: 50 of 200 bytes is 0.25, which must
    // reach both pathoffile and the panel's label as "25%".
    Download()->request.progress->total = 200;
    Download()->request.progress->received = 50;
    host.StepFrame();
    host.StepFrame();
    EXPECT_EQ(Installer().pathoffile, "25%");
    EXPECT_EQ(PanelText("Panel/Progress"), "25%");
    http.Reply(Download()->id, 200, kPackage);
    host.Advance(0.1);
    ASSERT_TRUE(PackageWritten());
    // Binary mode keeps the bytes free of newline translation, so the comparison is exact.
    std::ifstream written(InstallAPK::PackagePath(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), kPackage);
    ASSERT_EQ(android.installs.size(), 1u);
    EXPECT_EQ(android.installs[0].second, InstallAPK::PACKAGE_MIME);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the content link is left open.
    EXPECT_EQ(android.installs[0].first.rfind("content://" + GameConstant::packageId() + ".fileprovider/", 0), 0u);
    EXPECT_FALSE(PanelShown());
}

TEST_F(InstallAPKTest, ABrokenOrTamperedPackageIsNeverInstalled) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        const char* networkError;
        const char* note;
    };
    // The server error carries the right bytes, so its status alone must reject it. The last two
    // rows have status 200 and differ from the package only in length, which the digest has to
    // catch.
    const Case cases[] = {
        {"server error", 500, kPackage, "", InstallAPK::MSG_DOWNLOAD_FAILED.data()},
        {"not found", 404, "", "", InstallAPK::MSG_DOWNLOAD_FAILED.data()},
        {"network failure", 0, "", "connection reset", InstallAPK::MSG_DOWNLOAD_FAILED.data()},
        {"tampered bytes", 200, "a package of the game, version 2!", "", InstallAPK::MSG_PACKAGE_DAMAGED.data()},
        {"cut short", 200, "a package of the game", "", InstallAPK::MSG_PACKAGE_DAMAGED.data()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installer().SetAnnouncedPackage(Sha256Hex(kPackage));
        Installer().checkandUpdate();
        ASSERT_NE(Download(), nullptr);
        const HttpRequestId id = Download()->id;
        // A network error ends the request without any HTTP answer, so the status of that row is
        // not used.
        if (*c.networkError) http.Fail(id, c.networkError);
        else http.Reply(id, c.status, c.body);
        host.Advance(0.1);
        EXPECT_TRUE(android.installs.empty());
        EXPECT_FALSE(PackageWritten());
        EXPECT_TRUE(PanelShown()) << "the panel says what happened";
        EXPECT_EQ(PanelText("Panel/Note"), c.note);
        // Closing also prepares the next round, since all the cases run on the same menu.
        Installer().GetNode().Find("DownloadPanel/Panel/Close")->button->listener("close");
        EXPECT_FALSE(PanelShown());
    }
}

TEST_F(InstallAPKTest, AnInstallerThatCannotStartLeavesThePanelWithANote) {
    android.failInstaller = true;
    Installer().SetAnnouncedPackage(Sha256Hex(kPackage));
    Installer().checkandUpdate();
    ASSERT_NE(Download(), nullptr);
    http.Reply(Download()->id, 200, kPackage);
    host.Advance(0.1);
    // The failed start is still recorded as an attempt, so the panel and its note are what tell it
    // from a success.
    EXPECT_EQ(android.installs.size(), 1u);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(PanelText("Panel/Note"), InstallAPK::MSG_INSTALLER_FAILED);
}

TEST(InstallAPKProgress, ProgressTextHasAtMostSevenSignificantDigits) {
    EXPECT_EQ(InstallAPK::ProgressText(0), "0%");
    EXPECT_EQ(InstallAPK::ProgressText(0.5), "50%");
    EXPECT_EQ(InstallAPK::ProgressText(1), "100%");
    // 0.123456789 is 12.3456789 percent, and rounding to seven significant digits gives 12.34568.
    // Whole values such as 50 get no trailing zeros.
    EXPECT_EQ(InstallAPK::ProgressText(0.123456789), "12.34568%");
}

}  // namespace
}  // namespace zentari
