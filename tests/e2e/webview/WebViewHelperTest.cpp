// The real browser helper (zentari-webview, WebKitGTK) started and spoken to on its own Xvfb
// display. Skipped when the helper was not built (no WebKitGTK) or Xvfb is not installed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/device/DesktopGalleryPicker.h"
#include "platform/device/DesktopWebView.h"
#include "platform/headless/HeadlessHost.h"
#include "support/ChildProcess.h"
#include "support/RealTimePump.h"
#include "support/ScratchFolder.h"

namespace zentari {
namespace {

// An X server of our own for the test, on the first free display number.
class OwnXvfb {
public:
    OwnXvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        ChildOutput output;
        output.err = "/dev/null";
        output.inherit = {fds[1]};  // Xvfb writes its display number there
        const bool started = xvfb_.Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                                          "-nolisten", "tcp"},
                                         {}, output);
        close(fds[1]);
        if (!started) {
            close(fds[0]);
            return;
        }
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    const std::string& Display() const { return display_; }

private:
    ChildProcess xvfb_;
    std::string display_;
};

// A program found on PATH, or "".
std::string OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

// Runs a program to its end; its exit status (-1 when it could not start or had to be stopped)
// and, when asked, what it printed.
int RunToEnd(const std::vector<std::string>& args, std::string* output = nullptr) {
    ChildProcess program;
    ChildOutput streams;
    streams.outPipe = true;
    if (!program.Start(args, {}, streams)) return -1;
    const std::string said = program.ReadAll();
    const int status = program.Wait(std::chrono::steady_clock::now() + std::chrono::seconds(60));
    if (output) *output = said;
    return status;
}

// A page (or picture) file of the test, removed with it.
class PageFile {
public:
    explicit PageFile(const std::string& html, const char* suffix = ".html") {
        std::string name = std::string("/tmp/zentari-page-XXXXXX") + suffix;
        std::vector<char> pattern(name.begin(), name.end());
        pattern.push_back('\0');
        const int fd = mkstemps(pattern.data(), static_cast<int>(std::strlen(suffix)));
        if (fd < 0) return;
        if (write(fd, html.data(), html.size()) == static_cast<ssize_t>(html.size())) path_ = pattern.data();
        close(fd);
        if (path_.empty()) unlink(pattern.data());
    }
    ~PageFile() {
        if (!path_.empty()) unlink(path_.c_str());
    }
    std::string Url() const { return "file://" + path_; }
    const std::string& Path() const { return path_; }
    bool Ok() const { return !path_.empty(); }

private:
    std::string path_;
};

