// Every request leaves the link in the server's exact JSON form.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "online/LinkFixture.h"
#include "platform/Json.h"

namespace zentari {
namespace {

class SocketPayloadTest : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        // The details are edited in a local copy, so nothing changes in the session until
        // SetMatchDetails. These values come back in the expected JSON: 4 as "players":"4", GREEN
        // as "Green", isQuickMode as "Quick".
        MatchDetails match = session->GetMatchDetails();
        match.roomId = "c4-10";
        match.numberOfPlayers = 4;
        match.userChoosenColor = BoardColors::GREEN;
        match.entryAmount = "10.00";
        match.isQuickMode = true;
        session->SetMatchDetails(match);
    }
    // Changes just the fields a test names and keeps the rest from SetUp, such as the entry
    // amount. A link that sends its request on connecting needs this done before StartLink.
    void SetMatch(const std::function<void(MatchDetails&)>& change) {
        MatchDetails match = session->GetMatchDetails();
        change(match);
        session->SetMatchDetails(match);
    }
};

TEST_F(SocketPayloadTest, EveryRequestIsWrittenInDeclarationOrderWithNumbersAsNumbers) {
    StartLink(GameMode::PlAY_WITH_FRIENDS);  // a private room sends nothing by itself
    ConnectNow();
    // T9 shows which requests take the table from the link. The two that are given a room code,
    // joinPrivateRoom and getPrivateRoomDetails, send that code as tableId instead.
    link->SetTableId("T9");
    struct Case {
        const char* event;
        std::function<void(SocketController&)> send;
        const char* json;
    };
    // The JSON is compared as text, so key order, spacing and quoting all count: "players" is the
    // string "4", while diceNumber and tokenIndex are bare numbers. Leaving the table sends an
    // empty JSON string, not an object.
    const Case cases[] = {
        {"createPrivateRoom", [](SocketController& l) { l.SendCreateRoomRequest(); },
         R"({"players":"4","gameMode":"Quick","betValue":"10.00","roomId":"c4-10","isFree":"No","playerType":"Real"})"},
        {"joinPrivateRoom", [](SocketController& l) { l.SendPrivateRoomJoiningRequst("483920"); },
         R"({"userId":"u1","roomId":"c4-10","players":"4","color":"Green","type":"Real","gameMode":"Quick","value":"10.00","tableId":"483920","isFree":"No","playerType":"Real"})"},
        {"diceRoll", [](SocketController& l) { l.SendDiceRequest(DiceNumber::SIX); },
         R"({"isTest":"Yes","diceNumber":6,"tableId":"T9","userId":"u1","playerType":"Real"})"},
        {"moveToken", [](SocketController& l) { l.SendTokenMoveEvent("active", 3); },
         R"({"status":"active","tokenIndex":3,"tableId":"T9","userId":"u1","playerType":"Real"})"},
        {"sendMessage", [](SocketController& l) { l.SendMessage("u2", "c", "rose"); },
         R"({"from":"u1","to":"u2","title":"c","desc":"rose","tableId":"T9","userId":"u1","playerType":"Real"})"},
        {"getPrivateRoomDetails", [](SocketController& l) { l.GetRoomDetails("123456"); }, R"({"tableId":"123456"})"},
        {"leftFromTable", [](SocketController& l) { l.LeaveTable(); }, R"("")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        c.send(*link);
        // A send only queues the request; it has to be flushed before LastEmit can find it.
        Flush();
        EXPECT_EQ(LastEmit(c.event), c.json);
    }
}

// In ONLINE mode the link sends joinRoom by itself after connecting, so each row sets the match
// first and then starts a new link. Colour values outside the enum, 9 above and -1 below, both go
// out as "Red", and an unset room keeps its key with an empty value.
TEST_F(SocketPayloadTest, JoinRoomNamesTheColourAndModeAndKeepsAnUnsetRoomEmpty) {
    struct Case {
        const char* name;
        BoardColors color;
        std::string roomId;
        bool quick;
        const char* json;
    };
    const Case cases[] = {
        {"blue classic", BoardColors::BLUE, "c2-10", false,
         R"({"userId":"u1","roomId":"c2-10","players":"2","color":"Blue","type":"Real","gameMode":"Classic","value":"10.00","isFree":"No","playerType":"Real"})"},
        {"yellow", BoardColors::YELLOW, "c2-10", true,
         R"({"userId":"u1","roomId":"c2-10","players":"2","color":"Yellow","type":"Real","gameMode":"Quick","value":"10.00","isFree":"No","playerType":"Real"})"},
        {"red", BoardColors::RED, "c2-10", false,
         R"({"userId":"u1","roomId":"c2-10","players":"2","color":"Red","type":"Real","gameMode":"Classic","value":"10.00","isFree":"No","playerType":"Real"})"},
        {"out of range colour, unset room", static_cast<BoardColors>(9), "", false,
         R"({"userId":"u1","roomId":"","players":"2","color":"Red","type":"Real","gameMode":"Classic","value":"10.00","isFree":"No","playerType":"Real"})"},
        {"negative colour", static_cast<BoardColors>(-1), "", false,
         R"({"userId":"u1","roomId":"","players":"2","color":"Red","type":"Real","gameMode":"Classic","value":"10.00","isFree":"No","playerType":"Real"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetMatch([&](MatchDetails& m) {
            m.userChoosenColor = c.color;
            m.roomId = c.roomId;
            m.isQuickMode = c.quick;
            m.numberOfPlayers = 2;
        });
        // Without this, a row whose link sent nothing would still find the joinRoom of the row
        // before.
        hub.emits.clear();
        StartLink(GameMode::ONLINE);
        ConnectNow();
        Flush();
        EXPECT_EQ(LastEmit("joinRoom"), c.json);
        // The old link's node is destroyed, and a frame run, before the next row starts another,
        // so two links do not answer the same hub.
        node->Destroy();
        host.StepFrame();
        node = nullptr;
    }
}

