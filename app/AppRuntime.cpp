#include "AppRuntime.h"

#include <cstdio>

#include "FirstScreen.h"
#include "platform/CredentialStore.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/headless/HeadlessHost.h"

namespace zentari {

AppRuntime::AppRuntime(Host& host, const AppOptions& options) : host_(host), options_(options) {}

AppRuntime::~AppRuntime() {
    // The scene goes before the services its components use.
    while (host_.GetScene().Root().ChildCount() > 0) {
        host_.GetScene().Root().Child(host_.GetScene().Root().ChildCount() - 1)->DetachFromParent();
    }
}

std::optional<std::string> AppRuntime::Start() {
    preferences_ = std::make_unique<Preferences>();
    if (!preferences_->IsOpen()) return "cannot open the preferences store " + preferences_->FilePath();
    device_ = DeviceServices::CreateDesktop([this] { host_.RequestQuit(); });
    if (auto error = host_.GetTemplates().PreloadAll()) return *error;
    return FirstScreen::Show(host_);
}

int RunHeadless(const AppOptions& options) {
    HeadlessHost host;
    AppRuntime runtime(host, options);
    if (auto error = runtime.Start()) {
        std::fprintf(stderr, "zentari: %s\n", error->c_str());
        return 1;
    }
    host.Advance(1.0);
    LogInfo("main", "headless run finished after ", host.Loop().Time(), " virtual seconds");
    return 0;
}

}  // namespace zentari
