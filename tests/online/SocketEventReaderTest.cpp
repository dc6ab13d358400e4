// Reading the match server's events by key, with the number rules and range checks.
#include "online/SocketEventReader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Json.h"

namespace zentari {
namespace {

// Feeds raw event text to the static readers and checks what they accept, convert or refuse. An
// event's text is a JSON list of arguments and the readers look at argument 0; for a player list
// that is itself a list, so Players wraps one entry in two pairs of brackets. A read converts to
// true when it succeeded and then holds a value, otherwise it carries an error text. The tests
// therefore assert the read before using its value. No state is shared between them except
// constant text.
std::string Players(const std::string& entry) { return "[[" + entry + "]]"; }

// The valid opening of an entry, ending in a comma so that a case can append its remaining
// members. The fractional totalLifes is deliberate and acceptable, since lives are truncated.
const std::string ENTRY_HEAD = R"("userId":"u2","userName":"Asha","totalLifes":2.9,"status":"Active",)";

// The two entries mix both spellings: lives "3" and 2.9, position "12" and 57, and a numeric
// userId that becomes the text "77". The second entry also lacks userName, the boosters, isStart
// and tableId, so these may be absent. Position 57 is the highest accepted value, as 58 is refused
// in the next test.
TEST(SocketEventReaderTest, PlayerListReadsNumbersAsNumbersOrTextAndKeepsSeatOrder) {
    const std::string text =
        R"([[{"userId":"u1","userName":"Me","totalLifes":"3","status":"Active","isturn":0,"nextturndice":0,"isWin":0,)"
        R"("fourToken":[{"tokenIndex":0,"position":"12"},{"tokenIndex":"1","position":57}],"randomBooster":0,)"
        R"("choiseBooster":0,"isStart":1,"tableId":"T1","color":"Blue"},)"
        R"({"userId":77,"totalLifes":2.9,"status":"Inactive","isturn":1,"nextturndice":"6","isWin":1,"fourToken":[]}]])";
    auto read = SocketEventReader::PlayerObject(text);
    ASSERT_TRUE(read) << read.error;
    const auto& e = read.value->entries;
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].userId, "u1");
    EXPECT_EQ(e[0].Lives(), 3);
    EXPECT_TRUE(e[0].IsActive());
    EXPECT_EQ(e[0].isStart, 1);
    EXPECT_EQ(e[0].tableId, "T1");
    ASSERT_EQ(e[0].fourToken.size(), 2u);
    EXPECT_EQ(e[0].fourToken[0].position, 12);
    EXPECT_EQ(e[0].fourToken[1].tokenIndex, 1);
    EXPECT_EQ(e[1].userId, "77");
    // The fraction is cut off rather than rounded: 2.9 gives 2 lives, not 3.
    EXPECT_EQ(e[1].Lives(), 2);  // truncated
    EXPECT_FALSE(e[1].IsActive());
    EXPECT_EQ(e[1].nextturndice, 6);
    EXPECT_EQ(e[1].isWin, 1);
}

