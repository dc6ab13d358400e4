#pragma once
// Device and application services: identity of the device and the app, opening links in the
// system browser, keeping the screen on, quitting, and background/foreground notifications.
// Frame thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zentari {

class DeviceServices {
public:
    // The host's services; set by the constructor, cleared by the destructor. Callers check it.
    static DeviceServices* instance;

    using Listener = std::function<void()>;
    using ListenerId = uint64_t;

    DeviceServices();
    virtual ~DeviceServices();
    DeviceServices(const DeviceServices&) = delete;
    DeviceServices& operator=(const DeviceServices&) = delete;

    // Stable for this device and app: made once and kept in the data folder.
    virtual std::string UniqueDeviceId() = 0;
    virtual std::string DeviceName() = 0;       // e.g. the host name
    virtual std::string OperatingSystem() = 0;  // e.g. "Linux 6.1.0 x86_64"
    virtual int SystemMemoryMB() = 0;           // 0 when unknown
    virtual std::string Processor() = 0;        // model name; "" when unknown
    virtual std::string AppVersion();           // the version this build reports ("1.0.0")
    virtual std::string PackageId();            // setting "packageId"
    // The language the device is set to, as a two-letter code ("hi", "en"); "" when unknown.
    virtual std::string LanguageCode();

    // Opens the link in the system browser (or mail/phone app). Only http, https, mailto and
    // tel links are opened; anything else is refused (false, logged).
    virtual bool OpenUrl(const std::string& url) = 0;
    // As OpenUrl; onFailed runs on the frame thread when the link did not open: at once when it
    // is refused or no opener starts, later when the opener gives up (no browser to start).
    virtual bool OpenUrlOrReport(const std::string& url, Listener onFailed);
    virtual void SetKeepScreenOn(bool on) = 0;
    // Asks the host to end the app after the current frame.
    virtual void Quit() = 0;

    // The game's listeners for the app going to / coming back from the background.
    ListenerId AddBackgroundListener(Listener listener);
    ListenerId AddForegroundListener(Listener listener);
    void RemoveListener(ListenerId id);
    // Called by the host when the app loses or regains the foreground.
    void NotifyBackground();
    void NotifyForeground();

    // Whether a link has one of the schemes OpenUrl accepts (and no control characters).
    static bool IsOpenableUrl(const std::string& url);

    // The desktop services: a device id kept in Config::DataDir(), xdg-open for links.
    // quitHook runs when Quit is called (the host ends its loop).
    static std::unique_ptr<DeviceServices> CreateDesktop(std::function<void()> quitHook = {});
    static std::unique_ptr<DeviceServices> CreateDesktop(const std::string& dataFolder, std::function<void()> quitHook);

private:
    struct Entry {
        ListenerId id;
        bool background;
        Listener listener;
    };
    void Notify(bool background);
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace zentari
