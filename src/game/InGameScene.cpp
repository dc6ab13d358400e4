#include "game/InGameScene.h"

#include "match/AIManager.h"
#include "match/ClickDetector.h"
#include "match/KeyboardPlay.h"
#include "match/InGameManager.h"
#include "online/OnlineMatchHandlers.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/Node.h"

namespace zentari {

namespace {
constexpr const char* kTag = "InGameScene";

void AddLayout(Templates& templates, Node& layouts, const char* templateName) {
    TemplateResult made = templates.Instantiate(templateName, layouts);
    if (!made) LogError(kTag, "layout template: ", made.error);
    else made.node->SetActive(false);
}
}  // namespace

InGameScene::InGameScene(std::function<void(Node& sceneRoot)> addUi) : TemplateScene(kTag, TEMPLATE_NAME) {
    if (!root_) return;
    Node* layouts = root_->Find("Layouts");
    if (!layouts) layouts = &root_->CreateChild("Layouts");
    Templates& templates = Host::instance->GetTemplates();
    AddLayout(templates, *layouts, "ingame_layout_horizontal");
    AddLayout(templates, *layouts, "ingame_layout_vertical");
    root_->AddComponent<InGameManager>();
    root_->AddComponent<AIManager>();
    root_->AddComponent<ClickDetector>();
    root_->AddComponent<KeyboardPlay>();
    if (addUi) addUi(*root_);
    // Online and private matches get the match link and the online handlers (after the screens,
    // so the matchmaking screen is registered before the first frame shows it).
    OnlineMatchHandlers::Install(*root_);
}

}  // namespace zentari
