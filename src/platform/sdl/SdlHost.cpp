#include "platform/sdl/SdlHost.h"

#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/Device.h"
#include "platform/ImageCodec.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/device/ClipboardShareSheet.h"
#include "platform/device/DesktopGalleryPicker.h"
#include "platform/device/DesktopWebView.h"

namespace zentari {
namespace {
constexpr double kFrame = 1.0 / 60.0;
constexpr double kMaxStep = 0.25;   // a stall (window drag, breakpoint) is not replayed as one huge step
constexpr double kMaxIdleWait = 5.0; // one idle wait; events end it at once
constexpr double kToastFade = 0.15;  // a toast fades in and out over this long

Uint32 wakeEvent = 0;

// A background thread handed the frame thread work: end the idle wait.
void WakeFrameThread() {
    if (wakeEvent == 0) return;
    SDL_Event event{};
    event.type = wakeEvent;
    SDL_PushEvent(&event);
}

DesktopWebView* OpenDesktopWebView() {
    auto* view = dynamic_cast<DesktopWebView*>(WebView::instance);
    return view && view->IsOpen() ? view : nullptr;
}
}  // namespace

SdlHost::SdlHost(const SdlHostOptions& options) : Host(options.host), options_(options) {
    // SdlSound opens the audio device on the first sound; it may be missing (servers, CI) without harm.
    sound_ = std::make_unique<SdlSound>((std::filesystem::path(AssetsFolder()) / "sounds").string(),
                                        options.audio);
}

SdlHost::~SdlHost() {
    MainThreadQueue::SetWakeHook(nullptr);
    if (textInputOn_) SDL_StopTextInput();
    if (options_.lastingHost) {
        // The process is ending. Taking the GL context, the driver's threads and the display
        // connection down one by one costs about as long as drawing the first frame; the
        // process's end frees them at once. An open audio device is silenced first.
        if (sound_ && sound_->DeviceOpen()) sound_->LeaveDeviceOpenAtExit();
        sound_.reset();
        static std::unique_ptr<SdlRenderer> leftForTheProcessEnd;  // reachable, so not a leak
        if (drawer_) drawer_->SetDecodeAhead(nullptr);
        leftForTheProcessEnd = std::move(drawer_);
        return;
    }
    drawer_.reset();
    sound_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void SdlHost::ReadAhead(std::vector<std::string> pictures) {
    if (drawer_) drawer_->SetDecodeAhead(nullptr);
    decodeAhead_ = std::make_unique<PictureDecodeAhead>(AssetsFolder(), std::move(pictures));
    if (drawer_) drawer_->SetDecodeAhead(decodeAhead_.get());
    if (!drawer_)
        slicesAhead_ = std::async(std::launch::async, &SdlRenderer::ReadSliceMargins, AssetsFolder());
}

std::optional<std::string> SdlHost::Open() {
    if (auto error = OpenDisplay()) return error;
    return OpenWindow();
}

std::optional<std::string> SdlHost::OpenDisplay() {
    startCounter_ = SDL_GetPerformanceCounter();
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // touch arrives as the primary pointer
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");  // the click that focuses the window counts
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return std::string("cannot open a window (") + SDL_GetError() + ")";
    }
    // SDL falls back to a driver without a screen when there is no display; nobody would see the
    // window, so that fallback is refused unless it was asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
        return std::string("no display found");
    }
    return std::nullopt;
}

std::optional<std::string> SdlHost::OpenWindow() {
    int width = options_.windowWidth, height = options_.windowHeight;
    if (width <= 0 || height <= 0) {
        SDL_Rect usable{0, 0, 1080, 1920};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1080, 1920};
        height = std::max(640, static_cast<int>(usable.h * 0.85));
        width = height * 9 / 16;
    }
    window_ = SDL_CreateWindow("Zentari", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return std::string("cannot open a window (") + SDL_GetError() + ")";
    SDL_SetWindowMinimumSize(window_, 270, 480);
    if (!options_.forceSoftware) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) LogWarning("sdl", "no hardware renderer (", SDL_GetError(), "); using software");
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return std::string("cannot create a renderer (") + SDL_GetError() + ")";
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    LogInfo("sdl", "renderer ", info.name, ", video driver ", SDL_GetCurrentVideoDriver());

    if (wakeEvent == 0) {
        const Uint32 registered = SDL_RegisterEvents(1);
        if (registered != static_cast<Uint32>(-1)) wakeEvent = registered;
    }
    MainThreadQueue::SetWakeHook(&WakeFrameThread);

    drawer_ = std::make_unique<SdlRenderer>(renderer_, AssetsFolder());
    drawer_->SetDecodeAhead(decodeAhead_.get());
    if (auto error = drawer_->Init(slicesAhead_.valid() ? slicesAhead_.get()
                                                        : SdlRenderer::ReadSliceMargins(AssetsFolder())))
        return error;
    UpdateScreenSize();
    return std::nullopt;
}