TEST_F(SocketPayloadTest, RoomCodeWithQuotesAndBackslashesStaysOneValidString) {
    StartLink(GameMode::PlAY_WITH_FRIENDS);
    ConnectNow();
    // Pasted in unescaped, the first quote would end the string and the brace after it would close
    // the object.
    const std::string code = R"(12"}, "x":"\)";
    link->GetRoomDetails(code);
    Flush();
    const std::string sent = LastEmit("getPrivateRoomDetails");
    auto parsed = ParseJson(sent);
    ASSERT_TRUE(parsed.has_value()) << sent;
    ASSERT_TRUE(parsed->is_object());
    // One key means the "x" inside the code did not become a field of its own; the next check
    // shows that the code survives the round trip unchanged.
    EXPECT_EQ(parsed->size(), 1u);
    EXPECT_EQ((*parsed)["tableId"], code);
}

TEST_F(SocketPayloadTest, ChatInAnotherScriptTravelsAsUnicodeEscapes) {
    StartLink(GameMode::ONLINE);
    ConnectNow();
    link->SetTableId("T1");
    link->SendMessage("u1", "m", "नमस्ते 👋");
    Flush();
    const std::string sent = LastEmit("sendMessage");
    EXPECT_NE(sent.find(R"("desc":"\u0928\u092e\u0938\u094d\u0924\u0947 \ud83d\udc4b")"), std::string::npos) << sent;
    // The unsigned type matters: where char is signed, bytes of 0x80 and up would be negative and
    // pass the check.
    for (unsigned char ch : sent) EXPECT_LT(ch, 0x80);
    // The line was shown locally once, before it went out.
    EXPECT_EQ(CountOf("chat:u1>u1:m:नमस्ते 👋"), 1);
}

TEST_F(SocketPayloadTest, ReconnectAndOutOfRangeRequests) {
    session->isPreviousMatchTableFound = true;
    SetMatch([](MatchDetails& m) { m.tableId = "old7"; });
    StartLink(GameMode::ONLINE);
    ConnectNow();
    Flush();
    // Comparing the whole list also proves that no joinRoom went out: with a previous table found,
    // the link asks for old7 again instead of a new match.
    EXPECT_EQ(hub.EmittedEvents(), std::vector<std::string>{"userReconnect"});
    EXPECT_EQ(LastEmit("userReconnect"), R"({"userId":"u1","tableId":"old7","playerType":"Real"})");
    // A die or token the server could never accept is not queued at all.
    link->SendDiceRequest(6);
    // The argument is not the number that is sent: DiceNumber::SIX goes out as 6 in the test
    // above, while a plain 6 is refused here.
    link->SendDiceRequest(-1);
    // Token 3 is accepted in the test above, so 4 is the first index past the end.
    link->SendTokenMoveEvent("active", 4);
    // Checked without a flush, since a flush would empty the queue and hide a request that had
    // wrongly entered it.
    EXPECT_TRUE(link->socketRequest.empty());
}

}  // namespace
}  // namespace zentari
