#pragma once
// The desktop host: a resizable portrait window showing the 1080 x 1920 reference screen scaled
// and letterboxed; mouse and touch as the pointer; Escape and the Android back key as the back
// key; window focus as foreground and background. When nothing animates it sleeps in the event
// wait instead of spinning.
#include <SDL2/SDL.h>

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlSound.h"

namespace zentari {

struct SdlHostOptions {
    HostOptions host;
    int windowWidth = 0;   // 0: fit 85% of the display height at 9:16
    int windowHeight = 0;
    bool forceSoftware = false;
    bool audio = true;  // false: never open the audio device (screenshots, measurements)
    // The host lives as long as the process: at the end an open audio device is silenced, and
    // it, the renderer and the window are left for the process's end to close (closing the
    // device waits on SDL's device watch; the renderer, on the GL driver's threads).
    bool lastingHost = false;
    // Game seconds per real second (1: real time). The browser tests play whole matches faster.
    double timeScale = 1;
};

class SdlHost : public Host {
public:
    explicit SdlHost(const SdlHostOptions& options);
    ~SdlHost() override;

    // Starts decoding these pictures (paths under the assets folder) for their first draw, and
    // reading the art manifest's nine-slice margins, at once on threads of their own; called
    // before OpenWindow, both are ready as the window opens.
    void ReadAhead(std::vector<std::string> pictures);
    // Opens the window and the renderer; an error text (one line) when that is impossible.
    std::optional<std::string> Open();
    // Open in two steps: SDL's video start on the display, then the window and the renderer.
    std::optional<std::string> OpenDisplay();
    std::optional<std::string> OpenWindow();

    Sound& GetSound() override { return *sound_; }

    // The desktop's own forms: the browser and file chooser of the helper program
    // zentari-webview, and the clipboard for sharing.
    std::unique_ptr<WebView> CreateWebView() override;
    std::unique_ptr<ShareSheet> CreateShareSheet() override;
    std::unique_ptr<GalleryPicker> CreateGalleryPicker() override;
    bool SetClipboardText(const std::string& text) override;

    // Runs frames until a quit is requested.
    void Run();
    // One pass of that loop without its waits: events, a frame, drawing. Returns the seconds the
    // host may sleep before the next pass when nothing moves, or -1 when the next frame is due
    // at once (at the display's pace). A host driven by its platform's frames (the browser)
    // calls this from each.
    double Frame();
    // Renders `frames` frames of 1/60 s each and writes the last as a PNG. Error text or nullopt.
    // textReportPath: when given, how every text of the last frame was fitted, one JSON object a
    // line (path, content, box, asked and drawn size, lines, shrunk, cut).
    std::optional<std::string> Screenshot(const std::string& pngPath, int frames, const std::string& textReportPath = "");

    // Seconds from the start to the first presented frame (for measurements); <0 before it.
    double FirstFrameSeconds() const { return firstFrameSeconds_; }

private:
    void PollEvents();
    void HandleEvent(const SDL_Event& event);
    void UpdateScreenSize();
    Vec2 WindowToOutput(float x, float y) const;
    std::string WindowId() const;
    void DrawScene();  // the scene, then the toast over it
    void RenderFrame();
    void MarkFirstFrame();
    void WaitIdle(double seconds);
    // Seconds until the game needs another frame (0: at once).
    double IdleSeconds();

    SdlHostOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<PictureDecodeAhead> decodeAhead_;  // outlives the drawer that takes from it
    std::future<SliceMarginMap> slicesAhead_;
    std::unique_ptr<SdlRenderer> drawer_;
    std::unique_ptr<SdlSound> sound_;
    bool textInputOn_ = false;
    bool hadInput_ = false;
    bool slept_ = false;      // the last pass let the host sleep
    Uint64 lastCounter_ = 0;  // when the last pass started; 0 before the first
    double lastSpent_ = 0;    // seconds the last pass took
    Uint64 startCounter_ = 0;
    double firstFrameSeconds_ = -1;
};

}  // namespace zentari
