#include "screens/InstallAPK.h"

#include <cstdio>
#include <vector>

#include "backend/PaymentAddressCheck.h"
#include "device/NativeFunctionalityIntegration.h"
#include "platform/Base64.h"
#include "platform/Config.h"
#include "platform/Android.h"
#include "platform/Device.h"
#include "platform/Digest.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "screens/MainMenuController.h"
#include "screens/MenuScreenKit.h"
#include "session/GameConstant.h"
#include "session/GlobalGameManager.h"

namespace zentari {

InstallAPK* InstallAPK::instance = nullptr;

namespace {
constexpr const char* kTag = "InstallAPK";

std::string LowerHex(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The Base64 setting as raw bytes ("" when unset or malformed).
std::string DecodedSetting(std::string_view key) {
    std::string text = Config::Get(std::string(key), "");
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
    if (text.empty()) return "";
    return Base64::DecodeToString(text).value_or("");
}

std::string RawFromHex(const std::string& hex) {
    std::string raw;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) raw += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return raw;
}

bool IsSha256Hex(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}
}  // namespace

InstallAPK::InstallAPK() { instance = this; }

InstallAPK::~InstallAPK() {
    if (transfer_ && HttpClient::instance) HttpClient::instance->Abandon(transfer_);
    if (downloading_) RemoveFile(PackagePath() + ".part");
    if (instance == this) instance = nullptr;
}

void InstallAPK::Start() {
    Host* host = Host::instance;
    if (!host) return;
    TemplateResult made = host->GetTemplates().Instantiate(std::string(PANEL_TEMPLATE), GetNode());
    if (!made) {
        LogError(kTag, "download panel: ", made.error);
        return;
    }
    panel_ = made.node;
    MenuScreenKit::BindButtons(*panel_, [this](const std::string& eventName) {
        if (eventName != "close") return;
        if (downloading_) return CancelDownload();
        ShowPanel(false);
    });
    ShowPanel(false);
}

std::string InstallAPK::PackagePath() {
    return DataFilePath(std::string(PACKAGE_FOLDER) + "/" + std::string(PACKAGE_FILE));
}

void InstallAPK::SetAnnouncedPackage(std::string sha256, std::string version) {
    announcedSha256_ = LowerHex(std::move(sha256));
    announcedVersion_ = std::move(version);
}

bool InstallAPK::IsNewerVersion(const std::string& a, const std::string& b) {
    const auto parts = [](const std::string& text, std::vector<long>& out) {
        size_t at = 0;
        while (at <= text.size()) {
            const size_t dot = std::min(text.find('.', at), text.size());
            const std::string part = text.substr(at, dot - at);
            if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos) return false;
            out.push_back(std::stol(part));
            at = dot + 1;
        }
        return true;
    };
    std::vector<long> x, y;
    if (!parts(a, x) || !parts(b, y)) return false;
    const size_t n = std::max(x.size(), y.size());
    x.resize(n, 0);
    y.resize(n, 0);
    return x > y;
}

bool InstallAPK::IsAppInstalledFromGooglePlay() {
    mHasGooglePlay = false;
    if (AndroidServices* android = AndroidServices::instance) {
        const std::optional<std::string> installer = android->InstallerPackageName(GameConstant::packageId());
        // No name, or a failed check: not from the store.
        mHasGooglePlay = installer && installer->find(STORE_INSTALLER) != std::string::npos;
    }
    return mHasGooglePlay;
}

void InstallAPK::checkandUpdate() {
    GlobalGameManager* session = GlobalGameManager::instance;
    const std::string storeLink = session ? session->playstorelink : std::string();
    const std::string websiteLink = session ? session->websitedownloadlink : std::string();
    if (IsAppInstalledFromGooglePlay()) return OpenLink(storeLink);
    if (websiteLink.find("market") != std::string::npos) return OpenLink(websiteLink);
    if (downloading_) return;
    const std::string own = session ? session->AppVersion() : std::string();
    if (!announcedVersion_.empty() && !IsNewerVersion(announcedVersion_, own)) {
        LogWarning(kTag, "the announced version ", announcedVersion_, " is not newer than this copy's ", own,
                   ": nothing is installed");
        return Tell(MSG_NOT_NEWER);
    }
    // A package is installed only when it can be checked: a pinned key or an announced checksum.
    if (!IsSha256Hex(announcedSha256_) && DecodedSetting(PUBLIC_KEY_SETTING).size() != 32) {
        LogWarning(kTag, "neither a signing key nor a checksum to check the package by: opening the website instead");
        return OpenLink(GameConstant::GAME_PORTAL_URL());
    }
    if (!IsAllowedPaymentAddress(websiteLink)) {
        LogWarning(kTag, "refused a package address that is not https: ", websiteLink);
        return Tell(MSG_NOT_SECURE);
    }
    Start1();
}

