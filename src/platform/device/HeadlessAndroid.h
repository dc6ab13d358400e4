#pragma once
// Android services for tests and the headless host: records toasts, permission requests and
// installs; tests grant permissions and answer requests themselves. Toasts also go to the host's
// toasts, so a desktop player sees them.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Android.h"
#include "platform/Toast.h"

namespace zentari {

class HeadlessAndroid : public AndroidServices {
public:
    bool IsAndroid() const override { return onDevice; }
    void ShowToast(const std::string& text) override {
        if (!onDevice) return;
        toasts.push_back(text);
        if (Toasts::instance) Toasts::instance->Show(text, ToastLength::Short);
    }
    bool HasPermission(const std::string& permission) override { return granted.count(permission) != 0; }
    void RequestPermissions(const std::vector<std::string>& permissions, std::function<void(bool)> result) override {
        requests.push_back({permissions, std::move(result)});
    }
    std::optional<std::string> InstallerPackageName(const std::string& packageId) override {
        installerQueries.push_back(packageId);
        return installerName;
    }
    std::optional<std::string> FileProviderUri(const std::string& authority, const std::string& filePath) override {
        if (failFileProvider) return std::nullopt;
        const auto slash = filePath.find_last_of('/');
        return "content://" + authority + "/files/" + (slash == std::string::npos ? filePath : filePath.substr(slash + 1));
    }
    bool StartPackageInstaller(const std::string& contentUri, const std::string& mimeType) override {
        installs.emplace_back(contentUri, mimeType);
        return !failInstaller;
    }

    // Answers the oldest pending permission request (grants the permissions when granted).
    bool AnswerPermissionRequest(bool grant) {
        if (requests.empty()) return false;
        auto request = std::move(requests.front());
        requests.erase(requests.begin());
        if (grant) granted.insert(request.permissions.begin(), request.permissions.end());
        if (request.result) request.result(grant);
        return true;
    }

    struct PermissionRequest {
        std::vector<std::string> permissions;
        std::function<void(bool)> result;
    };

    bool onDevice = true;  // false: behaves as a desktop without an activity (silent toasts)
    std::vector<std::string> toasts;
    std::set<std::string> granted;
    std::vector<PermissionRequest> requests;
    std::optional<std::string> installerName = std::string();
    std::vector<std::string> installerQueries;
    bool failFileProvider = false;
    bool failInstaller = false;
    std::vector<std::pair<std::string, std::string>> installs;
};

}  // namespace zentari
