/*
 * Plays the match server's side of an online match and checks what the handlers, the board and the
 * matchmaking screen make of it. The match tests open a table or start a two-player match through
 * the fixture, hand over an event with its JSON argument list, let the host's clock run and read
 * the scene. A check placed before an Advance sees the immediate effect, one placed after it the
 * delayed effect. The picture tests script the game server as well, while the picture-choice and
 * countdown tables call static functions and need no scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

#include "online/OnlineMatchFixture.h"
#include "backend/WebServices.h"
#include "platform/Reachability.h"
#include "platform/net/http/ScriptedHttpClient.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

using F = OnlineMatchFixture;

// Winner check: who is recorded, and that the result screen is asked for either way.
struct WinnerCase {
    const char* name;
    // Winners known before the message arrives. The handler has to add to this list, not replace
    // it.
    std::vector<std::string> alreadyListed;
    std::vector<OnlineMatchFixture::E> entries;
    // Order matters: a new winner goes behind the ones already listed, so {"u2"} followed by a win
    // of u1 gives {"u2", "u1"}.
    std::vector<std::string> expected;
};

// The parameter comes through WithParamInterface because the fixture is already a gtest Test;
// TestWithParam would bring in a second Test base.
class WinnerCheck : public OnlineMatchFixture, public ::testing::WithParamInterface<WinnerCase> {};

// Two winners in one message leave just the first in list order, here u2 before u1. A winner who
// is already listed is not added twice, yet the result screen must still open.
TEST_P(WinnerCheck, RecordsTheFirstWinnerOnceAndOpensTheResult) {
    const WinnerCase& c = GetParam();
    StartTwoPlayerMatch();
    manager->Match().winnersList = c.alreadyListed;
    // The event's argument list is an array whose first argument is itself the array of players,
    // hence the double brackets.
    std::string list = "[[";
    for (size_t i = 0; i < c.entries.size(); ++i) list += (i ? "," : "") + Entry(c.entries[i]);
    Server("playerObject", list + "]]");
    EXPECT_EQ(manager->Match().winnersList, c.expected);
    // The result does not open at once; 2.1 s is enough for its delay to pass.
    host.Advance(2.1);
    EXPECT_TRUE(manager->IsResultShown());
    EXPECT_TRUE(InGameUiManager::instance->IsScreenActive(InGameScreens::WinnerScreen));
}

// In each case the winners come from isWin alone; an entry without it, such as u2 in the second
// case, adds nobody.
INSTANTIATE_TEST_SUITE_P(
    PlayerObject, WinnerCheck,
    ::testing::Values(
        WinnerCase{"TwoWinnersInOneMessage", {}, {{.id = "u2", .isWin = 1}, {.id = "u1", .isWin = 1}}, {"u2"}},
        WinnerCase{"WinnerAlreadyListed", {"u1"}, {{.id = "u1", .isWin = 1}, {.id = "u2"}}, {"u1"}},
        WinnerCase{"SecondWinnerAfterAnother", {"u2"}, {{.id = "u1", .isWin = 1}, {.id = "u2"}}, {"u2", "u1"}}),
    CaseName());

// A list whose entries carry isStart 0 is still matchmaking: it may fill name slots but must not
// build the board or move the socket state on.
TEST_F(F, WaitingWithoutIsStartOnlyRefreshesTheMatchmakingScreen) {
    Open(4);
    ASSERT_NE(SearchingScreenManager::instance, nullptr);
    // The opponent is listed ahead of the local player on purpose, so the slot cannot simply be
    // the entry's index: u7 is entry 0 but belongs in slot 1.
    Server("playerObject", List({Entry({.id = "u7", .isStart = 0}), Entry({.id = "u1", .isStart = 0})}));
    EXPECT_FALSE(manager->isBoardInitialised);
    EXPECT_EQ(link->GetSocketState(), SocketState::WaitingForOpponent);
    ASSERT_NE(SearchingScreenManager::instance, nullptr);
    EXPECT_EQ(TextOf(SearchingScreenManager::instance->messageField), "Waiting For Opponent");
    // The seated opponent in slot 1, the first free slot says so; the own entry is skipped.
    EXPECT_EQ(TextOf(SlotPart(1, "Name")), "Nu7");
    EXPECT_FALSE(SlotPart(1, "Loading")->ActiveSelf());
    EXPECT_EQ(TextOf(SlotPart(2, "Name")), "Searching...");
    EXPECT_TRUE(SlotPart(2, "Loading")->ActiveSelf());
    EXPECT_EQ(TextOf(SlotPart(0, "Name")), "Me");
}

// Three players are announced for a table of two. The first two are kept in message order and u3
// is dropped, so the screen never holds more players than the table has seats.
TEST_F(F, MatchmakingFillsOnlyTheTablesSeats) {
    Open(2);
    Server("playerObject",
           List({Entry({.id = "u1", .isStart = 0}), Entry({.id = "u2", .isStart = 0}), Entry({.id = "u3", .isStart = 0})}));
    const auto& seated = SearchingScreenManager::instance->GetPlayerDetailsInMatch();
    ASSERT_EQ(seated.size(), 2u);
    EXPECT_EQ(seated[0].userId, "u1");
    EXPECT_EQ(seated[1].userId, "u2");
    EXPECT_EQ(TextOf(SlotPart(1, "Name")), "Nu2");
}

// Seconds from the server become minutes and seconds at once, while the online count follows on
// its own one-second rhythm.
TEST_F(F, MatchmakingCountdownAndOnlineCount) {
    Open(2);
    SearchingScreenManager* screen = SearchingScreenManager::instance;
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(TextOf(screen->remainingTime), "0:00");
    EXPECT_EQ(TextOf(screen->onlinePlayersText), "");  // nothing during the first second
    Server("startRoundWaiting", "[7]");
    EXPECT_EQ(TextOf(screen->remainingTime), "0:07");
    Server("startRoundWaiting", "[299]");
    EXPECT_EQ(TextOf(screen->remainingTime), "4:59") << "a private room waits five minutes";
    host.Advance(1.0);
    EXPECT_EQ(TextOf(screen->onlinePlayersText), "Online Players : 1");
}

// A countdown of zero means that nobody came. The message shows immediately and leaving follows
// between 1.5 s and 2.1 s later, which gives the player time to read it.
TEST_F(F, WaitingTimeOutLeavesTwoSecondsLater) {
    Open(2);
    Server("startRoundWaiting", "[0]");
    EXPECT_EQ(TextOf(SearchingScreenManager::instance->messageField), "Opponent waiting time out.");
    host.Advance(1.5);
    EXPECT_FALSE(manager->IsLeaving());
    host.Advance(0.6);
    EXPECT_TRUE(manager->IsLeaving());
}

// A press during the button lock is dropped, not stored: after the lock has worn off, a second
// press is needed to leave.
TEST_F(F, BackOnTheMatchmakingScreenWhileLockedDoesNothing) {
    Open(2);
    InGameUiManager::instance->ToggleButtonLock(true);
    SearchingScreenManager::instance->OnClickOnBackButton();
    EXPECT_FALSE(manager->IsLeaving());
    host.Advance(0.6);
    SearchingScreenManager::instance->OnClickOnBackButton();
    EXPECT_TRUE(manager->IsLeaving());
}

// Leaving closes the connection once the server has the farewell (it answered the request sent
// behind it), not right after handing it over: a close at once made the server drop the farewell.
TEST_F(F, LeavingClosesOnceTheServerAnswersBehindTheFarewell) {
    Open(2);
    host.Advance(0.6);  // the opening's button lock
    // Forgets what opening the table sent, so that the count of two below covers the farewell and
    // the request behind it and nothing else.
    hub.emits.clear();
    const double start = host.Loop().Time();
    SearchingScreenManager::instance->OnClickOnBackButton();
    EXPECT_TRUE(manager->IsLeaving());
    // The two messages leave through the loop, so the test pumps until both are out; their order
    // is checked next, because the answer to the second proves that the first was received.
    ASSERT_TRUE(host.PumpUntil([&] { return hub.EmittedEvents().size() == 2; }, 2));
    EXPECT_EQ(hub.EmittedEvents(), (std::vector<std::string>{"leftFromTable", "onlinePlayerCount"}));
    // Half a second of silence from the server must leave both the socket and its state untouched.
    host.Advance(0.5);
    EXPECT_NE(link->Socket(), nullptr) << "closed before the server answered";
    EXPECT_EQ(link->GetSocketState(), SocketState::WaitingForOpponent);
    const double answeredAt = host.Loop().Time();
    // The answer to the request sent last is the signal to close; its contents play no part in
    // this test.
    hub.Current()->ServerEvent("onlinePlayerCount", R"([{"online":3,"private":0}])");
    ASSERT_TRUE(host.PumpUntil([&] { return link->GetSocketState() == SocketState::NONE; }, 5));
    EXPECT_LE(host.Loop().Time() - answeredAt, 0.1);
    // Staying under three seconds in total shows that the answer closed the connection and not the
    // time limit tested below.
    EXPECT_LT(host.Loop().Time() - start, 3.0);
    EXPECT_EQ(link->Socket(), nullptr);
}

// The fallback for a silent server: without an answer the connection still closes, three seconds
// after the press, so leaving cannot hang.
TEST_F(F, LeavingWithoutAnAnswerClosesThreeSecondsLater) {
    Open(2);
    host.Advance(0.6);
    const double start = host.Loop().Time();
    SearchingScreenManager::instance->OnClickOnBackButton();
    ASSERT_TRUE(host.PumpUntil([&] { return link->GetSocketState() == SocketState::NONE; }, 5));
    EXPECT_NEAR(host.Loop().Time() - start, 3.0, 0.1);
    EXPECT_EQ(link->Socket(), nullptr);
}

// Both seats are checked, since a panel that loses its lives or its timer on one side would go
// unnoticed if just the local one were looked at.
TEST_F(F, OnlinePanelsKeepTheirLivesAndTurnTimer) {
    StartTwoPlayerMatch();
    for (const char* id : {"u1", "u2"}) {
        SCOPED_TRACE(id);
        ASSERT_NE(Seat(id), nullptr);
        Node* panel = Seat(id)->playerUI;
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->Find("Life_Container")->ActiveSelf());
        EXPECT_TRUE(panel->Find("Timer")->ActiveSelf());
    }
}

// The server's order is not the board's order. u2 is listed first and holds the turn, yet u1 must
// become player 0, because the local player takes the first place on the own board.
TEST_F(F, StartBuildsTheBoardWithTheLocalPlayerFirstAndHandsTheTurnOver) {
    Open(2);
    // Neither entry sets isStart, so the fixture's default applies, and that default starts the
    // match.
    Server("playerObject", List({Entry({.id = "u2", .isturn = 1, .dice = 4}), Entry({"u1"})}));
    EXPECT_TRUE(manager->isBoardInitialised);
    EXPECT_EQ(link->GetSocketState(), SocketState::Game_Running);
    EXPECT_EQ(link->TABLE_ID, "T1");
    EXPECT_EQ(session->GetMatchDetails().tableId, "T1");
    ASSERT_NE(manager->playersScript[0], nullptr);
    EXPECT_EQ(manager->playersScript[0]->playerDetails.userId, "u1");
    EXPECT_EQ(manager->dicenumber1, 4);
    // The die is set with the message, but the turn is handed over a little later, so the current
    // player can be checked only after this wait.
    host.Advance(0.12);
    EXPECT_EQ(manager->GetCurrentPlayer(), Seat("u2"));
    // The matchmaking screen is looked for one frame after the turn has been handed over, when its
    // removal has taken effect.
    host.StepFrame();
    EXPECT_FALSE(InGameUiManager::instance->IsScreenActive(InGameScreens::SearchingScreen));
}

// A list in which no entry has isturn says nothing about the turn. The current player and the die
// of 4 from the start must survive it, or a plain status update would take the turn away.
TEST_F(F, PlayerListWithoutTurnHolderKeepsTurnAndDie) {
    StartTwoPlayerMatch();
    PlayerScript* before = manager->GetCurrentPlayer();
    Server("playerObject", List({Entry({"u1"}), Entry({"u2"})}));
    host.Advance(0.3);
    EXPECT_EQ(manager->GetCurrentPlayer(), before);
    EXPECT_EQ(manager->dicenumber1, 4);
}

// Departures and lives as read from each entry.
struct SeatCase {
    const char* name;
    std::string status;
    double lives;
    // Departure depends on the status alone, not on the lives: a seat can be gone with three lives
    // still shown.
    bool left;
    int shownLives;
};

class SeatState : public OnlineMatchFixture, public ::testing::WithParamInterface<SeatCase> {};

// u1 is sent with default values beside u2, so the list stays complete and a change on u2's seat
// comes from its own entry.
TEST_P(SeatState, StatusAndLivesReachTheSeat) {
    const SeatCase& c = GetParam();
    StartTwoPlayerMatch();
    Server("playerObject", List({Entry({"u1"}), Entry({.id = "u2", .status = c.status, .lives = c.lives})}));
    EXPECT_EQ(Seat("u2")->IsLeft(), c.left);
    EXPECT_EQ(FilledLives(*Seat("u2")), c.shownLives);
}

// The status is compared exactly: "Active" stays, while "active" counts as departed just like
// "Inactive" and "Left". A fraction of a life is cut off, not rounded, so 2.9 shows as 2.
INSTANTIATE_TEST_SUITE_P(PlayerObject, SeatState,
                         ::testing::Values(SeatCase{"Active", "Active", 3, false, 3},
                                           SeatCase{"Inactive", "Inactive", 3, true, 3},
                                           SeatCase{"LowerCaseActive", "active", 2, true, 2},
                                           SeatCase{"FractionalLives", "Active", 2.9, false, 2},
                                           SeatCase{"Left", "Left", 0, true, 0}),
                         CaseName());

// Position n in the list belongs to token n. For u1 the list 5, 0, 12, 0 puts token 0 on 5 and
// token 2 on 12; the correction is visible within a quarter of a second.
TEST_F(F, PositionCheckPutsTokensWhereTheServerSays) {
    StartTwoPlayerMatch();
    Server("playerObject", List({Entry({.id = "u1", .tokens = Tokens({5, 0, 12, 0})}),
                                 Entry({.id = "u2", .isturn = 1, .dice = 2, .tokens = Tokens({0, 30, 0, 0})})}));
    host.Advance(0.25);
    EXPECT_EQ(Seat("u1")->tokens[0]->GetCurrentPos(), 5);
    EXPECT_EQ(Seat("u1")->tokens[2]->GetCurrentPos(), 12);
    EXPECT_EQ(Seat("u2")->tokens[1]->GetCurrentPos(), 30);
}

// Five positions for four tokens make the whole list invalid. Using the first four would put
// tokens on 5 to 8, so the check that all remain at 0 shows that nothing was applied in part.
TEST_F(F, OverlongTokenListIsSkippedWhole) {
    StartTwoPlayerMatch();
    Server("playerObject", List({Entry({.id = "u1", .tokens = Tokens({5, 6, 7, 8, 9})}),
                                 Entry({.id = "u2", .isturn = 1, .dice = 2})}));
    host.Advance(0.25);
    for (TokenScript* t : Seat("u1")->tokens) EXPECT_EQ(t->GetCurrentPos(), 0);
}

// A position check must not pull a token out of its walk. The claim is ignored while the token
// moves, and a later check corrects it once it stands.
TEST_F(F, WalkingTokenKeepsWalkingAndALaterCheckCorrectsIt) {
    StartTwoPlayerMatch();
    TokenScript& token = *Seat("u2")->tokens[0];
    token.PlaceAt(10);
    Server("moveTokenResult", R"([{"userId":"u2","tokenIndex":0,"diceNum":5}])");
    ASSERT_TRUE(token.IsTokenMoving());
    // The server claims 40 while the token walks from 10 to 15.
    manager->tokenPos.playerTokenPosData[1].userId = "u2";
    // Writes the claimed position straight into the manager's table and calls the sync by hand, so
    // that the check surely falls within the walk.
    manager->tokenPos.playerTokenPosData[1].tokenPos[0] = TokenPosData{0, 40};
    handlers->SyncTokenPos();
    EXPECT_TRUE(token.IsTokenMoving());
    host.PumpUntil([&] { return !token.IsTokenMoving(); }, 5);
    // The walk ends where the move led, 10 + 5 = 15, with no trace of the claimed 40.
    EXPECT_EQ(token.GetCurrentPos(), 15);
    Server("playerObject", List({Entry({"u1"}), Entry({.id = "u2", .isturn = 1, .dice = 3,
                                                        .tokens = Tokens({16, 0, 0, 0})})}));
    host.Advance(0.25);
    EXPECT_EQ(token.GetCurrentPos(), 16);
}

// A link that delivers a burst can hand over the next move of a token that still walks: it is
// played once the walk ends, never lost, and no correction puts the token ahead of it meanwhile.
TEST_F(F, AMoveForAWalkingTokenIsPlayedAfterTheWalk) {
    StartTwoPlayerMatch();
    TokenScript& token = *Seat("u2")->tokens[0];
    token.PlaceAt(10);
    Server("moveTokenResult", R"([{"userId":"u2","tokenIndex":0,"diceNum":6}])");
    ASSERT_TRUE(token.IsTokenMoving());
    Server("playerObject", List({Entry({"u1"}), Entry({.id = "u2", .isturn = 1, .dice = 3,
                                                        .tokens = Tokens({16, 0, 0, 0})})}));
    // Arrives while the first walk is still going on, so it has to wait; dropping it would leave
    // the token on 16.
    Server("moveTokenResult", R"([{"userId":"u2","tokenIndex":0,"diceNum":3}])");
    host.Advance(0.25);  // the list's correction comes while the second move waits
    EXPECT_TRUE(token.IsTokenMoving());
    ASSERT_TRUE(host.PumpUntil([&] { return !token.IsTokenMoving(); }, 8));
    EXPECT_EQ(token.GetCurrentPos(), 19);
    // A later list that agrees with the result must change nothing, which also shows that no older
    // correction is left to pull the token back to 16.
    Server("playerObject", List({Entry({.id = "u1", .isturn = 1, .dice = 2}),
                                 Entry({.id = "u2", .tokens = Tokens({19, 0, 0, 0})})}));
    host.Advance(0.25);
    EXPECT_EQ(token.GetCurrentPos(), 19);
}

// The server names an opponent's move only; where it lands and whom it takes the rules decide.
TEST_F(F, OpponentsMoveTakesTheTokenItLandsOnAndWaitsForTheNextNamedTurn) {
    StartTwoPlayerMatch();
    // u2 sits at seat 2: its route 18 is global 44, where u1's token at route 44 stands.
    Seat("u1")->tokens[0]->PlaceAt(44);
    // Two steps short of the target, so a die of 2 gives route 18. Seat 2 starts 26 fields further
    // round, and 18 + 26 = 44 is where u1's token stands.
    Seat("u2")->tokens[1]->PlaceAt(16);
    Server("moveTokenResult", R"([{"userId":"u2","tokenIndex":1,"diceNum":2}])");
    // The captured token goes home by moving, so reaching 0 is not enough; it must also have
    // stopped before the boards are compared.
    ASSERT_TRUE(host.PumpUntil([&] { return Seat("u1")->tokens[0]->GetCurrentPos() == 0 &&
                                            !Seat("u1")->tokens[0]->IsTokenMoving(); }, 6));
    EXPECT_EQ(Seat("u2")->tokens[1]->GetCurrentPos(), 18);
    EXPECT_EQ(host.Sounds().CountOf("TokenKill"), 1u);
    EXPECT_EQ(manager->stats.captures, 1);
    ASSERT_NE(manager->Engine(), nullptr);
    EXPECT_EQ(manager->Engine()->Board().seats[0].pos[0], 0);
    EXPECT_EQ(manager->Engine()->Board().seats[2].pos[1], 18);
    EXPECT_FALSE(manager->Engine()->AwaitingRoll());  // the server names the next turn
}

// Relayed rolls and moves: only an opponent's, with a face value, is played.
struct RelayCase {
    const char* name;
    const char* event;
    const char* argumentList;
    bool played;
};

class Relay : public OnlineMatchFixture, public ::testing::WithParamInterface<RelayCase> {};

// Looks for movement on both seats, not just on the named one, so a roll or move played for the
// wrong player also fails the case.
TEST_P(Relay, OnlyOpponentsRollsAndMovesArePlayed) {
    const RelayCase& c = GetParam();
    StartTwoPlayerMatch();
    // Both players get a token on the route, so that in the move cases either of them could walk
    // the two steps if the handler let the event through.
    Seat("u1")->tokens[1]->PlaceAt(3);
    Seat("u2")->tokens[1]->PlaceAt(3);
    Server(c.event, c.argumentList);
    // Read straight after the event without advancing time, while an animation that has been
    // started must still be running.
    const bool moved = Seat("u1")->tokens[1]->IsTokenMoving() || Seat("u2")->tokens[1]->IsTokenMoving();
    const bool rolled = Seat("u1")->dice->isDiceAnimationRunning || Seat("u2")->dice->isDiceAnimationRunning;
    EXPECT_EQ(moved || rolled, c.played);
}

// The local player's own rolls and moves come back from the server and must not be played a second
// time. u9 has no seat, and the faces 7 and 0 lie outside 1 to 6.
INSTANTIATE_TEST_SUITE_P(
    Events, Relay,
    ::testing::Values(RelayCase{"OpponentRoll", "diceResult", R"([{"userId":"u2","diceNumber":4}])", true},
                      RelayCase{"OwnRoll", "diceResult", R"([{"userId":"u1","diceNumber":4}])", false},
                      RelayCase{"RollOfNobody", "diceResult", R"([{"userId":"u9","diceNumber":4}])", false},
                      RelayCase{"RollOutOfRange", "diceResult", R"([{"userId":"u2","diceNumber":7}])", false},
                      RelayCase{"OpponentMove", "moveTokenResult", R"([{"userId":"u2","tokenIndex":1,"diceNum":2}])", true},
                      RelayCase{"OwnMove", "moveTokenResult", R"([{"userId":"u1","tokenIndex":1,"diceNum":2}])", false},
                      RelayCase{"MoveOutOfRange", "moveTokenResult", R"([{"userId":"u2","tokenIndex":1,"diceNum":0}])", false}),
    CaseName());

// The seat does not take over the raw server value: 11.5 arrives and 8 is what the seat holds.
TEST_F(F, TurnTimerReachesTheCurrentSeat) {
    StartTwoPlayerMatch();
    Server("rollDiceTimer", "[11.5]");
    EXPECT_EQ(Seat("u2")->turnRemainingTime, 8);
}

// The sender sees the line at once, so the server's echo of it must not add a second bubble. A
// line from u2 has not been shown yet and does add one.
TEST_F(F, OwnChatLineIsShownOnceAtSending) {
    StartTwoPlayerMatch();
    link->SendMessage("u1", "m", "hello");
    EXPECT_EQ(CountInLayer2("ChatBubble"), 1);
    Server("sendMessage", R"([{"from":"u1","to":"u1","title":"m","desc":"hello","tableId":"T1"}])");
    EXPECT_EQ(CountInLayer2("ChatBubble"), 1);
    Server("sendMessage", R"([{"from":"u2","to":"u2","title":"m","desc":"hi","tableId":"T1"}])");
    EXPECT_EQ(CountInLayer2("ChatBubble"), 2);
    // 0.4 s grow + 3 s shown + 0.6 s to go.
    host.Advance(4.1);
    EXPECT_EQ(CountInLayer2("ChatBubble"), 0);
}

// Sender and receiver must both have a seat, and the kind must be "c" for a gift; "x" yields
// neither a gift nor a chat bubble.
TEST_F(F, GiftFliesOnlyBetweenSeatsThatExist) {
    StartTwoPlayerMatch();
    handlers->ShowMessageAndChat("u2", "u9", "c", "rose");
    EXPECT_EQ(CountInLayer2("GiftIcon"), 0);
    handlers->ShowMessageAndChat("u9", "u1", "c", "rose");
    EXPECT_EQ(CountInLayer2("GiftIcon"), 0);
    handlers->ShowMessageAndChat("u2", "u1", "x", "rose");
    EXPECT_EQ(CountInLayer2("GiftIcon") + CountInLayer2("ChatBubble"), 0);
    // With both seats present and kind "c", an unusual gift name does not stop the flight: one
    // icon appears and is gone within 2.5 s.
    handlers->ShowMessageAndChat("u2", "u1", "c", "../../secret");
    EXPECT_EQ(CountInLayer2("GiftIcon"), 1);
    host.Advance(2.5);
    EXPECT_EQ(CountInLayer2("GiftIcon"), 0);
}

// The flag must go back down on "No"; a handler that merely reacted to "Yes" would keep it for the
// rest of the match.
TEST_F(F, BotWinnerFlagFollowsTheServer) {
    StartTwoPlayerMatch();
    Server("isBotWinner", R"(["Yes"])");
    EXPECT_TRUE(handlers->IsBotWinner());
    Server("isBotWinner", R"(["No"])");
    EXPECT_FALSE(handlers->IsBotWinner());
}

// The running state alone does not prove that a board exists. Here it is set before the first list
// arrives, as in a resumed match, and that list must still build the board and hand over the turn.
TEST_F(F, ResumedMatchArrivingRunningBuildsTheBoard) {
    Open(2);
    link->SetSocketState(SocketState::Game_Running);
    Server("playerObject", List({Entry({.id = "u1", .isturn = 1, .dice = 6}), Entry({"u2"})}));
    EXPECT_TRUE(manager->isBoardInitialised);
    host.Advance(0.12);
    EXPECT_EQ(manager->GetCurrentPlayer(), Seat("u1"));
}

// Which picture a progress record asks for.
struct PictureCase {
    const char* name;
    // No value stands for a record that could not be had, which is different from a record with
    // unusable text.
    std::optional<std::string> progress;
    // Empty when the picture has to come from the social account named by socialId; otherwise the
    // path of a built-in picture.
    std::string picture;
    std::string socialId;
};

TEST(OpponentPicture, ChosenFromTheProgressRecord) {
    // A built-in number wins over a social id, and "facebook" needs a social id to be of use. Text
    // that is too short or is no JSON falls back to the default, and a record with escaped quotes
    // reads like a plain one.
    const PictureCase cases[] = {
        {"NoRecord", std::nullopt, "user_icon/user", ""},
        {"TooShort", std::string("{\"a\":1}"), "user_icon/user", ""},
        {"BuiltIn", std::string(R"({"profilePicture":"3","socialId":""})"), "user_icon/3", ""},
        {"EscapedBuiltIn", std::string(R"({\"profilePicture\":\"5\",\"socialId\":\"\"})"), "user_icon/5", ""},
        {"SocialWithoutPicture", std::string(R"({"profilePicture":"","socialId":"fb1"})"), "", "fb1"},
        {"SocialFacebookPicture", std::string(R"({"profilePicture":"facebook","socialId":"fb1"})"), "", "fb1"},
        {"FacebookWithoutSocialId", std::string(R"({"profilePicture":"facebook","socialId":""})"), "user_icon/user", ""},
        {"SocialWithBuiltIn", std::string(R"({"profilePicture":"2","socialId":"fb1"})"), "user_icon/2", ""},
        {"NotJson", std::string("this is not a record at all"), "user_icon/user", ""},
    };
    for (const PictureCase& c : cases) {
        // Starts with a leftover value, so a case that expects an empty id fails unless the
        // function clears the output itself.
        std::string social = "stale";
        EXPECT_EQ(OnlineMatchHandlers::BuiltInPictureFor(c.progress, &social), c.picture) << c.name;
        EXPECT_EQ(social, c.socialId) << c.name;
    }
}

// The local player's picture is not fetched here, so u1 leaves no record. Asking for u2 twice must
// keep a single record, hence the size of 1 at the end.
TEST_F(F, OpponentPictureFallsBackWithoutTheGameServer) {
    Open(2);
    handlers->DownloadUserProfile("u1");
    EXPECT_FALSE(handlers->HasOpponentSprite("u1"));
    handlers->DownloadUserProfile("u2");
    EXPECT_TRUE(handlers->HasOpponentSprite("u2"));
    EXPECT_EQ(handlers->GetOpponentSprite("u2").resourcePath, "user_icon/user");
    handlers->DownloadUserProfile("u2");
    EXPECT_EQ(handlers->playerProfileData.size(), 1u);
}

// Opponents' pictures through a game server of the test's own: u2 chose avatar 3, u3 has a
// Facebook photo whose download never answers, u4's progress never answers.
class OpponentPictureTest : public OnlineMatchFixture {
protected:
    void SetUp() override {
        OnlineMatchFixture::SetUp();
        // The user is recognised by the quoted id in the request body. Returning no value leaves a
        // request unanswered, which is how the pending downloads are made.
        http.SetResponder([](const HttpRequest& request) -> std::optional<HttpResponse> {
            if (request.url.find("/getplayerProgress") == std::string::npos) return std::nullopt;
            std::string progress;
            if (request.body.find("\"u2\"") != std::string::npos) progress = R"(\"profilePicture\":\"3\",\"socialId\":\"\")";
            else if (request.body.find("\"u3\"") != std::string::npos)
                progress = R"(\"profilePicture\":\"facebook\",\"socialId\":\"fb3\")";
            else return std::nullopt;
            // playerProgress is JSON packed as a string inside JSON, so its inner quotes carry
            // backslashes; the raw literals keep them as written.
            return HttpResponse{200, "OK",
                                R"({"success":1,"result":{"playerProgress":"{)" + progress +
                                    R"(,\"winMatches\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}"}})",
                                ""};
        });
    }
    std::string SlotPhoto(int slot) const {
        Node* photo = SlotPart(slot, "Mask/Photo");
        return photo && photo->picture ? photo->picture->path : "<none>";
    }
    Reachability reachability;
    ScriptedHttpClient http;
    // Holds a pointer to the client, so it is declared after it: members are built in this order
    // and destroyed in reverse.
    WebServices web{&http};
};

// The record arrives but the photo does not. Until the time limit there is no sprite at all;
// afterwards the entry has the default path and no image, so a waiting caller gets an end.
TEST_F(OpponentPictureTest, AnUnfinishedDownloadEndsInTheDefaultPicture) {
    Open(2);
    handlers->DownloadUserProfile("u3");
    host.Advance(1.0);
    EXPECT_FALSE(handlers->HasOpponentSprite("u3")) << "the photo is still on its way";
    host.Advance(OnlineMatchHandlers::OPPONENT_PICTURE_TIME_LIMIT);
    ASSERT_TRUE(handlers->HasOpponentSprite("u3"));
    EXPECT_EQ(handlers->GetOpponentSprite("u3").image, nullptr);
    EXPECT_EQ(handlers->GetOpponentSprite("u3").resourcePath, "user_icon/user");
}

TEST_F(OpponentPictureTest, ASlotNeverKeepsThePictureOfWhoeverSatThereBefore) {
    Open(2);
    Server("playerObject", List({Entry({.id = "u1", .isStart = 0}), Entry({.id = "u2", .isStart = 0})}));
    host.Advance(0.5);
    EXPECT_EQ(SlotPhoto(1), "art/Avatars/Avatar_3.png") << "the picture shows as it arrives";
    // u4 takes over slot 1 and its record never comes. The slot must fall back to the default at
    // once, as no later answer would replace the picture of u2.
    Server("playerObject", List({Entry({.id = "u1", .isStart = 0}), Entry({.id = "u4", .isStart = 0})}));
    host.Advance(0.5);
    EXPECT_EQ(TextOf(SlotPart(1, "Name")), "Nu4");
    EXPECT_EQ(SlotPhoto(1), "art/Avatars/Avatar_0.png");
}

struct WaitingSeatsCase {
    const char* name;
    int players;
    std::array<bool, 4> shown;  // seat panels shown behind matchmaking
};

class WaitingSeatsTest : public OnlineMatchFixture, public ::testing::WithParamInterface<WaitingSeatsCase> {};

// Two players sit at seats 0 and 2, not at 0 and 1; a third fills seat 1. Unused panels exist at
// this stage and are merely hidden.
TEST_P(WaitingSeatsTest, MatchmakingShowsOnlyTheSeatsTheMatchHas) {
    const WaitingSeatsCase& c = GetParam();
    Open(c.players);
    for (size_t s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        ASSERT_NE(manager->playerBoardUI[s], nullptr);
        EXPECT_EQ(manager->playerBoardUI[s]->ActiveSelf(), c.shown[s]);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WaitingSeatsTest,
                         ::testing::Values(WaitingSeatsCase{"TwoPlayers", 2, {true, false, true, false}},
                                           WaitingSeatsCase{"ThreePlayers", 3, {true, true, true, false}},
                                           WaitingSeatsCase{"FourPlayers", 4, {true, true, true, true}}),
                         CaseName());

// Once the match runs, the entries of unused seats are null instead of hidden, so code that walks
// playerBoardUI after the start has to check each pointer.
TEST_F(F, SeatsOfTheStartedMatchShow) {
    StartTwoPlayerMatch();
    EXPECT_TRUE(manager->playerBoardUI[0] && manager->playerBoardUI[0]->ActiveSelf());
    EXPECT_TRUE(manager->playerBoardUI[2] && manager->playerBoardUI[2]->ActiveSelf());
    EXPECT_EQ(manager->playerBoardUI[1], nullptr);
    EXPECT_EQ(manager->playerBoardUI[3], nullptr);
}

struct CountdownCase {
    const char* name;
    double seconds;
    const char* shown;
};

class CountdownTextTest : public ::testing::TestWithParam<CountdownCase> {};

// Minutes are not split into hours, so 3600 s reads "60:00", and fractions are dropped: 59.6 gives
// 59 seconds.
TEST_P(CountdownTextTest, MinutesAndTwoDigitSeconds) {
    EXPECT_EQ(SearchingScreenManager::CountdownText(GetParam().seconds), GetParam().shown);
}

// 1e300 does not fit into an integer, and converting such a double is undefined in C++, so it has
// to be caught beforehand; like a negative value it shows as "0:00".
INSTANTIATE_TEST_SUITE_P(Seconds, CountdownTextTest,
                         ::testing::Values(CountdownCase{"FiveMinutesLessOne", 299, "4:59"},
                                           CountdownCase{"UnderTen", 7, "0:07"},
                                           CountdownCase{"WholeMinute", 60, "1:00"},
                                           CountdownCase{"AnHour", 3600, "60:00"},
                                           CountdownCase{"FractionDropped", 59.6, "0:59"},
                                           CountdownCase{"Zero", 0, "0:00"},
                                           CountdownCase{"Negative", -5, "0:00"},
                                           CountdownCase{"Huge", 1e300, "0:00"}),
                         CaseName());

}  // namespace
}  // namespace zentari
