// The sign-in screen as the main menu opens it.
#include "accounts/MainMenuRegistrationMenu.h"

#include <gtest/gtest.h>

#include "RegistrationFixture.h"
#include "game/MainMenuScreenKinds.h"
#include "screens/MainMenuController.h"

namespace zentari {
namespace {

using MainMenuRegistration = RegistrationFixture;

TEST_F(MainMenuRegistration, MainMenuOpensTheAskedSubScreenAndLoginLandsOnTheHub) {
    manager->GetNode().Destroy();
    host.StepFrame();
    manager = nullptr;
    Node& menuNode = host.GetScene().Root().CreateChild("MainMenu");
    auto& controller = menuNode.AddComponent<MainMenuController>();
    AddMainMenuScreenKinds(controller);
    host.Advance(3);  // past the splash
    MainMenuRegistrationMenu::Install(controller);
    session->onlyOTPLogin = false;
    controller.ShowRegistrionSubScreen("Login");
    host.Advance(1);
    ASSERT_NE(RegistrationManager::instance, nullptr);
    manager = RegistrationManager::instance;
    EXPECT_NE(manager->GetSubScreen(RegistrationScreens::Login), nullptr);

    answers["/login"] =
        R"({"status":1,"result":{"userId":"u5","userName":"Asha","mainWallet":"100.00","winWallet":"0.00"}})";
    Type(RegistrationScreens::Login, "Bg/Mobile", "9000000001");
    Type(RegistrationScreens::Login, "Bg/Password", "abc");
    Press(RegistrationScreens::Login, "Submit");
    manager = nullptr;
    host.Advance(1);
    EXPECT_EQ(RegistrationManager::instance, nullptr) << "the sign-in screen closed";
    EXPECT_TRUE(controller.IsScreenActive(MainMenuScreens::MainMenu));
    EXPECT_FALSE(controller.IsScreenActive(MainMenuScreens::LoadingScreen));
    EXPECT_TRUE(session->CheckUserVerification());
}

}  // namespace
}  // namespace zentari
