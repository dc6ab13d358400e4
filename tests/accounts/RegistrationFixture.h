/*
 * Drives the real RegistrationManager on a headless host, with doubles standing in for the main
 * menu and the HTTP client. SetUp builds a session and a manager under the scene root; Show, Type
 * and Press then act on the sub-screens and move the virtual clock. Tests put answers into a map
 * keyed by address ending, press a control, and read back either the bodies sent or what the menu
 * recorded. Every delay, such as the sub-screen hand-over or the button lock, passes only when a
 * test steps or advances the host.
 */
#pragma once
// A sign-in screen on the headless host with a scripted game API, a recording main menu and a
// session whose store lives in a fresh folder.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/RegistrationManager.h"
#include "accounts/RegistrationMenu.h"
#include "backend/WebServices.h"
#include "platform/Json.h"
#include "platform/MainThreadQueue.h"
#include "platform/Node.h"
#include "platform/Reachability.h"
#include "platform/device/HeadlessAndroid.h"
#include "platform/device/HeadlessDeviceServices.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/net/http/ScriptedHttpClient.h"
#include "support/SentRequests.h"
#include "session/GlobalGameManager.h"
#include "session/SessionStoreFixture.h"

namespace zentari {

// Records what the sign-in screens ask of the main menu; the button lock releases itself 0.5 s
// after it was set, as the real one does.
class FakeMenu : public RegistrationMenu, public LoopOwner {
public:
    // A one-button message fills ok and okText, a two-button one sets dual and fills yes, no and
    // their texts. The ShowMessage overloads fill it by position, so the order of the fields
    // matters.
    struct Message {
        std::string text;
        bool dual = false;
        Action ok, yes, no;
        std::string okText, yesText, noText;
    };

    bool ISButtonLock() const override { return lock; }
    // Each call drops the pending release first. Without that, a lock taken at 0 s and again at
    // 0.3 s would end at 0.5 s instead of 0.8 s.
    void ToggleButtonLock(bool on) override {
        CancelInvoke(unlock_);
        lock = on;
        if (on) unlock_ = Invoke([this] { lock = false; }, 0.5);
    }
    void ShowHub() override { ++hubShown; }
    void ShowLoadingScreen() override { ++loadingShown; }
    void HideLoadingScreen() override { ++loadingHidden; }
    void DestroyRegistrationScreen() override { ++registrationDestroyed; }
    void ShowMessage(const std::string& text, Action action, const std::string& buttonText) override {
        messages.push_back({text, false, std::move(action), {}, {}, buttonText, {}, {}});
    }
    void ShowMessage(const std::string& text, Action yes, Action no, const std::string& yesText,
                     const std::string& noText) override {
        messages.push_back({text, true, {}, std::move(yes), std::move(no), {}, yesText, noText});
    }
    void FetchPlayerProgressData() override { ++progressFetches; }
    void DownloadUserProfilePicture() override { ++pictureDownloads; }

    std::string LastText() const { return messages.empty() ? "" : messages.back().text; }

