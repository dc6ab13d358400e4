#pragma once
// Android services the game asks for by name: toasts through the current activity, runtime
// permissions, the installer package name, the file provider and the package installer.
// Off Android the host provides a stand-in whose toasts are silent. Frame thread only; results
// are delivered on the frame thread.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zentari {

class AndroidServices {
public:
    // The host's services; set by the constructor, cleared by the destructor. Callers check it.
    static inline AndroidServices* instance = nullptr;

    AndroidServices() { instance = this; }
    virtual ~AndroidServices() {
        if (instance == this) instance = nullptr;
    }
    AndroidServices(const AndroidServices&) = delete;
    AndroidServices& operator=(const AndroidServices&) = delete;

    // Whether the app runs on an Android device (with a current activity).
    virtual bool IsAndroid() const = 0;
    // Shows a short toast; silent off-device. The text is captured at the call.
    virtual void ShowToast(const std::string& text) = 0;

    virtual bool HasPermission(const std::string& permission) = 0;
    // Asks the user; result(granted) runs later on the frame thread (true when all were granted).
    virtual void RequestPermissions(const std::vector<std::string>& permissions,
                                    std::function<void(bool granted)> result) = 0;

    // The installer package name of an installed package: "" when none is recorded, nullopt
    // when the check itself failed.
    virtual std::optional<std::string> InstallerPackageName(const std::string& packageId) = 0;
    // A content address for a file of the app, through its file provider; nullopt on error.
    virtual std::optional<std::string> FileProviderUri(const std::string& authority, const std::string& filePath) = 0;
    // Starts the system's package installer on a content address; false on error.
    virtual bool StartPackageInstaller(const std::string& contentUri, const std::string& mimeType) = 0;
};

}  // namespace zentari