class WebViewHelper : public ::testing::Test {
protected:
    void SetUp() override {
        if (helper.empty() || access(helper.c_str(), X_OK) != 0) GTEST_SKIP() << "zentari-webview not built (no WebKitGTK)";
        if (xvfb.Display().empty()) GTEST_SKIP() << "no Xvfb to show the browser on";
        setenv("DISPLAY", xvfb.Display().c_str(), 1);
        setenv("GDK_BACKEND", "x11", 1);
        // The desktop's cache and data folders of this test, to see what the helper leaves there.
        desktop = ScratchFolder("zentari-webview-desktop");
        std::filesystem::remove_all(desktop);
        std::filesystem::create_directories(desktop / "cache");
        std::filesystem::create_directories(desktop / "data");
        setenv("XDG_CACHE_HOME", (desktop / "cache").c_str(), 1);
        setenv("XDG_DATA_HOME", (desktop / "data").c_str(), 1);
        window.toScreen = [](std::optional<WebViewArea>) { return WebViewArea{20, 30, 360, 600}; };
    }
    void TearDown() override {
        std::error_code ec;
        if (!desktop.empty()) std::filesystem::remove_all(desktop, ec);
    }
    // Files the helper left under the desktop's folders whose path names it (its web data).
    std::vector<std::string> HelperFilesLeft() const {
        std::vector<std::string> left;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(desktop, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            const std::string path = it->path().string();
            if (path.find("zentari-webview", desktop.string().size()) != std::string::npos) left.push_back(path);
        }
        return left;
    }
    // The desktop's list of recently used files ("" when there is none).
    std::string RecentlyUsed() const {
        std::ifstream file(desktop / "data" / "recently-used.xbel");
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    void Listen(DesktopWebView& view) {
        view.SetPageFinishedListener([&](const std::string& url) { finished.push_back(url); });
        view.SetClosedListener([&](const std::string& error) { closes.push_back(error); });
    }
    bool Pump(const std::function<bool()>& condition, double seconds = 60) {
        return PumpUntil(
            [&] {
                host.StepFrame();
                return condition();
            },
            seconds);
    }

    const std::string helper = ZENTARI_WEBVIEW_HELPER;
    OwnXvfb xvfb;
    HeadlessHost host;
    DesktopWindow window;
    std::vector<std::string> finished, closes;
    std::filesystem::path desktop;
};

TEST_F(WebViewHelper, RealBrowserLoadsPagesReportsTheirAddressesAndCloses) {
    DesktopWebView view(helper, window);
    Listen(view);

    const std::string page = "data:text/html,<title>Pay</title><a href='#done'>Pay</a>";
    view.Open(page);
    ASSERT_TRUE(Pump([&] { return !finished.empty() || !closes.empty(); })) << "no page finished in time";
    ASSERT_TRUE(closes.empty()) << closes[0];
    EXPECT_EQ(finished[0].rfind("data:text/html,", 0), 0u) << finished[0];

    char pattern[] = "/tmp/zentari-page-XXXXXX.html";
    const int fd = mkstemps(pattern, 5);
    ASSERT_GE(fd, 0);
    const std::string html = "<html><body><h1>Payment done</h1></body></html>";
    ASSERT_EQ(write(fd, html.data(), html.size()), static_cast<ssize_t>(html.size()));
    close(fd);
    const std::string second = std::string("file://") + pattern;
    view.Open(second);  // the open browser loads the next address
    const bool loaded = Pump([&] { return (!finished.empty() && finished.back() == second) || !closes.empty(); });
    unlink(pattern);
    ASSERT_TRUE(loaded) << "last finished: " << finished.back();
    EXPECT_TRUE(closes.empty());

    view.Close();
    EXPECT_FALSE(view.IsOpen());
    host.AdvanceFrames(3);
    EXPECT_TRUE(closes.empty());
    EXPECT_TRUE(host.GetToasts().History().empty());
    // The pages (a payment names the player, the order and the amount) were kept in memory only.
    const std::vector<std::string> left = HelperFilesLeft();
    EXPECT_TRUE(left.empty()) << left.front();
}

// The player types into the page: the browser takes the keyboard when it opens, even where
// nothing hands it over (no window manager; the pointer outside it). Before, the typed name went
// elsewhere, the sign-in page was sent empty and the sign-in ended as if the player had
// cancelled.
TEST_F(WebViewHelper, KeysTypedAfterOpeningReachThePage) {
    const std::string xdotool = OnPath("xdotool");
    if (xdotool.empty()) GTEST_SKIP() << "no xdotool to type with";
    PageFile done("<html><body>Thanks</body></html>");
    ASSERT_TRUE(done.Ok());
    PageFile form("<html><body><form method='get' action='" + done.Url() +
                  "'><input name='who' autofocus></form></body></html>");
    ASSERT_TRUE(form.Ok());
    DesktopWebView view(helper, window);
    Listen(view);
    view.Open(form.Url());
    ASSERT_TRUE(Pump([&] { return !finished.empty() || !closes.empty(); })) << "no page finished in time";
    ASSERT_TRUE(closes.empty()) << closes[0];
    // The pointer far from the browser: nothing but the browser itself gives it the keyboard.
    ASSERT_EQ(RunToEnd({xdotool, "mousemove", "1200", "1000"}), 0);
    std::string focused;
    const bool hasKeyboard = PumpUntil(
        [&] {
            RunToEnd({xdotool, "getwindowfocus", "getwindowname"}, &focused);
            return focused == "Zentari\n";
        },
        10);
    ASSERT_TRUE(hasKeyboard) << "the keyboard is with: " << focused;
    const std::string sent = done.Url() + "?who=Asha";
    auto submitted = [&] { return (!finished.empty() && finished.back() == sent) || !closes.empty(); };
    // On a busy machine the first keys may reach the window before its page can take them (GTK
    // drops events for a widget not yet realised): type the name again, as a person would.
    for (int attempt = 0; attempt < 4 && !submitted(); ++attempt) {
        ASSERT_EQ(RunToEnd({xdotool, "key", "ctrl+a"}), 0);
        ASSERT_EQ(RunToEnd({xdotool, "type", "--delay", "20", "Asha"}), 0);
        ASSERT_EQ(RunToEnd({xdotool, "key", "Return"}), 0);
        Pump(submitted, 15);
    }
    EXPECT_TRUE(submitted()) << "last finished: " << finished.back();
    view.Close();
}

// The player picks a picture in the real file chooser by typing its path. The chooser takes the
// keyboard itself (no window manager here; the pointer outside it). Before, the keys went
// elsewhere, the chooser never answered and stayed open over the game.
TEST_F(WebViewHelper, PathTypedIntoTheChooserBringsThePicture) {
    const std::string xdotool = OnPath("xdotool");
    if (xdotool.empty()) GTEST_SKIP() << "no xdotool to type with";
    // A 1x1 PNG.
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xde, 0x00,
        0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01,
        0x01, 0x00, 0xc9, 0xfe, 0x92, 0xef, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60,
        0x82};
    PageFile picture(std::string(reinterpret_cast<const char*>(kPng), sizeof kPng), ".png");
    ASSERT_TRUE(picture.Ok());
    ASSERT_EQ(RunToEnd({xdotool, "mousemove", "1270", "1015"}), 0);
    DesktopGalleryPicker picker(helper, "");
    bool answered = false;
    std::optional<std::vector<uint8_t>> bytes;
    std::string error;
    picker.PickImage(false, [&](std::optional<std::vector<uint8_t>> got, const std::string& why) {
        answered = true;
        bytes = std::move(got);
        error = why;
    });
    std::string focused;
    const bool hasKeyboard = Pump([&] {
        RunToEnd({xdotool, "getwindowfocus", "getwindowname"}, &focused);
        return focused == "Choose a picture\n" || answered;
    });
    ASSERT_TRUE(hasKeyboard) << "the keyboard is with: " << focused;
    ASSERT_FALSE(answered) << error;
    // On a busy machine the location bar may open after the first keys went by (or the chooser
    // drops them, not yet realised), leaving a wrong path that it does not take: type the whole
    // path again, as a person would.
    for (int attempt = 0; attempt < 4 && !answered; ++attempt) {
        ASSERT_EQ(RunToEnd({xdotool, "key", "ctrl+l"}), 0);
        Pump([] { return false; }, 0.5 * (attempt + 1));
        ASSERT_EQ(RunToEnd({xdotool, "key", "ctrl+a"}), 0);
        ASSERT_EQ(RunToEnd({xdotool, "type", "--delay", "30", picture.Path()}), 0);
        ASSERT_EQ(RunToEnd({xdotool, "key", "Return"}), 0);
        Pump([&] { return answered; }, 15);
    }
    ASSERT_TRUE(answered) << "the chooser did not answer";
    ASSERT_TRUE(bytes) << error;
    EXPECT_EQ(*bytes, std::vector<uint8_t>(kPng, kPng + sizeof kPng));
    EXPECT_TRUE(host.GetToasts().History().empty());
    // The picked document stays off the desktop's recently used list.
    EXPECT_EQ(RecentlyUsed().find(std::filesystem::path(picture.Path()).filename().string()), std::string::npos);
}

}  // namespace
}  // namespace zentari

