/*
 * Runs a SocketController alone in a headless scene and turns what it asks of the rest of the game
 * into a list of texts. StartLink puts the link on a fake connection from the hub, wires the hooks
 * and runs one frame. The test then plays the server through hub.Current() and moves time on with
 * the host, and compares the recorded calls and the hub's emits with what it expects. Hooks that
 * offer buttons also hand over their actions, so a test can press one by calling it. The hub's
 * clock is the host's loop time, so calls and emits share one time line.
 */
#pragma once
// A session, a headless host and a match link on a scripted connection.
#include <memory>
#include <string>
#include <vector>

#include "online/FakeMatchSocket.h"
#include "online/SocketController.h"
#include "platform/Node.h"
#include "platform/device/HeadlessDeviceServices.h"
#include "platform/headless/HeadlessHost.h"
#include "session/GlobalGameManager.h"
#include "session/SessionStoreFixture.h"

namespace zentari {

class LinkFixture : public SessionStoreFixture {
protected:
    void SetUp() override {
        SessionStoreFixture::SetUp();
        GlobalGameManager::Options options;
        options.appVersion = "1.0.0";
        // Returns no scene, so a scene change asked of the session builds nothing.
        options.sceneFactory = [](GameScenes) { return std::unique_ptr<SceneInstance>(); };
        session = std::make_unique<GlobalGameManager>(options);
        PlayerPersonalDetails me;
        me.userId = "u1";
        session->SetPlayerPersonalDetails(me);
        hub.clock = [this] { return host.Loop().Time(); };
    }
    void TearDown() override {
        // The link goes first, and one more frame runs while the session is still there. The fake
        // connection removes itself from the hub in its destructor, so it has to be gone before
        // the hub is. node is null when a test did not call StartLink.
        if (node) node->Destroy();
        host.StepFrame();
        session.reset();
        SessionStoreFixture::TearDown();
    }

    // Puts the link in the scene for a match of that mode and runs its first frame.
    SocketController& StartLink(GameMode mode = GameMode::ONLINE) {
        // Works on a copy and writes it back, so the other match details keep their values.
        MatchDetails match = session->GetMatchDetails();
        match.gameMode = mode;
        session->SetMatchDetails(match);
        node = &host.GetScene().Root().CreateChild("SocketController");
        link = &node->AddComponent<SocketController>(hub.Factory());
        // Wired before the first frame, so whatever the link asks for in that frame is recorded
        // too.
        WireHooks();
        host.StepFrame();
        // Taken after the first frame, so times measured from here leave that frame out.
        startTime = host.Loop().Time();
        return *link;
    }

    // Records what the link asks of the match side and the screens.
    void WireHooks() {
        // Each hook notes its name or a short label followed by its data, separated by colons: a
        // move of token 2 by 6 is recorded as "moveTokenResult:2:6". Tests compare these texts
        // whole, so changing a format here breaks the expectations built on it.
        auto& h = link->hooks;
        h.onPlayerDataFound = [this](const PlayerObjectData& d) { Note("playerObject:" + std::to_string(d.entries.size())); };
        h.onMatchStartCountDownFound = [this](const CountDownData& d) { Note("startRoundWaiting:" + d.text); };
        h.onPlayerTurnCountDownFound = [this](const CountDownData& d) { Note("rollDiceTimer:" + d.text); };
        h.onDiceResultFound = [this](const DiceResultData& d) { Note("diceResult:" + d.userId + ":" + std::to_string(d.diceNumber)); };
        h.onTokenMoveEventFound = [this](const TokenMoveResultData& d) {
            Note("moveTokenResult:" + std::to_string(d.tokenIndex) + ":" + std::to_string(d.diceNum));
        };
        h.onMessageFound = [this](const SendMessageData& d) { Note("sendMessage:" + d.desc); };
        h.onBotFound = [this](bool yes) { Note(yes ? "bot:yes" : "bot:no"); };
        h.onRoomDataFound = [this](const RoomDetailsData& d) { Note("room:" + d.tableId); };
        h.showMessageAndChat = [this](const std::string& from, const std::string& to, const std::string& title,
                                      const std::string& desc) { Note("chat:" + from + ">" + to + ":" + title + ":" + desc); };
        h.loadMainMenu = [this] { Note("loadMainMenu"); };
        h.showSocketMessage = [this](const std::string& text) { Note("showSocketMessage:" + text); };
        h.closeSocketMessage = [this] { Note("closeSocketMessage"); };
        h.showLoadingScreen = [this] { Note("showLoading"); };
        h.closeLoadingScreen = [this] { Note("closeLoading"); };
        h.showMessage = [this](const std::string& text, const std::string& button, SocketControllerHooks::Action a) {
            Note("message:" + text + "[" + button + "]");
            // Kept instead of run, so the message stays unanswered until the test calls it. A
            // later message replaces the action.
            okAction = std::move(a);
        };
        h.showTwoButtonMessage = [this](const std::string& text, const std::string& yes, const std::string& no,
                                        SocketControllerHooks::Action onYes, SocketControllerHooks::Action onNo) {
            Note("twoButton:" + text + "[" + yes + "|" + no + "]");
            yesAction = std::move(onYes);
            noAction = std::move(onNo);
        };
        // Reads the member at the time of the call, so a test can take the network away in the
        // middle of a match by setting network to false.
        h.isInternetAvailable = [this] { return network; };
    }

    void Note(const std::string& what) {
        // calls and callTimes grow together, so the same index in both belongs to one call.
        calls.push_back(what);
        callTimes.push_back(host.Loop().Time());
    }
    // Matches the whole text, not a part of it; a test that looks for a part goes through calls
    // itself.
    bool Called(const std::string& what) const {
        for (const auto& c : calls)
            if (c == what) return true;
        return false;
    }
    int CountOf(const std::string& what) const {
        int n = 0;
        for (const auto& c : calls) n += c == what ? 1 : 0;
        return n;
    }

    // The server accepts the current connection; the link reacts within one pump run.
    void ConnectNow() {
        // Stops this helper when there is no connection, but the calling test carries on.
        ASSERT_NE(hub.Current(), nullptr);
        hub.Current()->ServerConnect();
        // The link reads what arrived at intervals, so the wait is one interval plus a small
        // margin.
        host.Advance(SocketController::RESPONSE_READ_DELAY + 0.05);
    }
    // Lets the request pump send everything queued.
    void Flush() { host.Advance(SocketController::REQUEST_SEND_DELAY * (link->socketRequest.size() + 1) + 0.05); }

    std::string LastEmit(const std::string& event) const {
        // Searches from the newest emit back, over every connection the hub has made, and gives an
        // empty string when the event was not sent.
        for (auto it = hub.emits.rbegin(); it != hub.emits.rend(); ++it)
            if (it->event == event) return it->json;
        return "";
    }

    HeadlessHost host;
    HeadlessDeviceServices device;
    std::unique_ptr<GlobalGameManager> session;
    FakeSocketHub hub;
    // Both pointers are null until StartLink and own nothing; the scene owns the node and its
    // component.
    Node* node = nullptr;
    SocketController* link = nullptr;
    double startTime = 0;
    bool network = true;
    std::vector<std::string> calls;
    std::vector<double> callTimes;
    // Empty until the matching message has been shown, so tests assert on an action before calling
    // it.
    SocketControllerHooks::Action okAction;
    SocketControllerHooks::Action yesAction;
    SocketControllerHooks::Action noAction;
};

}  // namespace zentari
