#pragma once
// A live instance of one of the two scenes, made by the factory the application installs
// (GlobalGameManager::SetSceneFactory). Destroying it tears the scene down; the session keeps
// the replaced instance alive for a short while beside the new one.
#include <functional>
#include <memory>

#include "session/GameScenes.h"

namespace zentari {

class SceneInstance {
public:
    SceneInstance() = default;
    virtual ~SceneInstance() = default;
    SceneInstance(const SceneInstance&) = delete;
    SceneInstance& operator=(const SceneInstance&) = delete;
};

// Creates the scene from its template at the origin with no rotation; may return null when the
// scene cannot be built (logged by the factory).
using SceneFactory = std::function<std::unique_ptr<SceneInstance>(GameScenes)>;

}  // namespace zentari
