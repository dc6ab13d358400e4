/*
 * Carries the server's match events into the running match, and the match's own requests back to
 * the connection. Install adds both components to the scene and fills the hooks that join them
 * with the match manager and the screens. The player list is the main input: it feeds the dice
 * check, names a winner, starts the match when needed, then updates tokens, lives and the turn.
 * Opponents' pictures are fetched alongside and wait in a shared list until there are seats to
 * show them. Delayed work looks its managers up again, since they can go with the scene.
 */
#include "online/OnlineMatchHandlers.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "backend/AccountUpdate.h"
#include "backend/SignInRequests.h"
#include "backend/ServerAnswer.h"
#include "backend/WebServices.h"
#include "match/InGameManager.h"
#include "match/PlayerScript.h"
#include "match/TokenScript.h"
#include "online/ChatManager.h"
#include "online/GiftManager.h"
#include "online/PlayWithFriendsModeManager.h"
#include "online/SearchingScreenManager.h"
#include "online/SocketController.h"
#include "platform/Digest.h"
#include "platform/Facebook.h"
#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Templates.h"
#include "platform/Tween.h"
#include "screens/InGameUiManager.h"
#include "session/SpriteHandle.h"
#include "session/GameConstant.h"
#include "session/GlobalGameManager.h"
#include "session/PlayerPrefsData.h"

