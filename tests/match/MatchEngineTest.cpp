// The rules engine on its own: no scene, no clock.
#include "match/MatchEngine.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "match/MatchRules.h"
#include "platform/Random.h"

namespace zentari {
namespace {

struct Spot {
    int seat;
    int token;
    int pos;
};

// Seats are filled as in a match: two players sit opposite each other on 0 and 2, three on 0 to 2.
// globalValue is what a seat adds to a route position to get the global square, before wrapping at
// 52. Tokens not listed in spots keep the position a new BoardState gives them.
BoardState Board(const std::vector<Spot>& spots, int players = 4) {
    BoardState board;
    for (int s = 0; s < 4; ++s) {
        board.seats[static_cast<size_t>(s)].exists = players == 4 || (players == 2 && s % 2 == 0) || (players == 3 && s < 3);
        board.seats[static_cast<size_t>(s)].owner = s;
        board.seats[static_cast<size_t>(s)].globalValue = 13 * s;
    }
    for (const Spot& p : spots) board.seats[static_cast<size_t>(p.seat)].pos[static_cast<size_t>(p.token)] = p.pos;
    return board;
}

// Four bits for each seat, lowest token first: seat 2 token 2 is bit 4 * 2 + 2 = 10. Sixteen
// tokens fill bits 0 to 15.
CaptureMask Bit(int seat, int token) { return static_cast<CaptureMask>(1u << (4 * seat + token)); }

// Captures is asked about a landing square, so the boards need not hold the moving token. In the
// second case seat 1 on route 3 and seat 2 on route 42 both stand on global 16 (3 + 13, and 42 +
// 26 - 52), so both bits are expected. In the wrap case seat 3 lands on 15 + 39 - 52 = 2, where
// seat 0's token stands.
TEST(MatchRulesTest, LandingCapturesEveryOpposingTokenOnAnOrdinarySquareOnly) {
    struct Case {
        const char* name;
        std::vector<Spot> board;
        int seat;
        int pos;
        CaptureMask captured;
    };
    // Seat 0 route p is global p; seat 1 route p is global p + 13; seat 2 p + 26; seat 3 p + 39.
    const Case cases[] = {
        {"one opponent", {{1, 0, 3}}, 0, 16, Bit(1, 0)},
        {"two seats on one square", {{1, 0, 3}, {2, 2, 42}}, 0, 16, static_cast<CaptureMask>(Bit(1, 0) | Bit(2, 2))},
        {"two tokens of one seat", {{3, 0, 20}, {3, 1, 20}}, 0, 7, static_cast<CaptureMask>(Bit(3, 0) | Bit(3, 1))},
        {"own token stays", {{0, 1, 16}}, 0, 16, 0},
        {"stop point of another seat's start", {{1, 0, 1}}, 0, 14, 0},
        {"stop point eight after a start", {{2, 0, 35}}, 0, 9, 0},
        {"home lane", {{1, 0, 3}}, 0, 53, 0},
        {"wrap past square 52", {{0, 0, 2}}, 3, 15, Bit(0, 0)},
        {"yard token never taken", {{1, 0, 0}}, 0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MatchRules::Captures(Board(c.board), c.seat, c.pos), c.captured);
    }
}

// NextSeat knows nothing of why a seat is out; the callback alone says whether it can play. The
// search starts after the current seat and ends with that seat itself, which is how a lone seat
// gets the turn again. From seat 1 with 2 and 3 out it wraps to 0. A current seat of -1 makes the
// search start at seat 0, and a result of -1 means that no seat can play.
TEST(MatchRulesTest, NextSeatSkipsEmptyFinishedAndDepartedSeats) {
    struct Case {
        const char* name;
        std::array<bool, 4> available;
        int current;
        int next;
    };
    const Case cases[] = {
        {"plain order", {true, true, true, true}, 1, 2},
        {"wraps", {true, true, true, true}, 3, 0},
        {"skips two", {true, true, false, false}, 1, 0},
        {"two seats alternate", {true, false, true, false}, 0, 2},
        {"alone plays again", {false, true, false, false}, 1, 1},
        {"nobody", {false, false, false, false}, 2, -1},
        {"no current yet", {false, true, true, true}, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MatchRules::NextSeat(c.current, [&](int s) { return c.available[static_cast<size_t>(s)]; }), c.next);
    }
}

// The movable argument has one bit for each token: 0x6 means tokens 1 and 2. When these share a
// square the choice makes no difference, and the lowest one is returned. The result -1 covers two
// situations, a real choice between squares and nothing to move, so a caller has to look at the
// mask to tell them apart.
TEST(MatchRulesTest, DefaultTokenOnlyWhenEveryMovableTokenSharesASquare) {
    struct Case {
        const char* name;
        std::array<int, 4> pos;
        uint8_t movable;
        int token;
    };
    const Case cases[] = {
        {"all in the yard", {0, 0, 0, 0}, 0xF, 0},
        {"one movable", {0, 10, 0, 0}, 0x2, 1},
        {"two squares", {10, 20, 0, 0}, 0x3, -1},
        {"two on one square", {0, 30, 30, 0}, 0x6, 1},
        {"nothing", {57, 57, 57, 55}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardState::Seat seat;
        seat.pos = c.pos;
        EXPECT_EQ(MatchRules::DefaultToken(seat, c.movable), c.token);
    }
}

// In the first case both rules are on offer with a six: token 0 can leave the yard, and token 1
// can go from 20 to 26, which is global 39, and capture seat 0's token there. Opening must win. In
// the last case 55 + 4 = 59 overshoots home at 57, so the answer is -1.
TEST(MatchRulesTest, DefaultTableOpensThenCapturesThenMovesTheFurthestToken) {
    const ActionParameters table = ActionParameters::Default();
    struct Case {
        const char* name;
        std::vector<Spot> board;
        DiceNumber die;
        int token;
    };
    // Seat 1 route 20 is global 33; seat 0 route 39 is global 39, six ahead.
    const Case cases[] = {
        {"open first", {{1, 1, 20}, {0, 0, 39}, {1, 2, 57}, {1, 3, 57}}, DiceNumber::SIX, 0},
        {"capture", {{1, 0, 57}, {1, 1, 20}, {0, 0, 39}, {1, 2, 57}, {1, 3, 57}}, DiceNumber::SIX, 1},
        {"furthest when nothing is on offer", {{1, 0, 10}, {1, 1, 30}, {1, 2, 57}, {1, 3, 57}}, DiceNumber::THREE, 1},
        {"nothing movable", {{1, 0, 55}, {1, 1, 57}, {1, 2, 57}, {1, 3, 57}}, DiceNumber::FOUR, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardState board = Board(c.board);
        // A new generator with the same seed for each case keeps a result from depending on the
        // cases before it.
        Random random(3);
        EXPECT_EQ(MatchRules::ChooseComputerToken(MatchRules::ClassifyTokens(board, 1, c.die), table, board, 1, random),
                  c.token);
    }
}

TEST(MatchRulesTest, PlayerChoiceCountsEverySituationOnOfferAndScoresTheChosenOne) {
    // Seat 0 token 0 at 10 may capture with a three: seat 2's token at route 39 is global 13.
    // Token 1 at 30 may only move.
    const BoardState withPrey = Board({{0, 0, 10}, {0, 1, 30}, {2, 0, 39}});
    ActionParameters table = ActionParameters::Default();
    // The situations are classified before anything is learned, because learning needs to know
    // what was on offer as well as what was picked.
    const TokenStats stats = MatchRules::ClassifyTokens(withPrey, 0, DiceNumber::THREE);
    ASSERT_EQ(stats[ActionStates::Kill].Count(0), 1);
    MatchRules::LearnPlayerChoice(table, stats, 1);
    // The second number of an entry rises when its situation was on offer, the first when the
    // chosen token had it. Token 1 passes up the capture, so only the second number of Kill rises,
    // giving {10, 11}. Movables was both offered and chosen, so both rise. Open was not on offer
    // and stays as it was.
    EXPECT_EQ(table[ActionStates::Kill], (std::array<int, 2>{10, 11}));
    EXPECT_EQ(table[ActionStates::Movables], (std::array<int, 2>{6, 11}));
    EXPECT_EQ(table[ActionStates::Open], (std::array<int, 2>{10, 10}));
}

// An engine whose first turn (seat 1's in a 4-seat match) waits for a roll.
class MatchEngineTest : public ::testing::Test {
protected:
    // Each call replaces the engine, so a reference from an earlier call must not be used
    // afterwards. The random source and the table belong to the fixture and carry over from one
    // engine to the next within a test.
    MatchEngine& Engine(int players = 4) {
        engine_ = std::make_unique<MatchEngine>(random_, table_);
        engine_->SetUpOffline(players, BoardColors::GREEN, "me");
        engine_->Start();
        return *engine_;
    }
    // The engine works on this table itself, which lets a test read what was learned from table_.
    // Both objects are declared before engine_ so that they outlive it, since members are
    // destroyed in reverse order.
    Random random_{99};
    ActionParameters table_ = ActionParameters::Default();
    std::unique_ptr<MatchEngine> engine_;
};

// Participants are numbered without gaps while seats may have them. With two players participant 1
// sits on seat 2, opposite the player, and gets blue; with three or four it sits on seat 1 and
// gets red.
TEST_F(MatchEngineTest, SeatsFollowTheColourWheelAndTheFirstTurnGoesAfterThePlayer) {
    struct Case {
        int players;
        std::array<bool, 4> seated;
        int first;
    };
    const Case cases[] = {{4, {true, true, true, true}, 1}, {3, {true, true, true, false}, 1}, {2, {true, false, true, false}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        MatchEngine& e = Engine(c.players);
        for (int s = 0; s < 4; ++s) EXPECT_EQ(e.Board().seats[static_cast<size_t>(s)].exists, c.seated[static_cast<size_t>(s)]);
        EXPECT_EQ(e.Current(), c.first);
        EXPECT_TRUE(e.IsLocal(0));
        EXPECT_EQ(e.Participants()[0].userName, "You");
        EXPECT_EQ(e.Participants()[0].boardColor, BoardColors::GREEN);
        EXPECT_EQ(e.Participants()[1].userName, "CPU_1");
        EXPECT_EQ(e.Participants()[1].userId, "-99");
        EXPECT_EQ(e.Participants()[1].boardColor, c.players == 2 ? BoardColors::BLUE : BoardColors::RED);
    }
}

// An opening, a capture and a token brought home each earn another roll. A six does not if nothing
// can move: from 53 it would reach 59, past home at 57, so the turn passes. In the case of the
// exact count, token 1 still stands on 10, which keeps the seat from being finished and so lets it
// play again.
TEST_F(MatchEngineTest, TurnOutcomesDecideWhoRollsNext) {
    struct Case {
        const char* name;
        std::vector<Spot> board;
        DiceNumber die;
        int token;        // moved by seat 1; -1: nothing may move
        int landed;       // route position after the move
        bool playsAgain;
        std::vector<Spot> after;  // positions the move changed elsewhere
    };
    const Case cases[] = {
        {"six opens one step", {}, DiceNumber::SIX, 0, 1, true, {}},
        {"plain move passes", {{1, 0, 10}}, DiceNumber::THREE, 0, 13, false, {}},
        // seat 1 route 10 is global 23; seat 0 route 25 is global 25: two ahead.
        {"capture with a two", {{1, 0, 10}, {0, 0, 25}}, DiceNumber::TWO, 0, 12, true, {{0, 0, 0}}},
        // seat 1 route 14 (global 27) is a stop point.
        {"stop point keeps the opponent", {{1, 0, 12}, {0, 0, 27}}, DiceNumber::TWO, 0, 14, false, {{0, 0, 27}}},
        {"home by the exact count", {{1, 0, 54}, {1, 1, 10}}, DiceNumber::THREE, 0, 57, true, {}},
        {"nothing movable passes", {{1, 0, 55}, {1, 1, 57}, {1, 2, 57}, {1, 3, 57}}, DiceNumber::FOUR, -1, 55, false, {}},
        {"six with nothing movable passes", {{1, 0, 53}, {1, 1, 57}, {1, 2, 57}, {1, 3, 57}}, DiceNumber::SIX, -1, 53, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchEngine& e = Engine();
        for (const Spot& p : c.board) e.Place(p.seat, p.token, p.pos);
        ASSERT_EQ(e.Current(), 1);
        // When nothing can move, the roll alone ends the turn, so Move is called only for cases
        // that name a token.
        e.RollValue(c.die);
        if (c.token >= 0) {
            ASSERT_TRUE(e.AwaitingMove());
            EXPECT_TRUE(e.Move(c.token));
        }
        EXPECT_EQ(e.Board().seats[1].pos[static_cast<size_t>(c.token < 0 ? 0 : c.token)], c.landed);
        EXPECT_EQ(e.Current(), c.playsAgain ? 1 : 2);
        EXPECT_TRUE(e.AwaitingRoll());
        for (const Spot& p : c.after)
            EXPECT_EQ(e.Board().seats[static_cast<size_t>(p.seat)].pos[static_cast<size_t>(p.token)], p.pos);
    }
}

// A refused move returns false and leaves the roll standing, so the seat can still choose another
// token. An index past the last token, such as 4, is refused in the same way as a token that may
// not move.
TEST_F(MatchEngineTest, AMoveTheRuleRefusesChangesNothing) {
    MatchEngine& e = Engine();
    e.Place(1, 0, 10);
    e.RollValue(DiceNumber::TWO);
    EXPECT_FALSE(e.Move(1));  // still in its yard
    EXPECT_FALSE(e.Move(4));
    EXPECT_TRUE(e.AwaitingMove());
    EXPECT_EQ(e.Board().seats[1].pos[1], 0);
}

TEST_F(MatchEngineTest, EventsTellACaptureAndTheLastTokenHome) {
    MatchEngine& e = Engine();
    e.Place(1, 0, 10);
    e.Place(0, 0, 25);
    // Events pile up until they are cleared, so those from the start of the match are dropped
    // before the sequence is compared.
    e.ClearEvents();
    e.RollValue(DiceNumber::TWO);
    e.Move(0);
    std::vector<MatchEvent::Kind> kinds;
    for (const MatchEvent& ev : e.Events()) kinds.push_back(ev.kind);
    EXPECT_EQ(kinds, (std::vector<MatchEvent::Kind>{MatchEvent::Kind::DiceRolled, MatchEvent::Kind::TokenMoved,
                                                     MatchEvent::Kind::TokensCaptured, MatchEvent::Kind::TurnStarted}));
    EXPECT_EQ(e.Events()[1].from, 10);
    EXPECT_EQ(e.Events()[1].to, 12);
    EXPECT_EQ(e.Events()[2].captured, Bit(0, 0));
    EXPECT_GE(e.Events()[3].delay, 1.0f);  // a computer seat thinks before it rolls
    EXPECT_LE(e.Events()[3].delay, 2.0f);

    // Seat 1 brings its last token home: it has finished and the turn passes.
    for (int t = 1; t < 4; ++t) e.Place(1, t, 57);
    // The capture above gave seat 1 another turn, so it can roll again without BeginTurn. The one
    // takes the token from 56 to 57. A token brought home would normally earn a roll, but with all
    // four home the seat is finished and seat 2 is next.
    e.Place(1, 0, 56);
    e.ClearEvents();
    e.RollValue(DiceNumber::ONE);
    e.Move(0);
    kinds.clear();
    for (const MatchEvent& ev : e.Events()) kinds.push_back(ev.kind);
    EXPECT_EQ(kinds, (std::vector<MatchEvent::Kind>{MatchEvent::Kind::DiceRolled, MatchEvent::Kind::TokenMoved,
                                                     MatchEvent::Kind::TokenHome, MatchEvent::Kind::SeatFinished,
                                                     MatchEvent::Kind::TurnStarted}));
    EXPECT_EQ(e.WinnersList(), (std::vector<std::string>{"-99"}));
    EXPECT_TRUE(e.Seat(1).isPass);
    EXPECT_EQ(e.Current(), 2);
}

// Online the match server names every turn, die and opponent's move: the engine lands them,
// reports captures, and never passes the turn on by itself.
TEST_F(MatchEngineTest, TurnsNamedElsewhereAreLandedButNeverPassedOn) {
    struct Case {
        const char* name;
        std::vector<Spot> board;
        int seat, token;
        DiceNumber die;
        bool leftSeat2;     // the participant at seat 2 left before the move
        bool moved;
        int landed;         // route position of the token afterwards
        CaptureMask captured;
    };
    const Case cases[] = {
        {"own move after the server's roll", {{0, 0, 10}}, 0, 0, DiceNumber::THREE, false, true, 13, 0},
        // Seat 2's route 18 is global 44, where seat 0's token at route 44 stands.
        {"opponent's move captures the player", {{0, 0, 44}, {2, 1, 16}}, 2, 1, DiceNumber::TWO, false, true, 18, 1u << 0},
        {"a move the rules refuse is not landed", {{2, 0, 0}}, 2, 0, DiceNumber::THREE, false, false, 0, 0},
        // Seat 2's route 16 is global 42, where seat 0 lands.
        {"a seat that left has no tokens to take", {{0, 0, 40}, {2, 0, 16}}, 0, 0, DiceNumber::TWO, true, true, 42, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchEngine e(random_, table_);
        e.SetTurnsNamedElsewhere(true);
        // The list in braces gives each seat's participant number, with -1 for an empty seat:
        // participant 0 sits on seat 0 and participant 1 on seat 2.
        e.SetUpSeats({{"me", "Me", BoardColors::RED}, {"u2", "Other", BoardColors::BLUE}}, {0, -1, 1, -1}, "me");
        e.Start();
        EXPECT_TRUE(e.IsRunning());
        EXPECT_FALSE(e.AwaitingRoll());
        for (const Spot& p : c.board) e.Place(p.seat, p.token, p.pos);
        // Leaving comes after placing, so the seat's token is still on the square seat 0 lands on.
        // It must not be reported as captured.
        if (c.leftSeat2) e.SetLeft(2);
        if (c.seat == 0) {  // the player's own turn: the server names it and its die
            e.BeginTurn(0);
            e.RollValue(c.die);
            ASSERT_TRUE(e.AwaitingMove());
        }
        // Clearing here leaves just the events of ApplyMove, so the loop below can insist that no
        // turn was started by the move. An opponent's move needs no BeginTurn or RollValue first,
        // because ApplyMove is given the seat and the die.
        e.ClearEvents();
        EXPECT_EQ(e.ApplyMove(c.seat, c.token, c.die), c.moved);
        EXPECT_EQ(e.Board().seats[static_cast<size_t>(c.seat)].pos[static_cast<size_t>(c.token)], c.landed);
        CaptureMask captured = 0;
        for (const MatchEvent& ev : e.Events()) {
            EXPECT_NE(ev.kind, MatchEvent::Kind::TurnStarted);
            if (ev.kind == MatchEvent::Kind::TokensCaptured) captured = ev.captured;
        }
        EXPECT_EQ(captured, c.captured);
        if (c.captured) {
            EXPECT_EQ(e.Board().seats[0].pos[0], 0);
        }
        // The next turn waits to be named, even after a capture.
        EXPECT_FALSE(e.AwaitingRoll());
        e.BeginTurn(2);
        EXPECT_TRUE(e.AwaitingRoll());
        EXPECT_EQ(e.Current(), 2);
    }
}

// The computer's six opens a token and earns a second roll; its three then moves that token and
// passes the turn. The table must still equal the default after the first of these moves. Only the
// player's opening raises both numbers of Open and Movables.
TEST_F(MatchEngineTest, OnlyThePlayersMovesTeachTheTable) {
    MatchEngine& e = Engine(2);  // seat 2 (computer) first
    e.RollValue(DiceNumber::SIX);
    e.Move(e.ChooseComputerMove());
    EXPECT_EQ(table_, ActionParameters::Default());
    e.RollValue(DiceNumber::THREE);  // seat 2 plays again after its six; a three passes to the player
    e.Move(e.ChooseComputerMove());
    ASSERT_EQ(e.Current(), 0);
    e.RollValue(DiceNumber::SIX);
    e.Move(0);  // opening: Open and Movables on offer and chosen
    EXPECT_EQ(table_[ActionStates::Open], (std::array<int, 2>{11, 11}));
    EXPECT_EQ(table_[ActionStates::Movables], (std::array<int, 2>{6, 11}));
}

// Plays a whole match with the engine's own choices (the player's seat takes its first movable token).
std::string PlayWhole(uint64_t seed, int players, MatchEngine::Stats* stats = nullptr,
                      std::vector<std::string>* winners = nullptr) {
    // The seed is the only source of chance and the table starts from its default, so seed and
    // player count settle the whole trace. What is learned stays within this one match.
    Random random(seed);
    ActionParameters table = ActionParameters::Default();
    MatchEngine e(random, table);
    e.SetUpOffline(players, BoardColors::BLUE, "");
    e.Start();
    std::string trace;
    // The guard ends the loop if a match never finishes; the check for IsOver below then reports
    // it.
    for (int guard = 0; !e.IsOver() && guard < 100000; ++guard) {
        const DiceNumber die = e.Roll();
        // Die values count from 0, so ONE is written as '1' and SIX as '6'. A moved token follows
        // as 'a' to 'd'. A roll with nothing to move leaves a digit alone, as the engine has
        // already passed the turn.
        trace += static_cast<char>('1' + static_cast<int>(die));
        if (!e.AwaitingMove()) continue;
        // DefaultToken gives -1 when the player has a real choice; the loop below then takes the
        // lowest token whose bit is set in Movable.
        int token = e.IsLocal(e.Current()) ? e.DefaultToken() : e.ChooseComputerMove();
        for (int t = 0; token < 0 && t < 4; ++t)
            if (e.Movable() & (1u << t)) token = t;
        EXPECT_TRUE(e.Move(token));
        trace += static_cast<char>('a' + token);
    }
    EXPECT_TRUE(e.IsOver());
    if (stats) *stats = e.GetStats();
    if (winners) *winners = e.WinnersList();
    // Winners are listed by user id, so each is traced back to its seat through the participant
    // number, and all four of its tokens must be on 57. Empty seats are skipped before that number
    // is used as an index.
    for (const std::string& id : e.WinnersList()) {
        for (int s = 0; s < 4; ++s) {
            if (!e.Board().seats[static_cast<size_t>(s)].exists) continue;
            if (e.Participants()[static_cast<size_t>(e.Seat(s).participant)].userId != id) continue;
            for (int p : e.Board().seats[static_cast<size_t>(s)].pos) EXPECT_EQ(p, 57);
        }
    }
    return trace;
}

// The match ends once a single seat is left unfinished, so four players give three winners and at
// least 4 * 3 = 12 tokens home. The last seat may have brought some home too, hence the lower
// bound. The set drops repeated ids, so equal sizes mean that no seat was listed twice.
TEST(MatchEngineWholeMatchTest, EveryPlayerCountPlaysToTheEndWithAllButOneFinished) {
    for (int players = 2; players <= 4; ++players) {
        SCOPED_TRACE(players);
        MatchEngine::Stats stats;
        std::vector<std::string> winners;
        PlayWhole(17, players, &stats, &winners);
        EXPECT_EQ(winners.size(), static_cast<size_t>(players - 1));
        EXPECT_EQ(std::set<std::string>(winners.begin(), winners.end()).size(), winners.size());
        EXPECT_GE(stats.tokensHome, 4 * (players - 1));
        EXPECT_GT(stats.turns, 20);
    }
}

// The trace holds each die and each token moved, so equal strings mean the two matches went the
// same way step by step. A second seed shows that the trace does depend on the seed.
TEST(MatchEngineWholeMatchTest, TheSameSeedPlaysTheSameMatch) {
    EXPECT_EQ(PlayWhole(5, 4), PlayWhole(5, 4));
    EXPECT_NE(PlayWhole(5, 4), PlayWhole(6, 4));
}

}  // namespace
}  // namespace zentari
