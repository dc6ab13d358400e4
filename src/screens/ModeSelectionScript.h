#pragma once
// The choice between the classic and the quick online game, leading to the table choice.
#include <string>

#include "platform/Component.h"

namespace zentari {

class ModeSelectionScript : public Component {
public:

    void Start() override;
    // "back": the hub; "classic" / "quick": the table choice in that mode.
    void OnClickOnButton(const std::string& eventName);
};

}  // namespace zentari
