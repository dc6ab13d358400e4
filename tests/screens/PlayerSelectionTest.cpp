/*
 * Tests the choice of table, player count and colour before a match, on a live menu with a
 * scripted server. OpenChoice writes the mode into the session's match record, shows the screen
 * and lets the responder answer the catalogue request. The tests then step through tables, change
 * the player count or press a button, and read the outcome from the card's texts, the match record
 * and the number of match scenes asked for. The mode has to be in the record before the screen
 * opens, because it decides whether a catalogue is requested and which table is shown first.
 */
#include "online/PlayerSelectionScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "MenuFixture.h"
#include "support/SentRequests.h"
#include "backend/WebServices.h"
#include "platform/Reachability.h"
#include "platform/net/http/ScriptedHttpClient.h"
#include "screens/MessageScript.h"
#include "session/PlayerPrefsData.h"

namespace zentari {
namespace {

using K = MainMenuScreens;

// The fee and the commission go in without quotes, so the caller decides their JSON type: 10
// becomes a number, while an argument with its own quotes becomes text. The other arguments,
// except the player count, are quoted here.
std::string Table(const std::string& id, int players, const std::string& fee, const std::string& mode,
                  const std::string& isPrivate = "No", const std::string& commission = "10") {
    return R"({"roomId":")" + id + R"(","roomTitle":"T )" + id + R"(","entryFee":)" + fee + R"(,"commision":)" +
           commission + R"(,"mode":")" + mode + R"(","players":)" + std::to_string(players) + R"(,"isPrivate":")" +
           isPrivate + R"("})";
}

// Takes tables already joined by commas. An empty argument gives a valid answer with an empty
// list.
std::string Catalogue(const std::string& tables) { return R"({"status":1,"result":[)" + tables + "]}"; }

class PlayerSelectionTest : public MenuFixture {
protected:
    // The responder is in place before any session starts, because the menu sends requests during
    // its start-up. The reachability override keeps the result independent of the network of the
    // machine running the tests.
    void SetUp() override {
        MenuFixture::SetUp();
        reachability.SetOverride(true);
        // The lambda reads the fixture's members anew for each request, so a test can change what
        // the server says between two presses.
        http.SetResponder([this](const HttpRequest& request) -> std::optional<HttpResponse> {
            // The maintenance status, which a paid table asks for before it is joined.
            if (AddressEndsWith(request.url, "/getMaintainance") && maintenance)
                return HttpResponse{200, "OK", *maintenance, ""};
            // The main menu's other start-up requests stay open.
            if (!IsCatalogue(request) || !answer) return std::nullopt;  // left open
            HttpResponse response;
            response.status = 200;
            response.body = *answer;
            return response;
        });
    }

    // Opens the table choice in the mode, with the catalogue answered by `catalogue` (nullopt:
    // the request stays open).
    PlayerSelectionScript* OpenChoice(GameMode mode, std::optional<std::string> catalogue, bool quick = false) {
        // Set before the screen opens, since the catalogue request is answered from it at once. A
        // running menu is kept, so a test can start at the hub and sign in first without losing
        // the account.
        answer = std::move(catalogue);
        if (!menu()) StartAtHub();
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // added by hand and callers must check for null.
        if (!session || !menu()) {
            ADD_FAILURE() << "no session or main menu to open the table choice on";
            return nullptr;
        }
        // A reference into the session's record, so the two writes below take effect without a
        // call to SetMatchDetails.
        MatchDetails& match = session->GetMatchDetails();
        match.gameMode = mode;
        match.isQuickMode = quick;
        menu()->ShowScreen(K::ColorSelection);
        // Covers the 0.2 s until a full screen appears and the half-second lock that follows.
        host.Advance(0.8);
        Node* screen = menu()->GetScreen(K::ColorSelection);
        return screen ? screen->GetComponent<PlayerSelectionScript>() : nullptr;
    }

    static constexpr const char* kCatalogue = "/getRoomDetails";
    // Compares only the end of the address, so the server's host does not matter.
    static bool IsCatalogue(const HttpRequest& request) { return AddressEndsWith(request.url, kCatalogue); }
    // The catalogue requests sent so far, in order.
    std::vector<const ScriptedHttpClient::Sent*> CatalogueRequests() const { return RequestsTo(http, kCatalogue); }

