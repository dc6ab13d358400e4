#pragma once
// What a host (window or headless) provides to the game: the frame loop, the scene, input,
// sound, random numbers, the shipped assets, templates, toasts, the screen size, and a quit request. The host owns them for
// its whole life; Host::instance is the running host.
//
// Each frame a host: polls its window or script and queues input; calls RunFrame(dt), which
// dispatches the input (Input::Process) and steps the loop (FrameLoop::Step); then renders
// (Scene::CollectDrawList).
#include <memory>
#include <string>

#include "platform/Assets.h"
#include "platform/FrameLoop.h"
#include "platform/Geometry.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Sound.h"
#include "platform/Templates.h"
#include "platform/core/ToastQueue.h"

namespace zentari {

class WebView;
class ShareSheet;
class GalleryPicker;

struct HostOptions {
    int screenWidth = 1080;   // window pixels
    int screenHeight = 1920;
    std::string assetsDir;    // "" = <source dir>/assets
    bool checkPictures = true;
    uint64_t randomSeed = 5489u;
};

class Host {
public:
    static Host* instance;  // set by the constructor, cleared by the destructor

    explicit Host(const HostOptions& options);
    virtual ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    FrameLoop& Loop() { return loop_; }
    Scene& GetScene() { return scene_; }
    Input& GetInput() { return input_; }
    Random& GetRandom() { return random_; }
    Templates& GetTemplates() { return templates_; }
    // The folder these hosts keep the assets in, for a host's own reading of its pictures and
    // sounds; the game reads assets through GetAssets().
    const std::string& AssetsFolder() const { return assets_.Root(); }
    // The shipped files; the desktop and headless hosts read them from the assets folder.
    Assets& GetAssets() { return assets_; }
    ToastQueue& GetToasts() { return toasts_; }
    virtual Sound& GetSound() = 0;

    // The phone facilities in this host's form: scriptable stand-ins here, real ones in the
    // window host. The caller owns them and drops them before the host.
    virtual std::unique_ptr<WebView> CreateWebView();
    virtual std::unique_ptr<ShareSheet> CreateShareSheet();
    virtual std::unique_ptr<GalleryPicker> CreateGalleryPicker();
    // Puts text on the desktop's clipboard; false where there is none. This base form keeps the
    // text for a test to read.
    virtual bool SetClipboardText(const std::string& text);
    const std::string& ClipboardText() const { return clipboard_; }

    Vec2 ScreenSize() const { return {viewport_.screenWidth, viewport_.screenHeight}; }
    void SetScreenSize(int width, int height);
    const Viewport& GetViewport() const { return viewport_; }

    // One frame: input, then the loop.
    void RunFrame(double dt);

    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // The assets folder: ZENTARI_ASSETS_DIR, else <ZENTARI_SOURCE_DIR>/assets.
    static std::string DefaultAssetsDir();

private:
    FrameLoop loop_;       // first: outlives everything below
    ToastQueue toasts_{loop_};
    Random random_;
    Viewport viewport_;
    Scene scene_;
    Input input_;
    FolderAssets assets_;
    Templates templates_;
    bool quitRequested_ = false;
    std::string clipboard_;
};

}  // namespace zentari
