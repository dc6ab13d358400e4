/*
 * Plays online matches without a window and reports progress line by line on stdout. RunAutoplay
 * starts the game on a headless host, signs in when asked, then either answers the offer to
 * continue an interrupted match or loads a match for a chosen table or private room. While it
 * waits in the pump, a watch function prints link changes, hooks the event printer onto each new
 * match and steps the chat and gift helpers. Screens are driven through their buttons' listeners.
 * Scene objects come and go during a wait, so their instance pointers are fetched again
 * afterwards.
 */
#include "Autoplay.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "AppRuntime.h"
#include "platform/headless/RealTimePump.h"
#include "backend/WebServices.h"
#include "match/InGameManager.h"
#include "match/MatchAutoPlayer.h"
#include "match/PlayerScript.h"
#include "match/TokenScript.h"
#include "online/CheckPreviousGameStatus.h"
#include "online/GiftManager.h"
#include "online/OnlineMatchHandlers.h"
#include "online/PlayWithFriendsModeManager.h"
#include "online/PlayerSelectionScript.h"
#include "online/SearchingScreenManager.h"
#include "online/SocketController.h"
#include "platform/Json.h"
#include "platform/Node.h"
#include "platform/headless/HeadlessHost.h"
#include "screens/InGameUiManager.h"
#include "screens/MainMenuController.h"
#include "screens/MessageScript.h"
#include "session/GlobalGameManager.h"
#include "session/PlayerPrefsData.h"
#include "session/Utility.h"

