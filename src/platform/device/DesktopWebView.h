#pragma once
// The desktop's web view: a real browser (WebKitGTK) in the helper program zentari-webview, in a
// window without decorations laid over the game window's area. The helper starts on Open and
// ends on close; when it cannot start or stops, the player is told by a toast, the game by the
// closed listener, and the game goes on.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/AnyThreadLife.h"
#include "platform/WebView.h"
#include "platform/device/HelperProcess.h"

namespace zentari {

struct DesktopWindow {
    // Screen rectangle of a window area (the whole window when none is given).
    std::function<WebViewArea(std::optional<WebViewArea>)> toScreen;
    // The game window's id for stacking the helper's windows above it ("" when unknown).
    std::string parentId;
};

class DesktopWebView : public WebView {
public:
    DesktopWebView(std::string helperPath, DesktopWindow window);
    ~DesktopWebView() override;

    void Open(const std::string& url, std::optional<WebViewArea> area = std::nullopt) override;
    void SetPageFinishedListener(PageFinished listener) override { pageFinished_ = std::move(listener); }
    void SetClosedListener(Closed listener) override { closed_ = std::move(listener); }
    void Close() override;
    bool IsOpen() const override { return open_; }

    // The game window's back key while the view is open: closes it as the player's close.
    // False when no view is open (the key is the game's).
    bool HandleBackKey();
    // The game window moved or changed size: the view follows.
    void FollowWindow();

    // The helper next to the running program, or the setting "webViewHelper".
    static std::string DefaultHelperPath();

    static constexpr const char* START_FAILED = "The browser could not be started";
    static constexpr const char* STOPPED = "The browser stopped unexpectedly.";

private:
    void OnLine(const std::string& line);
    void EndWith(const std::string& error);
    void SendArea();

    std::string helperPath_;
    DesktopWindow window_;
    HelperProcess helper_;
    PageFinished pageFinished_;
    Closed closed_;
    std::optional<WebViewArea> area_;
    bool open_ = false;
    bool ready_ = false;  // the helper has its display and browser
    AnyThreadLife life_;  // for reports posted to a later frame
};

}  // namespace zentari
