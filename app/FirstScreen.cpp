/*
 * Builds the start-up template under the scene root, attaches the component to it and answers the
 * greet button with a welcome made from the typed name. Show returns the template's error text on
 * failure, and then no component is attached.
 */
#include "FirstScreen.h"

#include "platform/Log.h"
#include "platform/Tween.h"

namespace zentari {

std::optional<std::string> FirstScreen::Show(Host& host) {
    TemplateResult result = host.GetTemplates().Instantiate("FirstScreen", host.GetScene().Root());
    if (!result) return result.error;
    result.node->AddComponent<FirstScreen>();
    return std::nullopt;
}

void FirstScreen::Start() {
    if (Node* button = GetNode().Find("Panel/Greet"); button && button->button) {
        // The listener holds a bare this, so the component must live for as long as the button can
        // call it.
        button->button->listener = [this](const std::string& eventName) { OnButtonPressed(eventName); };
    }
}

void FirstScreen::OnButtonPressed(const std::string& eventName) {
    if (eventName != "greet") return;
    ++presses_;
    Node* field = GetNode().Find("Panel/Name");
    Node* label = GetNode().Find("Panel/Greeting");
    if (!field || !field->input || !label || !label->text) return;
    const std::string& name = field->input->content;
    label->text->content = name.empty() ? "Type your name first" : "Welcome, " + name + "!";
    if (Node* logo = GetNode().Find("Logo")) Tweens::PunchScale(*logo, {0.15f, 0.15f}, 0.4f);
    LogInfo("first", "greet pressed ", presses_, " times");
}

}  // namespace zentari
