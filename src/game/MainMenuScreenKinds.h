#pragma once
// The main menu's screens: which template and component each kind of screen is made of.
namespace zentari {

class MainMenuController;

void AddMainMenuScreenKinds(MainMenuController& menu);

}  // namespace zentari
