// The private-room screen, the chat screen and the gift screen in a match scene on a scripted
// match-server connection (and a scripted game API for the joiner's table list).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backend/WebServices.h"
#include "match/PlayerScript.h"
#include "online/ChatManager.h"
#include "online/GiftManager.h"
#include "online/OnlineMatchFixture.h"
#include "online/PlayWithFriendsModeManager.h"
#include "platform/Reachability.h"
#include "platform/device/HeadlessShareSheet.h"
#include "platform/net/http/ScriptedHttpClient.h"
#include "screens/MessageScript.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

using Page = PlayWithFriendsScreens;

// A table list with a single room. The commission goes in without quotes, as a JSON number; the
// fee and player count are fixed, since the tests vary those through RoomAnswer.
std::string Catalogue(const std::string& roomId, const std::string& commission) {
    return R"({"status":1,"result":[{"roomId":")" + roomId + R"(","roomTitle":"T","entryFee":10,"commision":)" +
           commission + R"(,"mode":"Classic","players":2,"isPrivate":"No"}]})";
}

// The server's description of a room. The fee is sent as text and the player count as a number,
// and the table code is the same in each answer, so tests can compare against 482913.
std::string RoomAnswer(const std::string& fee, int players, const std::string& mode = "Classic",
                       const std::string& roomId = "c2-10") {
    return R"([{"success":"1","roomId":")" + roomId + R"(","betValue":")" + fee + R"(","players":)" +
           std::to_string(players) + R"(,"gameMode":")" + mode + R"(","tableId":"482913"}])";
}

class PrivateRoomTest : public OnlineMatchFixture {
protected:
    // The base set-up runs first because hub and host belong to it. Reachability is forced to
    // online so that the result does not depend on the machine running the test.
    void SetUp() override {
        OnlineMatchFixture::SetUp();
        reachability.SetOverride(true);
        // Reads the catalogue when a request comes in, not when the responder is set, so a test
        // can still choose it after SetUp. Without one the list request stays unanswered.
        http.SetResponder([this](const HttpRequest& request) -> std::optional<HttpResponse> {
            if (request.url.find("/getRoomDetails") == std::string::npos || !catalogue) return std::nullopt;
            HttpResponse response;
            response.status = 200;
            response.body = *catalogue;
            return response;
        });
        hub.clock = [this] { return host.Loop().Time(); };
    }

    // A private match scene for u1 with that balance; connected unless told otherwise.
    void OpenRoom(bool creator, const std::string& coins = "100.00", bool connect = true) {
        GlobalGameManager::Options options;
        options.appVersion = "1.0.0";
        // Gives the session no scenes of its own; the one under test is built by hand below.
        options.sceneFactory = [](GameScenes) { return std::unique_ptr<SceneInstance>(); };
        session = std::make_unique<GlobalGameManager>(options);
        PlayerPersonalDetails me;
        me.userId = "u1";
        me.userName = "Me";
        me.coins = coins;
        session->SetPlayerPersonalDetails(me);
        MatchDetails match;
        // The scene is built as an offline match and switched to the friends mode afterwards, just
        // before Install brings in the hub's scripted connections.
        match.gameMode = GameMode::OFFLINE;
        match.numberOfPlayers = 2;
        match.roomId = "c2-10";
        match.entryAmount = "10.00";
        match.isRoomCreator = creator;
        session->SetMatchDetails(match);
        scene = std::make_unique<InGameScene>([](Node& root) { InGameUiManager::AddToScene(root); });
        ASSERT_TRUE(scene->Ok());
        session->GetMatchDetails().gameMode = GameMode::PlAY_WITH_FRIENDS;
        handlers = OnlineMatchHandlers::Install(*scene->Root(), hub.Factory());
        ASSERT_NE(handlers, nullptr);
        manager = InGameManager::instance;
        link = SocketController::instance;
        // One frame passes before the hub's current connection is used.
        host.StepFrame();
        if (connect) {
            hub.Current()->ServerConnect();
            host.Advance(0.3);
        }
        // Lets the button lock from the opening wear off, so a test's first press is not
        // swallowed.
        host.Advance(0.6);
    }