namespace zentari {
namespace {

// The flush lets a program reading stdout through a pipe see each line when it happens, not when a
// buffer fills.
void Print(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Reads a number from the environment, with both bounds included. An unset, empty, malformed or
// out-of-range value silently gives the fallback.
double EnvNumber(const char* name, double fallback, double low, double high) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // The range test is negated as a whole so that NaN, which strtod can return and which fails
    // every comparison, also ends in the fallback. Text after the number, as in "2x", leaves end
    // short of the terminator.
    if (end == text || *end != '\0' || !(value >= low && value <= high)) return fallback;
    return value;
}

// The switch has no default, so a compiler can warn when a state is added; the last return covers
// values outside the enumeration.
const char* StateName(SocketState s) {
    switch (s) {
        case SocketState::Connecting: return "Connecting";
        case SocketState::WaitingForOpponent: return "WaitingForOpponent";
        case SocketState::Game_Running: return "Game_Running";
        case SocketState::InitializingCards: return "InitializingCards";
        case SocketState::ReConnecting: return "ReConnecting";
        case SocketState::NONE: return "NONE";
    }
    return "NONE";
}

// Adds up all counters of one mode, so a finished match raises the total whichever counter it went
// into.
int MatchesOf(const PlayerProgressData& progress, GameMode mode) {
    int total = 0;
    for (int c = 0; c < MATCH_COUNTER_COUNT; ++c) total += progress.Count(mode, static_cast<MatchCounters>(c));
    return total;
}

// Reads the saved progress, not a total kept by this run. With nothing saved yet the count is 0.
int StoredMatches(GameMode mode) {
    const std::optional<PlayerProgressData> stored = PlayerPrefsData::GetPlayerProgressData();
    return stored ? MatchesOf(*stored, mode) : 0;
}

// The amounts are printed as the text the account holds, without parsing or rounding.
std::string Balance(const PlayerPersonalDetails& account) {
    return "main=" + account.mainWallet + " win=" + account.winWallet + " coins=" + account.coins;
}

// Also false while the match overlay does not exist yet, so a wait on it covers both the overlay
// and its lock.
bool InGameButtonsFree() { return InGameUiManager::instance && !InGameUiManager::instance->ISButtonLock(); }

// Fires a control's listener as a tap does; false when it has none.
bool Fire(Node* control, const std::string& eventName) {
    // Null is accepted so that callers can pass the result of Find directly. The button lock is
    // not looked at here; callers wait for it themselves.
    if (!control || !control->button || !control->button->listener) return false;
    control->button->listener(eventName);
    return true;
}

// A missing root, node or text component gives an empty string, the same as a text that is empty.
std::string TextAt(Node* root, const char* path) {
    Node* node = root ? root->Find(path) : nullptr;
    return node && node->text ? node->text->content : std::string();
}

// Sends the --chat line and the --gift once the match runs, through the seats' buttons and the
// screens they open, as a person would.
class MessageSender {
public:
    // An empty string adds no task. When both are given, the chat line goes first.
    MessageSender(std::string chat, std::string gift) {
        if (!chat.empty()) tasks_.push_back({true, std::move(chat)});
        if (!gift.empty()) tasks_.push_back({false, std::move(gift)});
    }
    // Starts the task list over, so each match of a run sends the chat line and the gift again.
    void Reset() {
        next_ = 0;
        opened_ = false;
    }
    // Handles one task in two steps, on separate calls: the first presses the seat's chat or gift
    // button and sets opened_, a later one works on the screen that came up. The split gives the
    // game frames in which to open the screen.
    void Step(int runningLists) {
        InGameManager* manager = InGameManager::instance;
        InGameUiManager* ui = InGameUiManager::instance;
        // Nothing is sent until two player lists have arrived in the running state, nor once the
        // result shows. The button lock holds back both steps.
        if (next_ >= tasks_.size() || !manager || !ui || !manager->isBoardInitialised || runningLists < 2 ||
            manager->IsResultShown() || ui->ISButtonLock())
            return;
        const Task& task = tasks_[next_];
        PlayerScript* me = manager->GetMyPlayerObject();
        if (!opened_) {
            if (task.chat) {
                if (me) me->OnClickOnChat();
            } else if (PlayerScript* target = Opponent(*manager)) {
                target->OnClickOnGift();
                // The id is kept for the line printed in the later step, when the gift has been
                // pressed.
                target_ = target->GetPlayerData().userId;
            } else {
                Print("gift not sent: no opponent at the table");
                ++next_;
                return;
            }
            opened_ = true;
            return;
        }
        // Until the screen exists, opened_ and next_ stay as they are and the next call looks
        // again.
        Node* screen = ui->GetScreen(task.chat ? InGameScreens::Chat : InGameScreens::Gift);
        if (!screen) return;
        // The task counts as done before its buttons are pressed, so a missing control or unknown
        // gift is not tried again in this match.
        opened_ = false;
        ++next_;
        if (task.chat) {
            if (Node* input = screen->Find("Panel/Input"); input && input->input) input->input->SetText(task.text);
            if (Fire(screen->Find("Panel/Send"), "send")) Print("sent chat " + task.text);
            return;
        }
        Node* gifts = screen->Find("Panel/Gifts");
        if (gifts) {
            for (const auto& icon : gifts->Children()) {
                // Icons are told apart by their picture: the name derived from its path must equal
                // the --gift text exactly.
                if (!icon->picture || GiftManager::GiftNameOf(icon->picture->path) != task.text) continue;
                if (Fire(icon.get(), "gift")) Print("sent gift " + task.text + " to " + target_);
                return;
            }
        }
        Print("gift not sent: no gift named " + task.text);
        // No icon was pressed, so the gift screen is left through its Back button.
        Fire(screen->Find("Panel/Back"), "back");
    }

private:
    struct Task {
        bool chat;
        std::string text;
    };
    // Picks the first seat in seat order that is neither the local player nor marked as left, or
    // null when there is none.
    static PlayerScript* Opponent(InGameManager& manager) {
        for (PlayerScript* seat : manager.playersScript)
            if (seat && !seat->IsMe() && !seat->IsLeft()) return seat;
        return nullptr;
    }
    std::vector<Task> tasks_;
    size_t next_ = 0;
    bool opened_ = false;
    std::string target_;
};

// Prints every chat bubble and flying gift that appears on the board.
class BoardMessageWatch {
public:
    // Compares the layer's children with those of the previous call and prints only the new ones,
    // so a bubble that stays for many frames is reported once. Node addresses serve as identities
    // and are not followed after the call.
    void Step() {
        InGameUiManager* ui = InGameUiManager::instance;
        Node* layer = ui ? ui->GetLayer(ScreenLayers::Layer2) : nullptr;
        std::set<const Node*> now;
        if (layer) {
            for (const auto& child : layer->Children()) {
                const Node* n = child.get();
                now.insert(n);
                if (seen_.count(n)) continue;
                if (n->name == "ChatBubble") {
                    Print("board chat " + TextAt(child.get(), "Text"));
                } else if (n->picture && n->picture->path.rfind("art/Gift/", 0) == 0) {
                    Print("board gift " + GiftManager::GiftNameOf(n->picture->path));
                }
            }
        }
        // Replacing the set, not adding to it, forgets nodes that have gone, so it does not grow
        // and a removed node's address can count as new again. Without a layer the set becomes
        // empty.
        seen_ = std::move(now);
    }

private:
    std::set<const Node*> seen_;
};

// Puts the positions in order of tokenId, whatever order the entries have. Entries (2, 15), (0,
// 3), (1, 0), (3, 0) as id and position give "3,0,15,0". An id outside 0..3 is ignored, and an id
// with no entry prints 0.
std::string TokenList(const std::array<TokenPosData, 4>& tokens) {
    std::array<int, 4> byIndex{0, 0, 0, 0};
    for (const TokenPosData& t : tokens)
        if (t.tokenId >= 0 && t.tokenId < 4) byIndex[static_cast<size_t>(t.tokenId)] = t.tokenPos;
    std::string out;
    for (int p : byIndex) out += (out.empty() ? "" : ",") + std::to_string(p);
    return out;
}

// Uses the same comma form as TokenList so the two lines can be compared. An empty token slot
// prints -1.
std::string BoardList(const PlayerScript& seat) {
    std::string out;
    for (TokenScript* t : seat.tokens) out += (out.empty() ? "" : ",") + std::to_string(t ? t->GetCurrentPos() : -1);
    return out;
}

// Prints two lines, one from the manager's position table and one from the tokens on the board. A
// player who has left, or has no seat object, appears only in the first.
void PrintFinalPositions(InGameManager& manager) {
    std::string server = "final server";
    std::string board = "final board";
    for (const PlayerTokenData& row : manager.tokenPos.playerTokenPosData) {
        if (row.userId.empty()) continue;
        server += " " + row.userId + "=" + TokenList(row.tokenPos);
        if (PlayerScript* seat = manager.GetPlayerObject(row.userId); seat && !seat->IsLeft())
            board += " " + row.userId + "=" + BoardList(*seat);
    }
    Print(server);
    Print(board);
}

// The table to play: --table when given, else the cheapest of the mode for the player count.
std::optional<RoomData> ChooseRoom(const std::string& answer, const AppOptions& options) {
    const std::optional<JsonValue> parsed = ParseJson(answer);
    if (!parsed) return std::nullopt;
    const RoomGroups groups = PlayerSelectionScript::ReadRooms(*parsed, options.players);
    const std::string wanted = options.mode == "quick" ? "Quick" : "Classic";
    // The first room that fits is returned, so the order in which ReadRooms lists them decides
    // between several.
    for (const auto& group : groups)
        for (const RoomData& room : group) {
            // With --table the id alone decides: all groups are searched, and neither the mode nor
            // the player count is compared.
            if (!options.table.empty()) {
                if (room.roomId == options.table) return room;
                continue;
            }
            // Groups are indexed by player count minus 2, so 2 players use group 0 and 4 use group
            // 2. Comparing addresses works because the loop holds each group by reference; a copy
            // would never match.
            if (&group == &groups[static_cast<size_t>(options.players - 2)] && room.mode == wanted) return room;
        }
    return std::nullopt;
}

// Drives the private-room screen: the creator prints the new room's code and plays; a joiner
// types the code, prints the room's fee and prize, and joins. False when the room is not entered.
bool EnterPrivateRoom(RealTimePump& pump, const AppOptions& options) {
    using Page = PlayWithFriendsScreens;
    // Returns the page only while it is active, so the same call serves as a test and as access to
    // its controls.
    auto pageShown = [](Page page) {
        PlayWithFriendsModeManager* room = PlayWithFriendsModeManager::instance;
        Node* node = room ? room->screens[static_cast<size_t>(page)] : nullptr;
        return node && node->ActiveSelf() ? node : nullptr;
    };
    // Empty while no message screen is up. The steps below take any message text as a refusal.
    auto messageText = []() -> std::string {
        InGameUiManager* ui = InGameUiManager::instance;
        Node* message = ui ? ui->GetScreen(InGameScreens::Message) : nullptr;
        return message ? TextAt(message, "Panel/DescText") : std::string();
    };
    // A message ends the wait at once, so a refusal is reported without sitting out the time
    // limit. The second test then separates the two outcomes: true means the page is up, the
    // buttons are free and no message is showing.
    auto waitFor = [&](Page page, double seconds) {
        return pump.Until([&] { return (pageShown(page) && InGameButtonsFree()) || !messageText().empty(); }, seconds) &&
               messageText().empty();
    };
    if (options.createRoom) {
        if (!waitFor(Page::RoomCode, 60)) {
            Print("room not created: " + messageText());
            return false;
        }
        Node* page = pageShown(Page::RoomCode);
        const MatchDetails& match = GlobalGameManager::instance->GetMatchDetails();
        Print("room " + TextAt(page, "RoomCode/Text") + " fee " + TextAt(page, "Entry/Text") + " prize " +
              match.winnigAmount + " players " + std::to_string(match.numberOfPlayers));
        Fire(page->Find("Play"), "play_room_code");
    } else {
        if (!waitFor(Page::JoinRoom, 60)) {
            Print("room list not loaded: " + messageText());
            return false;
        }
        Node* page = pageShown(Page::JoinRoom);
        if (Node* input = page->Find("RoomCode"); input && input->input) input->input->SetText(options.joinRoom);
        Fire(page->Find("Submit"), "submit_room_code");
        if (!waitFor(Page::RoomDetails, 60)) {
            Print("room refused: " + messageText());
            return false;
        }
        Node* details = pageShown(Page::RoomDetails);
        const MatchDetails& match = GlobalGameManager::instance->GetMatchDetails();
        Print("room " + options.joinRoom + " fee " + TextAt(details, "Entry/Text") + " prize " +
              TextAt(details, "Winning/Text") + " players " + std::to_string(match.numberOfPlayers));
        Fire(details->Find("Play"), "play_details");
    }
    // The matchmaking screen, or a refusal.
    const bool waiting = pump.Until(
        [&] {
            // An initialised board counts too, since the match may already have started when the
            // condition is checked.
            return SearchingScreenManager::instance || !messageText().empty() ||
                   (InGameManager::instance && InGameManager::instance->isBoardInitialised);
        },
        30);
    // The wait also succeeds on a message, so its result alone does not mean that the room was
    // joined.
    if (!waiting || !messageText().empty()) {
        Print("room not joined: " + messageText());
        return false;
    }
    return true;
}

}  // namespace

// Returns 0 when the run went as asked, 1 when a step failed and 2 for a bad player count. A
// declined resume offer counts as success when --resume no asked for it.
int RunAutoplay(const AppOptions& options) {
    if (options.players < 2 || options.players > 4) {
        std::fprintf(stderr, "zentari: --players must be 2, 3 or 4\n");
        return 2;
    }
    const double speed = EnvNumber("ZENTARI_AUTOPLAY_SPEED", 1, 0.1, 50);
    // Zero turns the network drop off. Any other value is the number of player lists to see in the
    // running state before it happens.
    const int dropAfter = static_cast<int>(EnvNumber("ZENTARI_AUTOPLAY_DROP_AFTER", 0, 0, 100000));

    HostOptions hostOptions;
    hostOptions.randomSeed = options.HostSeed();
    HeadlessHost host(hostOptions);
    AppRuntime runtime(host, options);
    if (auto error = runtime.Start()) {
        std::fprintf(stderr, "zentari: %s\n", error->c_str());
        return 1;
    }

    // Watches the link and the online side every frame: prints state changes and hooks the
    // event printer onto each new match.
    SocketState lastState = SocketState::NONE;
    // Remembers which handler object already has the printer; a different address means a new
    // match whose events are not printed yet.
    OnlineMatchHandlers* hooked = nullptr;
    int runningLists = 0;
    bool dropped = false;
    MessageSender sender(options.chat, options.gift);
    BoardMessageWatch boardMessages;
    std::string coinsBeforeOffer;
    auto watch = [&] {
        if (OnlineMatchHandlers* handlers = OnlineMatchHandlers::instance; handlers && handlers != hooked) {
            hooked = handlers;
            handlers->onEventHandled = [&](const std::string& line) {
                Print("event " + line);
                // Only lists handled in the running state count. MessageSender and the network
                // drop both use this number to tell how far the match has come.
                if (line.rfind("playerObject", 0) == 0 && SocketController::instance &&
                    SocketController::instance->GetSocketState() == SocketState::Game_Running)
                    ++runningLists;
            };
        }
        SocketController* link = SocketController::instance;
        const SocketState state = link ? link->GetSocketState() : SocketState::NONE;
        if (state != lastState) {
            Print(std::string("link ") + StateName(state));
            lastState = state;
        }
        // The dropped flag is not reset between matches, so the network is lost at most once in a
        // run.
        if (link && dropAfter > 0 && !dropped && runningLists >= dropAfter && state == SocketState::Game_Running) {
            // The next network check finds no network once, as when the phone loses its signal.
            dropped = true;
            Print("drop network");
            // The flag sits behind a shared pointer because a lambda's captures are const in its
            // call, while the value it points to can still change. The first check returns false
            // and clears it; the second returns true and removes the hook.
            link->hooks.isInternetAvailable = [link, once = std::make_shared<bool>(true)]() {
                const bool available = !*once;
                *once = false;
                // Clearing the hook destroys the lambda that is running, with its captures. After
                // this line only the local variable may be read, which is why the answer was
                // stored in one.
                if (available) link->hooks.isInternetAvailable = nullptr;
                return available;
            };
        }
        sender.Step(runningLists);
        boardMessages.Step();
        // Keeps copying the coins until the resume question appears, so the variable ends up with
        // the last amount seen before it. That is the before= figure of the resume line.
        CheckPreviousGameStatus* probe = CheckPreviousGameStatus::instance;
        if (GlobalGameManager::instance && !(probe && probe->IsAsking()))
            coinsBeforeOffer = GlobalGameManager::instance->GetPlayerPersonalDetails().coins;
    };
    // Sped-up game time must not shorten network time-outs: a busy machine or server would fail them.
    auto awaitingServer = [] {
        if (const SocketController* link = SocketController::instance) {
            const SocketState state = link->GetSocketState();
            if (state == SocketState::Connecting || state == SocketState::ReConnecting) return true;
        }
        return WebServices::instance && WebServices::instance->PendingRequests() > 0;
    };
    RealTimePump pump(host, speed, watch, awaitingServer);
    host.Advance(1.0);

    // The runtime owns the session until it is destroyed, so unlike the scene objects this pointer
    // stays good across scene changes.
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session) return 1;
    if (!options.login.empty()) {
        bool finished = false, signedIn = false;
        runtime.StartLogin(options.login, [&](bool ok, std::string message) {
            finished = true;
            signedIn = ok;
            Print(std::string("login ") + (ok ? "ok" : "failed") + ": " + message);
        });
        if (!pump.Until([&] { return finished; }, 60) || !signedIn) {
            std::fprintf(stderr, "zentari: sign-in failed\n");
            return 1;
        }
    }
    // --login can be left out when the session already has a user; an empty id means nobody is
    // signed in.
    const std::string me = session->GetPlayerPersonalDetails().userId;
    if (me.empty()) {
        std::fprintf(stderr, "zentari: nobody is signed in (use --login MOBILE)\n");
        return 1;
    }
    Print("user " + me);
    Print("account " + Balance(session->GetPlayerPersonalDetails()));

