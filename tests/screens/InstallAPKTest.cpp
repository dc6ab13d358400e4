#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <openssl/evp.h>
#include <sys/stat.h>

#include "device/NativeFunctionalityIntegration.h"
#include "platform/Base64.h"
#include "screens/InstallAPK.h"
#include "platform/Config.h"
#include "platform/Digest.h"
#include "platform/device/HeadlessAndroid.h"
#include "screens/StartupFixture.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

constexpr const char* kPackage = "a package of the game, version 2";
constexpr const char* kPackageUrl = "https://zentari.example/download/ZentariV1.0.apk";

class InstallAPKTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        Config::SetDataDir(folder_);
        StartAtHub();
        ASSERT_NE(InstallAPK::instance, nullptr);
        session->playstorelink = "https://store.example/app";
        session->websitedownloadlink = kPackageUrl;
    }
    void TearDown() override {
        StartupFixture::TearDown();
        Config::SetDataDir("");
        Config::Set(std::string(InstallAPK::PUBLIC_KEY_SETTING), "");
    }
    InstallAPK& Installer() { return *InstallAPK::instance; }
    bool PackageWritten() const { return std::filesystem::exists(InstallAPK::PackagePath()); }
    // The latest download of the package.
    const ScriptedHttpClient::Sent* Download() const { return LastRequestTo(http, kPackageUrl); }
    bool PanelShown() {
        Node* panel = InstallAPK::instance->GetNode().Find("DownloadPanel");
        return panel && panel->active;
    }
    std::string PanelText(const char* path) {
        Node* node = InstallAPK::instance->GetNode().Find(std::string("DownloadPanel/") + path);
        return node && node->text ? node->text->content : "<none>";
    }
    HeadlessAndroid android;
};

// An Ed25519 key pair of the test's own, made from a fixed seed, signing as the build does: the
// signature covers the package's 32-byte SHA-256.
class SigningKey {
public:
    explicit SigningKey(unsigned char seedByte) {
        unsigned char seed[32];
        for (unsigned char& b : seed) b = seedByte++;
        key_ = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed, sizeof seed);
    }
    ~SigningKey() { EVP_PKEY_free(key_); }
    std::string PublicBase64() const {
        unsigned char raw[32];
        size_t size = sizeof raw;
        EVP_PKEY_get_raw_public_key(key_, raw, &size);
        return Base64::Encode(std::span<const uint8_t>(raw, size));
    }
    std::string SignatureBase64(const std::string& package) const {
        const std::string digest = Sha256(package);
        unsigned char signature[64];
        size_t size = sizeof signature;
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_);
        EVP_DigestSign(context, signature, &size, reinterpret_cast<const unsigned char*>(digest.data()), digest.size());
        EVP_MD_CTX_free(context);
        return Base64::Encode(std::span<const uint8_t>(signature, size)) + "\n";
    }

private:
    EVP_PKEY* key_ = nullptr;
};

struct UpdatePathCase {
    const char* name;
    std::optional<std::string> installer;
    const char* websiteLink;
    bool checksum;
    // expected
    const char* opened;  // "" for no link
    bool downloads;
};

const UpdatePathCase kUpdatePathCases[] = {
    {"installed from the store", std::string("com.android.vending"), kPackageUrl, true, "https://store.example/app",
     false},
    {"another store takes the website path", std::string("org.other.store"), kPackageUrl, true, "", true},
    {"a failed installer check counts as not from the store", std::nullopt, kPackageUrl, true, "", true},
    {"a market website link opens directly", std::string(""), "market://details?id=x", true,
     "market://details?id=x", false},
    {"no announced checksum: the website instead", std::string(""), kPackageUrl, false, "<portal>", false},
    {"plain http off this machine is refused", std::string(""), "http://zentari.example/p.apk", true, "", false},
    {"plain http on loopback is allowed", std::string(""), "http://127.0.0.1:9/p.apk", true, "", true},
};

class UpdatePathTest : public InstallAPKTest, public ::testing::WithParamInterface<UpdatePathCase> {};