    PlayWithFriendsModeManager* Room() const { return PlayWithFriendsModeManager::instance; }
    // A missing room screen counts as not shown, so the check can also be used after the screen
    // has been taken down.
    bool Shown(Page page) const {
        Node* node = Room() ? Room()->screens[static_cast<size_t>(page)] : nullptr;
        return node && node->ActiveSelf();
    }
    std::string PageText(Page page, const std::string& path) const {
        Node* node = Room() ? Room()->screens[static_cast<size_t>(page)]->Find(path) : nullptr;
        return node && node->text ? node->text->content : "<none>";
    }
    // Taps a control of a page once the button lock has worn off.
    void Press(Page page, const std::string& path, const std::string& eventName) {
        host.Advance(InGameUiManager::BUTTON_LOCK_TIME + 0.05);
        ASSERT_NE(Room(), nullptr);
        Node* control = Room()->screens[static_cast<size_t>(page)]->Find(path);
        ASSERT_TRUE(control && control->button && control->button->listener) << path;
        // Calls the listener directly with the event name chosen by the test, then waits so that
        // whatever the tap started can take effect.
        control->button->listener(eventName);
        host.Advance(0.3);
    }
    // Puts the text straight into the input field; the joiner's page must exist, since nothing is
    // checked on the way.
    void TypeCode(const std::string& code) {
        Room()->screens[static_cast<size_t>(Page::JoinRoom)]->Find("RoomCode")->input->content = code;
    }
    // A joiner at the code input, with the table list answered.
    void OpenAsJoiner(const std::string& coins = "100.00", const std::string& list = Catalogue("c2-10", "10")) {
        // Has to be set before OpenRoom, or a request made while the screen opens would find no
        // list and stay unanswered.
        catalogue = list;
        OpenRoom(false, coins);
        ASSERT_TRUE(Shown(Page::JoinRoom));
    }
    static std::string Message() { return MessageScript::instance ? MessageScript::instance->DescText() : ""; }
    // Counts what was sent since the last clear of the hub's record.
    int Emitted(const std::string& event) const {
        int n = 0;
        for (const EmitRecord& e : hub.emits) n += e.event == event;
        return n;
    }
    // Searches from the newest entry back; an empty result means that the event was never sent.
    std::string LastEmit(const std::string& event) const {
        for (auto it = hub.emits.rbegin(); it != hub.emits.rend(); ++it)
            if (it->event == event) return it->json;
        return "";
    }

    Reachability reachability;
    ScriptedHttpClient http;
    WebServices web{&http};
    std::optional<std::string> catalogue;
};

struct CodeCase {
    const char* name;
    std::string coins;
    std::string code;
    // No value means more than no answer: the code must then be refused on the spot, without a
    // request to the server.
    std::optional<std::string> serverAnswer;  // "getPrivateRoomDetails" argument list
    bool pressPlay;
    std::string message;                      // "" : none
    bool details;                             // the room's page stays shown
    bool joins;                               // "joinPrivateRoom" leaves
};

class RoomCodeEntry : public PrivateRoomTest, public ::testing::WithParamInterface<CodeCase> {};

