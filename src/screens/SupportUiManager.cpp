/*
 * Takes a feedback text from the form to the server and shows the reply. Start finds the field and
 * binds the buttons, Submit checks the text and sends it, and OnServerResponseFound picks the
 * message. The loading screen spans the two: Submit opens it just before sending, and the answer
 * handler takes it down.
 */
#include "screens/SupportUiManager.h"

#include "backend/ServerAnswer.h"
#include "backend/WebServices.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "screens/MainMenuController.h"
#include "screens/MenuScreenKit.h"
#include "session/GlobalGameManager.h"
#include "session/UnicodeText.h"

namespace zentari {

namespace {
constexpr const char* kTag = "SupportUiManager";
}  // namespace

SupportUiManager::SupportUiManager() = default;

void SupportUiManager::Start() {
    inputField = GetNode().Find("Panel/Feedback");
    MenuScreenKit::BindButtons(GetNode(), [this](const std::string& eventName) { OnClickOnButton(eventName); });
}

void SupportUiManager::OnClickOnButton(const std::string& eventName) {
    if (!MenuScreenKit::Press()) return;
    MainMenuController* menu = MainMenuController::instance;
    if (eventName == "back") {
        if (menu) menu->ShowScreen(MainMenuScreens::PlayerProfileMenu);
    } else if (eventName == "submit") {
        Submit();
    }
}

void SupportUiManager::Submit() {
    // A missing node or input part reads as empty text, which then fails the length check below.
    const std::string text = inputField && inputField->input ? inputField->input->content : std::string();
    // size() would count bytes, so four letters of three bytes each would pass as 12.
    if (UnicodeText::Length(text) < MIN_FEEDBACK_LENGTH) {
        MenuScreenKit::ShowToast(std::string(MSG_TOO_SHORT));
        return;
    }
    GlobalGameManager* session = GlobalGameManager::instance;
    WebServices* pipeline = WebServices::instance;
    // Tested before the loading screen opens, because without a request no answer would come to
    // close it.
    if (!pipeline) {
        LogWarning(kTag, "no request pipeline for the feedback");
        return;
    }
    SubmitFeedBackData body;
    if (session) body.userId = session->GetPlayerPersonalDetails().userId;
    // A single space keeps the title present in the body instead of null.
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
    // Done before the returns below, so each outcome removes the loading screen.
    if (MainMenuController::instance) MainMenuController::instance->DestroyScreen(MainMenuScreens::LoadingScreen);
    const ServerAnswer reply = ServerAnswer::Read(answer, isShowErrorMessage, errorText);
    // The first match wins: a ready pop-up text, then an answer that could not be parsed, then the
    // stored value 2, and last the server's own message, or the standard text if that is empty.
    if (!reply.popupText.empty()) return MenuScreenKit::ShowOk(reply.popupText);
    if (!reply.parsed) return MenuScreenKit::ShowOk(std::string(ServerAnswer::NO_RESPONSE_TEXT));
    if (MenuScreenKit::SuccessValue(reply.json) == FEEDBACK_STORED) return MenuScreenKit::ShowOk(std::string(MSG_THANKS));
    MenuScreenKit::ShowOk(reply.message.empty() ? std::string(ServerAnswer::NO_RESPONSE_TEXT) : reply.message);
}

}  // namespace zentari
