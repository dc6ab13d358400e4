// The desktop's web view, gallery and share sheet against stand-in helper programs (small shell
// scripts speaking the helper's line protocol), so that start failures, crashes and closes are
// checked without a display. The real helper is spoken to in tests/e2e/webview.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <optional>

#include "platform/ImageCodec.h"
#include "platform/device/ClipboardShareSheet.h"
#include "platform/device/DesktopGalleryPicker.h"
#include "platform/device/DesktopWebView.h"
#include "platform/device/HelperLine.h"
#include "platform/device/OAuthFacebookKit.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/net/http/ScriptedHttpClient.h"
#include "support/RealTimePump.h"
#include "support/CaseName.h"
#include "support/ScratchFolder.h"

namespace zentari {
namespace {

namespace fs = std::filesystem;

// A browser stand-in: "load" of an address holding "crash" ends the helper, "escape" is the
// player's Escape; other addresses finish. "area" is echoed as a
// finished address so tests see where the window went.
constexpr const char* FAKE_BROWSER = R"(#!/bin/sh
case "$1" in --parent) echo "finished parent:$2";; esac
echo ready
while IFS= read -r line; do
  case "$line" in
    "area "*) echo "finished $line";;
    "load "*crash*) exit 3;;
    "load "*escape*) echo closed;;
    "load "*) echo "finished ${line#load }";;
    close) echo "$line" >> "$0.log"; exit 0;;
  esac
done
)";
// The real helper without a display says so before it is ready.
constexpr const char* NO_DISPLAY_BROWSER = "#!/bin/sh\necho 'closed no display for the browser'\nexit 1\n";

// Gives each test a scratch folder for its helper scripts, an empty main thread queue and a
// headless host whose frames deliver the helpers' reports.
class DesktopFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_.emplace("zentari-forms");
        ASSERT_TRUE(scratch_->Made());
        dir = scratch_->String();
        // The queue is static, so work left by an earlier test would otherwise run in this test's
        // frames.
        MainThreadQueue::Clear();
    }
    void TearDown() override {
        MainThreadQueue::Clear();
        scratch_.reset();
    }

    std::string Script(const std::string& name, const std::string& text) {
        const fs::path path = dir / name;
        // The unnamed stream closes at the end of this statement. That matters because Linux
        // refuses to execute a file that is still open for writing.
        std::ofstream(path) << text;
        // New files are created without the execute bit, and the helper is started as a program.
        chmod(path.c_str(), 0755);
        return path.string();
    }
    // Helpers are real processes and answer in real time, so a fixed number of virtual frames
    // would not do. Each try steps a frame first, which gives waiting reports a chance to arrive,
    // and then tests the condition.
    bool Pump(const std::function<bool()>& condition) {
        return PumpUntil([&] {
            host.StepFrame();
            return condition();
        });
    }
    std::vector<std::string> Toasts() {
        std::vector<std::string> texts;
        // Reads the history and not the current toast, so a message counts even if its time on
        // screen is over.
        for (const auto& t : host.GetToasts().History()) texts.push_back(t.text);
        return texts;
    }

    fs::path dir;
    // Optional so that SetUp can make the folder and TearDown can remove it at a chosen moment.
    std::optional<TempFolder> scratch_;
    HeadlessHost host;
};

// Adds a web view running the browser script, and records what its two listeners hear in order.
class DesktopWebViewTest : public DesktopFormsTest {
protected:
    void SetUp() override {
        DesktopFormsTest::SetUp();
        MakeView(Script("browser", FAKE_BROWSER));
    }
    void MakeView(const std::string& helper) {
        DesktopWindow window;
        window.parentId = "4242";
        window.toScreen = [](std::optional<WebViewArea> area) {
            const WebViewArea a = area.value_or(WebViewArea{0, 0, 360, 640});
            // Moves an area from window to screen coordinates: {0, 100, 360, 440} becomes 100 150
            // 360 440. Without an area the whole 360 by 640 window is used, giving 100 50 360 640.
            return WebViewArea{100 + a.x, 50 + a.y, a.width, a.height};  // the game window at (100, 50)
        };
        view = std::make_unique<DesktopWebView>(helper, window);
        view->SetPageFinishedListener([this](const std::string& url) { finished.push_back(url); });
        // An empty error means that the player closed the view. It is stored as "player" so that
        // it reads differently from a failure in the expected lists.
        view->SetClosedListener([this](const std::string& error) { closes.push_back(error.empty() ? "player" : error); });
    }
    void TearDown() override {
        // The view goes first, while the folder holding its helper script still exists.
        view.reset();
        DesktopFormsTest::TearDown();
    }