// Follows a joiner from the typed code through the server's answer to the play button, stopping at
// the step the case is about. The closing checks make sure that a refusal leaves a usable page
// behind.
TEST_P(RoomCodeEntry, AnswersAsThePlayerExpects) {
    const CodeCase& c = GetParam();
    OpenAsJoiner(c.coins);
    TypeCode(c.code);
    Press(Page::JoinRoom, "Submit", "submit_room_code");
    // An empty or blank code must not reach the server; any other one is asked for exactly once
    // and unchanged.
    EXPECT_EQ(Emitted("getPrivateRoomDetails"), c.serverAnswer ? 1 : 0);
    if (c.serverAnswer) {
        EXPECT_EQ(LastEmit("getPrivateRoomDetails"), "{\"tableId\":\"" + c.code + "\"}");
        Server("getPrivateRoomDetails", *c.serverAnswer);
    }
    // The balance is checked at this press, not at the answer, so a player who is short of money
    // still gets to see the room's page.
    if (c.pressPlay) {
        ASSERT_TRUE(Shown(Page::RoomDetails));
        Press(Page::RoomDetails, "Play", "play_details");
    }
    EXPECT_EQ(Message(), c.message);
    EXPECT_EQ(Emitted("joinPrivateRoom"), c.joins ? 1 : 0);
    if (c.joins) {
        EXPECT_NE(LastEmit("joinPrivateRoom").find(R"("tableId":"482913")"), std::string::npos);
        host.Advance(0.5);
        EXPECT_NE(SearchingScreenManager::instance, nullptr);
        // After a join the matchmaking screen has taken over, so the page checks below no longer
        // apply.
        return;
    }
    EXPECT_TRUE(Shown(c.details ? Page::RoomDetails : Page::JoinRoom));
    // Gives the loading overlay a moment to go before it is looked for.
    host.Advance(0.1);
    ASSERT_NE(InGameUiManager::instance, nullptr);
    EXPECT_FALSE(InGameUiManager::instance->IsScreenActive(InGameScreens::LoadingScreen)) << "the overlay came down";
}

// Each refused answer ends in the same text, whatever the server's own message says. A balance
// equal to the fee is enough, and the fee counts without its cents: 10.50 is taken as 10, so a
// balance of 10.20 may join.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomCodeEntry,
    ::testing::Values(
        CodeCase{"empty_code", "100.00", "", std::nullopt, false, "Please enter room code", false, false},
        CodeCase{"blank_code", "100.00", "   ", std::nullopt, false, "Please enter room code", false, false},
        CodeCase{"unknown_code", "100.00", "999999", R"([{"success":"0","message":"Room not found"}])", false,
                 "Room details not found", false, false},
        CodeCase{"room_full", "100.00", "482913", R"([{"success":"0","message":"Room is full"}])", false,
                 "Room details not found", false, false},
        // An answer the board cannot seat is no room: the joiner is told, not left waiting.
        CodeCase{"seven_seats", "100.00", "482913", RoomAnswer("10.00", 7), false, "Room details not found", false,
                 false},
        CodeCase{"unreadable_answer", "100.00", "482913", R"([{"success":"1","roomId":5}])", false,
                 "Room details not found", false, false},
        CodeCase{"balance_too_low", "9.99", "482913", RoomAnswer("10.00", 2), true,
                 "You dont have sufficient balance to play, please recharge your account.", true, false},
        CodeCase{"balance_equal_to_the_fee", "10.00", "482913", RoomAnswer("10.00", 2), true, "", false, true},
        CodeCase{"fee_compared_as_a_whole_number", "10.20", "482913", RoomAnswer("10.50", 2), true, "", false,
                 true}),
    CaseName());

// What a room answer must leave in the match details. The list supplies the commission, the answer
// supplies fee, players and mode.
struct PrizeCase {
    const char* name;
    bool creator;
    std::string list;
    std::string fee;
    int players;
    std::string mode;
    std::string prize;
    bool quick;
};

class RoomPrize : public PrivateRoomTest, public ::testing::WithParamInterface<PrizeCase> {};