void SdlHost::UpdateScreenSize() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w > 0 && h > 0) SetScreenSize(w, h);
}

Vec2 SdlHost::WindowToOutput(float x, float y) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    return {x * float(ow) / float(std::max(ww, 1)), y * float(oh) / float(std::max(wh, 1))};
}

void SdlHost::HandleEvent(const SDL_Event& event) {
    Input& input = GetInput();
    switch (event.type) {
        case SDL_QUIT: RequestQuit(); break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) input.PointerDown(WindowToOutput(float(event.button.x), float(event.button.y)));
            hadInput_ = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) input.PointerUp(WindowToOutput(float(event.button.x), float(event.button.y)));
            hadInput_ = true;
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.state & SDL_BUTTON_LMASK) {
                input.PointerMove(WindowToOutput(float(event.motion.x), float(event.motion.y)));
                hadInput_ = true;
            }
            break;
        case SDL_MOUSEWHEEL: {
            // A touchpad's two-finger scroll arrives as fractions of a notch.
            float notches = event.wheel.preciseY != 0 ? event.wheel.preciseY : float(event.wheel.y);
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            if (notches != 0) input.Wheel(WindowToOutput(float(x), float(y)), notches);
            hadInput_ = true;
            break;
        }
        case SDL_TEXTINPUT:
            input.TypeText(event.text.text);
            hadInput_ = true;
            break;
        case SDL_KEYDOWN:
            switch (event.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    // While the browser is open the back key closes it, as on the phone.
                    if (DesktopWebView* view = OpenDesktopWebView()) view->HandleBackKey();
                    else input.PressKey(Key::Back);
                    break;
                case SDLK_BACKSPACE: input.PressKey(Key::Backspace); break;
                case SDLK_TAB: input.PressKey((event.key.keysym.mod & KMOD_SHIFT) ? Key::ShiftTab : Key::Tab); break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER: input.PressKey(Key::Enter); break;
                case SDLK_SPACE: input.PressKey(Key::Space); break;
                case SDLK_LEFT: input.PressKey(Key::Left); break;
                case SDLK_RIGHT: input.PressKey(Key::Right); break;
                case SDLK_UP: input.PressKey(Key::Up); break;
                case SDLK_DOWN: input.PressKey(Key::Down); break;
                case SDLK_1:
                case SDLK_KP_1: input.PressKey(Key::Number1); break;
                case SDLK_2:
                case SDLK_KP_2: input.PressKey(Key::Number2); break;
                case SDLK_3:
                case SDLK_KP_3: input.PressKey(Key::Number3); break;
                case SDLK_4:
                case SDLK_KP_4: input.PressKey(Key::Number4); break;
                case SDLK_v:
                    // Paste into the focused field goes through the same filters as typing.
                    if ((event.key.keysym.mod & KMOD_CTRL) && SDL_HasClipboardText()) {
                        char* text = SDL_GetClipboardText();
                        if (text) input.TypeText(text);
                        SDL_free(text);
                    }
                    break;
                default: break;
            }
            hadInput_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateScreenSize();
                    if (DesktopWebView* view = OpenDesktopWebView()) view->FollowWindow();
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    if (DesktopWebView* view = OpenDesktopWebView()) view->FollowWindow();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (DeviceServices::instance) DeviceServices::instance->NotifyBackground();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    if (DeviceServices::instance) DeviceServices::instance->NotifyForeground();
                    break;
                default: break;
            }
            hadInput_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            if (DeviceServices::instance) DeviceServices::instance->NotifyBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (DeviceServices::instance) DeviceServices::instance->NotifyForeground();
            break;
        default: break;
    }
}

std::string SdlHost::WindowId() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window_ || !SDL_GetWindowWMInfo(window_, &info)) return "";
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return std::to_string(static_cast<unsigned long>(info.info.x11.window));
#endif
    return "";
}