    // From a running match scene to the main menu after its result: prints the final positions
    // and the result line. False when the match did not reach its result.
    auto finishMatch = [&](int m, GameMode mode, int before) -> bool {
        // Both belong to a single match: a count left from the last one would let the sender start
        // too early in this one.
        runningLists = 0;
        sender.Reset();
        // The automatic player's seed mixes the match number with a hash of the user id, so it
        // changes from match to match and between users.
        if (InGameManager* manager = InGameManager::instance)
            manager->GetNode().AddComponent<MatchAutoPlayer>(static_cast<uint64_t>(m) * 7919u + std::hash<std::string>{}(me));
        // Ends on the result, on leaving, or when the match object is gone. Only the first of
        // these goes on to the result line; the others print "none" with the reason.
        const bool ended = pump.Until(
            [] {
                return !InGameManager::instance || InGameManager::instance->IsResultShown() ||
                       InGameManager::instance->IsLeaving();
            },
            600);
        // Fetched again because the scene may have been torn down during the wait.
        InGameManager* manager = InGameManager::instance;
        if (!ended || !manager || !manager->IsResultShown()) {
            Print(std::string("result match=") + std::to_string(m) + " none" + (ended ? " (left)" : " (timed out)"));
            return false;
        }
        // Let walking tokens settle before reading the board.
        pump.Until([manager] {
            // One moving token keeps the wait going, but only up to the limit; the positions are
            // printed either way.
            for (PlayerScript* seat : manager->playersScript)
                if (seat && seat->AnyTokenMoving()) return false;
            return true;
        }, 5);
        PrintFinalPositions(*manager);
        // A copy, because the match object is gone by the time the result line is printed. The
        // first entry is taken as the winner.
        const std::vector<std::string> winners = manager->Match().winnersList;
        const std::string winner = winners.empty() ? "" : winners.front();

        // Home, as a person would press it, once the button lock has worn off.
        pump.Until([] { return !InGameUiManager::instance || !InGameUiManager::instance->ISButtonLock(); }, 5);
        Node* screen = InGameUiManager::instance ? InGameUiManager::instance->GetScreen(InGameScreens::WinnerScreen) : nullptr;
        // If the Home button cannot be found or has no listener, the match is left directly so
        // that the run can go on.
        if (!Fire(screen ? screen->Find("Panel/Home") : nullptr, "home")) InGameUiManager::LeaveMatch();
        // Waits for the old match object to go as well as for the menu, otherwise the next match
        // could pick up the old instance.
        if (!pump.Until([&] { return session->GetSceneName() == GameScenes::MainMenu && !InGameManager::instance; }, 60)) {
            Print("result match=" + std::to_string(m) + " stuck leaving");
            return false;
        }
        // The main menu's background login refreshes the balances; a busy machine may take a while.
        const PlayerPersonalDetails old = session->GetPlayerPersonalDetails();
        // A match can leave both watched amounts as they were, so the wait also ends after 40
        // seconds on the loop's clock.
        const double settle = host.Loop().Time() + 40.0;
        pump.Until([&] {
            const PlayerPersonalDetails& now = session->GetPlayerPersonalDetails();
            return host.Loop().Time() >= settle || now.coins != old.coins || now.winWallet != old.winWallet;
        }, 30);
        const int after = StoredMatches(mode);
        Print("result match=" + std::to_string(m) + " winner=" + winner + " me=" + me + " won=" +
              (winner == me ? "yes" : "no") + " counters " + std::to_string(before) + "->" + std::to_string(after) +
              " balance " + Balance(session->GetPlayerPersonalDetails()));
        // Success means the match was counted exactly once, not that it was won. With 4 stored
        // before, 5 passes, while 4 (not recorded) and 6 (counted twice) fail.
        return after == before + 1;
    };

