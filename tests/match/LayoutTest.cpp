/*
 * Checks how tokens that share a board square are grouped and spread out. SamePosLayout::Group
 * turns the seats' tokens into groups keyed by square, and ManagePlayersOnSamePos then puts each
 * group's tokens on the slots of a template chosen by lane direction and group size. The tests
 * place tokens by route position, run one of these two steps and compare the result with the
 * template nodes in the scene. Layout results are read only after Advance has let the scene
 * settle.
 */
#include "MatchFixture.h"
#include "match/SamePosLayout.h"
#include "platform/Node.h"

namespace zentari {
namespace {

class LayoutTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        BuildScene(4);
        manager->isGameEnded = true;
    }
    // Slot j of the layout for n tokens in the chosen template.
    const Node& Slot(bool horizontal, size_t n, size_t j) {
        // Child n - 1 is the template for n tokens, so n must be at least 1 and j below n.
        const Node* layouts = horizontal ? manager->horizontalLayout : manager->verticalLayout;
        return *layouts->Child(n - 1)->Child(j);
    }
};

struct GroupCase {
    const char* name;
    std::vector<Placement> board;
    // A square on the common track is keyed by its global number: seat 1 on route 27 gives 27 + 13
    // = 40, and seat 3 on route 1 gives 1 + 39 = 40. Home lane keys lie apart for each seat, so
    // equal route positions stay separate: 55 gives 168 for seat 1 and 194 for seat 3.
    std::vector<int> keys;              // groups in creation order
    std::vector<bool> horizontal;
    std::vector<size_t> sizes;
};

TEST_F(LayoutTest, GroupingByPointAndLaneOrientation) {
    const GroupCase cases[] = {
        {"two own tokens on global 3", {{0, 0, 3}, {0, 1, 3}}, {3}, {true}, {2}},
        {"seats 1 and 3 on stop point 40", {{1, 0, 27}, {3, 2, 1}}, {40}, {false}, {2}},
        {"home lanes never merge", {{1, 0, 55}, {3, 0, 55}}, {168, 194}, {false, false}, {1, 1}},
        {"alone on 25", {{2, 0, 51}}, {25}, {false}, {1}},
        {"yard not grouped", {{0, 0, 0}}, {}, {}, {}},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one scene, so tokens of the previous case go back to the yard, which is
        // not grouped.
        for (int s = 0; s < 4; ++s)
            for (int t = 0; t < 4; ++t) Token(s, t).PlaceAt(0);
        Place(c.board);
        const std::vector<PlayersOnSamePos> groups = SamePosLayout::Group(manager->playersScript);
        ASSERT_EQ(groups.size(), c.keys.size());
        for (size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i].tokenGlobalPos, c.keys[i]);
            EXPECT_EQ(groups[i].isOnHorizontalLane, c.horizontal[i]);
            EXPECT_EQ(groups[i].tokens.size(), c.sizes[i]);
        }
    }
}

TEST_F(LayoutTest, SharedSquareUsesTheSlotsOfItsGroupSizeInSeatThenTokenOrder) {
    Place({{1, 0, 27}, {3, 2, 1}});  // both on global 40 (vertical)
    manager->ManagePlayersOnSamePos();
    Advance(0.3);
    // Way points are indexed from 0 and route positions from 1, so route 27 is wayPoints[26].
    const Vec2 anchor = Seat(1).wayPoints[26].pos;
    const Node& slot0 = Slot(false, 2, 0);
    const Node& slot1 = Slot(false, 2, 1);
    const Vec2 p0 = Token(1, 0).GetNode().WorldPosition();
    const Vec2 p1 = Token(3, 2).GetNode().WorldPosition();
    EXPECT_NEAR(p0.x, anchor.x + slot0.position.x, 0.01f);
    EXPECT_NEAR(p0.y, anchor.y + slot0.position.y, 0.01f);
    EXPECT_NEAR(p1.y, anchor.y + slot1.position.y, 0.01f);
    EXPECT_NEAR(Token(1, 0).GetNode().scale.x, slot0.scale.x, 0.01f);
    EXPECT_EQ(Token(3, 2).Getlayer(), Seat(1).wayPoints[26].layer + slot1.order.value_or(0));
    EXPECT_NE(p0.y, p1.y);  // a vertical run spreads along y
    EXPECT_EQ(p0.x, p1.x);
}

TEST_F(LayoutTest, TemplatesCoverEveryGroupSizeUpToSixteen) {
    for (const Node* layouts : {manager->horizontalLayout, manager->verticalLayout}) {
        ASSERT_NE(layouts, nullptr);
        ASSERT_GE(layouts->ChildCount(), 16u);
        for (size_t n = 1; n <= 16; ++n) EXPECT_EQ(layouts->Child(n - 1)->ChildCount(), n);
    }
    // Sixteen tokens on one stop point (all four seats' start squares are apart, so use global 9).
    for (int s = 0; s < 4; ++s)
        for (int t = 0; t < 4; ++t) {
            // Undoes each seat's offset of 13 to reach global 9: the seats get route 9, 48, 35 and
            // 22.
            int p = 9 - 13 * s;
            if (p < 1) p += 52;
            Token(s, t).PlaceAt(p);
        }
    const std::vector<PlayersOnSamePos> groups = SamePosLayout::Group(manager->playersScript);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].tokens.size(), 16u);
    manager->ManagePlayersOnSamePos();
    Advance(0.3);
    for (int t = 1; t < 4; ++t)
        EXPECT_NE(Token(0, 0).GetNode().WorldPosition(), Token(0, t).GetNode().WorldPosition());
}

TEST_F(LayoutTest, MovingTokenKeepsItsSlotButIsNotMoved) {
    Place({{0, 0, 3}, {0, 1, 3}});
    // The flagged token still counts towards the group size, so token 0 must land on slot 0 of the
    // template for two, not on that for one.
    Token(0, 1).isMovingTokenToHome = true;
    const Vec2 before = Token(0, 1).GetNode().WorldPosition();
    manager->ManagePlayersOnSamePos();
    Advance(0.3);
    EXPECT_EQ(Token(0, 1).GetNode().WorldPosition(), before);
    const Vec2 anchor = Seat(0).wayPoints[2].pos;
    EXPECT_NEAR(Token(0, 0).GetNode().WorldPosition().x, anchor.x + Slot(true, 2, 0).position.x, 0.01f);
}

}  // namespace
}  // namespace zentari
