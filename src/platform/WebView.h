#pragma once
// The in-app web view (used for the payment page). At most one is open; it reports the address
// of every page it finishes loading, redirects included, on the frame thread. The back key closes
// it (on the desktop: Escape in the browser or in the game window).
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
    // An open view closed without the game's Close: error "" when the player closed it (back
    // key), else why the browser failed or ended; the host has already shown that to the player.
    using Closed = std::function<void(const std::string& error)>;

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
    // The listener for closes the game did not ask for; replaces the previous one.
    virtual void SetClosedListener(Closed listener) = 0;
    // Stops loading and closes the view; nothing when none is open. The closed listener is not
    // called.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
};

}  // namespace zentari
