#pragma once
// Device services of the desktop host: the device id in a file of the data folder (mode 0600),
// facts from uname and /proc, links opened with the desktop's opener (setting "urlOpener",
// default xdg-open) started directly with an argument vector, never through a shell.
#include <functional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "platform/Device.h"

namespace zentari {

class DesktopDeviceServices : public DeviceServices {
public:
    DesktopDeviceServices(std::string dataFolder, std::function<void()> quitHook);
    ~DesktopDeviceServices() override;

    std::string UniqueDeviceId() override;
    std::string DeviceName() override;
    std::string OperatingSystem() override;
    int SystemMemoryMB() override;
    std::string Processor() override;
    bool OpenUrl(const std::string& url) override;
    bool OpenUrlOrReport(const std::string& url, Listener onFailed) override;
    void SetKeepScreenOn(bool on) override;
    void Quit() override;

    bool IsKeepScreenOn() const { return keepScreenOn_; }
    bool QuitRequested() const { return quitRequested_; }
    // The window host applies keep-screen-on (screen saver) through this hook.
    void SetKeepScreenOnHook(std::function<void(bool)> hook) { keepScreenOnHook_ = std::move(hook); }

    static constexpr const char* DEVICE_ID_FILE = "device.id";

    // Waits until every opener started so far has ended and its failure is posted (tests).
    void WaitForOpeners();

private:
    std::vector<std::thread> watchers_;  // one per started opener, until it ends
    void ReapChildren();

    std::string dataFolder_;
    std::function<void()> quitHook_;
    std::function<void(bool)> keepScreenOnHook_;
    std::string deviceId_;
    bool keepScreenOn_ = false;
    bool quitRequested_ = false;
    std::vector<pid_t> children_;
};

}  // namespace zentari
