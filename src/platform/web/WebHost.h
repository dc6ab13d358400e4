#pragma once
// The browser host: the desktop host's window, drawing and input over SDL's browser backend
// (a canvas filling the page, WebGL), driven by the browser's animation frames instead of a
// loop of its own, with the browser's forms of sharing and the clipboard. Facilities the browser
// build does not have yet (the in-app web view, the picture picker) say so to the player.
#include <memory>

#include "platform/sdl/SdlHost.h"

namespace zentari {

class WebHost : public SdlHost {
public:
    explicit WebHost(const SdlHostOptions& options);

    // Hands the frames to the browser: each animation frame runs one pass; while nothing moves
    // the passes come from a timer instead, as the desktop host sleeps. Returns at once.
    void StartFrames();

    std::unique_ptr<WebView> CreateWebView() override;
    std::unique_ptr<ShareSheet> CreateShareSheet() override;
    std::unique_ptr<GalleryPicker> CreateGalleryPicker() override;
    bool SetClipboardText(const std::string& text) override;

private:
    static void Tick(void* host);
    bool onTimer_ = false;
    bool framed_ = false;
};

// What the browser build says where a facility is not built yet.
inline constexpr const char* NOT_IN_BROWSER_YET = "not available in the browser yet";

}  // namespace zentari
