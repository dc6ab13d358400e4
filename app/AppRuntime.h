#pragma once
// Everything the game needs around a host, created in order and torn down in reverse: the
// preferences and credential stores, the device services and stand-ins, the request pipeline,
// and the session object that opens the first scene.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AppOptions.h"
#include "platform/Host.h"

namespace zentari {

class KeyStore;
class Preferences;
class DeviceServices;
class WebServices;
class SessionServices;
class GlobalGameManager;
class AndroidServices;
class WebView;
class ShareSheet;
class GalleryPicker;
class FacebookKit;
class AnalyticsService;
class PushService;
class FacebookHandller;

// The stores the runtime opens first: the preferences (with the credentials) and the analytics
// event queue. They need neither the host nor each other, so the window program opens them on a
// thread while its window opens.
struct AppStores {
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<AnalyticsService> analytics;

    static AppStores Open();
    AppStores();
    AppStores(AppStores&&) noexcept;
    AppStores& operator=(AppStores&&) noexcept;
    ~AppStores();
};

class AppRuntime {
public:
    AppRuntime(Host& host, const AppOptions& options);
    ~AppRuntime();
    AppRuntime(const AppRuntime&) = delete;
    AppRuntime& operator=(const AppRuntime&) = delete;

    // Takes the stores (opened here when not given), opens the services and the session, which
    // shows the first scene on the next frame; an error text (one line) when a store, template or
    // asset is unusable.
    std::optional<std::string> Start(AppStores stores = AppStores::Open());

    // Signs in by one-time password without screens (--login); done runs once with the outcome.
    void StartLogin(const std::string& mobile, std::function<void(bool, std::string)> done);

private:
    void OpenPracticeMatch();
    void OpenScreen(const std::string& spec);
    // With --practice: a screen of the match (Settings, Chat, ...) once the match is up.
    void OpenMatchScreen(const std::string& name);
    // Runs open once, on the first check (every 0.1 s) that finds ready true.
    void OpenWhenReady(std::function<bool()> ready, std::function<void()> open);

    Host& host_;
    AppOptions options_;
    std::unique_ptr<KeyStore> keyStore_;  // outlives the preferences that use it
    std::unique_ptr<Preferences> preferences_;
    std::unique_ptr<DeviceServices> device_;
    std::unique_ptr<AndroidServices> android_;
    std::unique_ptr<WebView> webView_;
    std::unique_ptr<ShareSheet> shareSheet_;
    std::unique_ptr<GalleryPicker> galleryPicker_;
    std::unique_ptr<FacebookKit> facebook_;
    std::unique_ptr<AnalyticsService> analytics_;
    std::unique_ptr<PushService> push_;
    std::unique_ptr<WebServices> webServices_;
    std::unique_ptr<FacebookHandller> facebookHandler_;
    std::unique_ptr<GlobalGameManager> session_;
    std::unique_ptr<SessionServices> sessionServices_;
    InvokeHandle openWatch_;
    InvokeHandle autoplayWatch_;  // --practice --autoplay: waits for the board
};

// The headless commands (--simulate, --autoplay, --headless); returns the exit status.
int RunHeadless(const AppOptions& options);

}  // namespace zentari