    if (!options.resume.empty()) {
        // The main menu's probe asks once the splash is gone.
        const bool offered = pump.Until(
            [] {
                // The wait ends when the probe is asking and its message is up, but also when it
                // has finished or ignores the earlier match, so a run without an offer need not
                // use up the limit.
                CheckPreviousGameStatus* probe = CheckPreviousGameStatus::instance;
                return probe && ((probe->Started() && probe->isIgnorePreviousGame) || probe->IsFinished() ||
                                 (probe->IsAsking() && MessageScript::instance));
            },
            60);
        CheckPreviousGameStatus* probe = CheckPreviousGameStatus::instance;
        if (!offered || !probe || !probe->IsAsking()) {
            Print("resume not offered");
            return 1;
        }
        // A copy taken before the answer, since the game mode and fee are still needed after the
        // session's details may have changed.
        const MatchDetails stored = session->GetMatchDetails();
        Print("resume offered table " + probe->tableId + " before=" + coinsBeforeOffer + " fee=" + stored.entryAmount +
              " coins=" + session->GetPlayerPersonalDetails().coins);
        pump.Until([] { return MainMenuController::instance && !MainMenuController::instance->ISButtonLock(); }, 5);
        if (options.resume == "no") {
            MessageScript::instance->OnClickOnNo();
            pump.Until([] { return !CheckPreviousGameStatus::instance || CheckPreviousGameStatus::instance->IsFinished(); },
                       30);
            // Lets five more seconds of game time pass, so a balance change that follows the
            // refusal can still show in the printed line.
            const double settle = host.Loop().Time() + 5.0;
            pump.Until([&] { return host.Loop().Time() >= settle; }, 30);
            Print("resume declined table " + session->GetMatchDetails().tableId + " balance " +
                  Balance(session->GetPlayerPersonalDetails()));
            return 0;
        }
        // Counted before accepting, so that finishMatch can see the resumed match raise the total
        // by one.
        const int before = StoredMatches(stored.gameMode);
        MessageScript::instance->OnClickOnYes();
        if (!pump.Until([] { return InGameManager::instance != nullptr; }, 30)) {
            Print("resume: the match did not open");
            return 1;
        }
        Print("resume accepted");
        return finishMatch(1, stored.gameMode, before) ? 0 : 1;
    }