    std::unique_ptr<DesktopWebView> view;
    std::vector<std::string> finished;
    std::vector<std::string> closes;
};

TEST_F(DesktopWebViewTest, OpenStartsTheBrowserOverTheAreaAndReportsFinishedPages) {
    view->Open("http://127.0.0.1:4000/pay?orderId=ORD1", WebViewArea{0, 100, 360, 440});
    EXPECT_TRUE(view->IsOpen());
    // Three reports come from one Open: the script's echo of the parent id, the area and the
    // loaded address.
    ASSERT_TRUE(Pump([&] { return finished.size() >= 3; }));
    EXPECT_EQ(finished, (std::vector<std::string>{"parent:4242", "area 100 150 360 440",
                                                  "http://127.0.0.1:4000/pay?orderId=ORD1"}));
    view->Open("http://127.0.0.1:4000/Welcome/payMentSucces/1");  // an open view loads the next page
    // Two more and not three: the parent line is printed only when the script starts, so its
    // absence shows that the same process is still in use.
    ASSERT_TRUE(Pump([&] { return finished.size() >= 5; }));
    EXPECT_EQ(finished[3], "area 100 50 360 640");  // no area: the whole window
    EXPECT_EQ(finished[4], "http://127.0.0.1:4000/Welcome/payMentSucces/1");
    view->Close();
    EXPECT_FALSE(view->IsOpen());
    // The script appends to its own path plus ".log". The file is read with no pumping in between,
    // so the line must be written by the time Close returns.
    std::ifstream log(dir / "browser.log");
    std::string said;
    std::getline(log, said);
    EXPECT_EQ(said, "close");  // the helper was told before it was let go
    // A few frames give a late close report the chance to show up before the lists are checked.
    host.AdvanceFrames(3);
    EXPECT_TRUE(closes.empty());  // the game's own close is not reported back
    EXPECT_TRUE(Toasts().empty());
}

// One way for the browser to end. The type shares its name with one in the tween tests, which is
// allowed because each lives in an unnamed namespace.
struct EndCase {
    const char* name;
    std::string url;
    std::string closedWith;  // what the closed listener hears ("player" for the player's close)
    bool toast;
    const char* helper = nullptr;  // another stand-in than the usual browser
};

// WithParamInterface is used because the fixture already derives from Test; TestWithParam would
// bring in a second copy of that base.
class BrowserEndTest : public DesktopWebViewTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(BrowserEndTest, EveryWayTheBrowserEndsReachesTheGameOnceAndTheGameGoesOn) {
    // SetUp has already built a view on the usual script, so a case with its own helper swaps it
    // before anything is opened.
    if (GetParam().helper) MakeView(Script("other", GetParam().helper));
    view->Open(GetParam().url);
    ASSERT_TRUE(Pump([&] { return !closes.empty(); }));
    // Extra frames let a second report arrive, so the exact comparison below also proves that
    // there was only one.
    host.AdvanceFrames(5);
    EXPECT_EQ(closes, (std::vector<std::string>{GetParam().closedWith}));
    EXPECT_FALSE(view->IsOpen());
    // A failure is told to the player in the same words the listener gets; the player's own close
    // shows no toast.
    EXPECT_EQ(Toasts(), GetParam().toast ? std::vector<std::string>{GetParam().closedWith} : std::vector<std::string>{});
    // The next Open starts a fresh browser.
    if (GetParam().helper) MakeView(Script("browser", FAKE_BROWSER));
    // The first run may have left entries here, so the list is emptied to let only the fresh
    // browser meet the condition.
    finished.clear();
    view->Open("http://127.0.0.1:4000/again");
    ASSERT_TRUE(Pump([&] { return !finished.empty() && finished.back() == "http://127.0.0.1:4000/again"; }));
}

// "closed" with no reason is the player's close. Exit code 3 without that word counts as a stop.
// "closed" with a reason before "ready" is a failed start, and the reason is put in brackets after
// the fixed text.
INSTANTIATE_TEST_SUITE_P(
    Ends, BrowserEndTest,
    ::testing::Values(EndCase{"escape_in_the_browser", "http://x/escape", "player", false},
                      EndCase{"helper_crashes", "http://x/crash", DesktopWebView::STOPPED, true},
                      EndCase{"no_display", "http://x/nodisplay",
                              std::string(DesktopWebView::START_FAILED) + " (no display for the browser).", true,
                              NO_DISPLAY_BROWSER}),
    CaseName());

