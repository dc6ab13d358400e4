/*
 * Brings the player to a newer version of the app. checkandUpdate picks the way: a store page, the
 * website, or a download of its own, which Start1 runs as a routine that checks the transfer once
 * a frame. OnDownloaded then goes strictly in order: good HTTP status, matching checksum, file
 * written, installer started. SetAnnouncedPackage has to supply the checksum before
 * checkandUpdate, or no download begins.
 */
#include "screens/InstallAPK.h"

#include <cstdio>

#include "backend/PaymentAddressCheck.h"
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

// IsSha256Hex accepts lower case only, so an announced "3FA9..." has to become "3fa9..." first.
// Other characters pass through unchanged.
std::string LowerHex(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Checks the shape only: 256 bits at 4 bits a digit make 64 digits. An empty text fails too, which
// is how checkandUpdate notices that no checksum was announced.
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
    // The transfer's callback writes to locals of the download routine, so an open transfer is
    // dropped before they go. transfer_ is 0 when none is open.
    if (transfer_ && HttpClient::instance) HttpClient::instance->Abandon(transfer_);
    if (instance == this) instance = nullptr;
}

void InstallAPK::Start() {
    Host* host = Host::instance;
    if (!host) return;
    TemplateResult made = host->GetTemplates().Instantiate(std::string(PANEL_TEMPLATE), GetNode());
    // panel_ stays null after a failure. The Show methods tolerate that, so a download still runs,
    // just without anything on screen.
    if (!made) {
        LogError(kTag, "download panel: ", made.error);
        return;
    }
    panel_ = made.node;
    MenuScreenKit::BindButtons(*panel_, [this](const std::string& eventName) {
        if (eventName == "close" && !downloading_) ShowPanel(false);
    });
    ShowPanel(false);
}

std::string InstallAPK::PackagePath() {
    return DataFilePath(std::string(PACKAGE_FOLDER) + "/" + std::string(PACKAGE_FILE));
}

void InstallAPK::SetAnnouncedPackage(std::string sha256) { announcedSha256_ = LowerHex(std::move(sha256)); }

bool InstallAPK::IsAppInstalledFromGooglePlay() {
    mHasGooglePlay = false;
    if (AndroidServices* android = AndroidServices::instance) {
        const std::optional<std::string> installer = android->InstallerPackageName(GameConstant::packageId());
        // No name, or a failed check: not from the store.
        mHasGooglePlay = installer && installer->find(STORE_INSTALLER) != std::string::npos;
    }
    return mHasGooglePlay;
}

