/*
 * Shows, finds and closes screens by kind within the four layers. ShowScreen sets the button lock
 * and lets CheckLayer decide: an empty layer gets the screen at once, screens of other kinds are
 * closed and the request is repeated after a delay, and a screen of the same kind ends the
 * request. CreateScreen makes the template, attaches the ScreenScript and then runs the binder. A
 * closed screen stays in its layer until the end of the frame, so the lookups consult findsClosing
 * to decide whether it still counts.
 */
#pragma once
// The member bodies of ScreenStack, included only where a manager instantiates its stack.
#include <string>
#include <utility>
#include <vector>

#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Templates.h"
#include "platform/Scene.h"
#include "screens/ScreenScript.h"
#include "screens/ScreenStack.h"
#include "session/GameConstant.h"

namespace zentari {

namespace screen_stack {
inline Templates* TemplatesOrNull() {
    if (Templates::instance) return Templates::instance;
    return Host::instance ? &Host::instance->GetTemplates() : nullptr;
}
}  // namespace screen_stack

template <class M, class K, class V, int N>
void ScreenStack<M, K, V, N>::SetScreenKind(K kind, ScreenKind kindSetup) {
    if (!ValidKind(kind)) return;
    if (kindSetup.templateName.empty()) kindSetup.templateName = std::string(M::kStackRules.standInTemplate);
    screens[Index(kind)] = std::move(kindSetup);
}

template <class M, class K, class V, int N>
auto ScreenStack<M, K, V, N>::GetScreenKind(K kind) const -> const ScreenKind& {
    // An invalid kind gets the first entry, because a reference has to be returned.
    return screens[ValidKind(kind) ? Index(kind) : 0];
}

template <class M, class K, class V, int N>
void ScreenStack<M, K, V, N>::EnsureLayers() {
    if (!node()) return;
    for (size_t i = 0; i < screenLayers.size(); ++i) {
        // Layers found earlier are kept, so ShowScreen can call this each time.
        if (screenLayers[i]) continue;
        const std::string name = "Layer" + std::to_string(i + 1);
        Node* layer = GetNode().Find(name);
        // A container from the manager's own template is preferred to a new one, and a drawing
        // layer it already has is kept. Otherwise the index is added to the first layer: with
        // firstDrawLayer 10, "Layer3" draws at 12.
        if (!layer) layer = &GetNode().CreateChild(name);
        // Higher layers draw over lower ones whatever the screens' own drawing order.
        if (!layer->layer) layer->layer = M::kStackRules.firstDrawLayer + static_cast<int>(i);
        if (M::kStackRules.layersFillView) layer->size = {Viewport::kReferenceWidth, Viewport::kReferenceHeight};
        screenLayers[i] = layer;
    }
}

template <class M, class K, class V, int N>
Node* ScreenStack<M, K, V, N>::GetLayer(ScreenLayers layer) const {
    const auto i = static_cast<size_t>(layer);
    return i < screenLayers.size() ? screenLayers[i] : nullptr;
}

template <class M, class K, class V, int N>
LayerCheck ScreenStack<M, K, V, N>::CheckLayer(K kind) {
    Node* layer = GetLayer(M::GetScreenLayer(kind));
    // A missing layer counts as empty, which sends ShowScreen on to CreateScreen, where the error
    // is logged.
    if (!layer) return LayerCheck::Empty;
    LayerCheck answer = LayerCheck::Empty;
    // Copy first: closing touches the child list only at the end of the frame, but stay safe.
    std::vector<Node*> children;
    for (const auto& child : layer->Children()) children.push_back(child.get());
    for (Node* child : children) {
        auto* script = child->GetComponent<ScreenScript>();
        if (!script) continue;  // chat bubbles and flying gifts are not screens
        // A closing screen still counts as present until the end of the frame.
        const bool ofKind = KindOf(*child) == kind;
        // KindOpen wins in whatever order the children come. Another screen followed by one of the
        // kind goes from OtherScreens to KindOpen; the other way round, the else branch leaves
        // KindOpen standing.
        if (ofKind) answer = LayerCheck::KindOpen;
        else if (answer == LayerCheck::Empty) answer = LayerCheck::OtherScreens;
        if (!ofKind || M::kStackRules.showOpen == ShowOpenScreen::Closes) script->ToggleScreen(false);
    }
    return answer;
}

template <class M, class K, class V, int N>
void ScreenStack<M, K, V, N>::ShowScreen(K kind, ScreenValues values) {
    if (!ValidKind(kind)) return;
    EnsureLayers();
    // Locked before the layer check, so the lock starts anew even when nothing is made, and again
    // when a delayed request comes back.
    ToggleButtonLock(true);
    switch (CheckLayer(kind)) {
        case LayerCheck::KindOpen: return;
        case LayerCheck::OtherScreens:
            // The repeated call checks the layer afresh, so if another screen has moved in
            // meanwhile, that one is closed too and the request waits once more.
            Invoke([this, kind, values = std::move(values)] { ShowScreen(kind, values); },
                   GameConstant::NEXT_SCREEN_COME_DELAY);
            return;
        case LayerCheck::Empty: CreateScreen(kind, values); return;
    }
}

template <class M, class K, class V, int N>
void ScreenStack<M, K, V, N>::CreateScreen(K kind, const ScreenValues& values) {
    const ScreenStackRules& rules = M::kStackRules;
    Node* layer = GetLayer(M::GetScreenLayer(kind));
    Templates* templates = screen_stack::TemplatesOrNull();
    if (!layer || !templates) {
        LogError(rules.logTag, "no layer or templates for screen ", static_cast<int>(kind));
        return;
    }
    const ScreenKind& setup = screens[Index(kind)];
    const std::string standIn(rules.standInTemplate);
    TemplateResult made = templates->Instantiate(setup.templateName, *layer);
    bool plain = !standIn.empty() && setup.templateName == standIn;
    if (!made && !standIn.empty() && !plain) {
        LogError(rules.logTag, "screen template ", setup.templateName, ": ", made.error);
        made = templates->Instantiate(standIn, *layer);
        plain = true;
    }
    if (!made) {
        LogError(rules.logTag, "screen template ", plain ? standIn : setup.templateName, ": ", made.error);
        return;
    }
    Node& screen = *made.node;
    // Attached before the binder runs, so the new screen can already be recognised by its kind
    // while it is being filled.
    auto& script = screen.AddComponent<ScreenScript>(kind);
    if (plain) DressStandIn(screen, kind);
    // A binder expects its own template; a stand-in made after a failure gets none.
    if (setup.bind && (!plain || setup.templateName == standIn)) setup.bind(screen, values);
    script.ToggleScreen(true);
}

template <class M, class K, class V, int N>
void ScreenStack<M, K, V, N>::ShowMessage(const std::string& text, Action okAction, const std::string& buttonText) {
    ScreenValues values;
    values.message = MessageValues{true, text, std::move(okAction), {}, buttonText, {}};
    // Both scenes' kind enums need a Message member for this to compile.
    ShowScreen(K::Message, std::move(values));
}

template <class M, class K, class V, int N>
void ScreenStack<M, K, V, N>::ShowMessage(const std::string& text, Action yesAction, Action noAction,
                                          const std::string& yesText, const std::string& noText) {
    ScreenValues values;
    values.message = MessageValues{false, text, std::move(yesAction), std::move(noAction), yesText, noText};
    ShowScreen(K::Message, std::move(values));
}

template <class M, class K, class V, int N>
void ScreenStack<M, K, V, N>::HideLayer(K kind) {
    Node* layer = GetLayer(M::GetScreenLayer(kind));
    if (!layer) return;
    for (const auto& child : layer->Children())
        if (auto* script = child->GetComponent<ScreenScript>(); script && !child->IsDestroying())
            script->ToggleScreen(false);
}

template <class M, class K, class V, int N>
void ScreenStack<M, K, V, N>::HideKind(K kind) {
    Node* layer = GetLayer(M::GetScreenLayer(kind));
    if (!layer) return;
    // KindOf gives a value only for a node that carries a ScreenScript, so the component pointer
    // needs no check of its own.
    for (const auto& child : layer->Children())
        if (KindOf(*child) == kind) child->GetComponent<ScreenScript>()->ToggleScreen(false);
}

template <class M, class K, class V, int N>
void ScreenStack<M, K, V, N>::HideAll() {
    for (Node* layer : screenLayers) {
        if (!layer) continue;
        for (const auto& child : layer->Children())
            if (auto* script = child->GetComponent<ScreenScript>()) script->ToggleScreen(false);
    }
}

template <class M, class K, class V, int N>
Node* ScreenStack<M, K, V, N>::GetScreen(K kind) const {
    Node* layer = GetLayer(M::GetScreenLayer(kind));
    if (!layer) return nullptr;
    for (const auto& child : layer->Children()) {
        if (child->IsDestroying() && !M::kStackRules.findsClosing) continue;
        if (KindOf(*child) == kind) return child.get();
    }
    return nullptr;
}

template <class M, class K, class V, int N>
K ScreenStack<M, K, V, N>::TopScreen(K fallback) const {
    // The index is unsigned, so it is tested before it is lowered: four layers are visited as 3,
    // 2, 1, 0 and the loop ends without wrapping round.
    for (size_t i = screenLayers.size(); i-- > 0;) {
        if (!screenLayers[i]) continue;
        for (const auto& child : screenLayers[i]->Children()) {
            if (child->IsDestroying() && !M::kStackRules.findsClosing) continue;
            if (auto kind = KindOf(*child)) return *kind;
        }
    }
    return fallback;
}

template <class M, class K, class V, int N>
void ScreenStack<M, K, V, N>::ToggleButtonLock(bool lock) {
    // The pending unlock must go first, or it would cut a new lock short. A lock renewed after 0.3
    // s then holds until 0.8 s, not 0.5 s.
    unlock_.Cancel();
    isButtonLock = lock;
    if (lock) unlock_ = Invoke([this] { isButtonLock = false; }, BUTTON_LOCK_TIME);
}

}  // namespace zentari
