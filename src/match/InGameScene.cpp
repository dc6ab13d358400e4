/*
 * Builds the node tree of one match under the host's scene root and owns it. The constructor
 * instantiates the match template, adds two board layouts switched off, then the match components,
 * then calls the caller's function for the screens. The destructor destroys the root node, so the
 * match lives as long as this object.
 */
#include "match/InGameScene.h"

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

// A layout that can't be made is logged and left out, and the rest of the scene is still built.
void AddLayout(Templates& templates, Node& layouts, const char* templateName) {
    TemplateResult made = templates.Instantiate(templateName, layouts);
    if (!made) LogError(kTag, "layout template: ", made.error);
    else made.node->SetActive(false);
}
}  // namespace

InGameScene::InGameScene(std::function<void(Node& sceneRoot)> addUi) {
    Host* host = Host::instance;
    if (!host) {
        LogError(kTag, "no host to build the match scene in");
        return;
    }
    TemplateResult made = host->GetTemplates().Instantiate(TEMPLATE_NAME, host->GetScene().Root());
    if (!made) {
        LogError(kTag, made.error);
        return;
    }
    root_ = made.node;
    Node* layouts = root_->Find("Layouts");
    if (!layouts) layouts = &root_->CreateChild("Layouts");
    AddLayout(host->GetTemplates(), *layouts, "ingame_layout_horizontal");
    AddLayout(host->GetTemplates(), *layouts, "ingame_layout_vertical");
    root_->AddComponent<InGameManager>();
    root_->AddComponent<AIManager>();
    root_->AddComponent<ClickDetector>();
    root_->AddComponent<KeyboardPlay>();
    if (addUi) addUi(*root_);
    // Online and private matches get the match link and the online handlers (after the screens,
    // so the matchmaking screen is registered before the first frame shows it).
    OnlineMatchHandlers::Install(*root_);
}

InGameScene::~InGameScene() {
    // Both early returns in the constructor come before root_ is assigned, hence the null test. A
    // node whose destruction is already under way is left to finish.
    if (root_ && !root_->IsDestroying()) root_->Destroy();
}

}  // namespace zentari
