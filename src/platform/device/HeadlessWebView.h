#pragma once
// A web view for tests and the headless host: records the addresses asked for; tests report
// finished pages with FinishLoading and closes by the player with PressBack.
#include <string>
#include <utility>
#include <vector>

#include "platform/WebView.h"

namespace zentari {

class HeadlessWebView : public WebView {
public:
    void Open(const std::string& url, std::optional<WebViewArea> area = std::nullopt) override {
        if (!open_) ++openCount;
        open_ = true;
        openedUrls.push_back(url);
        lastArea = area;
    }
    void SetPageFinishedListener(PageFinished listener) override { listener_ = std::move(listener); }
    void SetClosedListener(Closed listener) override { closedListener_ = std::move(listener); }
    void Close() override {
        if (open_) ++closeCount;
        open_ = false;
    }
    bool IsOpen() const override { return open_; }

    // Reports a finished page as the real view would; ignored while closed.
    void FinishLoading(const std::string& url) {
        if (!open_ || !listener_) return;
        auto listener = listener_;  // the listener may close the view or replace itself
        listener(url);
    }
    // The player closes the open view (back key), or the browser ends with an error.
    bool PressBack(const std::string& error = "") {
        if (!open_) return false;
        open_ = false;
        ++closeCount;
        if (closedListener_) {
            auto listener = closedListener_;
            listener(error);
        }
        return true;
    }

    std::vector<std::string> openedUrls;
    std::optional<WebViewArea> lastArea;
    int openCount = 0;   // times a closed view was opened
    int closeCount = 0;  // times an open view was closed

private:
    bool open_ = false;
    PageFinished listener_;
    Closed closedListener_;
};

}  // namespace zentari
