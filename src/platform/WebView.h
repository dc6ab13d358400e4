#pragma once
// The in-app web view (used for the payment page). At most one is open; it reports the address
// of every page it finishes loading, redirects included, on the frame thread.
#include <functional>
#include <optional>
#include <string>

namespace zentari {

// A screen area in window pixels, origin top left.
struct WebViewArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class WebView {
public:
    // The host's web view facility; set by the constructor, cleared by the destructor.
    static inline WebView* instance = nullptr;

    using PageFinished = std::function<void(const std::string& url)>;

    WebView() { instance = this; }
    virtual ~WebView() {
        if (instance == this) instance = nullptr;
    }
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // Opens the view on the address (or, when open, loads the address in it). Without an area
    // the view covers the window.
    virtual void Open(const std::string& url, std::optional<WebViewArea> area = std::nullopt) = 0;
    // The listener for finished pages; replaces the previous one. Empty to stop listening.
    virtual void SetPageFinishedListener(PageFinished listener) = 0;
    // Stops loading and closes the view; nothing when none is open.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
};

}  // namespace zentari