void InstallAPK::Start1() {
    GlobalGameManager* session = GlobalGameManager::instance;
    const std::string url = session ? session->websitedownloadlink : std::string();
    ShowPanel(true);
    ShowPanelNote("");
    ShowProgress(0);
    download_ = StartRoutine(DownloadRoutine(url));
}

Routine InstallAPK::Transfer(HttpRequest request, HttpResponse* answer, bool showProgress) {
    HttpClient* client = HttpClient::instance;
    if (!client) {
        answer->error = "no HTTP client";
        co_return;
    }
    progress_ = std::make_shared<HttpProgress>();
    request.method = HttpMethod::Get;
    request.headers.emplace_back("User-Agent", std::string(USER_AGENT));
    request.progress = progress_;
    request.lowSpeedBytes = LOW_SPEED_BYTES;
    request.lowSpeedSeconds = LOW_SPEED_SECONDS;
    bool done = false;
    std::weak_ptr<HttpProgress> watch = progress_;
    transfer_ = client->Start(std::move(request), [&done, answer, watch](const HttpResponse& response) {
        // The routine owns done and answer while its transfer is open (it abandons it when ended).
        if (watch.expired()) return;
        *answer = response;
        done = true;
    });
    while (!done) {
        if (showProgress) ShowProgress(progress_->Fraction());
        co_await NextFrame();
    }
    transfer_ = 0;
}

Routine InstallAPK::DownloadRoutine(std::string url) {
    downloading_ = true;
    const std::string path = PackagePath();
    const std::string part = path + ".part";
    HttpRequest request;
    request.url = url;
    request.maxResponseBytes = MAX_PACKAGE_BYTES;
    // Streamed to a private file while it is hashed: never held in memory.
    request.bodyFile = part;
    HttpResponse package;
    co_await Transfer(std::move(request), &package, true);
    if (package.NetworkFailed() || package.status < 200 || package.status >= 300) {
        LogWarning(kTag, "package download failed: ",
                   package.NetworkFailed() ? package.error : "HTTP " + std::to_string(package.status));
        RemoveFile(part);
        OnFailed();
        co_return ShowPanelNote(MSG_DOWNLOAD_FAILED);
    }
    std::optional<std::string> signature;
    if (DecodedSetting(PUBLIC_KEY_SETTING).size() == 32) {
        HttpRequest ask;
        ask.url = url + std::string(SIGNATURE_SUFFIX);
        ask.maxResponseBytes = MAX_SIGNATURE_BYTES;
        HttpResponse answer;
        co_await Transfer(std::move(ask), &answer, false);
        if (!answer.NetworkFailed() && answer.status >= 200 && answer.status < 300) {
            std::string text = answer.body;
            std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
            signature = Base64::DecodeToString(text).value_or(std::string("?"));
        } else {
            LogWarning(kTag, "no signature for the package (",
                       answer.NetworkFailed() ? answer.error : "HTTP " + std::to_string(answer.status), ")");
        }
    }
    downloading_ = false;
    if (const std::string_view refusal = Vouch(package.bodyFileSha256, signature); !refusal.empty()) {
        RemoveFile(part);
        OnFailed();
        co_return ShowPanelNote(refusal);
    }
    ShowProgress(1.0);
    std::string error;
    if (!MoveFileReplacing(part, path, &error)) {
        std::string shown = path;
        for (char& c : shown) {
            if (c == '/') c = '\\';
        }
        LogWarning(kTag, "Failed To Save Data to: ", shown, " Error: ", error);
        RemoveFile(part);
        // Installing whatever sits at the path now could be an older package.
        OnFailed();
        co_return ShowPanelNote(MSG_DOWNLOAD_FAILED);
    }
    if (!installApp(path)) ShowPanelNote(MSG_INSTALLER_FAILED);
}

