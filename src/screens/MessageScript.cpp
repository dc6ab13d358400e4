/*
 * Fills a pop-up template with a text, button labels and the caller's actions, for one button or
 * two, and routes each press to its action. Either Show method finds and wires the template's
 * nodes itself, so it may be called before Start. Each press goes through Run, which empties all
 * three stored actions and closes the pop-up before it calls the chosen one. The static instance
 * points at the pop-up constructed last.
 */
#include "screens/MessageScript.h"

#include <utility>

#include "match/SoundManager.h"
#include "platform/Node.h"
#include "screens/InGameUiManager.h"
#include "screens/MainMenuController.h"
#include "screens/ScreenScript.h"
#include "session/GlobalGameManager.h"

namespace zentari {

MessageScript* MessageScript::instance = nullptr;

MessageScript::MessageScript() { instance = this; }

MessageScript::~MessageScript() {
    // A newer pop-up may have taken the pointer while this one waited to be destroyed, so only the
    // current holder clears it.
    if (instance == this) instance = nullptr;
}

void MessageScript::Start() { Bind(); }

void MessageScript::Bind() {
    // Start and both Show methods come through here, and the flag lets the work run once. With no
    // node yet the flag stays unset, so a later call can still bind.
    if (bound_ || !node()) return;
    bound_ = true;
    Node& root = GetNode();
    descText = root.Find("Panel/DescText");
    singleButtonPopUp = root.Find("Panel/SingleButton");
    dualbuttonPopUp = root.Find("Panel/DualButton");
    okButtonText = root.Find("Panel/SingleButton/Ok/Text");
    yesButtonText = root.Find("Panel/DualButton/Yes/Text");
    noButtonText = root.Find("Panel/DualButton/No/Text");
    auto wire = [this](const char* path, void (MessageScript::*handler)()) {
        Node* button = GetNode().Find(path);
        if (!button) return;
        // A button part the template already has is kept with its event name; only a bare node
        // gets a new one.
        if (!button->button) button->button.emplace();
        button->button->listener = [this, handler](const std::string&) { (this->*handler)(); };
    };
    wire("Panel/SingleButton/Ok", &MessageScript::OnClickOnOk);
    wire("Panel/DualButton/Yes", &MessageScript::OnClickOnYes);
    wire("Panel/DualButton/No", &MessageScript::OnClickOnNo);
}

namespace {
void SetText(Node* node, const std::string& text) {
    if (!node) return;
    if (!node->text) node->text.emplace();
    node->text->content = text;
}
}  // namespace

void MessageScript::ShowSingleButtonPopUp(const std::string& text, Action action, const std::string& buttonText) {
    Bind();
    if (singleButtonPopUp) singleButtonPopUp->SetActive(true);
    if (dualbuttonPopUp) dualbuttonPopUp->SetActive(false);
    okButtonCallBackMethod = std::move(action);
    isSinglePopUpShowing = true;
    SetText(descText, text);
    SetText(okButtonText, buttonText);
}

void MessageScript::ShowDualButtonPopUp(const std::string& text, Action yesAction, Action noAction,
                                        const std::string& yesText, const std::string& noText) {
    Bind();
    if (singleButtonPopUp) singleButtonPopUp->SetActive(false);
    if (dualbuttonPopUp) dualbuttonPopUp->SetActive(true);
    yesButtonCallBackMethod = std::move(yesAction);
    noButtonCallBackMethod = std::move(noAction);
    // ExecuteDefaultMethod reads this flag, so from here on the back key answers No instead of OK.
    isSinglePopUpShowing = false;
    SetText(descText, text);
    SetText(yesButtonText, yesText);
    SetText(noButtonText, noText);
}

std::string MessageScript::DescText() const { return descText && descText->text ? descText->text->content : ""; }

void MessageScript::OnClickOnOk() { Run(okButtonCallBackMethod); }
void MessageScript::OnClickOnYes() { Run(yesButtonCallBackMethod); }
void MessageScript::OnClickOnNo() { Run(noButtonCallBackMethod); }

void MessageScript::ExecuteDefaultMethod() {
    if (isSinglePopUpShowing) OnClickOnOk();
    else OnClickOnNo();
}

void MessageScript::ClosePopUp() {
    // The scene name decides whenever there is a session. Whether a match manager exists is only
    // the fallback for running without one.
    bool inMatch = InGameUiManager::instance != nullptr;
    if (GlobalGameManager::instance) inMatch = GlobalGameManager::instance->GetSceneName() == GameScenes::InGame;
    if (inMatch && InGameUiManager::instance) InGameUiManager::instance->DestroyOldScreen(InGameScreens::Message);
    else if (!inMatch && MainMenuController::instance) MainMenuController::instance->DestroyScreen(MainMenuScreens::Message);
    // A pop-up outside any manager's layers (or left by a manager that went) still closes.
    if (node() && !node()->IsDestroying()) {
        if (auto* screen = GetNode().GetComponent<ScreenScript>()) screen->ToggleScreen(false);
        else GetNode().Destroy();
    }
}

void MessageScript::Run(Action& action) {
    if (SoundManager::instance) SoundManager::instance->PlaySound(Sounds::Click);
    // Each action runs at most once: take it, and forget every other one with it.
    Action chosen = std::move(action);
    // The action parameter refers to one of these three members, so it had to be moved out first;
    // clearing them earlier would lose the chosen action.
    okButtonCallBackMethod = nullptr;
    yesButtonCallBackMethod = nullptr;
    noButtonCallBackMethod = nullptr;
    ClosePopUp();
    // The action runs from a local, so it can store new callbacks without overwriting the function
    // being executed. An empty action means the button just closes the pop-up.
    if (chosen) chosen();
}

}  // namespace zentari
