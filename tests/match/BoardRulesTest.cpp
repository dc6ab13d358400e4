/*
 * Pins the board arithmetic with small tables of inputs and expected results, calling static
 * functions with no scene or fixture. A position counts along one seat's own route: 0 is not yet
 * on the track, 1 to 51 are shared squares and 52 to 57 the home lane. Adding the seat's offset
 * turns a shared position into a board-wide one, and the later tests build on that for markers,
 * grouping keys and lane direction.
 */
#include "match/BoardRules.h"

#include <gtest/gtest.h>

#include "match/SamePosLayout.h"

namespace zentari {
namespace {

// The sum of position and die may not pass 57: from 52 a five lands on 57 and is allowed, a six
// would make 58 and is refused. Positions outside the route, -1 and 60, never move.
TEST(BoardRulesTest, MovementRuleOpensWithSixAndReachesHomeOnlyByExactCount) {
    struct Case { int pos; DiceNumber die; bool movable; };
    const Case cases[] = {
        {0, DiceNumber::SIX, true},    {0, DiceNumber::FIVE, false}, {0, DiceNumber::ONE, false},
        {1, DiceNumber::ONE, true},    {51, DiceNumber::SIX, true},  {52, DiceNumber::SIX, false},
        {52, DiceNumber::FIVE, true},  {55, DiceNumber::THREE, false}, {55, DiceNumber::TWO, true},
        {56, DiceNumber::ONE, true},   {57, DiceNumber::ONE, false}, {57, DiceNumber::SIX, false},
        {60, DiceNumber::ONE, false},  {-1, DiceNumber::SIX, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoardRules::CanMove(c.pos, c.die), c.movable) << "pos " << c.pos << " die " << FaceValue(c.die);
}

// Global squares run from 1 to 52, so 14 + 39 = 53 wraps to 1 while 39 + 13 = 52 stays 52.
TEST(BoardRulesTest, GlobalPositionWrapsAndIsOffTrackOutsideSharedSquares) {
    struct Case { int pos; int globalValue; int global; };
    const Case cases[] = {
        {14, 39, 1}, {39, 13, 52}, {1, 0, 1}, {51, 0, 51}, {1, 13, 14}, {0, 26, -1}, {52, 0, -1}, {57, 39, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(BoardRules::GlobalPos(c.pos, c.globalValue), c.global);
}

TEST(BoardRulesTest, StopPointsAreStartSquaresTheSquaresEightAfterAndTheHomeLane) {
    for (int pos = 0; pos <= 57; ++pos) {
        const bool expected = pos == 1 || pos == 9 || pos == 14 || pos == 22 || pos == 27 || pos == 35 ||
                              pos == 40 || pos == 48 || pos > 51;
        EXPECT_EQ(BoardRules::IsStopPoint(pos), expected) << pos;
    }
}

// Entries and markers count from 0, unlike positions: entry 39 gives 13 + 39 = 52, which wraps to
// marker 0.
TEST(BoardRulesTest, RouteOfSeatOneStartsAtMarkerThirteenAndWraps) {
    struct Case { int entry; int marker; };
    const Case cases[] = {{0, 13}, {38, 51}, {39, 0}, {50, 11}};
    for (const Case& c : cases) EXPECT_EQ(BoardRules::SharedMarkerOf(1, c.entry), c.marker);
}

// A home-lane key is 100 + position + offset, so 55 with offset 13 gives 168. Lanes are six long
// and offsets 13 apart, so keys of different seats cannot meet.
TEST(BoardRulesTest, GroupingKeysSeparateHomeLanesFromTheSharedTrack) {
    struct Case { int pos; int globalValue; int key; };
    const Case cases[] = {{0, 0, -1}, {3, 0, 3}, {27, 13, 40}, {55, 13, 168}, {55, 39, 194}, {52, 0, 152}, {57, 39, 196}};
    for (const Case& c : cases) EXPECT_EQ(BoardRules::GroupingKey(c.pos, c.globalValue), c.key);
}

TEST(BoardRulesTest, LaneOrientationFollowsTheRunsOfTheBoard) {
    const int horizontal[] = {1, 5, 11, 13, 19, 24, 26, 31, 37, 39, 45, 50, 52};
    const int vertical[] = {6, 10, 14, 18, 25, 32, 36, 40, 44, 51};
    for (int g : horizontal) EXPECT_TRUE(SamePosLayout::IsOnHorizontalLane(true, g, 13)) << g;
    for (int g : vertical) EXPECT_FALSE(SamePosLayout::IsOnHorizontalLane(true, g, 0)) << g;
    // With false, the number is a grouping key, not a global square: 181 is 100 + 55 + 26.
    EXPECT_TRUE(SamePosLayout::IsOnHorizontalLane(false, 152, 0));
    EXPECT_FALSE(SamePosLayout::IsOnHorizontalLane(false, 168, 13));
    EXPECT_TRUE(SamePosLayout::IsOnHorizontalLane(false, 181, 26));
    EXPECT_FALSE(SamePosLayout::IsOnHorizontalLane(false, 194, 39));
}

}  // namespace
}  // namespace zentari
