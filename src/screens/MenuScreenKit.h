#pragma once
// What every main-menu side screen does the same way: the button gate (lock, click, lock again),
// the loading overlay, one-button messages, toasts, and requests whose answers reach the screen
// only while it lives.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/RequestType.h"
#include "backend/ServerAnswer.h"
#include "platform/Json.h"

namespace zentari {

class LoopOwner;
class Node;
struct SpriteHandle;

class MenuScreenKit {
public:
    using Answer = std::function<void(RequestType, const std::string& answer, bool isShowErrorMessage,
                                      const std::string& errorText)>;

    // False while the main-menu lock is set (the press is ignored); otherwise plays the click,
    // sets the lock and returns true.
    static bool Press();
    static void ShowLoading();
    static void HideLoading();
    static void ShowOk(const std::string& text, std::function<void()> action = {});
    static void ShowToast(const std::string& text);
    // Who a toast of ShowToast comes from: the main menu's top screen (null without a menu).
    static const void* ToastSource();
    // Sends with errors shown and one retry; the answer is dropped once `owner` is gone (the loading
    // overlay it showed is hidden then).
    static void Send(LoopOwner& owner, RequestType type, const std::string& body, Answer answer);
    // The answer's "success" as a whole number (a number or a text such as " 1 "); nullopt otherwise.
    static std::optional<long long> SuccessValue(const JsonValue& json);
    // The text of a member ("" when absent or null).
    static std::string MemberText(const JsonValue& json, const std::string& key);
    // Wires every button under node to handler(eventName).
    static void BindButtons(Node& node, const std::function<void(const std::string&)>& handler);
    // The text of the input field at path ("" when there is none).
    static std::string FieldText(Node& root, const std::string& path);
    static void SetFieldText(Node& root, const std::string& path, const std::string& text);
    // Shows the picture in the node: an in-memory picture, or the art of a built-in resource.
    static void ShowSprite(Node* image, const SpriteHandle& sprite);
    // Sets the label's text; drawn, it is made smaller or cut to fit the label (TextFit.h).
    static void SetLabel(Node* label, const std::string& text);
    static void SetLabel(Node& root, const std::string& path, const std::string& text);
};

}  // namespace zentari
