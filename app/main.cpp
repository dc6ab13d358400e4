// The zentari program: the game in a window, or headless (simulation, unattended online play).
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "AppOptions.h"
#include "AppRuntime.h"
#include "platform/Config.h"
#include "platform/Log.h"
#include "platform/sdl/SdlHost.h"

using namespace zentari;

namespace {

LogLevel LevelFrom(const std::string& name) {
    if (name == "debug") return LogLevel::Debug;
    if (name == "warning") return LogLevel::Warning;
    if (name == "error") return LogLevel::Error;
    return LogLevel::Info;
}

int RunWindow(const AppOptions& options) {
    SdlHostOptions hostOptions;
    hostOptions.windowWidth = options.windowWidth;
    hostOptions.windowHeight = options.windowHeight;
    hostOptions.forceSoftware = options.software;
    SdlHost host(hostOptions);
    if (auto error = host.Open()) {
        const char* display = std::getenv("DISPLAY");
        if ((!display || !*display) && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
            std::fprintf(stderr,
                         "zentari: no display found; run it as `xvfb-run make run`, or headless (zentari --help)\n");
        } else {
            std::fprintf(stderr, "zentari: %s\n", error->c_str());
        }
        return 1;
    }
    AppRuntime runtime(host, options);
    if (auto error = runtime.Start()) {
        std::fprintf(stderr, "zentari: %s\n", error->c_str());
        return 1;
    }
    if (!options.screenshot.empty()) {
        if (auto error = host.Screenshot(options.screenshot, options.frames)) {
            std::fprintf(stderr, "zentari: %s\n", error->c_str());
            return 1;
        }
        LogInfo("main", "first frame after ", host.FirstFrameSeconds(), " s");
        return 0;
    }
    host.Run();
    return 0;
}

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
    if (options.headless) {
        status = RunHeadless(options);
    } else {
        status = RunWindow(options);
    }
    Log::CloseFile();
    return status;
}
