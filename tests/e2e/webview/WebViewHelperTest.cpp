// The real browser helper (zentari-webview, WebKitGTK) started and spoken to on its own Xvfb
// display. Skipped when the helper was not built (no WebKitGTK) or Xvfb is not installed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/device/DesktopWebView.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/socketio/Pump.h"

extern char** environ;

namespace zentari {
namespace {

// An X server of our own for the test, on the first free display number.
class OwnXvfb {
public:
    OwnXvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::vector<std::string> args{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const bool started = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (!started) {
            pid_ = -1;
            close(fds[0]);
            return;
        }
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~OwnXvfb() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

TEST(WebViewHelper, RealBrowserLoadsPagesReportsTheirAddressesAndCloses) {
    const std::string helper = ZENTARI_WEBVIEW_HELPER;
    if (helper.empty() || access(helper.c_str(), X_OK) != 0) GTEST_SKIP() << "zentari-webview not built (no WebKitGTK)";
    OwnXvfb xvfb;
    if (xvfb.Display().empty()) GTEST_SKIP() << "no Xvfb to show the browser on";
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    setenv("GDK_BACKEND", "x11", 1);

    HeadlessHost host;
    DesktopWindow window;
    window.toScreen = [](std::optional<WebViewArea>) { return WebViewArea{20, 30, 360, 600}; };
    DesktopWebView view(helper, window);
    std::vector<std::string> finished, closes;
    view.SetPageFinishedListener([&](const std::string& url) { finished.push_back(url); });
    view.SetClosedListener([&](const std::string& error) { closes.push_back(error); });
    const auto pump = [&](const std::function<bool()>& condition) {
        return PumpUntil(
            [&] {
                host.StepFrame();
                return condition();
            },
            60);
    };

    const std::string page = "data:text/html,<title>Pay</title><a href='#done'>Pay</a>";
    view.Open(page);
    ASSERT_TRUE(pump([&] { return !finished.empty() || !closes.empty(); })) << "no page finished in time";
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
    const bool loaded = pump([&] { return (!finished.empty() && finished.back() == second) || !closes.empty(); });
    unlink(pattern);
    ASSERT_TRUE(loaded) << "last finished: " << finished.back();
    EXPECT_TRUE(closes.empty());

    view.Close();
    EXPECT_FALSE(view.IsOpen());
    host.AdvanceFrames(3);
    EXPECT_TRUE(closes.empty());
    EXPECT_TRUE(host.GetToasts().History().empty());
}

}  // namespace
}  // namespace zentari
