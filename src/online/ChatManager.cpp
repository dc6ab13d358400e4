/*
 * Turns a typed or ready-made line into a chat message and closes the screen. Both click handlers
 * first go through TakeClick, which takes the shared button lock, so a quick second tap cannot
 * send twice. SendChatLine then cuts the text with LimitedText, whichever way the line came in.
 */
#include "online/ChatManager.h"

#include "match/SoundManager.h"
#include "online/SocketController.h"
#include "platform/Json.h"
#include "platform/Node.h"
#include "screens/InGameUiManager.h"
#include "session/GameConstant.h"
#include "session/GlobalGameManager.h"
#include "session/UnicodeText.h"

namespace zentari {

void ChatManager::Start() { Bind(); }

void ChatManager::Bind() {
    if (bound_ || !node()) return;
    bound_ = true;
    Node& root = GetNode();
    inputField = root.Find("Panel/Input");
    // A limit of 0 is replaced by the sending limit; another limit set in the template is kept.
    if (inputField && inputField->input && inputField->input->characterLimit == 0)
        inputField->input->characterLimit = static_cast<int>(MAX_MESSAGE_LENGTH);
    for (const char* path : {"Panel/Send", "Panel/Back"}) {
        if (Node* button = root.Find(path); button && button->button)
            button->button->listener = [this](const std::string& eventName) { OnClickOnButton(eventName); };
    }
    if (Node* lines = root.Find("Panel/Lines")) {
        for (const auto& line : lines->Children()) {
            Node* row = line.get();
            if (!row->button) continue;
            // The text is read at the click, not at binding, so a line changed in between is sent
            // as it then reads.
            row->button->listener = [this, row](const std::string&) {
                const Node* text = row->Find("Text");
                OnClickOnChatTemplate(text && text->text ? text->text->content : std::string());
            };
        }
    }
}

bool ChatManager::TakeClick() {
    InGameUiManager* ui = InGameUiManager::instance;
    // Without the in-match UI no click is accepted, which is why OnClickOnButton can use its
    // instance unchecked afterwards.
    if (!ui || ui->ISButtonLock()) return false;
    if (SoundManager::instance) SoundManager::instance->PlaySound(Sounds::Click);
    ui->ToggleButtonLock(true);
    return true;
}

void ChatManager::Close() {
    if (InGameUiManager::instance) InGameUiManager::instance->DestroyOldScreen(InGameScreens::Chat);
}

std::string ChatManager::LimitedText(std::string_view text) {
    std::u16string units = UnicodeText::ToUtf16(text);
    if (units.size() <= MAX_MESSAGE_LENGTH) return UnicodeText::ToUtf8(units);
    // The cut can fall inside a surrogate pair. With 79 letters and one emoji there are 81 units;
    // the cut leaves the pair's first half as unit 80, and dropping it leaves the 79 letters.
    units.resize(MAX_MESSAGE_LENGTH);
    // Never leave half of a character outside the first plane.
    if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) units.pop_back();
    return UnicodeText::ToUtf8(units);
}

void ChatManager::SendChatLine(const std::string& text) {
    GlobalGameManager* session = GlobalGameManager::instance;
    SocketController* link = SocketController::instance;
    if (!session || !link) return;
    // A chat line names its own sender as receiver.
    link->SendMessage(session->GetPlayerPersonalDetails().userId, std::string(GameConstant::MESSAGE_IDENTIFIER_TEXT),
                      LimitedText(text));
}

void ChatManager::OnClickOnButton(const std::string& eventName) {
    if (!TakeClick()) return;
    if (eventName == "send") {
        const std::string typed = inputField && inputField->input ? inputField->input->content : std::string();
        // Trimming serves this test alone; the line is sent with its spaces as typed.
        if (json_detail::Trim(typed).empty()) {
            InGameUiManager::instance->ShowMessage(std::string(EMPTY_MESSAGE_TEXT), [] {}, "OK");
            return;
        }
        SendChatLine(typed);
        Close();
    } else if (eventName == "back") {
        Close();
    }
}

void ChatManager::OnClickOnChatTemplate(const std::string& templateText) {
    if (!TakeClick()) return;
    // A row without text just closes the screen.
    if (!templateText.empty()) SendChatLine(templateText);
    Close();
}

}  // namespace zentari
