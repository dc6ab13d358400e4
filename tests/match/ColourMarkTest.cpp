// Colour-blind marks: every token, die and seat panel of a match carries its seat colour's shape,
// the four seats' shapes differ, and the marks follow the player's switch while the match runs.
#include "match/ColourMark.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "MatchFixture.h"
#include "platform/Node.h"
#include "session/GlobalGameManager.h"

namespace zentari {
namespace {

class ColourMarkTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        GlobalGameManager::Options options;
        options.appVersion = "1.0.0";
        options.sceneFactory = [](GameScenes) { return std::make_unique<SceneInstance>(); };
        session = std::make_unique<GlobalGameManager>(options);
        host->StepFrame();  // the session's first frame
        session->GetMatchDetails().numberOfPlayers = 4;
        session->GetMatchDetails().gameMode = GameMode::OFFLINE;
        BuildScene(4);
        Advance(0.1);
    }
    void TearDown() override {
        scene.reset();
        session.reset();
        MatchFixture::TearDown();
    }
    // The marks of one seat: its four tokens, its die and its panel's photo.
    std::vector<Node*> MarksOf(int s) {
        std::vector<Node*> marks;
        for (int t = 0; t < 4; ++t) marks.push_back(Token(s, t).tokenSprite->Find(ColourMark::NODE_NAME));
        marks.push_back(Seat(s).dice ? Seat(s).dice->dice->Find(ColourMark::NODE_NAME) : nullptr);
        Node* photo = Seat(s).playerUI ? Seat(s).playerUI->Find("PhotoBG") : nullptr;
        marks.push_back(photo ? photo->Find(ColourMark::NODE_NAME) : nullptr);
        return marks;
    }
    // Marks shown, and marks whose target is shown (a hidden die's mark catches up when it shows).
    std::pair<int, int> Shown() {
        int shown = 0, visible = 0;
        for (int s = 0; s < 4; ++s) {
            for (Node* mark : MarksOf(s)) {
                if (!mark || !mark->Parent()->ActiveInHierarchy()) continue;
                ++visible;
                shown += mark->ActiveSelf() ? 1 : 0;
            }
        }
        return {shown, visible};
    }
    void Switch(bool on) {
        AccessibilityData access = session->GetAccessibilityData();
        access.isColourMarksOn = on;
        session->SetAccessibilityData(access);
        Advance(0.05);
    }

    std::unique_ptr<GlobalGameManager> session;
};

TEST_F(ColourMarkTest, EachSeatCarriesItsOwnShapeOnTokensDieAndPanel) {
    std::set<std::string> shapes;
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE("seat " + std::to_string(s));
        const std::string expected = ColourMark::PicturePath(Seat(s).color);
        for (Node* mark : MarksOf(s)) {
            ASSERT_NE(mark, nullptr);
            ASSERT_TRUE(mark->picture.has_value());
            EXPECT_EQ(mark->picture->path, expected);
            EXPECT_FALSE(mark->picture->raycastTarget) << "a tap on a marked token still reaches the token";
        }
        shapes.insert(expected);
    }
    EXPECT_EQ(shapes.size(), 4u);
}

TEST_F(ColourMarkTest, MarksFollowTheSwitchDuringTheMatch) {
    EXPECT_EQ(Shown().first, 0) << "off by default";
    Switch(true);
    auto [shown, visible] = Shown();
    EXPECT_EQ(shown, visible);
    EXPECT_GE(visible, 4 * 5) << "tokens and panels at least";
    Seat(1).dice->ToggleDice(true, false);
    Advance(0.05);
    EXPECT_TRUE(MarksOf(1)[4]->ActiveInHierarchy()) << "a die shown later has its mark";
    Switch(false);
    EXPECT_EQ(Shown().first, 0);
}

}  // namespace
}  // namespace zentari
