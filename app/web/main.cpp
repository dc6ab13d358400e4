// The game in a browser page: the web host and the app's runtime, started once the page's
// stored data (IndexedDB, mounted at /data by the page) has been read. The browser then drives
// the frames; main returns and the objects live on with the page.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "AppOptions.h"
#include "AppRuntime.h"
#include "platform/Config.h"
#include "platform/Log.h"
#include "platform/web/WebHost.h"

using namespace zentari;

namespace {

// Where the page keeps the player's data; the page mounts IndexedDB there before main.
constexpr const char* kDataFolder = "/data";

EM_JS(int, WebPageWidth, (), { return window.innerWidth || 390; });
EM_JS(int, WebPageHeight, (), { return window.innerHeight || 844; });
EM_JS(void, WebPageStarted, (), {
    if (Module.zentariStarted) Module.zentariStarted();
});
EM_JS(void, WebPageFailed, (const char* why), {
    if (Module.zentariFailed) Module.zentariFailed(UTF8ToString(why));
});

struct WebApp {
    std::unique_ptr<WebHost> host;
    std::unique_ptr<AppRuntime> runtime;
};
WebApp* app = nullptr;  // lives as long as the page

int Fail(const std::string& why) {
    std::fprintf(stderr, "zentari: %s\n", why.c_str());
    WebPageFailed(why.c_str());
    return 1;
}

}  // namespace

int main() {
    if (auto error = Config::Load()) return Fail(*error);
    Config::SetDataDir(kDataFolder);
    // The fonts travel with the build (packed beside the assets), not with the machine.
    Config::Set("fontFile", "/zentari/fonts/DejaVuSans.ttf");
    Config::Set("boldFontFile", "/zentari/fonts/DejaVuSans-Bold.ttf");
    AppOptions options;
    SdlHostOptions hostOptions;
    hostOptions.windowWidth = WebPageWidth();
    hostOptions.windowHeight = WebPageHeight();
    // Sound needs SDL_mixer, which the browser build does not have yet: the game plays silent.
    hostOptions.audio = false;
    // The page's timeScale parameter (tests): game time runs that many times faster.
    if (const char* scale = std::getenv("ZENTARI_WEB_TIME_SCALE")) {
        const double value = std::atof(scale);
        if (value >= 0.1 && value <= 20) hostOptions.timeScale = value;
    }
    app = new WebApp;
    app->host = std::make_unique<WebHost>(hostOptions);
    if (auto error = app->host->Open()) return Fail(*error);
    app->runtime = std::make_unique<AppRuntime>(*app->host, options);
    if (auto error = app->runtime->Start()) return Fail(*error);
    LogInfo("main", "started in the browser");
    WebPageStarted();
    app->host->StartFrames();
    return 0;
}
