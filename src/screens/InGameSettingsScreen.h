#pragma once
// The match scene's settings: music and effect switches ("Panel/Music", "Panel/Sound", events
// "music" and "sound") saved to the session's SettingsData, and "Panel/Close" (event "close").
#include <string>

#include "platform/Component.h"

namespace zentari {

class InGameSettingsScreen : public Component {
public:
    void Start() override;
    void OnClickOnButton(const std::string& eventName);
    // Shows each switch's state on its button.
    void Refresh();

private:
    void Bind();
    bool bound_ = false;
};

}  // namespace zentari