TEST_P(UpdatePathTest, ChoosesTheUpdatePath) {
    const UpdatePathCase& c = GetParam();
    android.installerName = c.installer;
    session->websitedownloadlink = c.websiteLink;
    Installer().SetAnnouncedPackage(c.checksum ? Sha256Hex(kPackage) : "");
    const size_t before = http.sent().size();
    Installer().checkandUpdate();
    const std::string expected =
        std::string(c.opened) == "<portal>" ? GameConstant::GAME_PORTAL_URL() : std::string(c.opened);
    if (expected.empty()) {
        EXPECT_TRUE(device.openedUrls.empty());
    } else {
        // market: links are refused by the desktop's link opener, but they are asked for.
        const bool asked = !device.openedUrls.empty() && device.openedUrls.back() == expected;
        const bool refused = !device.refusedUrls.empty() && device.refusedUrls.back() == expected;
        EXPECT_TRUE(asked || refused);
    }
    EXPECT_EQ(http.sent().size() > before, c.downloads);
    EXPECT_EQ(Installer().IsDownloading(), c.downloads);
    for (const auto& sent : http.sent())
        if (sent.open) http.Fail(sent.id, "stopped");
    host.Advance(0.1);
    menu()->DestroyScreen(MainMenuScreens::Message);
    host.Advance(0.6);
}

INSTANTIATE_TEST_SUITE_P(Paths, UpdatePathTest, ::testing::ValuesIn(kUpdatePathCases), CaseName());

TEST_F(InstallAPKTest, AGoodPackageIsWrittenAndHandedToTheInstaller) {
    Installer().SetAnnouncedPackage(Sha256Hex(kPackage));
    Installer().checkandUpdate();
    ASSERT_NE(Download(), nullptr);
    EXPECT_TRUE(PanelShown());
    ASSERT_TRUE(Download()->request.progress);
    bool agent = false;
    for (const auto& [name, value] : Download()->request.headers)
        agent = agent || (name == "User-Agent" && value == InstallAPK::USER_AGENT);
    EXPECT_TRUE(agent);
    Download()->request.progress->total = 200;
    Download()->request.progress->received = 50;
    host.StepFrame();
    host.StepFrame();
    EXPECT_EQ(Installer().pathoffile, "25%");
    EXPECT_EQ(PanelText("Panel/Progress"), "25%");
    http.Reply(Download()->id, 200, kPackage);
    host.Advance(0.1);
    ASSERT_TRUE(PackageWritten());
    std::ifstream written(InstallAPK::PackagePath(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), kPackage);
    ASSERT_EQ(android.installs.size(), 1u);
    EXPECT_EQ(android.installs[0].second, InstallAPK::PACKAGE_MIME);
    EXPECT_EQ(android.installs[0].first.rfind("content://" + GameConstant::packageId() + ".fileprovider/", 0), 0u);
    EXPECT_FALSE(PanelShown());
}

TEST_F(InstallAPKTest, ABrokenOrTamperedPackageIsNeverInstalled) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        const char* networkError;
        const char* note;
    };
    const Case cases[] = {
        {"server error", 500, kPackage, "", InstallAPK::MSG_DOWNLOAD_FAILED.data()},
        {"not found", 404, "", "", InstallAPK::MSG_DOWNLOAD_FAILED.data()},
        {"network failure", 0, "", "connection reset", InstallAPK::MSG_DOWNLOAD_FAILED.data()},
        {"tampered bytes", 200, "a package of the game, version 2!", "", InstallAPK::MSG_PACKAGE_DAMAGED.data()},
        {"cut short", 200, "a package of the game", "", InstallAPK::MSG_PACKAGE_DAMAGED.data()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installer().SetAnnouncedPackage(Sha256Hex(kPackage));
        Installer().checkandUpdate();
        ASSERT_NE(Download(), nullptr);
        const HttpRequestId id = Download()->id;
        if (*c.networkError) http.Fail(id, c.networkError);
        else http.Reply(id, c.status, c.body);
        host.Advance(0.1);
        EXPECT_TRUE(android.installs.empty());
        EXPECT_FALSE(PackageWritten());
        EXPECT_TRUE(PanelShown()) << "the panel says what happened";
        EXPECT_EQ(PanelText("Panel/Note"), c.note);
        // A failure never reads as "100%", and its Close says what it does.
        EXPECT_EQ(PanelText("Panel/Progress"), InstallAPK::PROGRESS_FAILED_TEXT);
        EXPECT_EQ(PanelText("Panel/Close/Label"), InstallAPK::CLOSE_LABEL);
        Installer().GetNode().Find("DownloadPanel/Panel/Close")->button->listener("close");
        EXPECT_FALSE(PanelShown());
    }
}