TEST(SocketEventReaderTest, MalformedPlayerListsAreRefused) {
    // The remaining required members in valid form, so that a case using it fails for the fault it
    // names. It needs no nextturndice because isturn is 0; the die is demanded just from the turn
    // holder.
    const std::string tail = R"("isturn":0,"isWin":0,"fourToken":[])";
    struct Case {
        const char* name;
        std::string text;
    };
    // Flags such as isturn, isWin and isStart must be whole JSON numbers, with no text and no
    // fraction, although lives and positions may be text. Values like 1e300 and 1e30 have to be
    // refused before conversion, because converting a floating value that does not fit an int is
    // undefined in C++.
    const Case cases[] = {
        {"not JSON", "[[{"},
        {"no argument", "[]"},
        {"argument not a list", R"([{"userId":"u1"}])"},
        {"entry not an object", R"([[1]])"},
        {"missing userId", Players(R"("totalLifes":3,"status":"Active",)" + tail)},
        {"missing fourToken", Players(ENTRY_HEAD + R"("isturn":0,"isWin":0)")},
        {"flag as text", Players(ENTRY_HEAD + R"("isturn":"1","isWin":0,"fourToken":[])")},
        {"flag as fraction", Players(ENTRY_HEAD + R"("isturn":0,"isWin":1.5,"fourToken":[])")},
        {"isStart as text", Players(ENTRY_HEAD + tail + R"(,"isStart":"1")")},
        {"turn holder without its die", Players(ENTRY_HEAD + R"("isturn":1,"isWin":0,"fourToken":[])")},
        {"turn holder die of seven", Players(ENTRY_HEAD + R"("isturn":1,"nextturndice":7,"isWin":0,"fourToken":[])")},
        {"lives as words", Players(R"("userId":"u2","totalLifes":"three","status":"Active",)" + tail)},
        {"lives beyond an int", Players(R"("userId":"u2","totalLifes":1e300,"status":"Active",)" + tail)},
        {"token index 4", Players(ENTRY_HEAD + R"("isturn":0,"isWin":0,"fourToken":[{"tokenIndex":4,"position":1}])")},
        {"position past home", Players(ENTRY_HEAD + R"("isturn":0,"isWin":0,"fourToken":[{"tokenIndex":0,"position":58}])")},
        {"position huge", Players(ENTRY_HEAD + R"("isturn":0,"isWin":0,"fourToken":[{"tokenIndex":0,"position":1e30}])")},
        {"status a number list", Players(R"("userId":"u2","totalLifes":3,"status":[1],)" + tail)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = SocketEventReader::PlayerObject(c.text);
        EXPECT_FALSE(read);
        // A refusal must also say why; an empty error would leave nothing to log when an event is
        // dropped.
        EXPECT_FALSE(read.error.empty());
    }
}

TEST(SocketEventReaderTest, RollsAndMovesOutsideTheDieOrTokensAreRefused) {
    struct Case {
        const char* text;
        bool ok;
    };
    // A die runs from 1 to 6, as a number or as text. Unlike lives, 2.5 is refused rather than cut
    // to 2, since a truncated roll would pass for a real one. A null value counts as no number.
    const Case dice[] = {
        {R"([{"userId":"u2","diceNumber":1}])", true},  {R"([{"userId":"u2","diceNumber":"6"}])", true},
        {R"([{"userId":"u2","diceNumber":0}])", false}, {R"([{"userId":"u2","diceNumber":7}])", false},
        {R"([{"userId":"u2","diceNumber":2.5}])", false}, {R"([{"diceNumber":2}])", false},
        {R"([{"userId":"u2","diceNumber":null}])", false},
    };
    for (const auto& c : dice) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(static_cast<bool>(SocketEventReader::DiceResult(c.text)), c.ok);
    }
    // Token indexes run from 0 to 3, so -1 and 4 fall just outside. The index and the die are
    // checked separately: a valid token with a die of 7, or with none, is still refused.
    const Case moves[] = {
        {R"([{"userId":"u2","tokenIndex":3,"diceNum":6}])", true},
        {R"([{"userId":"u2","tokenIndex":"0","diceNum":"1"}])", true},
        {R"([{"userId":"u2","tokenIndex":-1,"diceNum":6}])", false},
        {R"([{"userId":"u2","tokenIndex":4,"diceNum":6}])", false},
        {R"([{"userId":"u2","tokenIndex":1,"diceNum":7}])", false},
        {R"([{"userId":"u2","tokenIndex":1}])", false},
    };
    for (const auto& c : moves) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(static_cast<bool>(SocketEventReader::TokenMoveResult(c.text)), c.ok);
    }
}

