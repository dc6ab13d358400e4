#include "screens/SupportUiManager.h"

#include <cmath>

#include "backend/ServerAnswer.h"
#include "backend/WebServices.h"
#include "platform/Android.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "screens/MainMenuController.h"
#include "screens/MainMenuSound.h"
#include "screens/ScreenButtons.h"
#include "session/GlobalGameManager.h"
#include "session/UnicodeText.h"

namespace zentari {

namespace {
constexpr const char* kTag = "SupportUiManager";

// "success" as a whole number: a number, or a text of digits; nullopt otherwise.
std::optional<long long> WholeNumber(const JsonValue& json, const char* key) {
    auto it = json.find(key);
    if (it == json.end()) return std::nullopt;
    if (it->is_number_integer()) return it->get<long long>();
    if (it->is_number_float()) {
        const double v = it->get<double>();
        if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return static_cast<long long>(v);
        return std::nullopt;
    }
    if (it->is_string()) {
        const std::string& text = it->get_ref<const std::string&>();
        if (text.empty() || text.size() > 15 || text.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        return std::stoll(text);
    }
    return std::nullopt;
}

void ShowOk(const std::string& text) {
    if (MainMenuController::instance) MainMenuController::instance->ShowMessage(text, [] {}, "OK");
}
}  // namespace

SupportUiManager::SupportUiManager() = default;

void SupportUiManager::Start() {
    inputField = GetNode().Find("Panel/Feedback");
    BindScreenButtons(GetNode(), [this](const std::string& eventName) { OnClickOnButton(eventName); });
}

void SupportUiManager::OnClickOnButton(const std::string& eventName) {
    MainMenuController* menu = MainMenuController::instance;
    if (menu && menu->ISButtonLock()) return;
    MainMenuSound::Click();
    if (menu) menu->ToggleButtonLock(true);
    if (eventName == "back") {
        if (menu) menu->ShowScreen(MainMenuScreens::PlayerProfileMenu);
    } else if (eventName == "submit") {
        Submit();
    }
}

void SupportUiManager::Submit() {
    const std::string text = inputField && inputField->input ? inputField->input->content : std::string();
    if (UnicodeText::Length(text) < MIN_FEEDBACK_LENGTH) {
        if (AndroidServices::instance) AndroidServices::instance->ShowToast(std::string(MSG_TOO_SHORT));
        return;
    }
    GlobalGameManager* session = GlobalGameManager::instance;
    WebServices* pipeline = WebServices::instance;
    if (!pipeline) {
        LogWarning(kTag, "no request pipeline for the feedback");
        return;
    }
    SubmitFeedBackData body;
    if (session) body.userId = session->GetPlayerPersonalDetails().userId;
    body.title = " ";
    body.message = text;
    if (MainMenuController::instance) MainMenuController::instance->ShowScreen(MainMenuScreens::LoadingScreen);
    pipeline->SendRequest(*this, RequestType::Report, ToJson(body), true, true,
                          [this](RequestType kind, const std::string& answer, bool show, const std::string& error) {
                              OnServerResponseFound(kind, answer, show, error);
                          });
}

void SupportUiManager::OnServerResponseFound(RequestType /*type*/, const std::string& answer,
                                             bool isShowErrorMessage, const std::string& errorText) {
    if (MainMenuController::instance) MainMenuController::instance->DestroyScreen(MainMenuScreens::LoadingScreen);
    const ServerAnswer reply = ServerAnswer::Read(answer, isShowErrorMessage, errorText);
    if (!reply.popupText.empty()) return ShowOk(reply.popupText);
    if (!reply.parsed) return ShowOk(std::string(ServerAnswer::NO_RESPONSE_TEXT));
    if (WholeNumber(reply.json, "success") == FEEDBACK_STORED) return ShowOk(std::string(MSG_THANKS));
    ShowOk(reply.message.empty() ? std::string(ServerAnswer::NO_RESPONSE_TEXT) : reply.message);
}

}  // namespace zentari
