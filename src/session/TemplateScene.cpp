/*
 * Ties one template node to the lifetime of a C++ object: the constructor instantiates it, and
 * each failure path logs and leaves root_ null, which Ok() reports.
 */
#include "session/TemplateScene.h"

#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/Node.h"

namespace zentari {

TemplateScene::TemplateScene(const char* logTag, const char* templateName) {
    Host* host = Host::instance;
    if (!host) {
        LogError(logTag, "no host to build ", templateName, " in");
        return;
    }
    TemplateResult made = host->GetTemplates().Instantiate(templateName, host->GetScene().Root());
    if (!made) {
        LogError(logTag, made.error);
        return;
    }
    root_ = made.node;
}

TemplateScene::~TemplateScene() {
    // A node whose destruction has already begun is left alone.
    if (root_ && !root_->IsDestroying()) root_->Destroy();
}

}  // namespace zentari
