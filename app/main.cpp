// The zentari program: the game in a window, or headless (simulation, unattended online play).
// Built without ZENTARI_WINDOW_HOST it is zentari-headless: the headless commands only, with no
// window, audio or font libraries linked.
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>

#include "AppOptions.h"
#include "AppRuntime.h"
#include "platform/Config.h"
#include "platform/Log.h"
#ifdef ZENTARI_WINDOW_HOST
#include "platform/sdl/SdlHost.h"
#include "game/MainMenuScene.h"
#endif

using namespace zentari;

namespace {

LogLevel LevelFrom(const std::string& name) {
    if (name == "debug") return LogLevel::Debug;
    if (name == "warning") return LogLevel::Warning;
    if (name == "error") return LogLevel::Error;
    return LogLevel::Info;
}

#ifdef ZENTARI_WINDOW_HOST
int RunWindow(const AppOptions& options) {
    SdlHostOptions hostOptions;
    hostOptions.windowWidth = options.windowWidth;
    hostOptions.windowHeight = options.windowHeight;
    hostOptions.forceSoftware = options.software;
    hostOptions.audio = options.screenshot.empty();  // a screenshot is silent: no device to open or close
    hostOptions.lastingHost = true;
    hostOptions.host.randomSeed = options.HostSeed();
    SdlHost host(hostOptions);
    auto cannotOpen = [](const std::string& error) {
        const char* display = std::getenv("DISPLAY");
        if ((!display || !*display) && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
            std::fprintf(stderr,
                         "zentari: no display found; run it as `xvfb-run make run`, or headless (zentari --help)\n");
        } else {
            std::fprintf(stderr, "zentari: %s\n", error.c_str());
        }
        return 1;
    };
    // Xlib's start reads the locale files a character at a time, which costs several times more
    // once the process has a second thread (every read then locks the file): threads start after it.
    if (auto error = host.OpenDisplay()) return cannotOpen(*error);
    // While the window and its GL driver open, threads of their own open the stores, decode the
    // first screen's pictures and read the art manifest.
    std::future<AppStores> stores = std::async(std::launch::async, &AppStores::Open);
    host.ReadAhead(host.GetTemplates().PicturesShown(MainMenuScene::TEMPLATE_NAME));
    if (auto error = host.OpenWindow()) return cannotOpen(*error);
    AppRuntime runtime(host, options);
    if (auto error = runtime.Start(stores.get())) {
        std::fprintf(stderr, "zentari: %s\n", error->c_str());
        return 1;
    }
    if (!options.screenshot.empty()) {
        if (auto error = host.Screenshot(options.screenshot, options.frames, options.textReport)) {
            std::fprintf(stderr, "zentari: %s\n", error->c_str());
            return 1;
        }
        LogInfo("main", "first frame after ", host.FirstFrameSeconds(), " s");
        return 0;
    }
    host.Run();
    return 0;
}
#else
int RunWindow(const AppOptions& /*options*/) {
    std::fprintf(stderr, "zentari-headless: this program has no window; run zentari for the game or --screenshot\n");
    return 2;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    if (auto error = options.Parse(argc, argv)) {
        std::fprintf(stderr, "zentari: %s\n", error->c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(AppOptions::Usage(), stdout);
        return 0;
    }
    if (!options.logLevel.empty()) Log::SetLevel(LevelFrom(options.logLevel));
    if (auto error = Config::Load()) {
        std::fprintf(stderr, "zentari: %s\n", error->c_str());
        return 1;
    }
    if (!options.dataDir.empty()) Config::SetDataDir(options.dataDir);
    Log::OpenFile(Config::DataDir() + "/zentari.log");

    int status = 0;
#ifndef ZENTARI_WINDOW_HOST
    // Without a window host every command is headless; only a window of its own needs zentari.
    if (options.screenshot.empty()) options.headless = true;
#endif
    if (options.headless) {
        status = RunHeadless(options);
    } else {
        status = RunWindow(options);
    }
    Log::CloseFile();
#if defined(ZENTARI_WINDOW_HOST) && !defined(__SANITIZE_ADDRESS__)
    if (!options.headless) {
        // Everything of the game's own is saved and closed by now. The libraries' exit handlers
        // (the GL driver's, and LLVM's many static objects under it) would only take apart what
        // the process's end frees at once. Sanitizer builds end normally, so their leak check runs.
        std::fflush(nullptr);
        std::_Exit(status);
    }
#endif
    return status;
}