std::unique_ptr<WebView> SdlHost::CreateWebView() {
    DesktopWindow window;
    window.parentId = WindowId();
    window.toScreen = [this](std::optional<WebViewArea> area) {
        // Output pixels of the game to the desktop's screen coordinates.
        int wx = 0, wy = 0, ww = 1, wh = 1, ow = 1, oh = 1;
        if (window_) {
            SDL_GetWindowPosition(window_, &wx, &wy);
            SDL_GetWindowSize(window_, &ww, &wh);
        }
        if (renderer_) SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        const double sx = double(ww) / std::max(ow, 1), sy = double(wh) / std::max(oh, 1);
        const WebViewArea given = area ? *area : WebViewArea{0, 0, ow, oh};
        return WebViewArea{wx + int(given.x * sx), wy + int(given.y * sy), std::max(1, int(given.width * sx)),
                           std::max(1, int(given.height * sy))};
    };
    return std::make_unique<DesktopWebView>(DesktopWebView::DefaultHelperPath(), std::move(window));
}

std::unique_ptr<ShareSheet> SdlHost::CreateShareSheet() {
    return std::make_unique<ClipboardShareSheet>(
        [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; });
}

bool SdlHost::SetClipboardText(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }

std::unique_ptr<GalleryPicker> SdlHost::CreateGalleryPicker() {
    return std::make_unique<DesktopGalleryPicker>(DesktopWebView::DefaultHelperPath(), WindowId());
}

void SdlHost::PollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
}

double SdlHost::IdleSeconds() {
    // Input, a tween or a caret to blink: draw the next frame at once.
    if (hadInput_ || Loop().Tweens().Count() > 0 || GetInput().Focused() != nullptr) return 0;
    double idle = Loop().NextWakeTime() - Loop().Time();
    // A toast fading needs every frame; a toast standing still only its fade-out and its end.
    if (auto toast = GetToasts().Current()) {
        const double now = Loop().Time();
        if (now < toast->shownAt + kToastFade || now >= toast->endsAt - kToastFade) return 0;
        idle = std::min(idle, toast->endsAt - kToastFade - now);
    }
    return idle;
}

void SdlHost::DrawScene() {
    drawer_->Draw(GetScene(), GetViewport(), Loop().Time());
    if (auto toast = GetToasts().Current()) {
        const double now = Loop().Time();
        const double fade = std::min({1.0, (now - toast->shownAt) / kToastFade, (toast->endsAt - now) / kToastFade});
        drawer_->DrawToast(toast->text, static_cast<float>(std::max(0.0, fade)), GetViewport());
    }
}

void SdlHost::RenderFrame() {
    DrawScene();
    SDL_RenderPresent(renderer_);
    MarkFirstFrame();
    // The platform keyboard follows the focused field.
    const bool wantText = GetInput().Focused() != nullptr;
    if (wantText != textInputOn_) {
        textInputOn_ = wantText;
        if (wantText) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
}

void SdlHost::MarkFirstFrame() {
    if (firstFrameSeconds_ >= 0) return;
    firstFrameSeconds_ = double(SDL_GetPerformanceCounter() - startCounter_) / double(SDL_GetPerformanceFrequency());
}

void SdlHost::WaitIdle(double seconds) {
    // Nothing moves: sleep until an event arrives or the next timer is due, without drawing.
    const double frequency = double(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    while (!QuitRequested()) {
        const double remaining = seconds - double(SDL_GetPerformanceCounter() - start) / frequency;
        if (remaining <= 0) return;
        const int waitMs = std::max(1, static_cast<int>(std::min(remaining, kMaxIdleWait) * 1000.0));
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, waitMs)) {
            HandleEvent(event);
            return;
        }
    }
}

double SdlHost::Frame() {
    const double frequency = double(SDL_GetPerformanceFrequency());
    hadInput_ = false;
    PollEvents();
    const Uint64 now = SDL_GetPerformanceCounter();
    if (lastCounter_ == 0) lastCounter_ = now;
    // Time slept while idle is real time the game's timers must see; only a stall while
    // animating (window drag, breakpoint) is cut short.
    const double elapsed = double(now - lastCounter_) / frequency * options_.timeScale;
    lastCounter_ = now;
    double dt = std::min(kMaxStep, elapsed);
    if (slept_) {
        // Timers that fell due while we slept (a button lock releasing, say) run before the
        // input that woke us is dispatched, as they would have on a frame of their own.
        Loop().Step(elapsed);
        dt = 0;
    }
    RunFrame(dt);
    if (QuitRequested()) return -1;
    RenderFrame();
    lastSpent_ = double(SDL_GetPerformanceCounter() - now) / frequency;
    const double idle = IdleSeconds();
    slept_ = idle > kFrame;
    return slept_ ? std::max(0.0, idle - lastSpent_) : -1;
}

