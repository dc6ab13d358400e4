// The sign-in screen as the main menu opens it.
#include "accounts/MainMenuRegistrationMenu.h"

#include <gtest/gtest.h>

#include "RegistrationFixture.h"
#include "game/MainMenuScreenKinds.h"
#include "screens/MainMenuController.h"
#include "screens/MainMenuStartup.h"

namespace zentari {
namespace {

// Builds a real main menu in the fixture's scene and lets it open the sign-in screen. A test calls
// OpenFromTheMainMenu, checks manager, then signs in.
class MainMenuRegistration : public RegistrationFixture {
protected:
    // Replaces the fixture's sign-in screen with the one the main menu opens.
    MainMenuController& OpenFromTheMainMenu(const char* subScreen, bool withStartup = false) {
        // The fixture's screen is destroyed and a frame stepped before the new one is opened, and
        // manager is cleared so that it does not point at the destroyed component meanwhile.
        manager->GetNode().Destroy();
        host.StepFrame();
        manager = nullptr;
        Node& menuNode = host.GetScene().Root().CreateChild("MainMenu");
        auto& controller = menuNode.AddComponent<MainMenuController>();
        AddMainMenuScreenKinds(controller);
        // Added before the clock moves, so that it takes part in the start from the first frame.
        if (withStartup) menuNode.AddComponent<MainMenuStartup>();
        host.Advance(3);  // past the splash
        MainMenuRegistrationMenu::Install(controller);
        session->onlyOTPLogin = false;
        controller.ShowRegistrionSubScreen(subScreen);
        host.Advance(1);
        // Null if no sign-in screen came up, which is why the tests assert manager before using
        // it.
        manager = RegistrationManager::instance;
        return controller;
    }
    void SignIn() {
        answers["/login"] =
            R"({"status":1,"result":{"userId":"u5","userName":"Asha","mainWallet":"100.00","winWallet":"0.00"}})";
        Type(RegistrationScreens::Login, "Bg/Mobile", "9000000001");
        Type(RegistrationScreens::Login, "Bg/Password", "abc");
        Press(RegistrationScreens::Login, "Submit");
        // Cleared before the clock moves: a successful login closes the sign-in screen, and the
        // pointer would be left dangling.
        manager = nullptr;
        host.Advance(1);
    }
};

TEST_F(MainMenuRegistration, MainMenuOpensTheAskedSubScreenAndLoginLandsOnTheHub) {
    MainMenuController& controller = OpenFromTheMainMenu("Login");
    ASSERT_NE(manager, nullptr);
    EXPECT_NE(manager->GetSubScreen(RegistrationScreens::Login), nullptr);
    SignIn();
    EXPECT_EQ(RegistrationManager::instance, nullptr) << "the sign-in screen closed";
    EXPECT_TRUE(controller.IsScreenActive(MainMenuScreens::MainMenu));
    EXPECT_FALSE(controller.IsScreenActive(MainMenuScreens::LoadingScreen));
    EXPECT_TRUE(session->CheckUserVerification());
}

// The sign-in itself sets the player's picture; the progress answer is not needed for it.
TEST_F(MainMenuRegistration, SignInSetsThePlayersPictureWithoutTheProgressAnswer) {
    // The progress answer is a refusal, so it cannot be what sets the picture.
    answers["/getplayerProgress"] = R"({"success":0})";
    OpenFromTheMainMenu("Login", true);
    ASSERT_NE(manager, nullptr);
    answers["/getplayerProgress"] = R"({"success":0})";
    // The picture is put into the progress data by hand. The assertion after it shows that the
    // sprite is still the default one, so the change to "user_icon/6" has to come from the
    // sign-in.
    session->GetPlayerProgressData().profilePicture = "6";
    ASSERT_EQ(session->userProfileSprite.resourcePath, "user_icon/user");
    SignIn();
    EXPECT_EQ(session->userProfileSprite.resourcePath, "user_icon/6");
}

}  // namespace
}  // namespace zentari
