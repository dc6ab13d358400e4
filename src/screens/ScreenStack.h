#pragma once
// The screen stack both scenes' screen managers are made of (MainMenuController, InGameUiManager):
// a table of screen kinds (template name and binder), four layer containers "Layer1".."Layer4"
// under the manager's node, screens shown, found and hidden by kind (one live kind per layer), the
// one- and two-button messages, and a 0.5 s button lock after every change.
//
// The scenes differ in a few rules, which the manager states in its kStackRules: whether showing
// a kind that is open keeps it or closes it, whether a closing screen is still found until the end
// of the frame, the drawing layers, and the stand-in template for a kind whose template fails.
//
// The member bodies are in ScreenStackImpl.h; each manager instantiates its stack once.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "match/InGameScreens.h"
#include "screens/MainMenuScreens.h"

namespace zentari {

class Node;

// What a kind's layer held when a screen of the kind was asked for.
enum class LayerCheck {
    Empty,         // nothing: the screen is made now
    OtherScreens,  // screens of other kinds, now closing: the screen comes a moment later
    KindOpen,      // a screen of the kind (open or still closing): nothing is made
};

// What showing a kind that is open does.
enum class ShowOpenScreen {
    Keeps,   // it stays (the main menu)
    Closes,  // it closes: a second tap on a button is a toggle (the match)
};

struct ScreenStackRules {
    ShowOpenScreen showOpen = ShowOpenScreen::Keeps;
    // A closing screen is still found, and still counts as on top, until the end of the frame.
    bool findsClosing = false;
    int firstDrawLayer = 0;     // "Layer1" draws at this layer, the others above it
    bool layersFillView = false;  // the layers get the reference size
    // Made instead when a kind's own template fails; empty: nothing is made.
    std::string_view standInTemplate;
    const char* logTag = "Screens";
};

// The message a Message screen shows.
struct ScreenMessageValues {
    bool isSingleButton = true;
    std::string text;
    std::function<void()> yesAction;  // the OK action of a one-button message
    std::function<void()> noAction;
    std::string yesText;  // the OK label of a one-button message
    std::string noText;
};

// The kind a live screen was shown as; nullopt for a node that is no screen of that scene.
template <class Kind> std::optional<Kind> KindOfScreen(const Node& screen);
template <> std::optional<MainMenuScreens> KindOfScreen<MainMenuScreens>(const Node& screen);
template <> std::optional<InGameScreens> KindOfScreen<InGameScreens>(const Node& screen);

// Manager: the screen manager (for its static GetScreenLayer(Kind) and kStackRules); Values:
// what ShowScreen hands to the new screen's binder (carries `message`).
template <class Manager, class Kind, class Values, int KindCount>
class ScreenStack : public Component {
public:
    using Action = std::function<void()>;
    using MessageValues = ScreenMessageValues;
    using ScreenValues = Values;
    // Called after a screen of the kind was made and carries its ScreenScript, before it opens.
    using Binder = std::function<void(Node& screen, const ScreenValues& values)>;
    struct ScreenKind {
        std::string templateName;
        Binder bind;
    };

    static constexpr float BUTTON_LOCK_TIME = 0.5f;

    // Replaces how a kind is made (another screen's owner installs its own template and component).
    void SetScreenKind(Kind kind, ScreenKind kindSetup);
    const ScreenKind& GetScreenKind(Kind kind) const;

    void ShowScreen(Kind kind, ScreenValues values = {});
    void ShowMessage(const std::string& text, Action okAction, const std::string& buttonText);
    void ShowMessage(const std::string& text, Action yesAction, Action noAction, const std::string& yesText,
                     const std::string& noText);
    Node* GetScreen(Kind kind) const;
    bool IsScreenActive(Kind kind) const { return GetScreen(kind) != nullptr; }
    // The kind on top: first screen of the highest layer holding one; `fallback` when there is none.
    Kind TopScreen(Kind fallback) const;

    void ToggleButtonLock(bool lock);
    bool ISButtonLock() const { return isButtonLock; }

    // The layer container (Layer1..Layer4).
    Node* GetLayer(ScreenLayers layer) const;
    const std::array<Node*, SCREEN_LAYER_COUNT>& GetLayers() const { return screenLayers; }
    static std::optional<Kind> KindOf(const Node& screen) { return KindOfScreen<Kind>(screen); }

    bool isButtonLock = false;

protected:
    // Closes the screens of other kinds in the kind's layer, and an open one of the kind when the
    // rules say so.
    LayerCheck CheckLayer(Kind kind);
    // Closes every screen in the kind's layer, whatever its kind.
    void HideLayer(Kind kind);
    // Closes every screen of the kind; others stay.
    void HideKind(Kind kind);
    void HideAll();
    void EnsureLayers();
    // A kind made from the stand-in template gets its title and buttons here.
    virtual void DressStandIn(Node& /*screen*/, Kind /*kind*/) {}

    static bool ValidKind(Kind kind) { return static_cast<int>(kind) >= 0 && static_cast<int>(kind) < KindCount; }
    static size_t Index(Kind kind) { return static_cast<size_t>(kind); }

    std::array<ScreenKind, static_cast<size_t>(KindCount)> screens;
    std::array<Node*, SCREEN_LAYER_COUNT> screenLayers{};

private:
    void CreateScreen(Kind kind, const ScreenValues& values);

    InvokeHandle unlock_;
};

}  // namespace zentari
