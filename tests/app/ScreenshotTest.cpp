// The window host renders the first screen to a PNG, under Xvfb and with SDL's offscreen driver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <optional>

#include "platform/ImageCodec.h"
#include "support/ChildProcess.h"
#include "support/ScratchFolder.h"

namespace zentari {
namespace {

namespace fs = std::filesystem;

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// Runs argv with extra "NAME=value" environment entries; returns the exit status (-1 when it could
// not start or had to be stopped after five minutes).
int RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    std::map<std::string, std::string> env;
    for (const std::string& entry : extraEnv) {
        const size_t eq = entry.find('=');
        env[entry.substr(0, eq)] = eq == std::string::npos ? "" : entry.substr(eq + 1);
    }
    ChildProcess program;
    return program.Run(args, env, {}, std::chrono::minutes(5));
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_.emplace("zentari-shot");
        ASSERT_TRUE(scratch_->Made());
        dir = scratch_->String();
    }
    void TearDown() override {
        scratch_.reset();
    }

    std::vector<std::string> ZentariArgs() const {
        return {ZENTARI_BINARY, "--window", "360x640", "--screenshot", (dir / "shot.png").string(), "--frames", "10",
                "--data-dir", (dir / "data").string(), "--log-level", "warning"};
    }
    std::vector<std::string> Env() const {
        // Display drivers loaded and unloaded by SDL keep allocations to the end of the process
        // (reported from unknown modules); leaks of our own code are caught by the unit tests.
        return {"ASAN_OPTIONS=detect_leaks=0", "SDL_AUDIODRIVER=dummy"};
    }

    // The picture is the window's size and not one flat colour.
    void ExpectDrawnScreen() {
        std::ifstream in(dir / "shot.png", std::ios::binary);
        ASSERT_TRUE(in) << "no screenshot written";
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ImagePtr image = DecodeImage(bytes);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 360);
        EXPECT_EQ(image->height, 640);
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 3 < image->rgba.size(); i += 4 * 7) {
            colours.insert(uint32_t(image->rgba[i]) << 16 | uint32_t(image->rgba[i + 1]) << 8 | image->rgba[i + 2]);
        }
        EXPECT_GT(colours.size(), 200u) << "the screenshot looks blank";
    }

    fs::path dir;
    std::optional<TempFolder> scratch_;
};

TEST_F(ScreenshotTest, FirstScreenUnderXvfbIsNotBlank) {
    if (!OnPath("xvfb-run") || !OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    std::vector<std::string> args = {"xvfb-run", "-a", "-s", "-screen 0 720x1280x24"};
    for (auto& a : ZentariArgs()) args.push_back(a);
    ASSERT_EQ(RunProgram(args, Env()), 0);
    ExpectDrawnScreen();
}

TEST_F(ScreenshotTest, FirstScreenWithTheOffscreenDriverIsNotBlank) {
    std::vector<std::string> env = Env();
    env.push_back("SDL_VIDEODRIVER=offscreen");
    std::vector<std::string> args = ZentariArgs();
    args.push_back("--software");
    ASSERT_EQ(RunProgram(args, env), 0);
    ExpectDrawnScreen();
}

TEST_F(ScreenshotTest, WithoutADisplayTheProgramSaysSoAndFails) {
    std::vector<std::string> args = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER"};
    for (auto& a : ZentariArgs()) args.push_back(a);
    EXPECT_EQ(RunProgram(args, Env()), 1);
    EXPECT_FALSE(fs::exists(dir / "shot.png"));
}

}  // namespace
}  // namespace zentari