TEST_F(DesktopWebViewTest, MissingHelperIsToldToThePlayerAndToTheGameOnTheNextFrame) {
    DesktopWebView missing((dir / "no-such-helper").string(), {});
    std::vector<std::string> heard;
    missing.SetClosedListener([&](const std::string& error) { heard.push_back(error); });
    missing.Open("http://x/pay");
    EXPECT_FALSE(missing.IsOpen());
    // The failure is known inside Open, but the listener is not called from there; it hears of it
    // on the next frame, once the caller has returned.
    EXPECT_TRUE(heard.empty());
    host.StepFrame();
    ASSERT_EQ(heard.size(), 1u);
    // rfind with position 0 is a starts-with test. Only the fixed beginning is compared, since the
    // rest can vary with the cause.
    EXPECT_EQ(heard[0].rfind(DesktopWebView::START_FAILED, 0), 0u) << heard[0];
    EXPECT_EQ(Toasts(), heard);
}

TEST_F(DesktopWebViewTest, GameBackKeyClosesAnOpenViewAsThePlayersClose) {
    EXPECT_FALSE(view->HandleBackKey());  // nothing open: the key is the game's
    view->Open("http://x/pay");
    ASSERT_TRUE(Pump([&] { return !finished.empty() && finished.back() == "http://x/pay"; }));
    EXPECT_TRUE(view->HandleBackKey());
    // Checked without stepping a frame, so the listener has been called before HandleBackKey
    // returns. Unlike the game's own Close, this one is reported.
    EXPECT_EQ(closes, (std::vector<std::string>{"player"}));
    EXPECT_FALSE(view->IsOpen());
}

// A provider stand-in: the sign-in page at once answers with the redirect address carrying a
// code and the state that came with the request, as the real browser reports it.
constexpr const char* FAKE_PROVIDER = R"(#!/bin/sh
echo ready
while IFS= read -r line; do
  case "$line" in
    "load "*authorize*)
      state=$(printf '%s' "$line" | sed -n 's/.*[?&]state=\([^&]*\).*/\1/p')
      echo "finished ${line#load }"
      echo "finished http://127.0.0.1:9/oauth/done?code=C0DE&state=$state";;
    close) exit 0;;
  esac
done
)";

// The kit closes the browser from inside the browser's own report and still goes on to trade
// the code and end the sign-in.
TEST_F(DesktopWebViewTest, ASignInEndsThroughTheDesktopBrowsersReports) {
    // Destroyed before the next is made, so the two views never exist side by side. Plain
    // assignment would build the new one first.
    view.reset();
    MakeView(Script("provider", FAKE_PROVIDER));
    ScriptedHttpClient http;
    // Neither the view nor the HTTP client is handed to the kit, so both have to exist before the
    // sign-in starts.
    OAuthFacebookKit kit{{"http://127.0.0.1:9/oauth", "zentari-desktop", "http://127.0.0.1:9/graph"}};
    kit.Init([](bool) {});
    std::optional<FacebookLoginResult> result;
    kit.LogInWithReadPermissions({"email"}, [&](const FacebookLoginResult& r) { result = r; });
    // Also stops on an early result, so a failed sign-in ends the wait and the next line prints
    // its error.
    ASSERT_TRUE(Pump([&] { return http.Last() != nullptr || result.has_value(); }));
    ASSERT_FALSE(result) << result->error;
    // The view is already closed when the token request goes out; the redirect address was enough.
    EXPECT_FALSE(view->IsOpen());
    EXPECT_EQ(http.Last()->request.url, "http://127.0.0.1:9/oauth/token");
    EXPECT_NE(http.Last()->request.body.find("code=C0DE"), std::string::npos);
    // The scripted client has answered nothing so far. The sign-in can end only once this token
    // reply is delivered and a later frame passes it on.
    http.Reply(http.Last()->id, 200, R"({"access_token":"T0KEN"})");
    ASSERT_TRUE(Pump([&] { return result.has_value(); }));
    EXPECT_TRUE(result->error.empty()) << result->error;
    EXPECT_FALSE(result->cancelled);
    EXPECT_TRUE(kit.IsLoggedIn());
}

