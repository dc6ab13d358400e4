#pragma once
// Device services for tests and the headless host: fixed facts, a device id tests may set,
// and a record of opened links, keep-screen-on and quit requests.
#include <string>
#include <vector>

#include "platform/Device.h"

namespace zentari {

class HeadlessDeviceServices : public DeviceServices {
public:
    std::string UniqueDeviceId() override { return deviceId; }
    std::string DeviceName() override { return deviceName; }
    std::string OperatingSystem() override { return operatingSystem; }
    int SystemMemoryMB() override { return memoryMB; }
    std::string Processor() override { return processor; }
    bool OpenUrl(const std::string& url) override {
        if (!IsOpenableUrl(url) || noBrowser) {
            refusedUrls.push_back(url);
            return false;
        }
        openedUrls.push_back(url);
        return true;
    }
    void SetKeepScreenOn(bool on) override {
        keepScreenOn = on;
        keepScreenOnCalls.push_back(on);
    }
    void Quit() override { ++quitRequests; }

    std::string deviceId = "0123456789abcdef0123456789abcdef";
    std::string deviceName = "headless";
    std::string operatingSystem = "Headless 1.0 x86_64";
    int memoryMB = 4096;
    std::string processor = "Virtual CPU";
    std::vector<std::string> openedUrls;
    std::vector<std::string> refusedUrls;
    bool noBrowser = false;  // every link fails to open, as where no browser can be started
    bool keepScreenOn = false;
    std::vector<bool> keepScreenOnCalls;
    int quitRequests = 0;
};

}  // namespace zentari
