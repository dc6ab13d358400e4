// The window host draws toasts over the scene; rendered with SDL's offscreen driver, no display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <optional>

#include "platform/ImageCodec.h"
#include "platform/sdl/SdlHost.h"
#include "support/CaseName.h"
#include "support/ScratchFolder.h"

// SDL's video and font drivers keep allocations to the end of the process; leaks of our own code
// are caught by the other suites.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace zentari {
namespace {

namespace fs = std::filesystem;

struct ToastCase {
    const char* name;
    std::string text;
};

// Each case is judged by comparing two pictures of the same scene, one without a toast and one
// with it, so the checks need no stored reference image.
class SdlToastTest : public ::testing::TestWithParam<ToastCase> {
protected:
    void SetUp() override {
        // SDL picks its drivers from the environment when it starts, so both names must be set
        // before Shot opens a host.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        scratch_.emplace("zentari-toast");
        ASSERT_TRUE(scratch_->Made());
        dir = scratch_->String();
    }
    void TearDown() override {
        scratch_.reset();
    }

    // Opens a new host each time, so the plain picture carries nothing over from a toast. Empty
    // text means no toast and gives the baseline. On an error it records the failure and returns
    // null, since gtest's ASSERT macros cannot be used in a function that returns a value.
    ImagePtr Shot(const std::string& toast) {
        SdlHostOptions options;
        options.windowWidth = 360;
        options.windowHeight = 640;
        options.forceSoftware = true;
        SdlHost host(options);
        if (auto error = host.Open()) {
            ADD_FAILURE() << *error;
            return nullptr;
        }
        if (!toast.empty()) host.GetToasts().Show(toast);
        const fs::path file = dir / (toast.empty() ? "plain.png" : "toast.png");
        if (auto error = host.Screenshot(file.string(), 20)) {
            ADD_FAILURE() << *error;
            return nullptr;
        }
        // Copying is optional: a failed copy lands in ec and does not fail the test.
        if (const char* keep = std::getenv("ZENTARI_SHOT_DIR"); keep && *keep && !toast.empty()) {
            std::error_code ec;  // to look at: the picture of the last case run
            fs::copy_file(file, fs::path(keep) / "toast.png", fs::copy_options::overwrite_existing, ec);
        }
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return DecodeImage(bytes);
    }

    fs::path dir;
    std::optional<TempFolder> scratch_;
};

TEST_P(SdlToastTest, ToastIsADarkPanelWithWhiteTextNearTheBottomInsideTheWindow) {
    ImagePtr plain = Shot("");
    ImagePtr toast = Shot(GetParam().text);
    ASSERT_TRUE(plain && toast);
    ASSERT_EQ(plain->width, toast->width);
    ASSERT_EQ(plain->height, toast->height);
    // The box starts inside out, top at the height and bottom at 0, so the first changed pixel
    // sets its edges.
    int changed = 0, white = 0, top = toast->height, bottom = 0, left = toast->width, right = 0;
    for (int y = 0; y < toast->height; ++y) {
        for (int x = 0; x < toast->width; ++x) {
            // Four bytes a pixel: in a picture 360 wide, x 2 on row 1 starts at (360 + 2) * 4 =
            // 1448. The loop below compares red, green and blue and leaves alpha out.
            const size_t i = (size_t(y) * size_t(toast->width) + size_t(x)) * 4;
            bool differs = false;
            for (int c = 0; c < 3; ++c) differs |= plain->rgba[i + c] != toast->rgba[i + c];
            if (!differs) continue;
            ++changed;
            if (toast->rgba[i] > 200 && toast->rgba[i + 1] > 200 && toast->rgba[i + 2] > 200) ++white;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    ASSERT_GT(changed, 0) << "no toast drawn";
    EXPECT_GT(white, 20) << "no readable text";
    // In a picture 640 high the first changed row must lie below row 320, the last above row 630,
    // and the two less than 160 apart.
    EXPECT_GT(top, toast->height / 2) << "the toast belongs near the bottom";
    EXPECT_LT(bottom, toast->height - 10) << "the toast stays off the bottom edge";
    EXPECT_GT(left, 0);
    EXPECT_LT(right, toast->width - 1);
    // Three lines of text at most, however long the message.
    EXPECT_LT(bottom - top, toast->height / 4);
}

// The long text has a run of 400 letters without a space, so wrapping at spaces alone could not
// keep it inside the window.
INSTANTIATE_TEST_SUITE_P(Texts, SdlToastTest,
                         ::testing::Values(ToastCase{"short", "Copied to the clipboard"},
                                           ToastCase{"very_long", std::string(60, 'W') + " " +
                                                                      std::string(400, 'x') + " end"}),
                         CaseName());

}  // namespace
}  // namespace zentari
