/*
 * Sets up the runtime and drives it one frame at a time. The constructor builds input around the
 * scene and templates around the assets, then publishes the object through a static pointer.
 * Device services made here are headless versions.
 */
#include "platform/Host.h"

#include <cstdlib>

#include "platform/Config.h"
#include "platform/device/HeadlessGalleryPicker.h"
#include "platform/device/HeadlessShareSheet.h"
#include "platform/device/HeadlessWebView.h"

namespace zentari {

Host* Host::instance = nullptr;

namespace {
std::string ResolveAssets(const std::string& given) { return given.empty() ? Host::DefaultAssetsDir() : given; }
}  // namespace

// templates_ is handed assets_, so assets_ must be declared earlier in the class: members are
// built in declaration order, not in the order of this list.
Host::Host(const HostOptions& options)
    : random_(options.randomSeed),
      viewport_{static_cast<float>(options.screenWidth), static_cast<float>(options.screenHeight)},
      input_(scene_),
      assets_(ResolveAssets(options.assetsDir)),
      templates_(assets_, options.checkPictures) {
    // Folds the high half of the seed into the low half so both count: 0x0000000100000002 gives 3.
    loop_.Tweens().SetSeed(static_cast<uint32_t>(options.randomSeed ^ (options.randomSeed >> 32)));
    instance = this;
}

Host::~Host() {
    if (instance == this) instance = nullptr;
}

void Host::SetScreenSize(int width, int height) {
    if (width > 0 && height > 0) viewport_ = Viewport{static_cast<float>(width), static_cast<float>(height)};
}

std::unique_ptr<WebView> Host::CreateWebView() { return std::make_unique<HeadlessWebView>(); }

bool Host::SetClipboardText(const std::string& text) {
    clipboard_ = text;
    return true;
}

std::unique_ptr<ShareSheet> Host::CreateShareSheet() {
    auto sheet = std::make_unique<HeadlessShareSheet>();
    sheet->closeAtOnce = true;  // nobody is there to close it
    return sheet;
}

std::unique_ptr<GalleryPicker> Host::CreateGalleryPicker() { return std::make_unique<HeadlessGalleryPicker>(); }

void Host::RunFrame(double dt) {
    // Input goes first, so code run by the loop step sees the presses and keys of this same frame.
    input_.Process(viewport_);
    loop_.Step(dt);
}

// The first source that is set wins, and an empty variable counts as unset. The first variable is
// used as it stands; a source directory of /src gives /src/assets.
std::string Host::DefaultAssetsDir() {
    if (const char* dir = std::getenv("ZENTARI_ASSETS_DIR"); dir && *dir) return dir;
    if (const char* src = std::getenv("ZENTARI_SOURCE_DIR"); src && *src) return std::string(src) + "/assets";
#ifdef ZENTARI_SOURCE_DIR
    return std::string(ZENTARI_SOURCE_DIR) + "/assets";
#else
    return "assets";
#endif
}

}  // namespace zentari