// The prize is the whole fee times the players, less the commission: 10 x 2 less 20 % gives 16.00.
// Creator and joiner get their room through the same event and differ in what leads up to it and
// in the page that opens.
TEST_P(RoomPrize, UsesTheListedCommissionAndTheWholeFee) {
    const PrizeCase& c = GetParam();
    catalogue = c.list;
    OpenRoom(c.creator);
    if (c.creator) {
        host.Advance(1.0);  // the room is asked for at the first check after connecting
        EXPECT_EQ(Emitted("createPrivateRoom"), 1);
    } else {
        // A joiner has to ask for the room first; the answer below belongs to this request.
        TypeCode("482913");
        Press(Page::JoinRoom, "Submit", "submit_room_code");
    }
    Server("getPrivateRoomDetails", RoomAnswer(c.fee, c.players, c.mode));
    const MatchDetails& match = session->GetMatchDetails();
    EXPECT_EQ(match.winnigAmount, c.prize);
    EXPECT_EQ(match.entryAmount, c.fee);  // kept as the server sent it
    EXPECT_EQ(match.numberOfPlayers, c.players);
    EXPECT_EQ(match.isQuickMode, c.quick);
    EXPECT_EQ(match.tableId, "482913");
    EXPECT_EQ(link->TABLE_ID, "482913");
    const Page page = c.creator ? Page::RoomCode : Page::RoomDetails;
    EXPECT_TRUE(Shown(page));
    // The creator's page shows the code to pass on, the joiner's page the prize, so the same check
    // reads a different label on each.
    EXPECT_EQ(PageText(page, c.creator ? "RoomCode/Text" : "Winning/Text"), c.creator ? "482913" : c.prize);
    EXPECT_EQ(PageText(page, "Entry/Text"), c.fee);
    EXPECT_FALSE(InGameUiManager::instance->IsScreenActive(InGameScreens::LoadingScreen));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoomPrize,
    ::testing::Values(
        PrizeCase{"joiner_listed_commission_20", false, Catalogue("c2-10", "20"), "10.00", 2, "Classic", "16.00", false},
        PrizeCase{"joiner_room_not_listed", false, Catalogue("other", "20"), "10.00", 2, "Classic", "18.00", false},
        PrizeCase{"joiner_fee_with_cents", false, Catalogue("c2-10", "10"), "10.50", 4, "Classic", "36.00", false},
        PrizeCase{"joiner_quick_room", false, Catalogue("c2-10", "10"), "25.00", 3, "Quick", "67.50", true},
        PrizeCase{"creator_never_loads_the_list", true, Catalogue("c2-10", "20"), "10.00", 2, "Classic", "18.00",
                  false}),
    CaseName());

// OpenRoom has already used about 0.6 s, so the waits below end near 4.9, 5.9, 30.9 and 31.9 s.
// That puts each check well between two whole seconds, away from the moment when something
// happens.
TEST_F(PrivateRoomTest, CreatorWaitsThirtyOneSecondsWithFreshConnectionsEveryFive) {
    OpenRoom(true, "100.00", false);
    // Taken after the opening, which may have opened a connection of its own; what counts is the
    // number added since.
    const int first = link->ConnectionsOpened();
    host.Advance(4.3);  // 1 s, then checks at 1..4
    EXPECT_EQ(link->ConnectionsOpened(), first);
    host.Advance(1.0);  // the fifth check opens a fresh connection
    EXPECT_EQ(link->ConnectionsOpened(), first + 1);
    host.Advance(25.0);
    // Six fresh connections by now, one for each full five seconds up to 30. The failure text must
    // still be absent, as the wait ends a second later.
    EXPECT_EQ(link->ConnectionsOpened(), first + 6);
    EXPECT_EQ(Message(), "");
    host.Advance(1.0);
    EXPECT_EQ(Message(), PlayWithFriendsModeManager::CONNECT_FAILED_TEXT);
    EXPECT_FALSE(InGameUiManager::instance->IsScreenActive(InGameScreens::LoadingScreen));
    EXPECT_EQ(Emitted("createPrivateRoom"), 0);

    // "Yes" waits again; a connection now makes the room.
    MessageScript::instance->OnClickOnYes();
    // The connection comes in between two of the once-a-second checks, so the request for the room
    // follows at the next check and not immediately.
    host.Advance(2.5);
    hub.Current()->ServerConnect();
    host.Advance(1.5);
    EXPECT_EQ(Emitted("createPrivateRoom"), 1);
    EXPECT_NE(LastEmit("createPrivateRoom").find(R"("roomId":"c2-10")"), std::string::npos);
}

// Back means two different things here: on the room's page it returns to the code input, and on
// the code input it leaves the match.
TEST_F(PrivateRoomTest, BackOnTheRoomPageReturnsTheJoinerToAnEmptyCode) {
    OpenAsJoiner();
    TypeCode("482913");
    Press(Page::JoinRoom, "Submit", "submit_room_code");
    Server("getPrivateRoomDetails", RoomAnswer("10.00", 2));
    ASSERT_TRUE(Shown(Page::RoomDetails));
    // OnClickOnButton is called directly, without the wait that Press includes, so the lock has to
    // be waited out by hand before each tap.
    host.Advance(0.6);
    Room()->OnClickOnButton("back");
    EXPECT_TRUE(Shown(Page::JoinRoom));
    // The old code must be gone, or the joiner would have to delete it before typing another.
    EXPECT_EQ(Room()->screens[static_cast<size_t>(Page::JoinRoom)]->Find("RoomCode")->input->content, "");
    EXPECT_FALSE(manager->IsLeaving());
    // From the code input, back leaves the match.
    host.Advance(0.6);
    Room()->OnClickOnButton("back");
    EXPECT_TRUE(manager->IsLeaving());
}

