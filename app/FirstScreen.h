#pragma once
// The start-up screen of the platform layer: a template with text, a picture, a button and an
// input field, proving the path from template to pixels and from tap to handler.
#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Host.h"

namespace zentari {

class FirstScreen : public Component {
public:
    // Instantiates the "FirstScreen" template under the scene root; an error text on failure.
    static std::optional<std::string> Show(Host& host);

    void Start() override;
    void OnButtonPressed(const std::string& eventName);

private:
    int presses_ = 0;
};

}  // namespace zentari
