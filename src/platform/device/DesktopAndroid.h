#pragma once
// The desktop's answers to the Android services the game asks for: no store installs the app, a
// content address is the file itself, and the package installer is the command the setting
// "packageInstaller" names ("pkexec dpkg -i" by default; split on blanks, never run through a
// shell), given the package's path as its last argument. Toasts and permissions are as on the
// headless host.
#include <string>
#include <vector>

#include "platform/device/HeadlessAndroid.h"

namespace zentari {

class DesktopAndroid : public HeadlessAndroid {
public:
    // Not an Android device, though its toasts are shown (in the host's toasts).
    bool IsAndroid() const override { return false; }

    std::optional<std::string> InstallerPackageName(const std::string& packageId) override;
    std::optional<std::string> FileProviderUri(const std::string& authority, const std::string& filePath) override;
    bool StartPackageInstaller(const std::string& contentUri, const std::string& mimeType) override;

    // The installer's argument list for a package path (the setting's words, then the path).
    static std::vector<std::string> InstallerCommand(const std::string& packagePath);
};

}  // namespace zentari
