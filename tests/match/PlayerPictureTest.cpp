// The player's picture in a match: the own seat shows the avatar chosen in the profile, and the
// practice result lists each finisher with the picture its seat showed on the board.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MatchFixture.h"
#include "platform/Node.h"
#include "screens/InGameUiManager.h"
#include "session/GlobalGameManager.h"

namespace zentari {
namespace {

class PlayerPictureTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        GlobalGameManager::Options options;
        options.appVersion = "1.0.0";
        options.sceneFactory = [](GameScenes) { return std::make_unique<SceneInstance>(); };
        session = std::make_unique<GlobalGameManager>(options);
        host->StepFrame();  // the session's first frame
        PlayerPersonalDetails me;
        me.userId = "42";
        session->SetPlayerPersonalDetails(me);
        session->GetMatchDetails().numberOfPlayers = 4;  // the board reads the session's match
        session->GetMatchDetails().gameMode = GameMode::OFFLINE;
    }
    void TearDown() override {
        scene.reset();
        session.reset();
        MatchFixture::TearDown();
    }
    static std::string PathOf(const Node* photo) {
        return photo && photo->picture && !photo->picture->image ? photo->picture->path : "<none>";
    }

    std::unique_ptr<GlobalGameManager> session;
};

TEST_F(PlayerPictureTest, OwnSeatShowsTheChosenAvatar) {
    session->userProfileSprite = SpriteHandle::Resource("user_icon/5");
    BuildScene(4);
    Advance(0.1);
    EXPECT_EQ(PathOf(Seat(0).profileImage), "art/Avatars/Avatar_5.png");
    EXPECT_EQ(PathOf(Seat(1).profileImage), "art/Avatars/Avatar_0.png") << "a computer seat keeps its own";
}

TEST_F(PlayerPictureTest, PracticeResultRowsShowTheBoardsPictures) {
    session->userProfileSprite = SpriteHandle::Resource("user_icon/5");
    BuildScene(4);
    InGameUiManager* ui = InGameUiManager::AddToScene(*scene->Root());
    ASSERT_NE(ui, nullptr);
    Advance(0.6);
    MatchDetails& match = manager->Match();
    match.winnersList = {Seat(2).GetPlayerData().userId, Seat(0).GetPlayerData().userId,
                         Seat(1).GetPlayerData().userId, Seat(3).GetPlayerData().userId};
    ui->ShowScreen(InGameScreens::WinnerScreen);
    Advance(0.3);
    Node* screen = ui->GetScreen(InGameScreens::WinnerScreen);
    ASSERT_NE(screen, nullptr);
    const int order[] = {2, 0, 1, 3};
    for (int row = 0; row < 3; ++row) {  // the screen lists the first three finishers
        SCOPED_TRACE(row);
        Node* photo = screen->Find("Panel/OfflineMode/Rows/" + std::to_string(row) + "/Photo");
        ASSERT_NE(photo, nullptr);
        EXPECT_EQ(PathOf(photo), PathOf(Seat(order[row]).profileImage));
    }
}

}  // namespace
}  // namespace zentari