TEST(HelperLine, ArgumentsWithLineBreaksAndBackslashesSurviveTheTrip) {
    // The newline is followed by text that looks like a load command, which would be read as a
    // second line if sent raw. The final backslash and n are two ordinary characters and must not
    // come back as a line break.
    const std::string nasty = "C:\\pics\\a.png\nload http://evil\r\\n";
    const std::string line = helperline::Make("picked", nasty);
    EXPECT_EQ(line.find('\n'), line.size() - 1);  // one line, whatever the argument holds
    EXPECT_EQ(line.find('\r'), std::string::npos);
    // The closing newline is cut off first, as a reader taking whole lines would do. The argument
    // contains blanks of its own, so only the first one may separate it from the word.
    auto [word, argument] = helperline::Split(line.substr(0, line.size() - 1));
    EXPECT_EQ(word, "picked");
    EXPECT_EQ(argument, nasty);
}

// A file chooser stand-in that answers "pick" with the line given to the test.
std::string FakeChooser(const std::string& answer) {
    // The answer is placed between single quotes in the script, so a quote inside it ends the
    // string and what follows runs as shell code. The crashing case relies on this.
    return "#!/bin/sh\necho ready\nwhile IFS= read -r line; do\n  case \"$line\" in\n    \"pick \"*) echo '" + answer +
           "';;\n  esac\ndone\n";
}

// One pick: what is in the folder, what the chooser says, and what the game should be told.
struct PickCase {
    const char* name;
    std::string file;         // written to the folder; "" for none
    std::string answer;       // the chooser's line; {} stands for the file's path
    bool picture;
    std::string error;
};

class GalleryPickTest : public DesktopFormsTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(GalleryPickTest, ChosenFileIsCheckedBeforeItReachesTheGame) {
    const PickCase& c = GetParam();
    std::vector<uint8_t> png;
    // The name selects the content: only photo.png gets real picture bytes, and any other named
    // file gets plain text.
    if (c.file == "photo.png") {
        Image image;
        image.width = 4;
        image.height = 3;
        // Four bytes for each of the 4 x 3 pixels, 48 in all.
        image.rgba.assign(4 * 3 * 4, 200);
        png = EncodePng(image);
        std::ofstream(dir / c.file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    } else if (!c.file.empty()) {
        std::ofstream(dir / c.file) << "not a picture at all";
    }
    std::string answer = c.answer;
    // The full path is known only now, because the scratch folder is made at run time. Answers
    // without the placeholder stay as they are.
    if (auto at = answer.find("{}"); at != std::string::npos) answer.replace(at, 2, (dir / c.file).string());
    // The name is turned into a string for the comparison; two char pointers would be compared by
    // address. No file called "none" is ever written, so starting it must fail.
    const std::string chooser = c.name == std::string("chooser_missing") ? (dir / "none").string()
                                                                          : Script("chooser", FakeChooser(answer));
    DesktopGalleryPicker picker(chooser, "");
    EXPECT_TRUE(picker.HasAccess());
    int calls = 0;
    std::optional<std::vector<uint8_t>> got;
    // Starts as a word no case expects, so an empty error at the end must have come from the
    // callback.
    std::string error = "unset";
    picker.PickImage(true, [&](std::optional<std::vector<uint8_t>> bytes, const std::string& why) {
        ++calls;
        got = std::move(bytes);
        error = why;
    });
    ASSERT_TRUE(Pump([&] { return calls > 0; }));
    // More frames after the first answer, so that a repeated callback would raise the count above
    // one.
    host.AdvanceFrames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got.has_value(), c.picture);
    if (c.picture) {
        // The game receives the file's bytes exactly as written, not a newly encoded picture.
        EXPECT_EQ(*got, png);
    }
    EXPECT_EQ(error, c.error);
}

// Content decides, not the file ending: notes.jpg is refused, with the same error as a missing
// file. In the crash case the script runs echo 'x'; exit 4, so it ends without a valid answer, and
// that gives the same error as a chooser that never started.
INSTANTIATE_TEST_SUITE_P(
    Picks, GalleryPickTest,
    ::testing::Values(PickCase{"png_picture", "photo.png", "picked {}", true, ""},
                      PickCase{"cancelled", "", "cancelled", false, ""},
                      PickCase{"text_file_named_jpg", "notes.jpg", "picked {}", false, DesktopGalleryPicker::NOT_A_PICTURE},
                      PickCase{"file_gone", "", "picked /nonexistent/x.png", false, DesktopGalleryPicker::NOT_A_PICTURE},
                      PickCase{"chooser_crashes", "", "x'; exit 4; echo '", false, DesktopGalleryPicker::CHOOSER_FAILED},
                      PickCase{"chooser_missing", "", "", false, DesktopGalleryPicker::CHOOSER_FAILED}),
    CaseName());