    bool lock = false;
    int hubShown = 0, loadingShown = 0, loadingHidden = 0, registrationDestroyed = 0;
    int progressFetches = 0, pictureDownloads = 0;
    // The stored actions run only when a test calls them, which stands for the player's tap on the
    // message.
    std::vector<Message> messages;

private:
    InvokeHandle unlock_;
};

class RegistrationFixture : public SessionStoreFixture {
protected:
    void SetUp() override {
        SessionStoreFixture::SetUp();
        // The queue outlives a single test, so work left by an earlier one must not run in this
        // one.
        MainThreadQueue::Clear();
        reachability.SetOverride(true);
        GlobalGameManager::Options options;
        options.appVersion = "1.0.0";
        session = std::make_unique<GlobalGameManager>(options);
        host.StepFrame();  // the session's first frame
        // Tests add to the map after this point, so an entry counts as long as it is there before
        // its request goes out.
        AnswerByAddressEnd(http, answers);
        manager = RegistrationManager::Create(host.GetScene().Root(), &menu);
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override {
        // The manager is null when a test has already destroyed it or when SetUp failed before
        // creating it.
        if (manager) manager->GetNode().Destroy();
        // Destruction takes effect at the end of a frame, so this frame lets the screens go while
        // the session still exists.
        host.StepFrame();
        session.reset();
        MainThreadQueue::Clear();
        SessionStoreFixture::TearDown();
    }

    static bool EndsWith(const std::string& text, const std::string& tail) { return AddressEndsWith(text, tail); }

    PlayerPersonalDetails& Account() { return session->GetPlayerPersonalDetails(); }
    void SetOnlyOtp(bool on) { session->onlyOTPLogin = on; }

    // Shows a sub-screen and lets the 0.2 s hand-over pass.
    Node* Show(RegistrationScreens kind) {
        manager->ShowScreen(kind);
        host.Advance(0.5);
        // Looks up the kind that was asked for. When the manager puts up a different screen, as it
        // does for OTP_Verification without a number, use Shown to learn which.
        return manager->GetSubScreen(kind);
    }
    // The sub-screen on show, if exactly one is.
    std::optional<RegistrationScreens> Shown() const {
        std::optional<RegistrationScreens> found;
        int count = 0;
        for (const auto& child : manager->GetNode().Children()) {
            // A replaced screen remains a child until its destruction completes, and counting it
            // would make every change look like two screens.
            if (child->IsDestroying()) continue;
            for (int k = 0; k < REGISTRATION_SCREEN_COUNT; ++k) {
                if (manager->GetSubScreen(static_cast<RegistrationScreens>(k)) == child.get()) {
                    found = static_cast<RegistrationScreens>(k);
                    ++count;
                }
            }
        }
        // Two live sub-screens give nullopt just as none does, so a comparison with a kind also
        // fails on an overlap.
        return count == 1 ? found : std::nullopt;
    }
    void Type(RegistrationScreens kind, const std::string& path, const std::string& text) {
        Node* screen = manager->GetSubScreen(kind);
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_NE(screen, nullptr) << RegistrationScreenName(kind);
        Node* field = screen->Find(path);
        ASSERT_TRUE(field && field->input) << path;
        field->input->content = text;
    }
    // Presses a control of the sub-screen, then lets answers arrive and the lock release.
    void Press(RegistrationScreens kind, const std::string& path) {
        Node* screen = manager->GetSubScreen(kind);
        ASSERT_NE(screen, nullptr) << RegistrationScreenName(kind);
        Node* control = screen->Find(path);
        ASSERT_TRUE(control && control->button && control->button->listener) << path;
        // Calls the listener directly, without hit testing. Use host.TapNode where it matters
        // which node receives the touch.
        control->button->listener(control->button->eventName);
        // Longer than the 0.5 s button lock, so the next Press is not swallowed.
        host.Advance(0.6);
    }
    // Bodies sent to an address ending in path, parsed.
    std::vector<JsonValue> SentTo(const std::string& path) const { return zentari::SentTo(http, path); }
    std::string LastBodyTo(const std::string& path) const { return zentari::LastBodyTo(http, path); }

    HeadlessHost host;
    Reachability reachability;
    ScriptedHttpClient http;
    // Keeps a pointer to http, so it is declared after it and destroyed before it.
    WebServices web{&http};
    HeadlessDeviceServices device;
    HeadlessAndroid android;
    // Held by pointer because it is built after the base SetUp and has to go before the base
    // TearDown.
    std::unique_ptr<GlobalGameManager> session;
    FakeMenu menu;
    std::map<std::string, std::string> answers;  // address ending -> answer body
    // Not owned: it lives on its node and goes when that node is destroyed.
    RegistrationManager* manager = nullptr;
};

}  // namespace zentari