    const bool privateRoom = options.createRoom || !options.joinRoom.empty();
    std::optional<RoomData> room;
    if (!options.joinRoom.empty()) {
        // The room's fee and prize come with its code.
    } else {
        // The catalogue, as the table choice reads it.
        std::optional<std::string> catalogue;
        if (!WebServices::instance) return 1;
        WebServices::instance->SendRequest(RequestType::GetRoomDetails, "{}", false, true,
                                           [&](RequestType, const std::string& answer, bool, const std::string& error) {
                                               // A failed request also fills the optional, so the
                                               // wait below ends on any answer and not only on
                                               // success.
                                               catalogue = error.empty() ? answer : std::string();
                                           });
        if (!pump.Until([&] { return catalogue.has_value(); }, 60)) return 1;
        room = ChooseRoom(*catalogue, options);
        if (!room) {
            std::fprintf(stderr, "zentari: no table found for %d players%s%s\n", options.players,
                         options.table.empty() ? "" : " named ", options.table.c_str());
            return 1;
        }
        Print("table " + room->roomId + " fee " + Utility::ParseFloatIntoString(room->entryAmount) + " prize " +
              Utility::ParseFloatIntoString(room->winningAmount));
    }

    const GameMode mode = privateRoom ? GameMode::PlAY_WITH_FRIENDS : GameMode::ONLINE;
    // A private room is played once, whatever --matches says.
    const int matches = privateRoom ? 1 : std::max(1, options.matches);
    int exitCode = 0;
    for (int m = 1; m <= matches; ++m) {
        // Checked before every match because the fees of earlier ones may have used up the coins.
        // Private rooms skip it, as their fee is not known yet.
        if (room && PlayerSelectionScript::BalanceValue(session->GetPlayerPersonalDetails().coins) < room->entryAmount) {
            Print("balance too low: " + session->GetPlayerPersonalDetails().coins);
            return 1;
        }
        const int before = StoredMatches(mode);
        // Starts from the session's current details and clears what belonged to the last match;
        // otherwise its table, players and winners would carry over.
        MatchDetails match = session->GetMatchDetails();
        match.gameMode = mode;
        match.numberOfPlayers = options.players;
        match.isRoomCreator = options.createRoom;
        match.tableId.clear();
        match.playerDetails.clear();
        match.winnersList.clear();
        if (room) {
            match.isQuickMode = room->mode == "Quick";
            match.roomId = room->roomId;
            match.entryAmount = Utility::ParseFloatIntoString(room->entryAmount);
            match.winnigAmount = Utility::ParseFloatIntoString(room->winningAmount);
        }
        session->SetMatchDetails(match);
        session->LoadScene(GameScenes::InGame);
        // The scene has to be loaded first, because the private-room pages and messages belong to
        // the match's own screens.
        if (privateRoom && !EnterPrivateRoom(pump, options)) return 1;
        // A failed match sets the exit status but does not stop the run. A low balance or a room
        // that cannot be entered does.
        if (!finishMatch(m, mode, before)) exitCode = 1;
    }
    return exitCode;
}

}  // namespace zentari
