/*
 * Carries a side screen's work from press to display: Press admits the tap, Send posts the request
 * and guards its answer, SuccessValue and MemberText read the JSON, and the label and sprite
 * helpers put the result into nodes. The class keeps no state; the lock, overlay and messages
 * belong to MainMenuController. Its instance may be null, and each helper that uses it then has a
 * fallback or does nothing.
 */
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

}  // namespace

bool MenuScreenKit::Press() {
    MainMenuController* menu = MainMenuController::instance;
    // Tested before the click, so an ignored press is silent. Without a menu there is no lock and
    // the press is accepted.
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
        // An empty action is replaced by one that does nothing, because calling an empty
        // std::function throws.
        MainMenuController::instance->ShowMessage(text, action ? std::move(action) : [] {}, "OK");
    } else {
        LogInfo(kTag, text);
    }
}

const void* MenuScreenKit::ToastSource() {
    // The screen on top says it: its next message replaces this one.
    MainMenuController* menu = MainMenuController::instance;
    return menu ? menu->GetScreen(menu->GetDestroyableScreen()) : nullptr;
}

void MenuScreenKit::ShowToast(const std::string& text) {
    // On a phone the activity shows it; elsewhere the host's own toasts do.
    if (AndroidServices::instance && AndroidServices::instance->IsAndroid()) AndroidServices::instance->ShowToast(text);
    else if (Toasts::instance) Toasts::instance->Show(text, ToastLength::Short, ToastSource());
    else LogInfo(kTag, "toast: ", text);
}

void MenuScreenKit::Send(LoopOwner& owner, RequestType type, const std::string& body, Answer answer) {
    if (!WebServices::instance) {
        LogWarning(kTag, RequestTypeName(type), ": no request pipeline");
        // No answer will come to take the overlay down, so it is hidden here; the callback is not
        // run.
        HideLoading();
        return;
    }
    // The callback holds the owner's life token, not the owner, which may be destroyed before the
    // answer arrives. The token then tests false and answer, which may capture the screen, is not
    // called.
    WebServices::instance->SendRequest(
        type, body, true, true,
        [owner = owner.Life().Token(), answer = std::move(answer)](RequestType kind, const std::string& text,
                                                                    bool show, const std::string& error) {
            if (!owner) {
                LogInfo(kTag, RequestTypeName(kind), " answered after its screen closed");
                // The overlay the closed screen showed must not stay up.
                HideLoading();
                return;
            }
            // For a live owner the overlay is left as it is; hiding it is up to the callback.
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
        // Takes whole values only: 1.0 gives 1, 1.5 gives nullopt. Below 1e15 a double holds whole
        // numbers exactly and the cast fits a long long; 1e15 itself is refused.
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
    // A wrong path and an empty field both give "", so the caller cannot tell them apart.
    return field && field->input ? field->input->content : std::string();
}

void MenuScreenKit::SetFieldText(Node& root, const std::string& path, const std::string& text) {
    if (Node* field = root.Find(path); field && field->input) field->input->SetText(text);
}

void MenuScreenKit::ShowSprite(Node* image, const SpriteHandle& sprite) {
    if (!image) return;
    if (!image->picture) image->picture.emplace();
    if (sprite.image) {
        image->picture->image = sprite.image;
    } else {
        // The former in-memory image is dropped so that the node does not keep it beside the new
        // path. The other branch leaves an earlier path in place.
        image->picture->image = nullptr;
        image->picture->path = SpriteHandle::AvatarArtPath(sprite.resourcePath);
    }
}

void MenuScreenKit::SetLabel(Node* label, const std::string& text) {
    // Null is accepted so that callers can pass the result of Find unchecked.
    if (!label || !label->text) return;
    // The text component shrinks or cuts it to the label when it is drawn.
    label->text->content = text;
}

void MenuScreenKit::SetLabel(Node& root, const std::string& path, const std::string& text) {
    SetLabel(root.Find(path), text);
}

}  // namespace zentari