    std::string Entry() const { return TextAt(K::ColorSelection, "RoomSelection/Card/EntryAmount"); }
    std::string Win() const { return TextAt(K::ColorSelection, "RoomSelection/Card/WinAmount"); }
    std::string Message() const { return MessageScript::instance ? MessageScript::instance->DescText() : ""; }

    Reachability reachability;
    // Must stay above web, which holds a pointer to it: members are built in this order and
    // destroyed in reverse. The session is a base class member and would outlive them both, so the
    // base TearDown resets it first.
    ScriptedHttpClient http;
    WebServices web{&http};
    // Nullopt leaves the catalogue request open, while an empty string answers it with status 200
    // and an empty body.
    std::optional<std::string> answer;
    std::optional<std::string> maintenance = std::string(R"({"status":1,"result":[{"maintainance":"No"}]})");
};

TEST_F(PlayerSelectionTest, APaidTableUnderMaintenanceIsNotJoinedAndThePlayerIsTold) {
    StartAtHub();
    SignIn("100");
    maintenance.reset();  // the start-up check finds nothing
    PlayerSelectionScript* choice = OpenChoice(GameMode::ONLINE, Catalogue(Table("t10", 2, "10", "Classic")));
    ASSERT_NE(choice, nullptr);
    // Maintenance began while the player was at the hub.
    maintenance = R"({"status":1,"result":[{"maintainance":"Yes","maintainanceMsg":"Back at 18:00"}]})";
    // Earlier checks are counted first, so exactly one more proves that the press asks again and
    // does not rely on what was known at the start.
    const size_t checks = RequestsTo(http, "/getMaintainance").size();
    choice->OnClickOnButton("play");
    host.Advance(0.3);
    EXPECT_TRUE(matchScenes.empty()) << "no match, so no entry fee";
    EXPECT_EQ(Message(), "Back at 18:00");
    EXPECT_EQ(RequestsTo(http, "/getMaintainance").size(), checks + 1) << "asked at the press";

    // Over: the same press plays.
    maintenance = R"({"status":1,"result":[{"maintainance":"No"}]})";
    MessageScript::instance->OnClickOnOk();
    // Outlasts the half-second lock after OK; otherwise the second press could be ignored for the
    // wrong reason.
    host.Advance(0.6);
    choice->OnClickOnButton("play");
    host.Advance(0.3);
    EXPECT_EQ(matchScenes.size(), 1u);
}

