/*
 * Checks the desktop's answers to Android package calls: the installer recorded for a package, the
 * address made for a package file, and the installer command built from the packageInstaller
 * setting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Config.h"
#include "platform/device/DesktopAndroid.h"

namespace zentari {
namespace {

TEST(DesktopAndroid, NoStoreInstallsTheDesktopCopy) {
    DesktopAndroid android;
    EXPECT_EQ(android.InstallerPackageName("com.zentari.ludo"), std::string());
}

TEST(DesktopAndroid, TheInstallerCommandIsTheSettingsWordsThenThePackage) {
    // Runs of blanks separate the words and the outer ones vanish, so this setting gives three
    // words and the path becomes the fourth.
    Config::Set("packageInstaller", "  pkexec   dpkg -i ");
    EXPECT_EQ(DesktopAndroid::InstallerCommand("/data/Zentari.apk; rm -rf ~"),
              (std::vector<std::string>{"pkexec", "dpkg", "-i", "/data/Zentari.apk; rm -rf ~"}))
        << "the path is one argument, never read by a shell";
    Config::Set("packageInstaller", "");
    EXPECT_EQ(DesktopAndroid::InstallerCommand("/p"), (std::vector<std::string>{"/p"}));
}

TEST(DesktopAndroid, OnlyLocalPackagesReachTheInstaller) {
    DesktopAndroid android;
    EXPECT_EQ(android.FileProviderUri("x.fileprovider", "/home/a/data/Zentari.apk"),
              std::optional<std::string>("file:///home/a/data/Zentari.apk"));
    EXPECT_EQ(android.FileProviderUri("x.fileprovider", "relative/Zentari.apk"), std::nullopt);
    // The program "true" would succeed, so a false result for these two addresses comes from the
    // address and not from the installer.
    Config::Set("packageInstaller", "true");
    EXPECT_FALSE(android.StartPackageInstaller("https://elsewhere/p.apk", "application/x"));
    EXPECT_FALSE(android.StartPackageInstaller("content://x/p.apk", "application/x"));
    Config::Set("packageInstaller", "");
    EXPECT_FALSE(android.StartPackageInstaller("file:///p.apk", "application/x")) << "no installer configured";
}

}  // namespace
}  // namespace zentari
