#include "platform/web/WebHost.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/GalleryPicker.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Node.h"
#include "platform/ShareSheet.h"
#include "platform/Toast.h"
#include "platform/WebView.h"
#include "platform/device/ClipboardShareSheet.h"

namespace zentari {
namespace {

constexpr const char* kTag = "web";
// The longest the page sleeps between passes while nothing moves: input waits at most this long.
constexpr int kIdlePollMs = 50;
constexpr double kFrame = 1.0 / 60.0;

EM_JS(int, WebWriteClipboard, (const char* text), {
    if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
    navigator.clipboard.writeText(UTF8ToString(text)).catch(function() {});
    return 1;
});

// Starts the browser's share sheet; 0 where the browser has none.
EM_JS(int, WebShareText, (const char* text, int token), {
    if (!navigator.share) return 0;
    navigator.share({text : UTF8ToString(text)})
        .then(function() { Module.ccall("zentari_web_share_done", null, [ "number", "number" ], [ token, 1 ]); })
        .catch(function() { Module.ccall("zentari_web_share_done", null, [ "number", "number" ], [ token, 0 ]); });
    return 1;
});

void ShowUnavailable(const std::string& what) {
    const std::string text = what + " is " + NOT_IN_BROWSER_YET;
    if (Toasts::instance) Toasts::instance->Show(text, ToastLength::Long);
    LogInfo(kTag, text);
}

// The payment page and the sign-in pages need a view over the game; until the browser build
// has one, opening it tells the player and ends as a failed page.
class UnavailableWebView final : public WebView {
public:
    void Open(const std::string& url, std::optional<WebViewArea>) override {
        LogInfo(kTag, "web view asked for ", url);
        ShowUnavailable("The in-app browser");
        MainThreadQueue::Post([this, alive = alive_] {
            if (*alive && closed_) closed_(std::string("The in-app browser is ") + NOT_IN_BROWSER_YET);
        });
    }
    void SetPageFinishedListener(PageFinished) override {}
    void SetClosedListener(Closed listener) override { closed_ = std::move(listener); }
    void Close() override {}
    bool IsOpen() const override { return false; }
    ~UnavailableWebView() override { *alive_ = false; }

private:
    Closed closed_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class UnavailableGalleryPicker final : public GalleryPicker {
public:
    bool HasAccess() override { return true; }
    void RequestAccess(std::function<void(bool)> result) override {
        MainThreadQueue::Post([result = std::move(result)] {
            if (result) result(true);
        });
    }
    void PickImage(bool, Picked picked) override {
        ShowUnavailable("Choosing a picture");
        MainThreadQueue::Post([picked = std::move(picked)]() mutable {
            if (picked) picked(std::nullopt, std::string("Choosing a picture is ") + NOT_IN_BROWSER_YET);
        });
    }
};

// The browser's share sheet where it has one; else the clipboard, as on the desktop.
class WebShareSheet final : public ShareSheet {
public:
    WebShareSheet() : clipboard_([](const std::string& text) { return WebWriteClipboard(text.c_str()) != 0; }) {
        current = this;
    }
    ~WebShareSheet() override {
        if (current == this) current = nullptr;
    }
    void ShareText(const std::string& text, Closed closed) override {
        const int token = ++lastToken_;
        if (WebShareText(text.c_str(), token)) {
            pending_.emplace_back(token, std::move(closed));
            return;
        }
        clipboard_.ShareText(text, std::move(closed));
    }
    void Done(int token, bool shared) {
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->first != token) continue;
            Closed closed = std::move(it->second);
            pending_.erase(it);
            // A sheet the player dismissed is no failure to report.
            if (closed) closed(shared, "");
            return;
        }
    }
    static inline WebShareSheet* current = nullptr;

private:
    ClipboardShareSheet clipboard_;
    std::vector<std::pair<int, Closed>> pending_;
    int lastToken_ = 0;
};

}  // namespace

WebHost::WebHost(const SdlHostOptions& options) : SdlHost(options) {}

EM_JS(void, WebNoteFirstFrame, (), { Module.firstFrameAt = performance.now(); });

