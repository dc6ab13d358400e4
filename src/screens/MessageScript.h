#pragma once
// The pop-up message: one button ("OK") or two ("Yes"/"No"). A button closes the pop-up through
// its scene's screen manager first and then runs the action the caller gave, so an action that asks
// for another message in the same frame still finds this one in the message layer.
//
// Template parts, by path under the pop-up's node: "Panel/DescText" (text), "Panel/SingleButton"
// with "Ok" (event "ok") and "Ok/Text", "Panel/DualButton" with "Yes"/"No" (events "yes"/"no")
// and their "Text".
#include <functional>
#include <string>

#include "platform/Component.h"

namespace zentari {

class Node;

class MessageScript : public Component {
public:
    using Action = std::function<void()>;
    static MessageScript* instance;  // the open pop-up; set when made, cleared when destroyed

    MessageScript();
    ~MessageScript() override;

    void ShowSingleButtonPopUp(const std::string& text, Action action, const std::string& buttonText);
    void ShowDualButtonPopUp(const std::string& text, Action yesAction, Action noAction, const std::string& yesText,
                             const std::string& noText);
    void OnClickOnOk();
    void OnClickOnYes();
    void OnClickOnNo();
    // What the back key does: OK on a one-button pop-up, No on a two-button one.
    void ExecuteDefaultMethod();

    bool IsSinglePopUpShowing() const { return isSinglePopUpShowing; }
    std::string DescText() const;

    Node* descText = nullptr;
    Node* yesButtonText = nullptr;
    Node* noButtonText = nullptr;
    Node* okButtonText = nullptr;
    Node* singleButtonPopUp = nullptr;
    Node* dualbuttonPopUp = nullptr;
    Action okButtonCallBackMethod;
    Action yesButtonCallBackMethod;
    Action noButtonCallBackMethod;
    bool isSinglePopUpShowing = true;

    void Start() override;

private:
    void Bind();
    void ClosePopUp();
    void Run(Action& action);
    bool bound_ = false;
};

}  // namespace zentari
