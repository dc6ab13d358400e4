// The window host renders the first screen to a PNG, under Xvfb and with SDL's offscreen driver.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/ImageCodec.h"

extern char** environ;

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

// Runs argv with extra environment entries; returns the exit status (-1 when it could not start).
int RunProgram(std::vector<std::string> args, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zentari-shot-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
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