TEST(SocketEventReaderTest, CountDownsTakeNumbersOrNumericText) {
    struct Case {
        const char* text;
        bool ok;
        double seconds;
        const char* shown;
    };
    // Zero and negative counts are accepted as sent, so a caller has to cope with -3. The reader
    // returns the number and its display text together.
    const Case cases[] = {
        {"[45]", true, 45, "45"}, {R"(["12"])", true, 12, "12"}, {"[0]", true, 0, "0"},
        {"[-3]", true, -3, "-3"}, {R"(["soon"])", false, 0, ""}, {"[{}]", false, 0, ""}, {"[]", false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto read = SocketEventReader::CountDown(c.text);
        ASSERT_EQ(static_cast<bool>(read), c.ok);
        // A refused read has no value to look at, so the loop moves on before the dereferences
        // below.
        if (!c.ok) continue;
        EXPECT_DOUBLE_EQ(read.value->seconds, c.seconds);
        EXPECT_EQ(read.value->text, c.shown);
    }
}

// A "0" answer is a successful read whose IsSuccess is false, and it needs no room members.
// Success may be the number 1 or the text "1", but it then requires the room's details.
TEST(SocketEventReaderTest, RoomDetailsNeedTheRoomOnlyOnSuccess) {
    auto refused = SocketEventReader::RoomDetails(R"([{"success":"0","message":"Room not found"}])");
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused.value->IsSuccess());
    auto found = SocketEventReader::RoomDetails(
        R"([{"success":1,"roomId":"p2-200","betValue":"200.00","players":"2","gameMode":"Classic","tableId":"483920"}])");
    ASSERT_TRUE(found) << found.error;
    EXPECT_TRUE(found.value->IsSuccess());
    EXPECT_FALSE(found.value->IsQuickMode());
    EXPECT_EQ(found.value->players, 2);
    EXPECT_FALSE(SocketEventReader::RoomDetails(R"([{"success":"1","roomId":"p2"}])"));
    // The members are complete here, so the refusal comes from the player count of 9.
    EXPECT_FALSE(SocketEventReader::RoomDetails(
        R"([{"success":"1","roomId":"p","betValue":"1","players":9,"gameMode":"Quick","tableId":"1"}])"));
}

TEST(SocketEventReaderTest, SmallEvents) {
    auto counts = SocketEventReader::OnlinePlayerCount(R"([{"online":5,"private":"2"}])");
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts.value->online, 5);
    EXPECT_EQ(counts.value->privatePlayers, 2);
    // Both counts are required; one without the other refuses the whole event, so a caller never
    // gets half an update.
    EXPECT_FALSE(SocketEventReader::OnlinePlayerCount(R"([{"online":5}])"));

    // Two answers are in play: the read itself says whether the event was usable, and the value
    // inside says whether it was a "Yes". "No" is therefore a good read holding false, while the
    // empty list further down is a failed read.
    EXPECT_TRUE(*SocketEventReader::BotWinner(R"(["Yes"])").value);
    EXPECT_FALSE(*SocketEventReader::BotWinner(R"(["No"])").value);
    EXPECT_TRUE(*SocketEventReader::BotWinner(R"([{"isBot":"Yes"}])").value);
    EXPECT_FALSE(SocketEventReader::BotWinner("[]"));

    auto chat = SocketEventReader::Message(R"([{"from":"u2","to":"u2","title":"m","desc":"hi \u0928"}])");
    ASSERT_TRUE(chat);
    // The raw string passes the JSON escape through untouched, and the parser turns U+0928 into
    // its three UTF-8 bytes e0 a4 a8.
    EXPECT_EQ(chat.value->desc, "hi \xe0\xa4\xa8");
    EXPECT_FALSE(SocketEventReader::Message(R"([{"from":"u2","to":"u2","title":"m"}])"));
}

