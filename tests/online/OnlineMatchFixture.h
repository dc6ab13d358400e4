/*
 * Runs an online match without a server or a display: the test plays the server through a scripted
 * socket and reads the outcome from the seats, the link and the scene. Open has to come first,
 * since it builds the session, the scene and the handlers and fills the pointers that the other
 * helpers use. After that, Entry and List write a player list as JSON text, and Server passes it
 * to the newest socket and runs the clock until the link has handed it on. Time moves only when
 * the host is stepped or advanced, so a test decides how far the match gets.
 */
#pragma once
// A session signed in as "u1", the match scene with its in-match screens, the match link on a
// scripted connection and the online handlers, connected and waiting for opponents. Server
// events are fed as the argument-list texts the Socket.IO client hands over.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "match/DiceScript.h"
#include "match/InGameManager.h"
#include "game/InGameScene.h"
#include "match/PlayerScript.h"
#include "match/TokenScript.h"
#include "online/FakeMatchSocket.h"
#include "online/OnlineMatchHandlers.h"
#include "online/SearchingScreenManager.h"
#include "online/SocketController.h"
#include "platform/Node.h"
#include "platform/device/HeadlessDeviceServices.h"
#include "platform/headless/HeadlessHost.h"
#include "screens/InGameUiManager.h"
#include "session/GlobalGameManager.h"
#include "session/SessionStoreFixture.h"

namespace zentari {

class OnlineMatchFixture : public SessionStoreFixture {
protected:
    void SetUp() override { SessionStoreFixture::SetUp(); }

    void TearDown() override {
        // The scene goes first and gets one more frame while the session still exists; only then
        // is the session released.
        scene.reset();
        host.StepFrame();
        session.reset();
        SessionStoreFixture::TearDown();
    }

    // Opens a match scene for that many players and runs it until the link is waiting.
    void Open(int players) {
        GlobalGameManager::Options options;
        options.appVersion = "1.0.0";
        // Returns no scene, so the session cannot load one of its own beside the scene built
        // below.
        options.sceneFactory = [](GameScenes) { return std::unique_ptr<SceneInstance>(); };
        session = std::make_unique<GlobalGameManager>(options);
        PlayerPersonalDetails me;
        me.userId = "u1";
        me.userName = "Me";
        session->SetPlayerPersonalDetails(me);
        MatchDetails match;
        match.gameMode = GameMode::OFFLINE;  // the scene comes up bare; the online side goes on below
        match.numberOfPlayers = players;
        match.roomId = "q" + std::to_string(players) + "-10";
        session->SetMatchDetails(match);
        scene = std::make_unique<InGameScene>([](Node& root) { InGameUiManager::AddToScene(root); });
        // A failed ASSERT leaves only this method and not the test that called it, so the pointers
        // set further down can still be null afterwards.
        ASSERT_TRUE(scene->Ok());
        // Switched only once the scene stands and before the handlers go in, so that they find an
        // online match.
        session->GetMatchDetails().gameMode = GameMode::ONLINE;
        handlers = OnlineMatchHandlers::Install(*scene->Root(), hub.Factory());
        ASSERT_NE(handlers, nullptr);
        manager = InGameManager::instance;
        link = SocketController::instance;
        ASSERT_NE(link, nullptr);
        // The link gets one frame to create its connection, which the next line requires.
        host.StepFrame();
        ASSERT_NE(hub.Current(), nullptr);
        hub.Current()->ServerConnect();
        host.Advance(0.3);
        ASSERT_EQ(link->GetSocketState(), SocketState::WaitingForOpponent);
    }