TEST_F(InstallAPKTest, AnInstallerThatCannotStartLeavesThePanelWithANote) {
    android.failInstaller = true;
    Installer().SetAnnouncedPackage(Sha256Hex(kPackage));
    Installer().checkandUpdate();
    ASSERT_NE(Download(), nullptr);
    http.Reply(Download()->id, 200, kPackage);
    host.Advance(0.1);
    EXPECT_EQ(android.installs.size(), 1u);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(PanelText("Panel/Note"), InstallAPK::MSG_INSTALLER_FAILED);
}

enum class Checksum { None, Matching, Other };
enum class Signature { NoKeyPinned, Missing, Valid, OtherKey, Garbage };

struct VouchCase {
    const char* name;
    Checksum checksum;
    Signature signature;
    bool installs;
};

void PrintTo(const VouchCase& c, std::ostream* os) { *os << c.name; }

const VouchCase VOUCH_CASES[] = {
    {"SignatureAlone", Checksum::None, Signature::Valid, true},
    {"ChecksumAlone", Checksum::Matching, Signature::NoKeyPinned, true},
    {"Both", Checksum::Matching, Signature::Valid, true},
    {"ChecksumWhenTheSignatureFileIsMissing", Checksum::Matching, Signature::Missing, true},
    {"SignatureUnderAnotherKey", Checksum::None, Signature::OtherKey, false},
    {"GarbageSignature", Checksum::None, Signature::Garbage, false},
    {"NeitherSignatureNorChecksum", Checksum::None, Signature::Missing, false},
    {"OtherChecksumDespiteAGoodSignature", Checksum::Other, Signature::Valid, false},
    {"GoodChecksumDespiteABadSignature", Checksum::Matching, Signature::OtherKey, false},
};

class VouchTest : public InstallAPKTest, public ::testing::WithParamInterface<VouchCase> {};

TEST_P(VouchTest, OnlyAPackageVouchedForIsInstalled) {
    const VouchCase& c = GetParam();
    const SigningKey release(1);
    const SigningKey stranger(99);
    if (c.signature != Signature::NoKeyPinned) Config::Set(std::string(InstallAPK::PUBLIC_KEY_SETTING), release.PublicBase64());
    Installer().SetAnnouncedPackage(c.checksum == Checksum::Matching ? Sha256Hex(kPackage)
                                    : c.checksum == Checksum::Other  ? Sha256Hex("another package")
                                                                     : "",
                                    "2.0.0");
    Installer().checkandUpdate();
    ASSERT_NE(Download(), nullptr);
    http.Reply(Download()->id, 200, kPackage);
    host.Advance(0.1);
    const std::string sigUrl = std::string(kPackageUrl) + std::string(InstallAPK::SIGNATURE_SUFFIX);
    const ScriptedHttpClient::Sent* sig = LastRequestTo(http, sigUrl);
    ASSERT_EQ(sig != nullptr, c.signature != Signature::NoKeyPinned);
    if (sig) {
        switch (c.signature) {
            case Signature::Missing: http.Reply(sig->id, 404, "not here"); break;
            case Signature::Valid: http.Reply(sig->id, 200, release.SignatureBase64(kPackage)); break;
            case Signature::OtherKey: http.Reply(sig->id, 200, stranger.SignatureBase64(kPackage)); break;
            case Signature::Garbage: http.Reply(sig->id, 200, "not base64 at all!"); break;
            case Signature::NoKeyPinned: break;
        }
        host.Advance(0.1);
    }
    EXPECT_EQ(android.installs.size(), c.installs ? 1u : 0u);
    EXPECT_EQ(PackageWritten(), c.installs);
    EXPECT_FALSE(std::filesystem::exists(InstallAPK::PackagePath() + ".part"));
    if (!c.installs) {
        EXPECT_EQ(PanelText("Panel/Note"), InstallAPK::MSG_PACKAGE_DAMAGED);
        EXPECT_EQ(PanelText("Panel/Progress"), InstallAPK::PROGRESS_FAILED_TEXT);
    }
}

