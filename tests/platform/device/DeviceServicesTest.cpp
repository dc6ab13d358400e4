#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/Config.h"
#include "platform/Facebook.h"
#include "platform/MainThreadQueue.h"
#include "platform/device/DesktopDeviceServices.h"
#include "platform/device/HeadlessDeviceServices.h"
#include "support/ScratchFolder.h"

namespace zentari {
namespace {

class DesktopDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_.emplace("zentari-device");
        ASSERT_TRUE(scratch_->Made());
        folder = scratch_->String();
        // A harmless program stands in for the desktop's link opener.
        Config::Set("urlOpener", "true");
    }
    void TearDown() override {
        Config::Set("urlOpener", "xdg-open");
        scratch_.reset();
    }
    std::string folder;
    std::optional<TempFolder> scratch_;
};

TEST_F(DesktopDeviceTest, DeviceIdIsMadeOnceAndKeptPrivately) {
    std::string first;
    {
        // The inner scope destroys the first object, so the second can know the id only from the
        // file in the folder.
        DesktopDeviceServices device(folder, {});
        first = device.UniqueDeviceId();
    }
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    DesktopDeviceServices again(folder, {});
    EXPECT_EQ(again.UniqueDeviceId(), first);

    struct stat info {};
    ASSERT_EQ(stat((std::filesystem::path(folder) / DesktopDeviceServices::DEVICE_ID_FILE).c_str(), &info), 0);
    // The mask drops the file type bits from st_mode. What remains must be 0600: the owner may
    // read and write, others have no access.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const std::string other = folder + "/other";
    DesktopDeviceServices elsewhere(other, {});
    // The id belongs to the data folder and not to the machine, so another folder gets another id.
    EXPECT_NE(elsewhere.UniqueDeviceId(), first);
}

TEST_F(DesktopDeviceTest, DamagedDeviceIdFileIsReplaced) {
    std::ofstream(std::filesystem::path(folder) / DesktopDeviceServices::DEVICE_ID_FILE) << "not-an-id; rm -rf /";
    DesktopDeviceServices device(folder, {});
    const std::string id = device.UniqueDeviceId();
    EXPECT_EQ(id.size(), 32u);
    DesktopDeviceServices again(folder, {});
    // A second object reading the same id shows that the new one was written over the damaged file
    // and not just made up for one run.
    EXPECT_EQ(again.UniqueDeviceId(), id);
}

struct UrlCase {
    const char* url;
    bool opened;
};
const UrlCase URL_CASES[] = {
    {"https://127.0.0.1:3015/site/privacy-policy.html", true},
    {"http://example.test/a?b=c&d=e", true},
    {"HTTPS://EXAMPLE.TEST", true},
    {"mailto:support@example.test", true},
    {"tel:+911234567890", true},
    {"market://details?id=com.zentari.ludo", false},
    {"javascript:alert(1)", false},
    {"file:///etc/passwd", false},
    {"ftp://example.test", false},
    {"--help", false},
    {"", false},
    {"https://", false},
    {"https://a.test/\nsecond-line", false},
    {"example.test", false},
    {" https://example.test", false},
};

TEST_F(DesktopDeviceTest, OpenUrlRefusesOtherSchemes) {
    DesktopDeviceServices device(folder, {});
    for (const auto& c : URL_CASES) EXPECT_EQ(device.OpenUrl(c.url), c.opened) << c.url;
}

