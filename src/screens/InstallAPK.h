#pragma once
// The self-update path. A copy installed from the store is sent to its store page; any other copy
// downloads the new package from the game's website (streamed to a private file and hashed on the
// way), shows the progress on its download panel and hands the package to the system installer -
// but only a package of a newer version whose download succeeded and that is vouched for: by a
// detached Ed25519 signature ("<package address>.sig", the Base64 of a signature of the
// package's 32-byte SHA-256) under the public key pinned in the setting "updatePublicKey", or by
// the SHA-256 the version answer announced. Every check that can be made must pass. With neither
// a key nor a checksum the player is sent to the website instead. The panel's Close and the back
// key cancel a running download. Lives on the main-menu scene; InstallAPK::instance.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Http.h"

namespace zentari {

class Node;

class InstallAPK : public Component {
public:
    static InstallAPK* instance;  // set by the constructor, cleared by the destructor

    static constexpr std::string_view USER_AGENT =
        "Mozilla/5.0 (Windows NT 10.0; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/55.0.2883.87 "
        "Safari/537.36";
    static constexpr std::string_view PACKAGE_FOLDER = "data";
    static constexpr std::string_view PACKAGE_FILE = "Zentari.apk";
    static constexpr std::string_view PACKAGE_MIME = "application/vnd.android.package-archive";
    static constexpr std::string_view STORE_INSTALLER = "com.android.vending";
    static constexpr std::string_view PROVIDER_SUFFIX = ".fileprovider";
    static constexpr std::string_view PANEL_TEMPLATE = "menu_download_panel";
    // A package is a few megabytes; this leaves ample room and still refuses an endless answer.
    static constexpr size_t MAX_PACKAGE_BYTES = 256u * 1024u * 1024u;
    static constexpr size_t MAX_SIGNATURE_BYTES = 1024;
    static constexpr std::string_view SIGNATURE_SUFFIX = ".sig";
    static constexpr std::string_view PUBLIC_KEY_SETTING = "updatePublicKey";  // Base64 of the 32-byte key
    // A line slower than this for this long is given up as stalled.
    static constexpr size_t LOW_SPEED_BYTES = 1024;
    static constexpr float LOW_SPEED_SECONDS = 20.0f;

    static constexpr std::string_view MSG_DOWNLOAD_FAILED = "The update could not be downloaded. Please try again later.";
    static constexpr std::string_view MSG_PACKAGE_DAMAGED =
        "The downloaded update does not match the published one, so it was not installed.";
    static constexpr std::string_view MSG_NOT_SECURE = "The update address is not secure, so nothing was downloaded.";
    static constexpr std::string_view MSG_INSTALLER_FAILED = "The installer could not be started.";
    static constexpr std::string_view MSG_NOT_NEWER = "This copy is already up to date.";
    static constexpr std::string_view PROGRESS_FAILED_TEXT = "Failed";
    static constexpr std::string_view CLOSE_LABEL = "Close";

    InstallAPK();
    ~InstallAPK() override;

    void Start() override;

    // Chooses and starts the update path.
    void checkandUpdate();
    // Whether the store is the recorded installer of this app; the answer is kept in mHasGooglePlay.
    bool IsAppInstalledFromGooglePlay();
    // Shows the download panel and starts the download.
    void Start1();
    // Hands the package to the system installer; true on success (the panel is hidden).
    bool installApp(const std::string& apkPath);

    // The checksum the version answer gave for the package ("" when it gave none) and the version
    // it announced ("" when unknown).
    void SetAnnouncedPackage(std::string sha256, std::string version = "");
    // Whether version a is newer than b, part by dotted number ("1.10" > "1.9"; "1.0" == "1.0.0").
    // A text that is not dotted numbers is never newer.
    static bool IsNewerVersion(const std::string& a, const std::string& b);
    // Stops a running download (Close, the back key): nothing is installed, the panel goes.
    void CancelDownload();
    // The back key while the panel is shown: true when it was taken here.
    bool OnBackKey();
    // "<progress x 100>%" with at most seven significant digits ("50%", "12.34568%").
    static std::string ProgressText(double fraction);
    // Where the package is written.
    static std::string PackagePath();
    bool IsDownloading() const { return downloading_; }

    std::string pathoffile;      // progress line of the download panel
    bool mHasGooglePlay = false;

private:
    Routine DownloadRoutine(std::string url);
    // Waits for one transfer, showing its progress when asked.
    Routine Transfer(HttpRequest request, HttpResponse* answer, bool showProgress);
    // Whether the package's hash is vouched for; the note to show when not ("" when it is).
    std::string_view Vouch(const std::string& sha256Hex, const std::optional<std::string>& signature);
    void OnFailed();
    void ShowPanel(bool show);
    void ShowPanelNote(std::string_view text);
    void ShowProgress(double fraction);
    void OpenLink(const std::string& url);
    void Tell(std::string_view text);

    Node* panel_ = nullptr;
    std::string announcedSha256_;
    std::string announcedVersion_;
    bool downloading_ = false;
    RoutineHandle download_;
    std::shared_ptr<HttpProgress> progress_;
    HttpRequestId transfer_ = 0;
};

}  // namespace zentari