void WebHost::Tick(void* opaque) {
    auto* host = static_cast<WebHost*>(opaque);
    const double wait = host->Frame();
    // For the page's measurements: when the first frame was presented.
    if (!host->framed_) {
        host->framed_ = true;
        WebNoteFirstFrame();
    }
    // Idle: passes from a timer, no drawing until something moves; moving: every animation frame.
    const bool idle = wait > kFrame;
    if (idle != host->onTimer_ || idle) {
        host->onTimer_ = idle;
        if (idle) emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT,
                                                  std::clamp(static_cast<int>(wait * 1000), 1, kIdlePollMs));
        else emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    }
}

void WebHost::StartFrames() { emscripten_set_main_loop_arg(&WebHost::Tick, this, 0, 0); }

std::unique_ptr<WebView> WebHost::CreateWebView() { return std::make_unique<UnavailableWebView>(); }

std::unique_ptr<ShareSheet> WebHost::CreateShareSheet() { return std::make_unique<WebShareSheet>(); }

std::unique_ptr<GalleryPicker> WebHost::CreateGalleryPicker() { return std::make_unique<UnavailableGalleryPicker>(); }

bool WebHost::SetClipboardText(const std::string& text) { return WebWriteClipboard(text.c_str()) != 0; }

}  // namespace zentari

extern "C" EMSCRIPTEN_KEEPALIVE void zentari_web_share_done(int token, int shared) {
    if (zentari::WebShareSheet::current) zentari::WebShareSheet::current->Done(token, shared != 0);
}

// What the page (and its tests) can ask of the scene: where a shown node is and what it shows,
// and which texts are shown. A node is named by its name, the text it shows or its input's
// placeholder, or by a path from such a node ("Music/Switch"); the first active one in drawing
// order answers.
namespace {

bool Names(const zentari::Node& node, std::string_view wanted) {
    return node.name == wanted || (node.text && node.text->content == wanted) ||
           (node.input && node.input->placeholder == wanted);
}

const zentari::Node* FindShown(const zentari::Node& node, std::string_view wanted) {
    if (!node.active) return nullptr;
    const size_t slash = wanted.find('/');
    const std::string_view first = wanted.substr(0, slash);
    if (Names(node, first)) {
        if (slash == std::string_view::npos) return &node;
        const zentari::Node* below = node.Find(wanted.substr(slash + 1));
        if (below && below->ActiveInHierarchy()) return below;
    }
    for (const auto& child : node.Children())
        if (const zentari::Node* found = FindShown(*child, wanted)) return found;
    return nullptr;
}

void CollectTexts(const zentari::Node& node, std::string& out) {
    if (!node.active || node.alpha <= 0) return;
    if (node.text && !node.text->content.empty()) {
        out += node.text->content;
        out += '\n';
    }
    for (const auto& child : node.Children()) CollectTexts(*child, out);
}

}  // namespace

// {"x","y"} in the canvas's pixels with what the node shows ("picture", "content" of its text
// or input, "toggle"), or "" when no such node is shown.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zentari_web_describe(const char* name) {
    static std::string answer;
    answer.clear();
    zentari::Host* host = zentari::Host::instance;
    if (!host || !name) return answer.c_str();
    const zentari::Node* node = FindShown(host->GetScene().Root(), name);
    if (!node) return answer.c_str();
    const zentari::Vec2 pixel = host->GetViewport().SceneToScreen(node->WorldPosition());
    nlohmann::json out = {{"x", pixel.x}, {"y", pixel.y}};
    if (node->picture) {
        const auto& picture = *node->picture;
        const bool framed = picture.frame >= 0 && static_cast<size_t>(picture.frame) < picture.frames.size();
        out["picture"] = framed ? picture.frames[static_cast<size_t>(picture.frame)] : picture.path;
    }
    if (node->text) out["content"] = node->text->content;
    if (node->input) out["content"] = node->input->content;
    if (node->toggle) out["toggle"] = node->toggle->isOn;
    answer = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return answer.c_str();
}

// Every shown text, one a line, in drawing order.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zentari_web_texts() {
    static std::string answer;
    answer.clear();
    if (zentari::Host* host = zentari::Host::instance) CollectTexts(host->GetScene().Root(), answer);
    return answer.c_str();
}
