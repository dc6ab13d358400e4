#pragma once
// The support form, reached from the profile menu: a feedback text of at least 10 characters
// sent as a Report request; the answer is shown in a one-button message.
#include <string>
#include <string_view>

#include "backend/RequestType.h"
#include "platform/Component.h"
#include "screens/SubmitFeedBackData.h"

namespace zentari {

class Node;

class SupportUiManager : public Component {
public:
    static constexpr size_t MIN_FEEDBACK_LENGTH = 10;
    // "lease" and "submiting" are the texts players have always seen; kept as they are.
    static constexpr std::string_view MSG_TOO_SHORT = "written text should be at lease 10 characters long";
    static constexpr std::string_view MSG_THANKS = "Thank you for submiting your feedback.";
    // The Report answer's "success" for a stored feedback.
    static constexpr long long FEEDBACK_STORED = 2;

    SupportUiManager();

    void Start() override;
    void OnClickOnButton(const std::string& eventName);
    void OnServerResponseFound(RequestType type, const std::string& answer, bool isShowErrorMessage,
                               const std::string& errorText);

    Node* inputField = nullptr;  // the feedback text

private:
    void Submit();
};

}  // namespace zentari