TEST_F(PrivateRoomTest, SharingHandsTheInvitationToTheShareSheet) {
    // Must exist before the tap on Share and live until the texts are read, as it is what records
    // them.
    HeadlessShareSheet sheet;
    OpenRoom(true);
    host.Advance(1.0);
    Server("getPrivateRoomDetails", RoomAnswer("10.00", 2));
    Press(Page::RoomCode, "Share", "share_room_code");
    ASSERT_EQ(sheet.sharedTexts.size(), 1u);
    // Looks for the sentence with the code and leaves the rest of the invitation's wording free to
    // change.
    EXPECT_NE(sheet.sharedTexts[0].find("Room code: 482913."), std::string::npos);
}

// Chat and gifts in a running two-player private match.
class ChatAndGiftTest : public OnlineMatchFixture {
protected:
    void SetUp() override {
        OnlineMatchFixture::SetUp();
        StartTwoPlayerMatch();
        // Drops what starting the match has sent, so that the tests count their own messages.
        hub.emits.clear();
    }
    // Opens a screen the way a player does: chat from the own seat, gifts from the opponent's,
    // which also makes u2 the target of the gift. The waits on both sides let the button lock
    // pass.
    Node* OpenScreen(InGameScreens kind) {
        host.Advance(0.6);
        if (kind == InGameScreens::Chat) Seat("u1")->OnClickOnChat();
        else Seat("u2")->OnClickOnGift();
        host.Advance(0.6);
        return InGameUiManager::instance->GetScreen(kind);
    }
    // The payloads of the sent chat and gift messages in sending order; both kinds use this one
    // event and differ in their title.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const EmitRecord& e : hub.emits)
            if (e.event == "sendMessage") out.push_back(e.json);
        return out;
    }
};

// The cases run one after another in the same match, so each has to put the scene back in order
// before the next begins.
TEST_F(ChatAndGiftTest, ChatTextIsCheckedBeforeItLeaves) {
    struct Case {
        const char* name;
        std::string typed;
        std::string message;  // pop-up, "" : none
        std::string sent;     // desc sent, "" : nothing sent
    };
    // Longer than the limit on purpose: the text is cut to MAX_MESSAGE_LENGTH and sent, not
    // refused.
    const std::string longText(100, 'a');
    const Case cases[] = {
        {"empty", "", "Please enter any message to send", ""},
        {"only blanks", "   ", "Please enter any message to send", ""},
        {"a line", "Hi there", "", "Hi there"},
        {"overlong", longText, "", std::string(ChatManager::MAX_MESSAGE_LENGTH, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hub.emits.clear();
        Node* chat = OpenScreen(InGameScreens::Chat);
        ASSERT_NE(chat, nullptr);
        chat->Find("Panel/Input")->input->content = c.typed;
        chat->Find("Panel/Send")->button->listener("send");
        host.Advance(0.3);
        EXPECT_EQ(MessageScript::instance ? MessageScript::instance->DescText() : "", c.message);
        const std::vector<std::string> sent = Messages();
        if (c.sent.empty()) {
            EXPECT_TRUE(sent.empty());
            // A refused text leaves the chat open, so the player can correct it.
            EXPECT_TRUE(InGameUiManager::instance->IsScreenActive(InGameScreens::Chat));
            MessageScript::instance->OnClickOnOk();
            host.Advance(0.6);
            // The refusal does not close the chat, so it is removed by hand; the next case would
            // otherwise meet the old screen.
            InGameUiManager::instance->DestroyOldScreen(InGameScreens::Chat);
        } else {
            ASSERT_EQ(sent.size(), 1u);
            // A chat line names the sender as receiver too and has the title "m". The whole string
            // is compared, so the order of the fields counts as well.
            EXPECT_EQ(sent[0], R"({"from":"u1","to":"u1","title":"m","desc":")" + c.sent +
                                   R"(","tableId":"T1","userId":"u1","playerType":"Real"})");
            EXPECT_FALSE(InGameUiManager::instance->IsScreenActive(InGameScreens::Chat));
            EXPECT_EQ(CountInLayer2("ChatBubble"), 1);  // shown at once on the sender's board
        }
        // Longer than a chat bubble lives, which is about four seconds, so the next case starts
        // its bubble count from zero.
        host.Advance(5.0);
    }
}

