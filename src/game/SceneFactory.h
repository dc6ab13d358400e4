#pragma once
// The application's two scenes, built from their templates for the session object.
#include <memory>

#include "session/SceneInstance.h"

namespace zentari {

std::unique_ptr<SceneInstance> CreateScene(GameScenes scene);

}  // namespace zentari
