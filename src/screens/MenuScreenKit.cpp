#include "screens/MenuScreenKit.h"

#include <cmath>

#include "backend/WebServices.h"
#include "platform/Android.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Toast.h"
#include "screens/MainMenuController.h"
#include "screens/MainMenuSound.h"
#include "screens/MenuHandller.h"
#include "session/SpriteHandle.h"

namespace zentari {

namespace {
constexpr const char* kTag = "MenuScreen";
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// Advance width of a character in ems, rounded up from the text font's widths.
float Advance(uint32_t c) {
    if (c == ' ' || c == 'i' || c == 'l' || c == 'j' || c == '.' || c == ',' || c == '\'' || c == '|' || c == '!' ||
        c == ':' || c == ';' || c == 'I')
        return 0.34f;
    if (c == 'f' || c == 't' || c == 'r' || c == '(' || c == ')' || c == '-') return 0.45f;
    if (c == 'm' || c == 'w' || c == 'W' || c == 'M' || c == '@' || c == '%') return 1.02f;
    if (c >= 'A' && c <= 'Z') return 0.78f;
    if (c >= '0' && c <= '9') return 0.66f;
    if (c < 0x80) return 0.64f;
    return 1.0f;  // other scripts: wide glyphs
}
}  // namespace

bool MenuScreenKit::Press() {
    MainMenuController* menu = MainMenuController::instance;
    if (menu && menu->ISButtonLock()) return false;
    MainMenuSound::Click();
    if (menu) menu->ToggleButtonLock(true);
    return true;
}

void MenuScreenKit::ShowLoading() {
    if (MainMenuController::instance) MainMenuController::instance->ShowScreen(MainMenuScreens::LoadingScreen);
}

void MenuScreenKit::HideLoading() {
    if (MainMenuController::instance) MainMenuController::instance->DestroyScreen(MainMenuScreens::LoadingScreen);
}

void MenuScreenKit::ShowOk(const std::string& text, std::function<void()> action) {
    if (MainMenuController::instance) {
        MainMenuController::instance->ShowMessage(text, action ? std::move(action) : [] {}, "OK");
    } else {
        LogInfo(kTag, text);
    }
}

void MenuScreenKit::ShowToast(const std::string& text) {
    // On a phone the activity shows it; elsewhere the host's own toasts do.
    if (AndroidServices::instance && AndroidServices::instance->IsAndroid()) AndroidServices::instance->ShowToast(text);
    else if (Toasts::instance) Toasts::instance->Show(text, ToastLength::Short);
    else LogInfo(kTag, "toast: ", text);
}

void MenuScreenKit::Send(const std::weak_ptr<int>& owner, RequestType type, const std::string& body, Answer answer) {
    if (!WebServices::instance) {
        LogWarning(kTag, RequestTypeName(type), ": no request pipeline");
        HideLoading();
        return;
    }
    WebServices::instance->SendRequest(
        type, body, true, true,
        [owner, answer = std::move(answer)](RequestType kind, const std::string& text, bool show,
                                            const std::string& error) {
            if (owner.expired()) {
                LogInfo(kTag, RequestTypeName(kind), " answered after its screen closed");
                // The overlay the closed screen showed must not stay up.
                HideLoading();
                return;
            }
            answer(kind, text, show, error);
        });
}

std::optional<long long> MenuScreenKit::SuccessValue(const JsonValue& json) {
    if (!json.is_object()) return std::nullopt;
    auto it = json.find("success");
    if (it == json.end()) return std::nullopt;
    if (it->is_number_integer() || it->is_number_unsigned()) return it->get<long long>();
    if (it->is_number_float()) {
        const double v = it->get<double>();
        if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return static_cast<long long>(v);
        return std::nullopt;
    }
    if (it->is_string()) {
        long long v = 0;
        if (json_detail::ParseIntegerText(it->get_ref<const std::string&>(), v)) return v;
    }
    return std::nullopt;
}

std::string MenuScreenKit::MemberText(const JsonValue& json, const std::string& key) {
    if (!json.is_object()) return {};
    auto it = json.find(key);
    return it == json.end() ? std::string() : JsonText(*it);
}

void MenuScreenKit::BindButtons(Node& node, const std::function<void(const std::string&)>& handler) {
    if (node.button && !node.button->eventName.empty()) node.button->listener = handler;
    for (const auto& child : node.Children()) BindButtons(*child, handler);
}

std::string MenuScreenKit::FieldText(Node& root, const std::string& path) {
    Node* field = root.Find(path);
    return field && field->input ? field->input->content : std::string();
}

void MenuScreenKit::SetFieldText(Node& root, const std::string& path, const std::string& text) {
    if (Node* field = root.Find(path); field && field->input) field->input->SetText(text);
}

std::string MenuScreenKit::FitText(const std::string& text, float width, float fontSize, bool bold) {
    const float scale = fontSize * (bold ? 1.08f : 1.0f);
    const float ellipsis = 1.0f * scale;
    float used = 0;
    size_t cut = std::string::npos;  // byte offset where the ellipsis would go
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const uint32_t c = json_detail::NextCodePoint(text, i);
        const float w = Advance(c) * scale;
        if (cut == std::string::npos && used + w + ellipsis > width) cut = start;
        used += w;
        if (used > width) return text.substr(0, cut) + std::string(kEllipsis);
    }
    return text;
}

void MenuScreenKit::ShowSprite(Node* image, const SpriteHandle& sprite) {
    if (!image) return;
    if (!image->picture) image->picture.emplace();
    if (sprite.image) {
        image->picture->image = sprite.image;
    } else {
        image->picture->image = nullptr;
        image->picture->path = MenuHandller::AvatarArtPath(sprite.resourcePath);
    }
}

void MenuScreenKit::SetLabel(Node* label, const std::string& text) {
    if (!label || !label->text) return;
    label->text->content = FitText(text, label->size.x, label->text->fontSize, label->text->bold);
}

void MenuScreenKit::SetLabel(Node& root, const std::string& path, const std::string& text) {
    SetLabel(root.Find(path), text);
}

}  // namespace zentari