// The order decides. A copy installed from the store goes to the store link whatever the website
// link says; a website link containing "market" is opened, not fetched; only then is a download
// considered, and one already running is left alone.
void InstallAPK::checkandUpdate() {
    GlobalGameManager* session = GlobalGameManager::instance;
    const std::string storeLink = session ? session->playstorelink : std::string();
    const std::string websiteLink = session ? session->websitedownloadlink : std::string();
    if (IsAppInstalledFromGooglePlay()) return OpenLink(storeLink);
    if (websiteLink.find("market") != std::string::npos) return OpenLink(websiteLink);
    if (downloading_) return;
    // A package is installed only when its checksum can be checked.
    if (!IsSha256Hex(announcedSha256_)) {
        LogWarning(kTag, "the version answer gave no checksum for the package: opening the website instead");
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
    // The empty note also hides the Close button, so the panel offers no way out until a failure
    // note appears.
    ShowPanelNote("");
    StartRoutine(DownloadRoutine(url));
}

Routine InstallAPK::DownloadRoutine(std::string url) {
    HttpClient* client = HttpClient::instance;
    if (!client) {
        LogWarning(kTag, "no HTTP client for the download");
        ShowPanelNote(MSG_DOWNLOAD_FAILED);
        co_return;
    }
    downloading_ = true;
    // Shared with the request, so the loop below can read how far the transfer has got.
    progress_ = std::make_shared<HttpProgress>();
    HttpRequest request;
    request.method = HttpMethod::Get;
    request.url = url;
    request.headers.emplace_back("User-Agent", std::string(USER_AGENT));
    // The whole package is held in memory until its checksum is known, so its size is capped.
    request.maxResponseBytes = MAX_PACKAGE_BYTES;
    request.progress = progress_;
    bool done = false;
    HttpResponse response;
    std::weak_ptr<HttpProgress> watch = progress_;
    transfer_ = client->Start(std::move(request), [&done, &response, watch](const HttpResponse& answer) {
        // The routine owns done and response while its transfer is open (it abandons it when ended).
        if (watch.expired()) return;
        response = answer;
        done = true;
    });
    // Any answer ends the loop, a failed one included; OnDownloaded tells them apart.
    while (!done) {
        ShowProgress(progress_->Fraction());
        co_await NextFrame();
    }
    // Both are reset before OnDownloaded: the destructor then has no finished transfer to abandon,
    // and the Close button, ignored while downloading_ is set, works under a failure note.
    transfer_ = 0;
    downloading_ = false;
    ShowProgress(1.0);
    OnDownloaded(response);
}

void InstallAPK::OnDownloaded(const HttpResponse& response) {
    if (response.NetworkFailed() || response.status < 200 || response.status >= 300) {
        LogWarning(kTag, "package download failed: ",
                   response.NetworkFailed() ? response.error : "HTTP " + std::to_string(response.status));
        return ShowPanelNote(MSG_DOWNLOAD_FAILED);
    }
    // The digest is checked before anything is written, so a mismatch leaves the file at
    // PackagePath as it was.
    const std::string digest = Sha256Hex(response.body);
    if (digest != announcedSha256_) {
        LogWarning(kTag, "package checksum ", digest, " is not the announced ", announcedSha256_, ": not installed");
        return ShowPanelNote(MSG_PACKAGE_DAMAGED);
    }
    const std::string path = PackagePath();
    std::string error;
    if (!WriteFileReplacing(path, response.body, &error)) {
        std::string shown = path;
        for (char& c : shown) {
            if (c == '/') c = '\\';
        }
        LogWarning(kTag, "Failed To Save Data to: ", shown, " Error: ", error);
        // Installing whatever sits at the path now could be an older package.
        return ShowPanelNote(MSG_DOWNLOAD_FAILED);
    }
    if (!installApp(path)) ShowPanelNote(MSG_INSTALLER_FAILED);
}

bool InstallAPK::installApp(const std::string& apkPath) {
    AndroidServices* android = AndroidServices::instance;
    if (!android) return false;
    // Android hands files to another app through a content URI. The authority, package id plus
    // suffix, must equal the one declared for the provider in the app's manifest.
    const std::string authority = GameConstant::packageId() + std::string(PROVIDER_SUFFIX);
    const std::optional<std::string> uri = android->FileProviderUri(authority, apkPath);
    if (!uri) return false;
    if (!android->StartPackageInstaller(*uri, std::string(PACKAGE_MIME))) return false;
    ShowPanel(false);
    // True means the installer was started, not that the player went through with the
    // installation.
    return true;
}

std::string InstallAPK::ProgressText(double fraction) {
    char text[48];
    // Seven significant digits without trailing zeros: 0.5 gives "50%" and 0.123456789 gives
    // "12.34568%".
    std::snprintf(text, sizeof text, "%.7g%%", fraction * 100.0);
    return text;
}

void InstallAPK::ShowPanel(bool show) {
    if (panel_) panel_->SetActive(show);
}

// The note and the Close button go together: a text shows the button, an empty one hides it.
void InstallAPK::ShowPanelNote(std::string_view text) {
    if (!panel_) return;
    if (Node* note = panel_->Find("Panel/Note"); note && note->text) note->text->content = std::string(text);
    if (Node* close = panel_->Find("Panel/Close")) close->SetActive(!text.empty());
}

void InstallAPK::ShowProgress(double fraction) {
    // pathoffile holds the progress text, not a path, and is kept up to date even when there is no
    // panel.
    pathoffile = ProgressText(fraction);
    if (!panel_) return;
    if (Node* label = panel_->Find("Panel/Progress"); label && label->text) label->text->content = pathoffile;
    if (Node* bar = panel_->Find("Panel/Bar/Fill"); bar && bar->fill) bar->fill->amount = static_cast<float>(fraction);
}

void InstallAPK::OpenLink(const std::string& url) {
    if (DeviceServices::instance && DeviceServices::instance->OpenUrl(url)) return;
    LogWarning(kTag, "cannot open ", url);
    // The message carries the address itself, so the player can still open it elsewhere.
    Tell("The update page cannot be opened here: " + url);
}

void InstallAPK::Tell(std::string_view text) {
    if (MainMenuController* menu = MainMenuController::instance) menu->ShowMessage(std::string(text), [] {}, "OK");
    else LogInfo(kTag, text);
}

}  // namespace zentari