    // One server event through the connection; the response pump hands it over within 0.2 s.
    void Server(const std::string& event, const std::string& argumentList) {
        hub.Current()->ServerEvent(event, argumentList);
        // The small extra takes the clock just past the read delay, so the event has been handled
        // when this returns.
        host.Advance(SocketController::RESPONSE_READ_DELAY + 0.01);
    }

public:
    // One "playerObject" entry as the server writes it.
    struct E {
        // Tests fill these by name, and designated initializers must follow the order of
        // declaration: id, then isturn, then dice.
        std::string id;
        int isStart = 1;
        int isturn = 0;
        int dice = 0;
        int isWin = 0;
        std::string status = "Active";
        double lives = 3;
        std::string tokens = Tokens({0, 0, 0, 0});
    };
    // Joins the text by hand without escaping, so id and status must not contain quotes, and
    // tokens must already be JSON. The user name is the id with an N in front, such as Nu1.
    static std::string Entry(const E& e) {
        return "{\"userId\":\"" + e.id + "\",\"userName\":\"N" + e.id + "\",\"totalLifes\":" + Number(e.lives) +
               ",\"status\":\"" + e.status + "\",\"isturn\":" + std::to_string(e.isturn) +
               ",\"nextturndice\":" + std::to_string(e.dice) + ",\"isWin\":" + std::to_string(e.isWin) +
               ",\"fourToken\":" + e.tokens + ",\"randomBooster\":0,\"choiseBooster\":0,\"isStart\":" +
               std::to_string(e.isStart) + ",\"tableId\":\"T1\"}";
    }
    static std::string Tokens(std::initializer_list<int> positions);

protected:
    // A token's index is its place in the list: positions 0 and 5 give token 0 at 0 and token 1 at
    // 5.
    static std::string TokensImpl(std::initializer_list<int> positions) {
        std::string out = "[";
        int k = 0;
        for (int p : positions) {
            out += (k ? "," : "") + std::string("{\"tokenIndex\":") + std::to_string(k) + ",\"position\":" +
                   std::to_string(p) + "}";
            ++k;
        }
        return out + "]";
    }
    // Writes a number without trailing zeros. std::to_string gives six decimals, so 3 goes from
    // 3.000000 to 3, and 2.5 stays 2.5. The zeros stop at the decimal point, so 10 keeps its own
    // zero.
    static std::string Number(double v) {
        std::string s = std::to_string(v);
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    // The outer bracket is the event's argument list and the inner one the player list. The
    // counter is 0 for the first entry, which therefore gets no comma.
    static std::string List(std::initializer_list<std::string> entries) {
        std::string out = "[[";
        int k = 0;
        for (const std::string& e : entries) out += (k++ ? "," : "") + e;
        return out + "]]";
    }

    // Starts a two-player match: u1 and u2, u2's turn with a 4 coming.
    void StartTwoPlayerMatch() {
        Open(2);
        // u1 relies on the defaults: started, active, three lives and no turn.
        Server("playerObject", List({Entry({"u1"}), Entry({.id = "u2", .isturn = 1, .dice = 4})}));
        host.Advance(0.3);
    }

    PlayerScript* Seat(const std::string& id) const { return manager->GetPlayerObject(id); }
    // Finds a part by its path below the current search layout, such as 1/name for slot 1. Gives
    // null when the screen or its layout is absent.
    Node* SlotPart(int slot, const std::string& part) const {
        SearchingScreenManager* s = SearchingScreenManager::instance;
        return s && s->currentTransform ? s->currentTransform->Find(std::to_string(slot) + "/" + part) : nullptr;
    }
    // A missing node or text gives a marker, so a test can tell it from a text that is empty.
    static std::string TextOf(const Node* node) { return node && node->text ? node->text->content : "<none>"; }
    // A life counts as filled when its image shows the filled sprite; an image without a picture
    // is skipped.
    int FilledLives(const PlayerScript& seat) const {
        int n = 0;
        for (const Node* life : seat.lifeImages)
            if (life->picture && life->picture->path == InGameUiManager::instance->filledLifeSprite) ++n;
        return n;
    }
    int CountInLayer2(const std::string& name) const {
        Node* layer = InGameUiManager::instance->GetLayer(ScreenLayers::Layer2);
        int n = 0;
        // Children already marked for destruction can still be in the list, so they are left out
        // of the count.
        for (const auto& child : layer->Children())
            if (child->name == name && !child->IsDestroying()) ++n;
        return n;
    }

    HeadlessHost host;
    HeadlessDeviceServices device;
    std::unique_ptr<GlobalGameManager> session;
    // Declared before the scene and so destroyed after it: each fake socket takes itself off the
    // hub's list in its destructor and needs the hub to be alive.
    FakeSocketHub hub;
    std::unique_ptr<InGameScene> scene;
    // These three only point at objects owned elsewhere. They are null until Open has run and must
    // not be used once the scene is gone.
    OnlineMatchHandlers* handlers = nullptr;
    InGameManager* manager = nullptr;
    SocketController* link = nullptr;
};

inline std::string OnlineMatchFixture::Tokens(std::initializer_list<int> positions) { return TokensImpl(positions); }

}  // namespace zentari
