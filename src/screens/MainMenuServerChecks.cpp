#include "screens/MainMenuServerChecks.h"

#include <algorithm>
#include <cctype>

#include "backend/ServerAnswer.h"
#include "backend/WebServices.h"
#include "screens/InstallAPK.h"
#include "platform/Device.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "screens/MainMenuController.h"
#include "screens/MenuScreenKit.h"
#include "session/GlobalGameManager.h"

namespace zentari {

MainMenuServerChecks* MainMenuServerChecks::instance = nullptr;

namespace {
constexpr const char* kTag = "MainMenuServerChecks";

void QuitNow() {
    if (DeviceServices::instance) DeviceServices::instance->Quit();
    else if (Host::instance) Host::instance->RequestQuit();
}
}  // namespace

MainMenuServerChecks::MainMenuServerChecks() { instance = this; }

MainMenuServerChecks::~MainMenuServerChecks() {
    if (instance == this) instance = nullptr;
}

void MainMenuServerChecks::GetMaintenance() { Send(RequestType::GetMaintenance); }

void MainMenuServerChecks::checkGameVersion() { Send(RequestType::GetGameVersion); }

void MainMenuServerChecks::Send(RequestType type) {
    if (!WebServices::instance) {
        LogWarning(kTag, RequestTypeName(type), ": no request pipeline");
        return;
    }
    // Both questions carry an empty JSON object; the type handed back with the answer is what
    // tells them apart.
    WebServices::instance->SendRequest(
        *this, type, "{}", true, true,
        [this](RequestType kind, const std::string& answer, bool show, const std::string& error) {
            OnServerResponseFound(kind, answer, show, error);
        });
}

void MainMenuServerChecks::OnServerResponseFound(RequestType type, const std::string& answer,
                                                 bool /*isShowErrorMessage*/, const std::string& errorText) {
    switch (type) {
        case RequestType::GetMaintenance: OnMaintenanceAnswer(answer, errorText); break;
        case RequestType::GetGameVersion: OnVersionAnswer(answer, errorText); break;
        default: break;
    }
}

// Three outcomes: " True " is trimmed and lowered to true, "FALSE" gives false, and anything else,
// such as "1" or an empty text, gives no value. Callers must not treat that last case as false.
std::optional<bool> MainMenuServerChecks::ParseSwitch(std::string_view text) {
    auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true") return true;
    if (lower == "false") return false;
    return std::nullopt;
}

// Works in order and stops at the first unreadable switch. If "email1" is "1", both links and
// onlyOTPLogin are already updated, while the two transfer switches and the last two links keep
// their old values.
void MainMenuServerChecks::ApplyMaintenanceLinks(const JsonValue& result, GlobalGameManager& session) {
    // A link the answer lacks (absent or null) keeps the one the game has.
    auto link = [&result](const char* key, std::string& target) {
        if (!result.is_object()) return;
        auto it = result.find(key);
        if (it != result.end() && !it->is_null()) target = JsonText(*it);
    };
    link("apk", session.websitedownloadlink);
    link("website", session.playstorelink);
    // Paired by position with switchKeys, so both lists must change together. The server's keys do
    // not describe what they set: "address" drives onlyOTPLogin.
    bool* switches[] = {&session.onlyOTPLogin, &session.enableBankTransfer, &session.EnableUPITransfer};
    const char* switchKeys[] = {"address", "email1", "email2"};
    for (size_t i = 0; i < 3; ++i) {
        const std::optional<bool> value = ParseSwitch(MenuScreenKit::MemberText(result, switchKeys[i]));
        if (!value) {
            LogWarning(kTag, "maintenance switch '", switchKeys[i], "' is not true or false: the rest is kept");
            return;
        }
        *switches[i] = *value;
    }
    link("copyright", session.youtubewithdrawlink);
    link("contact_us_desc", session.whatsappsupportlink);
}

void MainMenuServerChecks::OnMaintenanceAnswer(const std::string& answer, const std::string& errorText) {
    if (!errorText.empty() || answer.empty()) return;
    const ServerAnswer reply = ServerAnswer::Read(answer, false, "");
    if (!reply.parsed) return;
    const JsonValue& result = reply.result;  // element 0 of "result"
    // The comparison is exact: "yes" or "true" does not count as maintenance.
    if (StatusIsOne(reply.json) && MenuScreenKit::MemberText(result, "maintainance") == "Yes") {
        if (MainMenuController* menu = MainMenuController::instance) {
            // A single button whose action quits, so confirming the message ends the game.
            menu->ShowMessage(MenuScreenKit::MemberText(result, "maintainanceMsg"), [] { QuitNow(); }, "OK");
        }
    }
    // Runs whether or not maintenance is on, and without looking at the status; it needs only a
    // result object.
    if (GlobalGameManager* session = GlobalGameManager::instance; session && result.is_object()) {
        ApplyMaintenanceLinks(result, *session);
    }
}

void MainMenuServerChecks::OnVersionAnswer(const std::string& answer, const std::string& errorText) {
    if (!errorText.empty() || answer.empty()) return;
    const ServerAnswer reply = ServerAnswer::Read(answer, false, "");
    if (!reply.parsed || !StatusIsOne(reply.json)) return;
    const JsonValue& result = reply.result;
    if (!result.is_object() || !result.contains("version")) return;
    const std::string version = MenuScreenKit::MemberText(result, "version");
    GlobalGameManager* session = GlobalGameManager::instance;
    const std::string own = session ? session->AppVersion() : std::string();
    // Tests for difference, not for newer: own "1.3" against an announced "1.2" also brings up the
    // question. Without a session own is empty, so any version text differs.
    if (version == own) return;
    LogInfo(kTag, "the server announces version ", version, "; this copy is ", own);
    // Handed over before the question appears, so the value is in place when Update is tapped.
    if (InstallAPK::instance) InstallAPK::instance->SetAnnouncedPackage(MenuScreenKit::MemberText(result, "sha256"));
    MainMenuController* menu = MainMenuController::instance;
    if (!menu) return;
    // Update looks InstallAPK up at the tap and does nothing if it is gone. Close needs this
    // object, hence the Scoped wrapper.
    menu->ShowMessage(
        std::string(MSG_UPDATE),
        [] {
            if (InstallAPK::instance) InstallAPK::instance->checkandUpdate();
        },
        Scoped([this] { CloseApplication(); }),
        "Update", "Close");
}

// Quits after the delay, unlike the maintenance button, which quits at once.
void MainMenuServerChecks::CloseApplication() { Invoke([] { QuitNow(); }, CLOSE_APPLICATION_DELAY); }

}  // namespace zentari