TEST_F(PlayerSelectionTest, CatalogueAnswersShowTheRightMessage) {
    struct Case {
        const char* name;
        RequestType type;
        std::string answer;
        std::string error;
        bool showErrors;
        std::string message;  // "" : none
        std::string entry;    // shown fee afterwards
    };
    const std::string good = Catalogue(Table("a", 2, "10", "Classic"));
    // A failed request shows its error text unless showErrors is false, and an answer to another
    // request type is ignored even when its body is good. The status has to be the number 1, so
    // the text "1" is refused. In the mixed list, 7, null and "x" are no tables, nine players fit
    // no group and "abc" is no fee; " 25 " is still read as 25.00, so one table remains and no
    // message appears.
    const Case cases[] = {
        {"pipeline error", RequestType::GetRoomDetails, "", "Internet Connection not available.", true,
         "Internet Connection not available.", "--"},
        {"error not to be shown", RequestType::GetRoomDetails, "", "Server not reachable", false, "", "--"},
        {"empty answer", RequestType::GetRoomDetails, "", "", true, "Server response not found", "--"},
        {"not JSON", RequestType::GetRoomDetails, "<html>", "", true, "Serevr response not valid.", "--"},
        {"status 0", RequestType::GetRoomDetails, R"({"status":0,"result":[]})", "", true,
         "Serevr response not valid.", "--"},
        {"status as text", RequestType::GetRoomDetails, R"({"status":"1","result":[]})", "", true,
         "Serevr response not valid.", "--"},
        {"another request's answer", RequestType::Login, good, "", true, "", "--"},
        {"no tables", RequestType::GetRoomDetails, Catalogue(""), "", true, "No rooms found", "--"},
        {"only private tables", RequestType::GetRoomDetails, Catalogue(Table("p", 2, "10", "Classic", "Yes")), "",
         true, "No rooms found", "--"},
        {"result not a list", RequestType::GetRoomDetails, R"({"status":1,"result":{"roomId":"x"}})", "", true,
         "No rooms found", "--"},
        {"unreadable tables skipped", RequestType::GetRoomDetails,
         Catalogue(R"(7,null,"x",)" + Table("bad", 9, "10", "Classic") + "," + Table("nan", 2, "\"abc\"", "Classic") +
                   "," + Table("ok", 2, "\" 25 \"", "Classic")),
         "", true, "", "25.00"},
        {"good catalogue", RequestType::GetRoomDetails, good, "", true, "", "10.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Offline no catalogue is requested, so the only answer the screen gets is the one passed
        // in by hand below.
        PlayerSelectionScript* choice = OpenChoice(GameMode::OFFLINE, std::nullopt);
        ASSERT_NE(choice, nullptr);
        choice->OnServerResponseFound(c.type, c.answer, c.showErrors, c.error);
        host.Advance(0.1);
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(Entry(), c.entry);
        // Without a session the next OpenChoice finds no menu and starts a new one, so no text or
        // message carries over between cases.
        session.reset();
        host.Advance(1.2);
    }
}

TEST_F(PlayerSelectionTest, CatalogueFailureOkReturnsToTheHub) {
    answer = "";
    PlayerSelectionScript* choice = OpenChoice(GameMode::ONLINE, std::string());
    ASSERT_NE(choice, nullptr);
    // The loading overlay has to be gone on a failure too, or it would stay on top of the hub.
    EXPECT_FALSE(menu()->IsScreenActive(K::LoadingScreen));
    ASSERT_EQ(Message(), PlayerSelectionScript::NO_RESPONSE_TEXT);
    // OK on a catalogue error leaves the table choice, since there is nothing to choose from.
    MessageScript::instance->OnClickOnOk();
    host.Advance(0.3);
    EXPECT_TRUE(menu()->IsScreenActive(K::MainMenu));
}

TEST_F(PlayerSelectionTest, TablesAreSortedByFeeAndCycleBothWays) {
    PlayerSelectionScript* choice = OpenChoice(GameMode::ONLINE, Catalogue(Table("50", 2, "50", "Classic") + "," +
                                                                           Table("10", 2, "10", "Classic") + "," +
                                                                           Table("25", 2, "25", "Classic")));
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(CatalogueRequests().size(), 1u);
    EXPECT_EQ(CatalogueRequests()[0]->request.body, "{}");
    // The server sent 50, 10, 25. The fourth value is the wrap from the last table back to the
    // first.
    const char* forward[] = {"10.00", "25.00", "50.00", "10.00"};
    for (const char* fee : forward) {
        EXPECT_EQ(Entry(), fee);
        // Each fee is read before the step, so after the loop the card has moved on once more and
        // shows 25.00.
        choice->OnChangeRoom(true);
    }
    choice->OnChangeRoom(false);  // back from 25 to 10
    choice->OnChangeRoom(false);  // before the first: the last
    EXPECT_EQ(Entry(), "50.00");
}

TEST_F(PlayerSelectionTest, SteppingLooksForTheWantedModeAndEnds) {
    struct Case {
        const char* name;
        std::string tables;
        bool quick;
        std::string after;  // fee shown after one "next"
        size_t clicks;
    };
    // In the first case "next" from 10 passes the quick table at 20 and lands on 30. With no quick
    // table at all, the search ends where it began and 10 stays. Finding a table plays two click
    // sounds, finding none plays one.
    const Case cases[] = {
        {"quick table between classic ones is skipped",
         Table("a", 2, "10", "Classic") + "," + Table("b", 2, "20", "Quick") + "," + Table("c", 2, "30", "Classic"),
         false, "30.00", 2},
        // It opens on the only quick table, and "next" comes round to it again.
        {"quick game steps to the quick table", Table("a", 2, "10", "Classic") + "," + Table("b", 2, "20", "Quick"),
         true, "20.00", 2},
        {"no table of the wanted mode keeps the shown one",
         Table("a", 2, "10", "Classic") + "," + Table("b", 2, "20", "Classic"), true, "10.00", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerSelectionScript* choice = OpenChoice(GameMode::ONLINE, Catalogue(c.tables), c.quick);
        ASSERT_NE(choice, nullptr);
        // The host counts clicks over all the cases, so only the difference belongs to this step.
        const size_t before = Clicks();
        choice->OnChangeRoom(true);
        EXPECT_EQ(Entry(), c.after);
        EXPECT_EQ(Clicks() - before, c.clicks);
        session.reset();
        host.Advance(1.2);
    }
    // A group with no table at all: nothing to show, nothing loops.
    PlayerSelectionScript* choice = OpenChoice(GameMode::ONLINE, Catalogue(Table("a", 2, "10", "Classic")));
    ASSERT_NE(choice, nullptr);
    // The argument is an index: 0 is two players, 1 is three and 2 is four. The catalogue has no
    // table for three, so ShownRoom is null while the card keeps its last text.
    choice->OnSelectPlayer(1);
    choice->OnChangeRoom(true);
    choice->OnChangeRoom(false);
    EXPECT_EQ(Entry(), "10.00");
    EXPECT_EQ(choice->ShownRoom(), nullptr);
}

TEST_F(PlayerSelectionTest, PlayerCountPicksItsGroupAndThePrize) {
    PlayerSelectionScript* choice =
        OpenChoice(GameMode::ONLINE, Catalogue(Table("2c", 2, "10", "Classic") + "," + Table("4c", 4, "20", "Classic") +
                                               "," + Table("4q", 4, "10", "Quick")));
    ASSERT_NE(choice, nullptr);
    // The prize is the fee times the players, less the commission: 10 times 2 is 20, and 10
    // percent off leaves 18.
    EXPECT_EQ(Win(), "Win 18.00");
    choice->OnChangeRoom(true);
    choice->OnSelectPlayer(2);
    // The cheapest four-player table of the chosen mode: the quick one before it is passed over.
    EXPECT_EQ(choice->currentRoomIndex, 1);
    // Sorted by fee, the four-player group is 4q at 10 and then 4c at 20, which puts the classic
    // table at index 1. Its prize is 80 less 10 percent, so 72.
    EXPECT_EQ(choice->ShownRoom()->roomId, "4c");
    EXPECT_EQ(Entry(), "20.00");
    EXPECT_EQ(Win(), "Win 72.00");
    EXPECT_EQ(session->GetMatchDetails().numberOfPlayers, 4);
    EXPECT_FLOAT_EQ(PlayerSelectionScript::WinningAmount(10, 4, 10), 36.0f);
}

// Quick Play opened on a classic table and Play joined it: the choice opens on the first table of
// the chosen mode, after the catalogue arrives and after every change of the player count.
TEST_F(PlayerSelectionTest, OpensOnTheFirstTableOfTheChosenMode) {
    // By fee the two-player group is c10, c20, q30 and the three-player group is c3, q3. A quick
    // game therefore has to open past the cheapest table in both groups, while a classic one opens
    // on the first.
    const std::string tables = Table("c10", 2, "10", "Classic") + "," + Table("c20", 2, "20", "Classic") + "," +
                               Table("q30", 2, "30", "Quick") + "," + Table("c3", 3, "5", "Classic") + "," +
                               Table("q3", 3, "50", "Quick");
    struct Case {
        const char* name;
        bool quick;
        const char* twoPlayers;
        const char* threePlayers;
    };
    for (const Case& c : {Case{"quick", true, "q30", "q3"}, Case{"classic", false, "c10", "c3"}}) {
        SCOPED_TRACE(c.name);
        PlayerSelectionScript* choice = OpenChoice(GameMode::ONLINE, Catalogue(tables), c.quick);
        ASSERT_NE(choice, nullptr);
        ASSERT_NE(choice->ShownRoom(), nullptr);
        EXPECT_EQ(choice->ShownRoom()->roomId, c.twoPlayers);
        // Changing the player count must search the new group for the mode again and not just take
        // its first table.
        choice->OnSelectPlayer(1);
        EXPECT_EQ(choice->ShownRoom()->roomId, c.threePlayers);
        session.reset();
        host.Advance(1.2);
    }
}

TEST_F(PlayerSelectionTest, OpeningAlwaysStartsAtTwoPlayersAndBlue) {
    StartAtHub();
    // Both values differ from the defaults, so the checks below can pass only if opening the
    // screen resets them.
    session->GetMatchDetails().numberOfPlayers = 4;
    session->GetMatchDetails().userChoosenColor = BoardColors::RED;
    PlayerSelectionScript* choice = OpenChoice(GameMode::OFFLINE, std::nullopt);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(session->GetMatchDetails().numberOfPlayers, 2);
    EXPECT_EQ(session->GetMatchDetails().userChoosenColor, BoardColors::BLUE);
    // The button of the count already chosen cannot be pressed again, while the others stay open
    // to a tap.
    EXPECT_FALSE(choice->playerCheckMark[0]->button->interactable);
    EXPECT_TRUE(choice->playerCheckMark[1]->button->interactable);
    EXPECT_TRUE(choice->colorCheckMark[0]->active);
    EXPECT_FALSE(choice->colorCheckMark[3]->active);
    EXPECT_FALSE(choice->roomSelectionParent->active) << "no table picker offline";
    EXPECT_TRUE(CatalogueRequests().empty()) << "no catalogue offline";
}

TEST_F(PlayerSelectionTest, BalanceDecidesWhetherTheMatchStarts) {
    struct Case {
        std::string coins;
        bool plays;
    };
    // The table costs 10. A balance equal to the fee is enough, 9.99 is not, and text that is no
    // number counts as too little.
    const Case cases[] = {{"10", true}, {"10.00", true}, {"250", true}, {"9.99", false}, {"abc", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("coins '" + c.coins + "'");
        StartAtHub();
        SignIn(c.coins);
        PlayerSelectionScript* choice = OpenChoice(GameMode::ONLINE, Catalogue(Table("t10", 2, "10", "Classic")));
        ASSERT_NE(choice, nullptr);
        choice->OnClickOnButton("play");
        host.Advance(0.3);
        EXPECT_EQ(matchScenes.size(), c.plays ? 1u : 0u);
        if (!c.plays) {
            ASSERT_EQ(Message(), PlayerSelectionScript::LOW_BALANCE_TEXT);
            // Yes on the low balance question leads to the wallet.
            MessageScript::instance->OnClickOnYes();
            host.Advance(0.3);
            EXPECT_TRUE(menu()->IsScreenActive(K::Wallet));
            EXPECT_EQ(session->currentscreen, 1);
        }
        session.reset();
        host.Advance(1.2);
        // The list belongs to the fixture and outlives the session, so without this the next case
        // would count earlier matches too.
        matchScenes.clear();
    }
}

TEST_F(PlayerSelectionTest, PlayFillsTheMatchRecordForEachMode) {
    struct Case {
        GameMode mode;
        const char* button;
        std::string roomId, entry, win;  // "*": left as it was
        bool creatorBefore;
        bool roomCreator;
    };
    // Play and CreateRoom write the shown table into the record, with 18.00 as the prize for two
    // players at 10 less 10 percent. Offline there is no table, so the id is empty and both
    // amounts are "0". JoinRoom leaves all three alone and only clears the creator flag, which
    // starts as true so that the change can be seen.
    const Case cases[] = {
        {GameMode::OFFLINE, "Play", "", "0", "0", false, false},
        {GameMode::ONLINE, "Play", "t10", "10.00", "18.00", false, false},
        {GameMode::PlAY_WITH_FRIENDS, "CreateRoom", "t10", "10.00", "18.00", false, true},
        {GameMode::PlAY_WITH_FRIENDS, "JoinRoom", "*", "*", "*", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        StartAtHub();
        SignIn("100");
        // Saved too, so the stored record shows whether the press saved its own value.
        session->GetMatchDetails().isRoomCreator = c.creatorBefore;
        session->SetMatchDetails(session->GetMatchDetails());
        // A copy, because GetMatchDetails returns the live record and the press would change a
        // reference as well.
        const MatchDetails before = session->GetMatchDetails();
        PlayerSelectionScript* choice = OpenChoice(c.mode, Catalogue(Table("t10", 2, "10", "Classic")));
        ASSERT_NE(choice, nullptr);
        Node* screen = menu()->GetScreen(K::ColorSelection);
        const bool friends = c.mode == GameMode::PlAY_WITH_FRIENDS;
        // Play and JoinRoom exclude each other: with friends the player creates or joins a room
        // instead.
        EXPECT_EQ(screen->Find("Play")->active, !friends);
        EXPECT_EQ(screen->Find("JoinRoom")->active, friends);
        ASSERT_TRUE(Press(K::ColorSelection, c.button));
        host.StepFrame();
        ASSERT_EQ(matchScenes.size(), 1u);
        const MatchDetails& match = session->GetMatchDetails();
        EXPECT_EQ(match.roomId, c.roomId == "*" ? before.roomId : c.roomId);
        EXPECT_EQ(match.entryAmount, c.entry == "*" ? before.entryAmount : c.entry);
        EXPECT_EQ(match.winnigAmount, c.win == "*" ? before.winnigAmount : c.win);
        EXPECT_EQ(match.isRoomCreator, c.roomCreator);
        // Read from the preferences and not from the session, so a record changed only in memory
        // would fail here.
        const std::optional<MatchDetails> stored = PlayerPrefsData::GetMatchDetails();
        ASSERT_TRUE(stored.has_value());
        // Amounts are not read back from the store; the table and the creator flag are.
        EXPECT_EQ(stored->roomId, match.roomId);
        EXPECT_EQ(stored->isRoomCreator, c.roomCreator) << "the press saves the record";
        session.reset();
        host.Advance(1.2);
        matchScenes.clear();
    }
}

TEST_F(PlayerSelectionTest, PlayWithAnEmptyGroupDoesNothing) {
    StartAtHub();
    // More than the fee of 10, so the balance cannot be the reason why no match starts.
    SignIn("100");
    PlayerSelectionScript* choice = OpenChoice(GameMode::ONLINE, Catalogue(Table("t10", 2, "10", "Classic")));
    ASSERT_NE(choice, nullptr);
    choice->OnSelectPlayer(1);
    // Waits out the button lock, so the press reaches the choice and is turned down only because
    // the group is empty.
    host.Advance(0.6);
    choice->OnClickOnButton("play");
    host.Advance(0.3);
    EXPECT_TRUE(matchScenes.empty());
    EXPECT_FALSE(menu()->IsScreenActive(K::Message));
    EXPECT_EQ(Entry(), "10.00") << "texts stay as they were";
}

TEST_F(PlayerSelectionTest, AnswerAfterTheScreenClosedIsDropped) {
    // The request stays open, so its answer can be sent after the screen has gone. The pointer is
    // not used again after this check, as the component goes with its screen.
    PlayerSelectionScript* choice = OpenChoice(GameMode::ONLINE, std::nullopt);
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(CatalogueRequests().size(), 1u);
    // The loading overlay lies in a layer of its own, and showing the hub would not remove it.
    menu()->DestroyScreen(K::LoadingScreen);
    menu()->ShowScreen(K::MainMenu);
    host.Advance(0.8);
    ASSERT_FALSE(menu()->IsScreenActive(K::ColorSelection));
    // On an open screen an empty catalogue brings up "No rooms found", so the missing message
    // shows that the late answer was dropped.
    http.Reply(CatalogueRequests()[0]->id, 200, Catalogue(""));
    host.Advance(0.2);
    EXPECT_FALSE(menu()->IsScreenActive(K::Message));
}

}  // namespace
}  // namespace zentari
