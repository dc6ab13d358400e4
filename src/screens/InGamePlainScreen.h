#pragma once
// A match-scene screen without a look of its own yet: its title ("Panel/Title") and one button
// ("Panel/Close", event "back") that takes the same step back as the device back key would.
#include <string>

#include "platform/Component.h"
#include "match/InGameScreens.h"

namespace zentari {

class InGamePlainScreen : public Component {
public:
    explicit InGamePlainScreen(InGameScreens kind) : kind_(kind) {}

    void Start() override;
    void OnClickOnButton(const std::string& eventName);
    InGameScreens Kind() const { return kind_; }

private:
    void Bind();
    InGameScreens kind_;
    bool bound_ = false;
};

}  // namespace zentari
