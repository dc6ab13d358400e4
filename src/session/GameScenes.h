#pragma once
// The application's two scenes.
namespace zentari {

enum class GameScenes : int { MainMenu = 0, InGame = 1 };

}  // namespace zentari
