#pragma once
// Everything the game needs around a host, created in order and torn down in reverse: the
// preferences and credential stores, the device services and stand-ins, the request pipeline,
// and the session object that opens the first scene.
#include <memory>
#include <optional>
#include <string>

#include "AppOptions.h"
#include "platform/Host.h"

namespace zentari {

class Preferences;
class DeviceServices;

class AppRuntime {
public:
    AppRuntime(Host& host, const AppOptions& options);
    ~AppRuntime();
    AppRuntime(const AppRuntime&) = delete;
    AppRuntime& operator=(const AppRuntime&) = delete;

    // Opens the stores and services and shows the first screen; an error text (one line) when a
    // store, template or asset is unusable.
    std::optional<std::string> Start();

private:
    Host& host_;
    AppOptions options_;
    std::unique_ptr<Preferences> preferences_;
    std::unique_ptr<DeviceServices> device_;
};

// The headless commands (--simulate, --autoplay, --headless); returns the exit status.
int RunHeadless(const AppOptions& options);

}  // namespace zentari
