#pragma once
// The self-update path. A copy installed from the store is sent to its store page; any other copy
// downloads the new package from the game's website, shows the progress on its download panel and
// hands the package to the system installer - but only a package whose download succeeded and
// whose SHA-256 is the one the version answer announced. Without an announced checksum the
// player is sent to the website instead. Lives on the main-menu scene; InstallAPK::instance.
#include <memory>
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

    static constexpr std::string_view MSG_DOWNLOAD_FAILED = "The update could not be downloaded. Please try again later.";
    static constexpr std::string_view MSG_PACKAGE_DAMAGED =
        "The downloaded update does not match the published one, so it was not installed.";
    static constexpr std::string_view MSG_NOT_SECURE = "The update address is not secure, so nothing was downloaded.";
    static constexpr std::string_view MSG_INSTALLER_FAILED = "The installer could not be started.";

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

    // The checksum the version answer gave for the package ("" when it gave none).
    void SetAnnouncedPackage(std::string sha256);
    // "<progress x 100>%" with at most seven significant digits ("50%", "12.34568%").
    static std::string ProgressText(double fraction);
    // Where the package is written.
    static std::string PackagePath();
    bool IsDownloading() const { return downloading_; }

    std::string pathoffile;      // progress line of the download panel
    bool mHasGooglePlay = false;

private:
    Routine DownloadRoutine(std::string url);
    void OnDownloaded(const HttpResponse& response);
    void ShowPanel(bool show);
    void ShowPanelNote(std::string_view text);
    void ShowProgress(double fraction);
    void OpenLink(const std::string& url);
    void Tell(std::string_view text);

    Node* panel_ = nullptr;
    std::string announcedSha256_;
    bool downloading_ = false;
    std::shared_ptr<HttpProgress> progress_;
    HttpRequestId transfer_ = 0;
};

}  // namespace zentari