struct ShareCase {
    const char* name;
    bool clipboardWorks;
    std::string toast;
    bool shared;
};

class ClipboardShareTest : public DesktopFormsTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(ClipboardShareTest, TextGoesToTheClipboardAToastSaysSoAndTheSheetClosesOnTheNextFrame) {
    std::vector<std::string> clipboard;
    ClipboardShareSheet sheet([&](const std::string& text) {
        clipboard.push_back(text);
        return GetParam().clipboardWorks;
    });
    std::vector<bool> outcomes;
    sheet.ShareText("Room code: 77.", [&](bool shared, const std::string&) { outcomes.push_back(shared); });
    // The copy happens inside ShareText, before any frame, while the outcome checked next is still
    // pending.
    EXPECT_EQ(clipboard, (std::vector<std::string>{"Room code: 77."}));
    EXPECT_TRUE(outcomes.empty());
    host.StepFrame();
    // The callback comes in both cases; a refused copy changes its flag and the toast, not whether
    // it is called.
    EXPECT_EQ(outcomes, (std::vector<bool>{GetParam().shared}));
    EXPECT_EQ(Toasts(), (std::vector<std::string>{GetParam().toast}));
}

INSTANTIATE_TEST_SUITE_P(Clipboard, ClipboardShareTest,
                         ::testing::Values(ShareCase{"copied", true, ClipboardShareSheet::COPIED, true},
                                           ShareCase{"clipboard_refuses", false, ClipboardShareSheet::NOT_COPIED, false}),
                         CaseName());


// Each of these reports to the game on a later frame; one that is destroyed first must report
// nothing (the game object it would reach may be gone too).
struct GoneCase {
    const char* name;
    // Makes the object, starts the report into `heard` and returns the object.
    std::function<std::shared_ptr<void>(const fs::path& dir, std::vector<std::string>& heard)> start;
};

// Each case starts a report that is due on a later frame, then the test destroys the object before
// that frame runs.
class GoneBeforeTheReportTest : public DesktopFormsTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(GoneBeforeTheReportTest, ObjectDestroyedBeforeTheNextFrameReportsNothing) {
    std::vector<std::string> heard;
    // A shared_ptr to void keeps the deleter of the type it was made with, so one variable can
    // hold any of the three classes and still run the right destructor.
    std::shared_ptr<void> object = GetParam().start(dir, heard);
    ASSERT_TRUE(object);
    // This is the last reference, so the object is destroyed here and not at the end of the test.
    // The list outlives it, which makes a stray report visible.
    object.reset();
    host.AdvanceFrames(3);
    EXPECT_TRUE(heard.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Gone, GoneBeforeTheReportTest,
    ::testing::Values(
        GoneCase{"share_sheet",
                 [](const fs::path&, std::vector<std::string>& heard) {
                     auto sheet = std::make_shared<ClipboardShareSheet>([](const std::string&) { return true; });
                     sheet->ShareText("Room code: 77.", [&heard](bool, const std::string&) { heard.push_back("closed"); });
                     return std::shared_ptr<void>(sheet);
                 }},
        GoneCase{"gallery_access",
                 [](const fs::path&, std::vector<std::string>& heard) {
                     auto picker = std::make_shared<DesktopGalleryPicker>("/nonexistent/chooser", "");
                     // Access is reported on a later frame although HasAccess is true from the
                     // start, so there is still a pending report to drop.
                     picker->RequestAccess([&heard](bool) { heard.push_back("access"); });
                     return std::shared_ptr<void>(picker);
                 }},
        GoneCase{"gallery_chooser_missing",
                 [](const fs::path& dir, std::vector<std::string>& heard) {
                     auto picker = std::make_shared<DesktopGalleryPicker>(
                         (dir / "none").string(), "");
                     picker->PickImage(false, [&heard](std::optional<std::vector<uint8_t>>, const std::string&) {
                         heard.push_back("picked");
                     });
                     return std::shared_ptr<void>(picker);
                 }},
        GoneCase{"web_view_helper_missing",
                 [](const fs::path& dir, std::vector<std::string>& heard) {
                     auto view = std::make_shared<DesktopWebView>(
                         (dir / "none").string(), DesktopWindow{});
                     view->SetClosedListener([&heard](const std::string& error) { heard.push_back(error); });
                     // The helper does not exist, so Open fails at once and leaves a failure
                     // report for the next frame. That report must go with the view.
                     view->Open("http://x/pay");
                     return std::shared_ptr<void>(view);
                 }}),
    CaseName());

}  // namespace
}  // namespace zentari
