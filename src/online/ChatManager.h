#pragma once
// The chat screen of an online match (in-match kind Chat): ready-made lines and a typed line,
// sent to the table as a chat message and shown over the player's own seat at once.
//
// Template parts, by path under the screen's node: "Panel/Input" (text input), "Panel/Send",
// "Panel/Back", and the ready-made lines "Panel/Lines/<n>", each a button whose "Text" is the line.
#include <string>
#include <string_view>

#include "platform/Component.h"

namespace zentari {

class Node;

class ChatManager : public Component {
public:
    static constexpr const char* TEMPLATE_NAME = "screen_chat";
    static constexpr std::string_view EMPTY_MESSAGE_TEXT = "Please enter any message to send";
    // Longest line sent, in 16-bit units (what the match server counts); longer text is cut.
    static constexpr size_t MAX_MESSAGE_LENGTH = 80;

    Node* inputField = nullptr;

    void Start() override;

    void OnClickOnButton(const std::string& eventName);  // "send", "back"
    void OnClickOnChatTemplate(const std::string& templateText);

    // The text as sent: cut to MAX_MESSAGE_LENGTH without splitting a character.
    static std::string LimitedText(std::string_view text);

private:
    void Bind();
    // The lock and the click; false while the in-match buttons are locked.
    static bool TakeClick();
    static void SendChatLine(const std::string& text);
    static void Close();

    bool bound_ = false;
};

}  // namespace zentari