// xdg-open without a browser to start ends in failure: the game hears it on the frame thread.
TEST_F(DesktopDeviceTest, OpenerThatFailsIsReportedOnTheFrameThread) {
    struct Case {
        const char* name;
        const char* opener;
        const char* url;
        bool opened;
        int failures;
    };
    // The return value tells only whether an opener was started. The program "false" starts and
    // then fails, so the call returns true and one failure still follows; a missing opener or a
    // refused link returns false and also reports one.
    const Case cases[] = {
        {"opened", "true", "https://example.test/rules.html", true, 0},
        {"no browser", "false", "https://example.test/rules.html", true, 1},
        {"no opener", "/nonexistent/zentari-opener", "https://example.test/rules.html", false, 1},
        {"refused link", "true", "javascript:alert(1)", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainThreadQueue::Clear();
        Config::Set("urlOpener", c.opener);
        DesktopDeviceServices device(folder, {});
        int failures = 0;
        EXPECT_EQ(device.OpenUrlOrReport(c.url, [&] { ++failures; }), c.opened);
        // The opener's result is known only once it has ended. Draining the queue without this
        // wait could come too early and miss the failure.
        device.WaitForOpeners();
        MainThreadQueue::Drain();
        EXPECT_EQ(failures, c.failures);
    }
}

TEST(HeadlessDevice, RecordsOpenedAndRefusedLinks) {
    HeadlessDeviceServices device;
    size_t opened = 0;
    for (const auto& c : URL_CASES) {
        EXPECT_EQ(device.OpenUrl(c.url), c.opened) << c.url;
        if (c.opened) ++opened;
    }
    EXPECT_EQ(device.openedUrls.size(), opened);
    EXPECT_EQ(device.refusedUrls.size(), std::size(URL_CASES) - opened);
    EXPECT_EQ(device.openedUrls.front(), URL_CASES[0].url);
}

TEST_F(DesktopDeviceTest, QuitAndKeepScreenOnReachTheHost) {
    int quits = 0;
    std::vector<bool> screen;
    DesktopDeviceServices device(folder, [&] { ++quits; });
    device.SetKeepScreenOnHook([&](bool on) { screen.push_back(on); });
    device.SetKeepScreenOn(true);
    device.SetKeepScreenOn(false);
    device.Quit();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(device.QuitRequested());
    EXPECT_EQ(screen, (std::vector<bool>{true, false}));
}

TEST_F(DesktopDeviceTest, DescribesTheMachine) {
    DesktopDeviceServices device(folder, {});
    EXPECT_TRUE(device.OperatingSystem().starts_with("Linux ")) << device.OperatingSystem();
    EXPECT_GT(device.SystemMemoryMB(), 0);
    EXPECT_FALSE(device.DeviceName().empty());
    EXPECT_FALSE(device.Processor().empty());
    EXPECT_EQ(device.AppVersion(), ZENTARI_APP_VERSION);
}

TEST(DeviceServicesInstance, SetByConstructionClearedByDestruction) {
    // Holds only if each earlier test in the process has destroyed its device services.
    EXPECT_EQ(DeviceServices::instance, nullptr);
    {
        HeadlessDeviceServices device;
        EXPECT_EQ(DeviceServices::instance, &device);
    }
    EXPECT_EQ(DeviceServices::instance, nullptr);
}

TEST(DeviceListeners, BackgroundAndForegroundReachOnlyTheirListeners) {
    HeadlessDeviceServices device;
    std::vector<std::string> calls;
    device.AddBackgroundListener([&] { calls.push_back("bg1"); });
    DeviceServices::ListenerId second = 0;
    // A listener that removes another one and itself while being told.
    DeviceServices::ListenerId self = 0;
    // The listener captures both ids by reference because they are assigned only after it is made.
    // In the first round it removes bg3 before its turn, so bg3 is never heard, and then itself,
    // so the last round reaches only bg1.
    self = device.AddBackgroundListener([&] {
        calls.push_back("bg2");
        device.RemoveListener(second);
        device.RemoveListener(self);
    });
    second = device.AddBackgroundListener([&] { calls.push_back("bg3"); });
    device.AddForegroundListener([&] { calls.push_back("fg"); });

    device.NotifyBackground();
    device.NotifyForeground();
    device.NotifyBackground();
    EXPECT_EQ(calls, (std::vector<std::string>{"bg1", "bg2", "fg", "bg1"}));
}

TEST(FacebookKit, ProfilePictureAddressCannotBeSteeredByTheId) {
    EXPECT_EQ(FacebookKit::ProfilePictureUrl("http://g.test", "10221"), "http://g.test/10221/picture?type=large");
    // Dots, slashes, question marks and hash signs are percent-encoded, so the id stays one path
    // segment and cannot climb up a level or start a query.
    EXPECT_EQ(FacebookKit::ProfilePictureUrl("http://g.test", "../me?x=1#"),
              "http://g.test/%2E%2E%2Fme%3Fx%3D1%23/picture?type=large");
}

}  // namespace
}  // namespace zentari
