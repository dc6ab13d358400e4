// Device services in the browser: the desktop's (the device id kept in the data folder, which
// the page keeps in IndexedDB) with the browser's own forms for what a page does differently:
// links open in a new tab, the device is named by the browser, and a page cannot quit.
#include <emscripten.h>

#include "platform/Config.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/device/DesktopDeviceServices.h"

namespace zentari {
namespace {

EM_JS(int, WebOpenTab, (const char* url), {
    try {
        return window.open(UTF8ToString(url), "_blank", "noopener") ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

EM_JS(char*, WebUserAgent, (), {
    const text = navigator.userAgent || "";
    const length = lengthBytesUTF8(text) + 1;
    const out = _malloc(length);
    stringToUTF8(text, out, length);
    return out;
});

EM_JS(int, WebDeviceMemoryMB, (), { return navigator.deviceMemory ? Math.round(navigator.deviceMemory * 1024) : 0; });

class WebDeviceServices final : public DesktopDeviceServices {
public:
    using DesktopDeviceServices::DesktopDeviceServices;

    std::string DeviceName() override { return "Browser"; }
    std::string OperatingSystem() override {
        char* agent = WebUserAgent();
        std::string text = agent ? agent : "";
        free(agent);
        return text.empty() ? "Browser" : text;
    }
    int SystemMemoryMB() override { return WebDeviceMemoryMB(); }
    std::string Processor() override { return ""; }

    bool OpenUrl(const std::string& url) override { return OpenUrlOrReport(url, {}); }
    bool OpenUrlOrReport(const std::string& url, Listener onFailed) override {
        // A page blocked from opening tabs (a pop-up blocker) says so at once.
        if (IsOpenableUrl(url) && WebOpenTab(url.c_str())) return true;
        LogWarning("device", IsOpenableUrl(url) ? "the browser did not open the link"
                                                : "refused to open a link that is not http, https, mailto or tel");
        if (onFailed) MainThreadQueue::Post(onFailed);
        return false;
    }
    // A page cannot close its tab; the game stays where it is.
    void Quit() override { LogInfo("device", "quit asked; a page stays open"); }
};

}  // namespace

std::unique_ptr<DeviceServices> DeviceServices::CreateDesktop(std::function<void()> quitHook) {
    return std::make_unique<WebDeviceServices>(Config::DataDir(), std::move(quitHook));
}

std::unique_ptr<DeviceServices> DeviceServices::CreateDesktop(const std::string& dataFolder,
                                                              std::function<void()> quitHook) {
    return std::make_unique<WebDeviceServices>(dataFolder, std::move(quitHook));
}

}  // namespace zentari
