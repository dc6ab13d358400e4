#pragma once
// The match scene's screens: the overlay with its screen manager, and the kinds of screen that
// come from other folders than the screen stack's own (the result screen, the settings).
namespace zentari {

class InGameUiManager;
class Node;

// Builds the overlay on the match scene's root (InGameUiManager::AddToScene) and adds those kinds;
// null when the overlay cannot be built.
InGameUiManager* AddMatchScreens(Node& sceneRoot);

}  // namespace zentari
