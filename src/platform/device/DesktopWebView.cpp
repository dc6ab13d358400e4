/*
 * Drives a browser in a helper process with lines of text and turns the lines it sends back into
 * calls of the game's listeners. Open starts the helper if needed, then sends the area and the
 * address; OnLine handles the replies. open_ tells whether a view is up, and the closing paths
 * clear it before they call the closed listener, so the listener may open another page. Failures
 * of a started helper go through EndWith.
 */
#include "platform/device/DesktopWebView.h"

#include <unistd.h>

#include <filesystem>

#include "platform/Config.h"
#include "platform/AddressForLog.h"
#include "platform/Log.h"
#include "platform/Toast.h"
#include "platform/device/HelperLine.h"

namespace zentari {
namespace {

constexpr const char* TAG = "webview";
constexpr const char* HELPER_NAME = "zentari-webview";

void TellPlayer(const std::string& message) {
    if (Toasts::instance) Toasts::instance->Show(message, ToastLength::Long);
}

}  // namespace

DesktopWebView::DesktopWebView(std::string helperPath, DesktopWindow window)
    : helperPath_(std::move(helperPath)), window_(std::move(window)) {}

DesktopWebView::~DesktopWebView() {
    life_.End();
    if (open_) helper_.Send(helperline::Make("close"));
    helper_.Stop();
}

std::string DesktopWebView::DefaultHelperPath() {
    const std::string configured = Config::Get("webViewHelper", "");
    if (!configured.empty()) return configured;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return HELPER_NAME;
    // A program at /opt/game/app gives /opt/game/zentari-webview.
    return (self.parent_path() / HELPER_NAME).string();
}

void DesktopWebView::Open(const std::string& url, std::optional<WebViewArea> area) {
    // Kept so that FollowWindow can work out the screen position again later.
    area_ = area;
    // A running helper is reused: it gets a new area and address, and the closed listener is not
    // called for the page it replaces.
    if (!helper_.Running()) {
        // Each new process has to report "ready" itself; until then OnLine words a failure as a
        // failed start.
        ready_ = false;
        std::vector<std::string> args;
        if (!window_.parentId.empty()) args = {"--parent", window_.parentId};
        auto error = helper_.Start(
            helperPath_, args, [this](const std::string& line) { OnLine(line); },
            [this](const std::string& how) {
                LogWarning(TAG, "the browser helper ended (", how, ")");
                EndWith(STOPPED);
            });
        if (error) {
            LogWarning(TAG, "cannot start the browser: ", *error);
            const std::string message = std::string(START_FAILED) + " (" + *error + ").";
            TellPlayer(message);
            // The game hears of it on the next frame, as it would of any close.
            life_.Post([this, message] {
                // The listener is read when the task runs, so one set just after Open is told too.
                if (!closed_) return;
                auto closed = closed_;
                closed(message);
            });
            return;
        }
    }
    open_ = true;
    SendArea();
    helper_.Send(helperline::Make("load", url));
}

void DesktopWebView::SendArea() {
    if (!window_.toScreen) return;
    const WebViewArea screen = window_.toScreen(area_);
    // The order is x, y, width, height, for example "100 50 800 600".
    helper_.Send(helperline::Make("area", std::to_string(screen.x) + " " + std::to_string(screen.y) + " " +
                                              std::to_string(screen.width) + " " + std::to_string(screen.height)));
}

void DesktopWebView::FollowWindow() {
    if (open_) SendArea();
}

// Closes without calling the closed listener; a caller that needs it told, such as HandleBackKey,
// does so itself.
void DesktopWebView::Close() {
    if (!helper_.Running()) {
        open_ = false;
        return;
    }
    helper_.Send(helperline::Make("close"));
    helper_.Stop();
    open_ = false;
}

bool DesktopWebView::HandleBackKey() {
    if (!open_) return false;
    Close();
    if (closed_) {
        auto closed = closed_;
        // The empty text means closed by the player, the same as a "closed" line without a reason.
        closed("");
    }
    return true;
}

void DesktopWebView::OnLine(const std::string& text) {
    auto [word, argument] = helperline::Split(text);
    if (word == "ready") {
        ready_ = true;
    } else if (word == "finished") {
        // Without its private parts: it may carry a one-time code, an order or a player.
        LogDebug(TAG, "page finished: ", AddressForLog(argument));
        // A page that finishes after the view was closed is not reported.
        if (!open_ || !pageFinished_) return;
        auto listener = pageFinished_;  // it may close the view or replace itself
        listener(argument);
    } else if (word == "closed") {
        if (argument.empty()) {
            helper_.Stop();
            open_ = false;
            if (closed_) {
                auto closed = closed_;
                closed("");
            }
        } else {
            LogWarning(TAG, "the browser closed: ", argument);
            // Before "ready" the reason is put in brackets after START_FAILED; afterwards it is
            // shown as it came.
            EndWith(ready_ ? argument : std::string(START_FAILED) + " (" + argument + ").");
        }
    }
}

void DesktopWebView::EndWith(const std::string& error) {
    helper_.Stop();
    // Only the first ending of an open view is told; a later report finds open_ false and adds no
    // second toast or listener call.
    if (!open_) return;
    open_ = false;
    TellPlayer(error);
    if (closed_) {
        auto closed = closed_;
        closed(error);
    }
}

}  // namespace zentari
