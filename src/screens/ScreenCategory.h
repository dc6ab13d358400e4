#pragma once
// Which scene's list of kinds a screen belongs to (the sign-in sub-screens have their own).
namespace zentari {

enum class ScreenCategory : int { MainMenu = 0, InGame = 1, Registraion = 2 };

}  // namespace zentari