// The readers build only what they read: members they do not read and arguments after the first
// are read past, however large; lists longer than any event has are refused; what is kept reads
// as it did from the whole tree.
TEST(SocketEventReaderTest, ReadOnlyWhatTheyNeedAndRefuseOverlongLists) {
    // Joins n copies with commas and no trailing one, so the long lists stay valid JSON and a
    // refusal is due to their length or kind, not to syntax.
    const auto repeat = [](const std::string& item, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + item;
        return out;
    };
    const std::string tokens = R"("isturn":0,"isWin":0,"fourToken":[{"tokenIndex":0,"position":3}])";
    const std::string entry = "{" + ENTRY_HEAD + tokens + "}";
    const std::string longList = "[" + repeat("1", 5000) + "]";
    // Two hundred nested empty lists: valid JSON that would burden a reader building the whole
    // tree, but must not matter in a member or argument that is skipped.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    };
    // The same long list is harmless in an unread color member but fatal in isWin, which is read.
    // The 5000 tokens and the 5000 entries are each valid on their own, so it is the length that
    // gets them refused.
    const Case players[] = {
        {"unread members with a long list and deep nesting",
         "[[{" + ENTRY_HEAD + tokens + R"(,"color":)" + longList + R"(,"extra":{"a":)" + deep + "}}]]", true},
        {"long arguments after the first", "[[" + entry + "]," + longList + "," + deep + "]", true},
        {"tokens of the whole list", "[[{" + ENTRY_HEAD + R"("isturn":0,"isWin":0,"fourToken":[)" +
                                         repeat(R"({"tokenIndex":0,"position":1})", 5000) + "]}]]",
         false},
        {"a player list of thousands", "[[" + repeat(entry, 5000) + "]]", false},
        {"a read member holding a long list", "[[{" + ENTRY_HEAD + R"("isturn":0,"isWin":)" + longList +
                                                   R"(,"fourToken":[]}]])",
         false},
        {"argument a long text", "[\"" + std::string(70000, 'x') + "\"]", false},
        {"argument list an object", "{\"0\":[" + entry + "]}", false},
    };
    for (const auto& c : players) {
        SCOPED_TRACE(c.name);
        const auto read = SocketEventReader::PlayerObject(c.text);
        ASSERT_EQ(static_cast<bool>(read), c.ok) << read.error;
        if (!c.ok) continue;
        ASSERT_EQ(read.value->entries.size(), 1u);
        EXPECT_EQ(read.value->entries[0].userId, "u2");
        EXPECT_EQ(read.value->entries[0].fourToken.size(), 1u);
    }

    // The dice check's members are kept whole, unread members inside included; a repeated member
    // counts once, the last, as in the whole tree.
    const std::string reveal = R"({"serverSeed":"ab","seeds":[{"userId":"u2","seed":"cd","fromTurn":0}],"note":{"x":[1,2]}})";
    // userId appears twice, first as "old" and then as "u2" from ENTRY_HEAD, and the later one
    // must win. The dice members sit inside the entry but come back on the list's value, beside
    // entries.
    const auto dice = SocketEventReader::PlayerObject(R"([[{"userId":"old",)" + ENTRY_HEAD + tokens +
                                                      R"(,"diceCommit":{"h":"ef"},"diceTurn":4,"diceReveal":)" + reveal +
                                                      "}]]");
    ASSERT_TRUE(dice) << dice.error;
    EXPECT_EQ(dice.value->entries[0].userId, "u2");
    EXPECT_EQ(dice.value->diceCommit, R"({"h":"ef"})");
    EXPECT_EQ(dice.value->diceTurn, 4);
    ASSERT_TRUE(dice.value->diceReveal);
    // Compared as parsed trees, so the kept text may be written differently as long as its content
    // is the same, including the nested note that no reader interprets.
    EXPECT_EQ(JsonValue::parse(*dice.value->diceReveal), JsonValue::parse(reveal));

    // A chat line's text is kept at any length the socket lets through; other kinds are refused.
    const std::string desc(64 * 1024, 'd');
    const auto chat = SocketEventReader::Message(R"([{"from":"u2","to":"u1","title":"m","desc":")" + desc +
                                                 R"(","emoji":)" + longList + "}]");
    ASSERT_TRUE(chat) << chat.error;
    EXPECT_EQ(chat.value->desc, desc);
    EXPECT_FALSE(SocketEventReader::Message("[" + longList + "]"));
    EXPECT_FALSE(SocketEventReader::CountDown("[" + longList + "]"));
    EXPECT_FALSE(SocketEventReader::DiceResult(R"([{"userId":"u2","diceNumber":)" + longList + "}]"));

    // "Yes" anywhere in argument 0's texts or member names, and only there.
    const struct {
        const char* name;
        std::string text;
        bool yes;
    } winners[] = {
        {"in a deep text", R"([{"a":[{"b":"and Yes it is"}]}])", true},
        {"in a member name", R"([{"a":{"Yes":0}}])", true},
        {"in a long list", "[[" + repeat("2", 5000) + R"(,"Yes"]])", true},
        {"in the second argument only", R"([{"a":"No"},"Yes"])", false},
        {"split over two texts", R"([["Y","es"]])", false},
    };
    for (const auto& w : winners) {
        SCOPED_TRACE(w.name);
        const auto read = SocketEventReader::BotWinner(w.text);
        // The cases without a "Yes" must still be good reads; their answer is false, not an error.
        ASSERT_TRUE(read) << read.error;
        EXPECT_EQ(*read.value, w.yes);
    }
}

}  // namespace
}  // namespace zentari
