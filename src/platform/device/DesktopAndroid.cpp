#include "platform/device/DesktopAndroid.h"

#include <spawn.h>

#include <cstring>
#include <sstream>

#include "platform/Config.h"
#include "platform/Log.h"

extern char** environ;

namespace zentari {

namespace {
constexpr const char* kTag = "installer";
constexpr std::string_view kFileScheme = "file://";
}  // namespace

std::optional<std::string> DesktopAndroid::InstallerPackageName(const std::string& /*packageId*/) {
    // A desktop copy is never installed by a store.
    return std::string();
}

std::optional<std::string> DesktopAndroid::FileProviderUri(const std::string& /*authority*/,
                                                           const std::string& filePath) {
    if (filePath.empty() || filePath.front() != '/') return std::nullopt;
    return std::string(kFileScheme) + filePath;
}

std::vector<std::string> DesktopAndroid::InstallerCommand(const std::string& packagePath) {
    // With the default setting, /tmp/a.deb gives four arguments: pkexec, dpkg, -i and /tmp/a.deb.
    // The path is added after the split, so blanks in it survive.
    std::istringstream words(Config::Get("packageInstaller", "pkexec dpkg -i"));
    std::vector<std::string> argv;
    for (std::string word; words >> word;) argv.push_back(word);
    argv.push_back(packagePath);
    return argv;
}

bool DesktopAndroid::StartPackageInstaller(const std::string& contentUri, const std::string& mimeType) {
    // Recorded before the checks, so refused requests are listed too.
    installs.emplace_back(contentUri, mimeType);
    if (contentUri.rfind(kFileScheme, 0) != 0) {
        LogWarning(kTag, "not a local package: ", contentUri);
        return false;
    }
    const std::vector<std::string> command = InstallerCommand(contentUri.substr(kFileScheme.size()));
    // A setting of blanks leaves only the path, which must not be run as the program.
    if (command.size() < 2) return false;
    std::vector<char*> argv;
    // These pointers lead into command, which has to outlive the spawn call.
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        LogWarning(kTag, "cannot start ", command.front(), ": ", std::strerror(error));
        return false;
    }
    LogInfo(kTag, "package handed to ", command.front(), " (process ", pid, ")");
    return true;
}

}  // namespace zentari