std::string_view InstallAPK::Vouch(const std::string& sha256Hex, const std::optional<std::string>& signature) {
    const std::string key = DecodedSetting(PUBLIC_KEY_SETTING);
    const bool checksumGiven = IsSha256Hex(announcedSha256_);
    const bool checksumMatches = checksumGiven && sha256Hex == announcedSha256_;
    const bool signed_ = signature.has_value();
    const bool signatureVerifies = signed_ && key.size() == 32 && VerifyEd25519(key, RawFromHex(sha256Hex), *signature);
    if (checksumGiven && !checksumMatches) {
        LogWarning(kTag, "package checksum ", sha256Hex, " is not the announced ", announcedSha256_, ": not installed");
        return MSG_PACKAGE_DAMAGED;
    }
    if (signed_ && !signatureVerifies) {
        LogWarning(kTag, "the package's signature does not verify under the pinned key: not installed");
        return MSG_PACKAGE_DAMAGED;
    }
    if (!checksumMatches && !signatureVerifies) {
        LogWarning(kTag, "nothing vouches for the package (no checksum, no signature): not installed");
        return MSG_PACKAGE_DAMAGED;
    }
    return {};
}

void InstallAPK::OnFailed() {
    downloading_ = false;
    transfer_ = 0;
    pathoffile = std::string(PROGRESS_FAILED_TEXT);
    if (!panel_) return;
    if (Node* label = panel_->Find("Panel/Progress"); label && label->text) label->text->content = pathoffile;
}

void InstallAPK::CancelDownload() {
    if (!downloading_) return;
    LogInfo(kTag, "the player cancelled the update download");
    download_.Stop();
    if (transfer_ && HttpClient::instance) HttpClient::instance->Abandon(transfer_);
    transfer_ = 0;
    progress_.reset();
    downloading_ = false;
    RemoveFile(PackagePath() + ".part");
    ShowPanel(false);
}

bool InstallAPK::OnBackKey() {
    if (!panel_ || !panel_->active) return false;
    if (downloading_) CancelDownload();
    else ShowPanel(false);
    return true;
}

bool InstallAPK::installApp(const std::string& apkPath) {
    AndroidServices* android = AndroidServices::instance;
    if (!android) return false;
    const std::string authority = GameConstant::packageId() + std::string(PROVIDER_SUFFIX);
    const std::optional<std::string> uri = android->FileProviderUri(authority, apkPath);
    if (!uri) return false;
    if (!android->StartPackageInstaller(*uri, std::string(PACKAGE_MIME))) return false;
    ShowPanel(false);
    return true;
}

std::string InstallAPK::ProgressText(double fraction) {
    char text[48];
    std::snprintf(text, sizeof text, "%.7g%%", fraction * 100.0);
    return text;
}

void InstallAPK::ShowPanel(bool show) {
    if (panel_) panel_->SetActive(show);
}

void InstallAPK::ShowPanelNote(std::string_view text) {
    if (!panel_) return;
    if (Node* note = panel_->Find("Panel/Note"); note && note->text) note->text->content = std::string(text);
    // Close is there throughout: during the download it cancels.
    if (Node* close = panel_->Find("Panel/Close")) close->SetActive(true);
    if (Node* label = panel_->Find("Panel/Close/Label"); label && label->text) label->text->content = std::string(CLOSE_LABEL);
}

void InstallAPK::ShowProgress(double fraction) {
    pathoffile = ProgressText(fraction);
    if (!panel_) return;
    if (Node* label = panel_->Find("Panel/Progress"); label && label->text) label->text->content = pathoffile;
    if (Node* bar = panel_->Find("Panel/Bar/Fill"); bar && bar->fill) bar->fill->amount = static_cast<float>(fraction);
}

// Where no browser opens, the same fallback every other link has: it says so and copies the address.
void InstallAPK::OpenLink(const std::string& url) { NativeFunctionalityIntegration::OpenOutsideLink(url); }

void InstallAPK::Tell(std::string_view text) {
    if (MainMenuController* menu = MainMenuController::instance) menu->ShowMessage(std::string(text), [] {}, "OK");
    else LogInfo(kTag, text);
}

}  // namespace zentari