void SdlHost::Run() {
    lastCounter_ = SDL_GetPerformanceCounter();
    while (!QuitRequested()) {
        const double wait = Frame();
        if (QuitRequested()) break;
        if (wait >= 0) {
            WaitIdle(wait);
        } else if (lastSpent_ < kFrame) {
            // Vsync is not always there (software renderer, Xvfb): cap at 60 frames a second.
            SDL_Delay(static_cast<Uint32>((kFrame - lastSpent_) * 1000.0));
        }
    }
}

namespace {
// One line of a text report.
struct TextReportLine {
    std::string path;
    std::string content;
    std::vector<float> box;
    float fontSize = 0;
    float drawnSize = 0;
    int lines = 0;
    bool shrunk = false;
    bool cut = false;
    std::vector<float> rect;  // left, top, right, bottom in window pixels
    std::string color;        // "#RRGGBBAA" as drawn
    template <class V> void visit(V& v) {
        v("path", path);
        v("content", content);
        v("box", box);
        v("fontSize", fontSize);
        v("drawnSize", drawnSize);
        v("lines", lines);
        v("shrunk", shrunk);
        v("cut", cut);
        v("rect", rect);
        v("color", color);
    }
};

std::optional<std::string> WriteTextReport(const std::string& path, const std::vector<TextReport>& texts) {
    std::string out;
    for (const TextReport& t : texts) {
        char colour[10];
        std::snprintf(colour, sizeof colour, "#%02X%02X%02X%02X", t.color.r, t.color.g, t.color.b, t.color.a);
        TextReportLine line{t.path, t.content, {t.box.x, t.box.y}, t.fontSize, t.fit.fontSize,
                            static_cast<int>(t.fit.lines.size()), t.fit.shrunk, t.fit.cut,
                            {t.windowMin.x, t.windowMin.y, t.windowMax.x, t.windowMax.y}, colour};
        out += ToJsonLetters(line) + "\n";
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file && std::fwrite(out.data(), 1, out.size(), file) == out.size();
    if (file && std::fclose(file) != 0) return "text report: cannot write " + path;
    if (!written) return "text report: cannot write " + path;
    return std::nullopt;
}
}  // namespace

std::optional<std::string> SdlHost::Screenshot(const std::string& pngPath, int frames,
                                               const std::string& textReportPath) {
    frames = std::max(1, frames);
    // How each text of the last frame was fitted: a text cut short is named in the log.
    std::vector<TextReport> texts;
    for (int i = 0; i < frames && !QuitRequested(); ++i) {
        PollEvents();
        RunFrame(kFrame);
        if (i + 1 == frames && drawer_) drawer_->SetTextReport(&texts);
        DrawScene();
        if (drawer_) drawer_->SetTextReport(nullptr);
        MarkFirstFrame();
        if (i + 1 < frames) SDL_RenderPresent(renderer_);
    }
    size_t shrunk = 0, cut = 0;
    for (const TextReport& text : texts) {
        shrunk += text.fit.shrunk ? 1 : 0;
        if (!text.fit.cut) continue;
        ++cut;
        LogWarning("sdl", "text cut to fit: ", text.path, " \"", text.content, "\" (", text.fontSize, " asked, ",
                   text.fit.fontSize, " drawn)");
    }
    LogInfo("sdl", "screenshot texts: ", texts.size(), " drawn, ", shrunk, " made smaller, ", cut, " cut");
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    Image frame;
    frame.width = w;
    frame.height = h;
    frame.rgba.resize(static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)) * 4);
    std::optional<std::string> error;
    if (frame.rgba.empty() ||
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, frame.rgba.data(), w * 4) != 0) {
        error = std::string("screenshot: cannot read the frame (") + SDL_GetError() + ")";
        SDL_RenderPresent(renderer_);
    } else {
        // Written while the frame is presented. A fast zlib level: the file is for a look, and
        // the encoding was most of a screenshot run.
        std::thread writer([&frame, &pngPath, &error] {
            const std::vector<uint8_t> png = EncodePng(frame, 1);
            std::FILE* file = png.empty() ? nullptr : std::fopen(pngPath.c_str(), "wb");
            const bool written = file && std::fwrite(png.data(), 1, png.size(), file) == png.size();
            if (file && std::fclose(file) != 0) error = "screenshot: cannot write " + pngPath;
            if (!written) error = "screenshot: cannot write " + pngPath;
        });
        SDL_RenderPresent(renderer_);
        writer.join();
    }
    if (!error && !textReportPath.empty()) error = WriteTextReport(textReportPath, texts);
    if (!error) LogInfo("sdl", "screenshot ", pngPath, " (", w, "x", h, ")");
    return error;
}

}  // namespace zentari