TEST_F(ChatAndGiftTest, ReadyMadeLineNeedsNoInputAndTheLockSwallowsADoubleTap) {
    Node* chat = OpenScreen(InGameScreens::Chat);
    ASSERT_NE(chat, nullptr);
    // Forgets the sounds made while opening the chat; the single click expected below has to come
    // from the line itself.
    host.Sounds().ClearRecord();
    Node* line = chat->Find("Panel/Lines/0");
    // Copied before the tap, because the chat closes after it and its nodes can no longer be read.
    // Taking the text from the screen also keeps the test free of the actual wording.
    const std::string text = line->Find("Text")->text->content;
    line->button->listener("template");
    line->button->listener("template");  // within the lock: nothing
    host.Advance(0.3);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("\"desc\":\"" + text + "\""), std::string::npos);
    EXPECT_FALSE(InGameUiManager::instance->IsScreenActive(InGameScreens::Chat));
    EXPECT_EQ(host.Sounds().CountOf("Click"), 1u);
}

struct GiftCase {
    const char* name;
    bool seatLeft;
    bool clearTarget;
    bool sends;
};

class GiftTarget : public ChatAndGiftTest, public ::testing::WithParamInterface<GiftCase> {};

// The target is looked at when the gift is tapped, not when the screen opens: the seat is emptied
// or the choice cleared in between, and then nothing may be sent.
TEST_P(GiftTarget, GiftGoesToTheChosenSeatOnlyWhileItIsThere) {
    const GiftCase& c = GetParam();
    Node* screen = OpenScreen(InGameScreens::Gift);
    ASSERT_NE(screen, nullptr);
    if (c.seatLeft) Seat("u2")->OnPlayerLeft();
    // The chosen receiver is a static member of the manager, so it can be cleared without touching
    // the open screen.
    if (c.clearTarget) InGameManager::targetPlayerForGift = nullptr;
    Node* rose = nullptr;
    // Finds the rose by its picture, so the order of the gifts in the panel does not matter.
    for (const auto& icon : screen->Find("Panel/Gifts")->Children())
        if (icon->picture && icon->picture->path == "art/Gift/rose.png") rose = icon.get();
    ASSERT_NE(rose, nullptr);
    rose->button->listener("gift");
    host.Advance(0.3);
    // The screen closes in all three cases, also when no gift was sent.
    EXPECT_FALSE(InGameUiManager::instance->IsScreenActive(InGameScreens::Gift));
    const std::vector<std::string> sent = Messages();
    if (!c.sends) {
        EXPECT_TRUE(sent.empty());
        return;
    }
    ASSERT_EQ(sent.size(), 1u);
    // A gift uses the same message as a chat line, with the title "c", the gift's name as text and
    // the chosen seat as receiver.
    EXPECT_EQ(sent[0], R"({"from":"u1","to":"u2","title":"c","desc":"rose","tableId":"T1","userId":"u1","playerType":"Real"})");
    // The icon flies on the sender's board without waiting for the server to send the message
    // back.
    EXPECT_EQ(CountInLayer2("GiftIcon"), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, GiftTarget,
                         ::testing::Values(GiftCase{"seat_at_the_table", false, false, true},
                                           GiftCase{"seat_that_left", true, false, false},
                                           GiftCase{"no_seat_chosen", false, true, false}),
                         CaseName());

}  // namespace
}  // namespace zentari