INSTANTIATE_TEST_SUITE_P(Packages, VouchTest, ::testing::ValuesIn(VOUCH_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallAPKTest, ThePackageIsStreamedToAPrivateFileWithAStallLimit) {
    Installer().SetAnnouncedPackage(Sha256Hex(kPackage));
    Installer().checkandUpdate();
    ASSERT_NE(Download(), nullptr);
    EXPECT_EQ(Download()->request.bodyFile, InstallAPK::PackagePath() + ".part");
    EXPECT_GT(Download()->request.lowSpeedBytes, 0u);
    EXPECT_GT(Download()->request.lowSpeedSeconds, 0.0f);
    http.Reply(Download()->id, 200, kPackage);
    host.Advance(0.1);
    ASSERT_TRUE(PackageWritten());
    struct stat info {};
    ASSERT_EQ(::stat(InstallAPK::PackagePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u);
}

TEST_F(InstallAPKTest, AnOlderOrEqualVersionIsNeverDownloaded) {
    for (const char* version : {"0.9.0", "1.0.0", "1.0", "beta"}) {
        SCOPED_TRACE(version);
        Installer().SetAnnouncedPackage(Sha256Hex(kPackage), version);
        const size_t before = http.sent().size();
        Installer().checkandUpdate();
        EXPECT_EQ(http.sent().size(), before);
        EXPECT_FALSE(Installer().IsDownloading());
        EXPECT_EQ(MessageText(), InstallAPK::MSG_NOT_NEWER);
        menu()->DestroyScreen(MainMenuScreens::Message);
        host.Advance(0.6);
    }
}

TEST(InstallAPKVersion, NewerIsComparedPartByPartAsNumbers) {
    EXPECT_TRUE(InstallAPK::IsNewerVersion("1.0.1", "1.0.0"));
    EXPECT_TRUE(InstallAPK::IsNewerVersion("1.10", "1.9"));
    EXPECT_TRUE(InstallAPK::IsNewerVersion("2", "1.9.9"));
    EXPECT_FALSE(InstallAPK::IsNewerVersion("1.0", "1.0.0"));
    EXPECT_FALSE(InstallAPK::IsNewerVersion("0.9.0", "1.0.0"));
    EXPECT_FALSE(InstallAPK::IsNewerVersion("1.0.0-beta", "0.1"));
    EXPECT_FALSE(InstallAPK::IsNewerVersion("", "1.0"));
    EXPECT_FALSE(InstallAPK::IsNewerVersion("1..2", "1.0"));
}

// Close and the back key during the download both cancel it: a late answer installs nothing.
class CancelTest : public InstallAPKTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CancelTest, CloseOrTheBackKeyCancelsTheDownload) {
    Installer().SetAnnouncedPackage(Sha256Hex(kPackage));
    Installer().checkandUpdate();
    ASSERT_NE(Download(), nullptr);
    const HttpRequestId id = Download()->id;
    host.StepFrame();
    Node* close = Installer().GetNode().Find("DownloadPanel/Panel/Close");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->active) << "Close is there during the download";
    EXPECT_EQ(PanelText("Panel/Close/Label"), InstallAPK::CLOSE_LABEL);
    if (GetParam()) {
        close->button->listener("close");
    } else {
        host.PressBack();
    }
    EXPECT_FALSE(Installer().IsDownloading());
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(Download()->open) << "the transfer is abandoned";
    http.Reply(id, 200, kPackage);
    host.Advance(0.2);
    EXPECT_TRUE(android.installs.empty());
    EXPECT_FALSE(PackageWritten());
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Close" : "BackKey"); });

// Where no browser opens, "Update" says so and copies the address, as every other link does.
TEST_F(InstallAPKTest, WithoutABrowserTheLinkIsCopiedAndSaidSo) {
    device.noBrowser = true;
    android.installerName = std::string("com.android.vending");
    Installer().checkandUpdate();
    host.Advance(0.1);
    ASSERT_FALSE(host.GetToasts().History().empty());
    EXPECT_EQ(host.GetToasts().History().back().text,
              std::string(NativeFunctionalityIntegration::LINK_COPIED_MESSAGE) + "https://store.example/app");
    EXPECT_EQ(host.ClipboardText(), "https://store.example/app");
}

TEST(InstallAPKProgress, ProgressTextHasAtMostSevenSignificantDigits) {
    EXPECT_EQ(InstallAPK::ProgressText(0), "0%");
    EXPECT_EQ(InstallAPK::ProgressText(0.5), "50%");
    EXPECT_EQ(InstallAPK::ProgressText(1), "100%");
    EXPECT_EQ(InstallAPK::ProgressText(0.123456789), "12.34568%");
}

}  // namespace
}  // namespace zentari