namespace zentari {

OnlineMatchHandlers* OnlineMatchHandlers::instance = nullptr;

namespace {
constexpr const char* kTag = "OnlineMatch";

struct UserIdData {
    std::string userId;
    template <class V> void visit(V& v) { v("userId", userId); }
};

// Gives "" without a session; the relay handlers below compare against this id to leave out the
// local player's own events.
std::string LocalUserId() {
    return GlobalGameManager::instance ? GlobalGameManager::instance->GetPlayerPersonalDetails().userId : std::string();
}

// Without a connection object the state is NONE, which OnPlayerDataFound treats as a list to
// ignore.
SocketState LinkState() {
    return SocketController::instance ? SocketController::instance->GetSocketState() : SocketState::NONE;
}

// A picture already in memory is used directly; otherwise the handle holds only a resource path,
// which is turned into an art path.
void ApplyPicture(PlayerScript& seat, const SpriteHandle& picture) {
    if (picture.image) seat.UpdatedPlayerProfile(picture.image);
    else seat.UpdatedPlayerProfile(SpriteHandle::AvatarArtPath(picture.resourcePath));
}

Node& ChatLayer(Node& fallback) {
    if (InGameUiManager::instance)
        if (Node* layer = InGameUiManager::instance->GetLayer(ScreenLayers::Layer2)) return *layer;
    return fallback;
}

// The bubble and the gift run on their own node, so clearing the layer ends them cleanly.
Routine ChatBubbleRoutine(Node* bubble, Vec2 targetScale) {
    Tweens::Scale(*bubble, targetScale, OnlineMatchHandlers::CHAT_GROW_TIME);
    // The tween above is not awaited, so this wait has to cover the growth as well as the time the
    // bubble stays readable.
    co_await Wait(OnlineMatchHandlers::CHAT_GROW_TIME + GameConstant::MESSAGE_POPUP_ACTIVE_DURATION);
    Tweens::Scale(*bubble, Vec2{0, 0}, OnlineMatchHandlers::CHAT_SHRINK_TIME);
    // The shrinking is not awaited either; the delay must be at least CHAT_SHRINK_TIME for it to
    // be seen to its end.
    co_await Wait(OnlineMatchHandlers::CHAT_DESTROY_DELAY);
    bubble->Destroy();
}

// Growing and flying start together and take the same time, so the gift reaches full size as it
// arrives; it then rests at the target before it is destroyed.
Routine GiftRoutine(Node* gift, Vec2 target) {
    Tweens::Scale(*gift, Vec2{1, 1}, OnlineMatchHandlers::GIFT_FLY_TIME);
    Tweens::Move(*gift, target, OnlineMatchHandlers::GIFT_FLY_TIME);
    co_await Wait(OnlineMatchHandlers::GIFT_FLY_TIME + GameConstant::GIFT_ICON_ACTIVE_DURATION);
    gift->Destroy();
}

// Joins the token positions for the log line, for example "0,5,0,12".
std::string Positions(const PlayerObjectEntry& e) {
    std::string out;
    for (const FourTokenData& t : e.fourToken) out += (out.empty() ? "" : ",") + std::to_string(t.position);
    return out;
}
}  // namespace

OnlineMatchHandlers::OnlineMatchHandlers() { instance = this; }

OnlineMatchHandlers::~OnlineMatchHandlers() {
    // Only the registered object takes itself off, so destroying an older one leaves a newer one's
    // registration in place.
    if (instance == this) instance = nullptr;
    // The filled hooks hold references to this object, so they must not outlast it.
    hookScope_.Clear();
}

OnlineMatchHandlers* OnlineMatchHandlers::Install(Node& sceneRoot, MatchSocketFactory factory) {
    GlobalGameManager* session = GlobalGameManager::instance;
    InGameManager* manager = sceneRoot.GetComponent<InGameManager>();
    // An offline match, a missing session or a scene without a match manager gets no online parts,
    // and the caller receives nullptr.
    if (!session || !manager || session->GetMatchDetails().gameMode == GameMode::OFFLINE) return nullptr;
    auto& link = sceneRoot.AddComponent<SocketController>(std::move(factory));
    auto& handlers = sceneRoot.AddComponent<OnlineMatchHandlers>();

    // Every hook is filled through this one scope, so the destructor can clear them together. The
    // callbacks capture the two components by reference and depend on that.
    HookScope& scope = handlers.hookScope_;
    SocketControllerHooks& h = link.hooks;
    scope.Fill(h.onPlayerDataFound, [&handlers](const PlayerObjectData& d) { handlers.OnPlayerDataFound(d); });
    scope.Fill(h.onMatchStartCountDownFound,
               [&handlers](const CountDownData& d) { handlers.OnMatchStartCountDownFound(d); });
    scope.Fill(h.onPlayerTurnCountDownFound,
               [&handlers](const CountDownData& d) { handlers.OnPlayerTurnCountDownFound(d); });
    scope.Fill(h.onDiceResultFound, [&handlers](const DiceResultData& d) { handlers.OnDiceResultFound(d); });
    scope.Fill(h.onTokenMoveEventFound,
               [&handlers](const TokenMoveResultData& d) { handlers.OnTokenMoveEventFound(d); });
    scope.Fill(h.onMessageFound, [&handlers](const SendMessageData& d) { handlers.OnMessageFound(d); });
    scope.Fill(h.onBotFound, [&handlers](bool yes) { handlers.OnBotFound(yes); });
    scope.Fill(h.showMessageAndChat,
               [&handlers](const std::string& from, const std::string& to, const std::string& title,
                           const std::string& desc) { handlers.ShowMessageAndChat(from, to, title, desc); });
    scope.Fill(h.loadMainMenu, [] {
        if (InGameManager::instance) InGameManager::instance->LoadMainMenu();
    });
    // The in-match screens, looked up at call time: they may come and go with the scene.
    scope.Fill(h.showSocketMessage, [](const std::string& text) {
        InGameUiManager* ui = InGameUiManager::instance;
        if (!ui) return;
        // Showing an open kind again would close it: the open one gets the new text instead.
        if (Node* open = ui->GetScreen(InGameScreens::SocketMessage)) {
            if (Node* line = open->Find("Panel/Text"); line && line->text) line->text->content = text;
            return;
        }
        InGameUiManager::ScreenValues values;
        values.text = text;
        ui->ShowScreen(InGameScreens::SocketMessage, values);
    });
    scope.Fill(h.closeSocketMessage, [] {
        if (InGameUiManager::instance) InGameUiManager::instance->DestroyOldScreen(InGameScreens::SocketMessage);
    });
    scope.Fill(h.showLoadingScreen, [] {
        InGameUiManager* ui = InGameUiManager::instance;
        // Showing a kind that is already open would close it, so a second request leaves the
        // loading screen as it is.
        if (ui && !ui->IsScreenActive(InGameScreens::LoadingScreen)) ui->ShowScreen(InGameScreens::LoadingScreen);
    });
    scope.Fill(h.closeLoadingScreen, [] {
        if (InGameUiManager::instance) InGameUiManager::instance->DestroyOldScreen(InGameScreens::LoadingScreen);
    });
    scope.Fill(h.showMessage,
               [](const std::string& text, const std::string& button, SocketControllerHooks::Action onButton) {
                   // With no screens to press a button on, the action runs at once, so that
                   // whatever waits for the press still goes on.
                   if (InGameUiManager::instance)
                       InGameUiManager::instance->ShowMessage(text, std::move(onButton), button);
                   else if (onButton)
                       onButton();
               });
    scope.Fill(h.showTwoButtonMessage, [](const std::string& text, const std::string& yes, const std::string& no,
                                          SocketControllerHooks::Action onYes, SocketControllerHooks::Action onNo) {
        // Without screens nobody can agree, so the question counts as answered with no.
        if (InGameUiManager::instance)
            InGameUiManager::instance->ShowMessage(text, std::move(onYes), std::move(onNo), yes, no);
        else if (onNo)
            onNo();
    });

    InGameManager::OnlineHooks& o = manager->online;
    scope.Fill(o.fetchUserData, [&handlers] { handlers.FetchUserData(); });
    scope.Fill(o.setGameRunning, [&link] { link.SetSocketState(SocketState::Game_Running); });
    scope.Fill(o.syncTokenPos, [&handlers] { handlers.SyncTokenPos(); });
    scope.Fill(o.leaveTable, [&link] { link.LeaveTable(); });
    scope.Fill(o.requestsPending, [&link] { return !link.socketRequest.empty(); });
    scope.Fill(o.resetConnection, [&link] { link.ResetConnection(); });
    scope.Fill(o.hasLink, [] { return SocketController::instance != nullptr; });
    scope.Fill(o.sendTokenMoveEvent,
               [&link](const std::string& state, int tokenId) { link.SendTokenMoveEvent(state, tokenId); });
    scope.Fill(o.sendDiceRequest, [&link, &handlers](int value) {
        // The dice check hears of the player's own roll before the request leaves, and so before
        // the server can answer it.
        handlers.dice.OnOwnRoll();
        link.SendDiceRequest(value);
    });
    scope.Fill(o.diceVerdict, [&handlers] {
        using Outcome = InGameManager::DiceVerdict::Outcome;
        // Only a finished check gives an outcome. Off and Open both fall to the default verdict,
        // so an unfinished check is not reported as held or failed.
        switch (handlers.dice.state()) {
            case DiceProof::State::Verified: return InGameManager::DiceVerdict{Outcome::Held, {}};
            case DiceProof::State::Failed: return InGameManager::DiceVerdict{Outcome::Failed, handlers.dice.failure()};
            default: return InGameManager::DiceVerdict{};
        }
    });

    // The screen kinds are registered once, here, so the in-match screens must exist before
    // Install runs. Each entry pairs a template with the component that drives it.
    if (InGameUiManager* ui = InGameUiManager::instance) {
        ui->SetScreenKind(InGameScreens::SearchingScreen,
                          {SearchingScreenManager::TEMPLATE_NAME,
                           [](Node& screen, const InGameUiManager::ScreenValues&) {
                               screen.AddComponent<SearchingScreenManager>();
                           }});
        ui->SetScreenKind(InGameScreens::PlayWithFriends,
                          {PlayWithFriendsModeManager::TEMPLATE_NAME,
                           [](Node& screen, const InGameUiManager::ScreenValues&) {
                               screen.AddComponent<PlayWithFriendsModeManager>();
                           }});
        ui->SetScreenKind(InGameScreens::Chat, {ChatManager::TEMPLATE_NAME,
                                                [](Node& screen, const InGameUiManager::ScreenValues&) {
                                                    screen.AddComponent<ChatManager>();
                                                }});
        ui->SetScreenKind(InGameScreens::Gift, {GiftManager::TEMPLATE_NAME,
                                                [](Node& screen, const InGameUiManager::ScreenValues&) {
                                                    screen.AddComponent<GiftManager>();
                                                }});
    }
    return &handlers;
}

InGameManager* OnlineMatchHandlers::Manager() const { return InGameManager::instance; }

// The line goes to the log and, when one is set, to the onEventHandled listener, so its wording is
// visible outside this class.
void OnlineMatchHandlers::Note(const std::string& line) {
    LogDebug(kTag, line);
    if (onEventHandled) onEventHandled(line);
}

// Player list

std::optional<std::string> OnlineMatchHandlers::CheckWinnerId(const PlayerObjectData& data) {
    // The first entry marked as winner is taken, even if several are marked.
    for (const PlayerObjectEntry& e : data.entries)
        if (e.isWin == 1) return e.userId;
    return std::nullopt;
}

// The result points into the given list and is valid only as long as that list; nullptr means no
// entry has the turn.
const PlayerObjectEntry* OnlineMatchHandlers::GetPlayerIdWhosTurn(const PlayerObjectData& data) {
    for (const PlayerObjectEntry& e : data.entries)
        if (e.isturn == 1) return &e;
    return nullptr;
}

// Handles every player list in a fixed order: dice check, winner, start of the match, stored
// positions and lives, then the turn. The first two run whatever the connection state is; the rest
// need a waiting or running match.
void OnlineMatchHandlers::OnPlayerDataFound(const PlayerObjectData& data) {
    InGameManager* manager = Manager();
    if (!manager) return;
    std::string line = "playerObject players=" + std::to_string(data.entries.size());
    for (const PlayerObjectEntry& e : data.entries)
        line += " " + e.userId + ":" + e.status + ":" + std::to_string(e.Lives()) + ":[" + Positions(e) + "]";

    // Comes before the winner branch so that the diceVerdict hook already reflects this list when
    // ShowWinnerScreen is called.
    if (!data.entries.empty() && data.entries[0].isStart == 1) CheckDice(data);
    if (std::optional<std::string> winner = CheckWinnerId(data)) {
        MatchDetails& match = manager->Match();
        // The server may name the same winner in several lists; the id is added only once.
        if (std::find(match.winnersList.begin(), match.winnersList.end(), *winner) == match.winnersList.end())
            match.winnersList.push_back(*winner);
        line += " winner=" + *winner;
        manager->ShowWinnerScreen();
    }

    const SocketState state = LinkState();
    // StartMatch reads entries[0] without a test of its own, so this condition is what protects it
    // from an empty list.
    const bool starts = !data.entries.empty() && !data.entries[0].userId.empty() && data.entries[0].isStart == 1;
    if (state == SocketState::WaitingForOpponent) {
        if (SearchingScreenManager* screen = SearchingScreenManager::instance) {
            // The opponents are shown for the starting list too, before StartMatch closes the
            // search screen.
            screen->OnServerResponseFound(data);
            screen->ShowMessage(WAITING_FOR_OPPONENT_TEXT);
        }
        if (!starts) {
            Note(line + " waiting");
            return;
        }
        // Does not return afterwards: the list that starts the match also supplies its first
        // positions, lives and turn below.
        StartMatch(data);
        line += " start";
    } else if (state == SocketState::Game_Running) {
        // A resumed match arrives running, before any board exists.
        if (!manager->isBoardInitialised) {
            if (!starts) {
                Note(line + " ignored");
                return;
            }
            StartMatch(data);
            line += " start";
        }
    } else {
        // In any other connection state the list must not touch the board; a winner found above
        // has still been recorded.
        Note(line + " ignored");
        return;
    }

    ReadPlayerData(data);
    const PlayerObjectEntry* turn = GetPlayerIdWhosTurn(data);
    if (!turn) {
        Note(line);
        return;
    }
    // Set before SwitchTurn, so the die value of the new player is in place when the turn changes.
    manager->dicenumber1 = GetPlayerDiceNumber(*turn);
    Note(line + " turn=" + turn->userId + " dice=" + std::to_string(manager->dicenumber1));
    manager->SwitchTurn(false, turn->userId);
}

// Rebuilds the match from the list and seats the players. The caller makes sure the list has a
// first entry. The table id goes to the connection first, the new details go to the session, and
// only then does Init run; the search screen closes after the board is set up.
void OnlineMatchHandlers::StartMatch(const PlayerObjectData& data) {
    InGameManager* manager = Manager();
    if (!manager) return;
    if (SocketController::instance) SocketController::instance->SetTableId(data.entries[0].tableId);
    // A reference into the manager, so the player details filled below are the ones Init receives.
    MatchDetails& match = manager->Match();
    match.playerDetails.clear();
    for (const PlayerObjectEntry& e : data.entries) {
        PlayerDetails p;
        p.userId = e.userId;
        p.userName = e.userName;
        p.playerLife = e.Lives();
        match.playerDetails.push_back(std::move(p));
    }
    if (GlobalGameManager::instance) GlobalGameManager::instance->SetMatchDetails(match);
    manager->Init(manager->Match());
    if (InGameUiManager::instance) InGameUiManager::instance->DestroyOldScreen(InGameScreens::SearchingScreen);
    // Pictures fetched while waiting go onto the new seats.
    for (const PlayerProfileData& p : playerProfileData)
        if (PlayerScript* seat = manager->GetPlayerObject(p.userId)) ApplyPicture(*seat, p.userProfile);
}

// Feeds one list to the dice check and reacts only to a change of its state. On the way to a
// verdict the check may ask for this player's seed to be sent; at the end the result is logged,
// and a failure also has its evidence saved.
void OnlineMatchHandlers::CheckDice(const PlayerObjectData& data) {
    const DiceProof::State before = dice.state();
    const bool resumed = GlobalGameManager::instance && GlobalGameManager::instance->isPreviousMatchTableFound;
    // The check is given the random source and returns a seed only when one is to be sent now. The
    // table id is read after the call, when the check has seen this list.
    if (std::optional<std::string> seed = dice.OnPlayerList(data, LocalUserId(), resumed, SecureRandomBytes))
        if (SocketController::instance) SocketController::instance->SendDiceSeed(*seed, dice.tableId());
    // Further lists in the same state stop here, so a failure is logged and its evidence written
    // once, not with every list that follows.
    if (dice.state() == before) return;
    switch (dice.state()) {
        case DiceProof::State::Open:
            LogInfo(kTag, "the server lets the dice be checked; commitment taken");
            break;
        case DiceProof::State::Verified:
            LogInfo(kTag, "dice verified: ", dice.values().size(), " dice match the revealed seeds");
            Note("dice verified");
            break;
        case DiceProof::State::Failed: {
            const std::string evidence = dice.Evidence();
            LogWarning(kTag, "dice check failed: ", dice.failure(), "\n", evidence);
            // The table id names the file: only its plain characters.
            std::string name;
            for (char c : dice.tableId())
                if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') name += c;
            // Same rule as FileName in DiceRecords.cpp, so the path equals DiceRecords::PathOf:
            // the id "T 1/a" gives dice/T1a.json. The two must change together.
            if (name.empty() || name.size() > 64) name = "table";
            std::string error;
            const std::string path = DataFilePath("dice/" + name + ".json");
            if (!WriteFileReplacing(path, evidence, &error)) LogWarning(kTag, "dice evidence not saved: ", error);
            else LogInfo(kTag, "dice evidence saved to ", path);
            Note("dice check failed: " + dice.failure());
            break;
        }
        case DiceProof::State::Off:
            break;
    }
}

// Copies the list into the manager's position table and updates the seats. Tokens are not moved
// here; SyncTokenPos later applies what is stored.
void OnlineMatchHandlers::ReadPlayerData(const PlayerObjectData& data) {
    InGameManager* manager = Manager();
    if (!manager) return;
    std::vector<PlayerTokenData>& positions = manager->tokenPos.playerTokenPosData;
    for (size_t i = 0; i < data.entries.size(); ++i) {
        const PlayerObjectEntry& e = data.entries[i];
        PlayerScript* seat = manager->GetPlayerObject(e.userId);
        // A player who has left keeps the row stored earlier; only the seat is told.
        if (!e.IsActive()) {
            if (seat) seat->OnPlayerLeft();
        } else if (i < positions.size()) {
            PlayerTokenData& row = positions[i];
            row.userId = e.userId;
            // Keeps k within 0 to 3. A longer list is not cut but left out whole, so the row keeps
            // its earlier positions under the current user id.
            if (e.fourToken.size() <= 4) {
                for (size_t k = 0; k < e.fourToken.size(); ++k) {
                    row.tokenPos[k].tokenId = e.fourToken[k].tokenIndex;
                    row.tokenPos[k].tokenPos = e.fourToken[k].position;
                }
            }
        }
        if (seat) seat->UpdateLife(e.Lives());
    }
}

// Brings the tokens on the board in line with the positions ReadPlayerData stored, through
// ValidatePos of each token.
void OnlineMatchHandlers::SyncTokenPos() {
    InGameManager* manager = Manager();
    if (!manager) return;
    for (const PlayerTokenData& row : manager->tokenPos.playerTokenPosData) {
        // A row with no user id has not been filled by any list yet.
        if (row.userId.empty()) continue;
        PlayerScript* seat = manager->GetPlayerObject(row.userId);
        if (!seat) continue;
        if (seat->IsLeft()) {
            seat->OnPlayerLeft();
            continue;
        }
        for (const TokenPosData& t : row.tokenPos) {
            // The id comes from the server and is used as an index into the seat's tokens, so
            // anything outside 0 to 3 is skipped.
            if (t.tokenId < 0 || t.tokenId > 3) continue;
            if (TokenScript* token = seat->tokens[static_cast<size_t>(t.tokenId)]) token->ValidatePos(t.tokenPos);
        }
    }
}

// Countdowns, relayed rolls and moves

void OnlineMatchHandlers::OnMatchStartCountDownFound(const CountDownData& data) {
    // The countdown belongs to the search screen; once that is gone, with the match started or
    // left, late ticks do nothing.
    SearchingScreenManager* screen = SearchingScreenManager::instance;
    if (!screen) return;
    Note("startRoundWaiting " + data.text);
    if (data.seconds <= 0) {
        screen->ShowMessage(WAITING_TIME_OUT_TEXT);
        // The flag is never reset, so repeated zero countdowns repeat the message but schedule a
        // single return to the menu.
        if (leavingOnTimeOut_) return;
        leavingOnTimeOut_ = true;
        // Leaves after a delay so that the message can be read. The manager is looked up when the
        // delay ends, as it may be gone by then.
        Invoke([] {
            if (InGameManager::instance) InGameManager::instance->LoadMainMenu();
        }, WAITING_TIME_OUT_LEAVE_DELAY);
        return;
    }
    screen->ShowRemainingTime(data.seconds);
}

void OnlineMatchHandlers::OnPlayerTurnCountDownFound(const CountDownData& data) {
    InGameManager* manager = Manager();
    if (!manager || !manager->currentPlayer) return;
    manager->currentPlayer->ShowRemainingTime(static_cast<float>(data.seconds));
}

void OnlineMatchHandlers::OnDiceResultFound(const DiceResultData& data) {
    InGameManager* manager = Manager();
    // The player's own roll has already been played on this phone; handling the relayed copy would
    // play it a second time.
    if (!manager || data.userId == LocalUserId()) return;
    // The server counts faces from 1, DiceNumber from 0: 6 becomes 5, while 0 becomes -1 and 7
    // becomes 6, and both are dropped before the cast.
    const int value = data.diceNumber - 1;
    if (value < 0 || value > 5) return;
    PlayerScript* seat = manager->GetPlayerObject(data.userId);
    if (!seat) return;
    Note("diceResult " + data.userId + " " + std::to_string(data.diceNumber));
    seat->OnDiceRollEventFound(static_cast<DiceNumber>(value));
}

void OnlineMatchHandlers::OnTokenMoveEventFound(const TokenMoveResultData& data) {
    InGameManager* manager = Manager();
    // Own moves are left out for the same reason as own rolls, and the face below is shifted and
    // tested in the same way.
    if (!manager || data.userId == LocalUserId()) return;
    const int value = data.diceNum - 1;
    if (value < 0 || value > 5) return;
    PlayerScript* seat = manager->GetPlayerObject(data.userId);
    if (!seat) return;
    Note("moveTokenResult " + data.userId + " token=" + std::to_string(data.tokenIndex) + " dice=" +
         std::to_string(data.diceNum));
    seat->OnTokenMoveEventFound(data.tokenIndex, static_cast<DiceNumber>(value));
}

void OnlineMatchHandlers::OnBotFound(bool isBotWinner) {
    if (InGameManager* manager = Manager()) manager->isBotWinner = isBotWinner;
}

bool OnlineMatchHandlers::IsBotWinner() const { return Manager() && Manager()->isBotWinner; }

// Chat and gifts

void OnlineMatchHandlers::OnMessageFound(const SendMessageData& data) {
    if (data.from == LocalUserId()) return;  // the sender showed it when sending
    Note("sendMessage " + data.from + " " + data.title);
    ShowMessageAndChat(data.from, data.to, data.title, data.desc);
}

void OnlineMatchHandlers::ShowMessageAndChat(const std::string& senderId, const std::string& receiverId,
                                             const std::string& title, const std::string& desc) {
    // Serves both messages received and those the local player sends, which is why OnMessageFound
    // drops the echo. The title decides between bubble and gift, another title shows nothing, and
    // a sender without a seat ends the call.
    InGameManager* manager = Manager();
    if (!manager) return;
    PlayerScript* sender = manager->GetPlayerObject(senderId);
    if (!sender) return;
    Node& layer = ChatLayer(GetNode());
    if (title == GameConstant::MESSAGE_IDENTIFIER_TEXT) {
        Node* bubbleTemplate = sender->GetMessagePopUp();
        Node& bubble = layer.CreateChild("ChatBubble");
        Vec2 targetScale{1, 1};
        // The seat's own popup serves as a pattern: size, picture, place and scale are copied to a
        // new node, so several bubbles can exist without changing the popup. Without it a bare
        // bubble of scale 1 is used.
        if (bubbleTemplate) {
            bubble.size = bubbleTemplate->size;
            bubble.picture = bubbleTemplate->picture;
            targetScale = bubbleTemplate->scale;
            bubble.SetWorldPosition(bubbleTemplate->WorldPosition());
        }
        Node& text = bubble.CreateChild("Text");
        const Node* textTemplate = bubbleTemplate ? bubbleTemplate->Child(0) : nullptr;
        if (textTemplate) {
            text.size = textTemplate->size;
            text.position = textTemplate->position;
            text.text = textTemplate->text;
        }
        // The pattern may have no text part; one is created so that the content can be set.
        if (!text.text) text.text.emplace();
        text.text->content = desc;
        bubble.SetActive(true);
        // Starts at nothing so that the routine can grow it to the scale read from the pattern.
        bubble.scale = Vec2{0, 0};
        bubble.StartRoutine(ChatBubbleRoutine(&bubble, targetScale));
    } else if (title == GameConstant::GIFT_IDENTIFIER_TEXT) {
        // A gift needs both ends of its flight, so a receiver without a seat means no gift is
        // shown.
        PlayerScript* receiver = manager->GetPlayerObject(receiverId);
        if (!receiver) return;
        const std::string giftTemplate = InGameUiManager::instance ? InGameUiManager::instance->GetGiftObject()
                                                                   : std::string("screen_gift_flying");
        Node* gift = nullptr;
        if (Templates::instance) {
            TemplateResult made = Templates::instance->Instantiate(giftTemplate, layer);
            if (made) gift = made.node;
            else LogWarning(kTag, made.error);
        }
        // A template that is missing or fails to load is replaced by a plain node, so the gift
        // still flies with its picture.
        if (!gift) gift = &layer.CreateChild("GiftIcon");
        // The gift's name picks its picture; only a plain name is taken as part of a path.
        std::string name = desc;
        if (name.find('/') != std::string::npos || name.find("..") != std::string::npos) name.clear();
        if (!name.empty()) {
            if (!gift->picture) gift->picture.emplace();
            gift->picture->path = "art/Gift/" + name + ".png";
        }
        // Placed at the sender before the routine starts, because the move begins from where the
        // node is.
        gift->SetWorldPosition(sender->GetGiftPos());
        gift->scale = Vec2{0, 0};
        gift->StartRoutine(GiftRoutine(gift, receiver->GetGiftPos()));
    }
}

// Opponents' pictures

std::string OnlineMatchHandlers::BuiltInPictureFor(const std::optional<std::string>& progressText,
                                                   std::string* socialId) {
    // Returns the picture's path, or "" when the photo of a social account is to be downloaded,
    // with its id in socialId. A stored picture "3" gives "user_icon/3"; no picture but social id
    // "42" gives "" and "42"; neither gives the default. Missing, very short or unreadable
    // progress also gives the default.
    const std::string fallback(GameConstant::DEFAULT_PROFILE_PICTURE);
    if (socialId) socialId->clear();
    if (!progressText || progressText->size() <= 10) return fallback;
    std::optional<PlayerProgressData> progress =
        PlayerPrefsData::ReadPlayerProgressData(PlayerPrefsData::ServerProgressText(*progressText));
    if (!progress) return fallback;
    const std::string& picture = progress->profilePicture;
    // An empty name counts as social too, so an account with a social id and no chosen picture
    // gets its photo.
    const bool social = picture.empty() || picture.find("facebook") != std::string::npos;
    if (!progress->socialId.empty() && social) {
        if (socialId) *socialId = progress->socialId;
        return "";
    }
    if (social) return fallback;
    return "user_icon/" + picture;
}

void OnlineMatchHandlers::DownloadUserProfile(const std::string& userId) {
    // One fetch per opponent: a picture already held or still on its way is not asked for again,
    // however often the screens call this.
    if (userId.empty() || userId == LocalUserId() || HasOpponentSprite(userId) || pendingProfiles_.count(userId)) return;
    pendingProfiles_.insert(userId);
    StartRoutine(DownloadRoutine(userId));
}

// Fetches the opponent's progress, then a photo if the progress points to one, and hands the
// result to AddProfile, which also ends the pending state. The id is taken by value because the
// routine outlives the call that started it.
Routine OnlineMatchHandlers::DownloadRoutine(std::string userId) {
    WebServices* web = WebServices::instance;
    if (!web) {
        AddProfile(userId, SpriteHandle::Resource(std::string(GameConstant::DEFAULT_PROFILE_PICTURE)));
        co_return;
    }
    UserIdData body;
    body.userId = userId;
    const WebAnswer reply = co_await web->Request(*this, RequestType::GetplayerProgressData, ToJson(body), false, true);
    std::optional<std::string> progress;
    if (!reply.answer.empty() && reply.errorText.empty()) {
        ServerAnswer read = ServerAnswer::Read(reply.answer, reply.isShowErrorMessage, reply.errorText);
        // The success field is compared as text, so both the number 1 and the text "1" pass. If
        // any condition fails, progress stays empty and leads to the default picture.
        if (read.popupText.empty() && read.parsed &&
            JsonText(read.json.value("success", JsonValue())).find('1') != std::string::npos &&
            read.result.is_object() && read.result.contains("playerProgress") &&
            !read.result["playerProgress"].is_null())
            progress = JsonText(read.result["playerProgress"]);
    }
    std::string socialId;
    const std::string builtIn = BuiltInPictureFor(progress, &socialId);
    // The service is looked up again, since it may have gone while the request was awaited; the
    // default picture then stands in for the photo.
    if (!builtIn.empty() || !WebServices::instance) {
        AddProfile(userId, SpriteHandle::Resource(builtIn.empty() ? std::string(GameConstant::DEFAULT_PROFILE_PICTURE)
                                                                  : builtIn));
        co_return;
    }
    // A download that cannot complete (no answer, the pipeline gone) gives the default picture
    // after a while instead of none at all; a photo landing later is not taken.
    Invoke(
        [this, userId] {
            // Still pending means the download has given nothing so far. If it has finished, its
            // result stands and this does nothing.
            if (pendingProfiles_.count(userId))
                AddProfile(userId, SpriteHandle::Resource(std::string(GameConstant::DEFAULT_PROFILE_PICTURE)));
        },
        OPPONENT_PICTURE_TIME_LIMIT);
    const ImagePtr image = co_await WebServices::instance->Download(
        *this, FacebookKit::ProfilePictureUrl(GameConstant::FACEBOOK_GRAPH_URL(), socialId), "facebook");
    // No image and an image that cannot be made round end the same way, with the default picture.
    if (const ImagePtr round = image ? RoundPicture(*image) : nullptr) AddProfile(userId, SpriteHandle::Picture(round, "facebook"));
    else AddProfile(userId, SpriteHandle::Resource(std::string(GameConstant::DEFAULT_PROFILE_PICTURE)));
}

// The first picture for a user stays. After the time limit has stored the default, a late photo
// ends at the duplicate test below, so a seat's picture does not change midway.
void OnlineMatchHandlers::AddProfile(const std::string& userId, SpriteHandle picture) {
    pendingProfiles_.erase(userId);
    if (HasOpponentSprite(userId)) return;
    playerProfileData.push_back(PlayerProfileData{picture, userId});
    // Matchmaking shows the seated opponents' pictures as they come.
    if (SearchingScreenManager::instance) SearchingScreenManager::instance->ShowOpponents();
    InGameManager* manager = Manager();
    // Before the match runs there are no seats to update; the picture waits in the list, and
    // StartMatch puts it on.
    if (!manager || LinkState() != SocketState::Game_Running) return;
    if (PlayerScript* seat = manager->GetPlayerObject(userId)) ApplyPicture(*seat, picture);
}

bool OnlineMatchHandlers::HasOpponentSprite(const std::string& userId) const {
    return std::any_of(playerProfileData.begin(), playerProfileData.end(),
                       [&](const PlayerProfileData& p) { return p.userId == userId; });
}

SpriteHandle OnlineMatchHandlers::GetOpponentSprite(const std::string& userId) const {
    for (const PlayerProfileData& p : playerProfileData)
        if (p.userId == userId) return p.userProfile;
    // Until a picture has arrived, callers get the default, so they need no test of their own.
    return SpriteHandle::Resource(std::string(GameConstant::DEFAULT_PROFILE_PICTURE));
}

// Balance refresh

void OnlineMatchHandlers::FetchUserData() {
    // Signs in again with the stored account to get fresh balances; without a session or web
    // service nothing is sent.
    GlobalGameManager* session = GlobalGameManager::instance;
    WebServices* web = WebServices::instance;
    if (!session || !web) return;
    const LoginData body = AccountUpdate::StoredAccountLogin(session->GetPlayerPersonalDetails());
    // The answer may come after this match scene is gone: the transfer goes with it.
    web->SendRequest(*this, RequestType::Login, ToJson(body), true, true,
                     [this](RequestType, const std::string& answer, bool showErrors, const std::string& error) {
                         OnServerResponseFound(answer, showErrors, error);
                     });
}

void OnlineMatchHandlers::OnServerResponseFound(const std::string& answer, bool isShowErrorMessage,
                                                const std::string& errorText) {
    // Sorts the answer in steps: a popup text is shown, a failed transfer and a refusal are only
    // logged, an unusable answer shows a general message, and only what remains updates the
    // session.
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session) return;
    ServerAnswer reply = ServerAnswer::Read(answer, isShowErrorMessage, errorText);
    if (!reply.popupText.empty()) {
        if (InGameUiManager::instance) InGameUiManager::instance->ShowMessage(reply.popupText, {}, "OK");
        return;
    }
    if (answer.empty() || !errorText.empty()) {
        LogInfo(kTag, "balance refresh failed: ", errorText);
        return;
    }
    // A copy: ReadLogin fills it in, and the early returns below leave the session's own details
    // untouched.
    PlayerPersonalDetails record = session->GetPlayerPersonalDetails();
    std::string why;
    const auto read = AccountUpdate::ReadLogin(record, reply, AccountUpdate::AbsentName::Keep, &why);
    if (read == AccountUpdate::LoginAnswer::Refused) {
        LogInfo(kTag, "balance refresh refused: ", reply.Reason());
        return;
    }
    if (read == AccountUpdate::LoginAnswer::Unusable) {
        LogWarning(kTag, "balance answer not used: ", why);
        if (InGameUiManager::instance) {
            InGameUiManager::instance->ShowMessage(std::string(ServerAnswer::NO_RESPONSE_TEXT), {}, "OK");
        }
        return;
    }
    session->SetUserId(record.userId);
    session->SetPlayerPersonalDetails(record);
    Note("balance main=" + record.mainWallet + " win=" + record.winWallet + " coins=" + record.coins);
}

}  // namespace zentari
