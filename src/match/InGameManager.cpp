/*
 * Builds the match scene's board and carries the turns between the rules engine, the seats and the
 * match server. Start prepares the match record; offline it goes straight on to Init, while online
 * Init has to be called once the players are known. Init seats the participants, creates the
 * engine and destroys the marker nodes, whose positions have been copied into the routes by then.
 * From there SwitchTurn picks the next seat, and the Engine methods let that seat roll and move
 * only as the engine allows. What the engine reports is drained through TakeEngineEvents. The
 * match ends through OnPlayerWin and the delayed result screen, or through LoadMainMenu, which
 * says farewell to the server first.
 */
#include "match/InGameManager.h"

#include <algorithm>
#include <charconv>

#include "match/AIManager.h"
#include "match/BoardRules.h"
#include "match/ColourMark.h"
#include "match/MatchUi.h"
#include "match/PlayerScript.h"
#include "match/SamePosLayout.h"
#include "match/TokenScript.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Scene.h"
#include "session/GameConstant.h"
#include "session/GlobalGameManager.h"

namespace zentari {

InGameManager* InGameManager::instance = nullptr;
PlayerScript* InGameManager::targetPlayerForGift = nullptr;

namespace {
constexpr const char* kTag = "Match";

// The index is masked to its low two bits, so 4 gives BLUE again and the table is not read out of
// bounds. The names are also parts of the picture paths built in the constructor.
const char* ColorName(int c) {
    static const char* kNames[4] = {"BLUE", "YELLOW", "GREEN", "RED"};
    return kNames[c & 3];
}

// The whole name has to be a number: "12" gives 12, while "12a" or an empty name gives 0 and a
// warning.
int LayerOf(const std::string& name) {
    int value = 0;
    const auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (ec != std::errc() || ptr != name.data() + name.size()) {
        LogWarning(kTag, "marker name \"", name, "\" is not a drawing layer; using 0");
        return 0;
    }
    return value;
}

// Copies position and layer out of the child nodes, so the result stays usable after the nodes are
// destroyed. The order of the children becomes the order of the squares. A missing parent gives an
// empty list.
std::vector<WayPoint> ReadMarkers(const Node* parent) {
    std::vector<WayPoint> points;
    if (!parent) return points;
    for (const auto& child : parent->Children()) points.push_back(WayPoint{child->WorldPosition(), LayerOf(child->name)});
    return points;
}
}  // namespace

InGameManager::InGameManager() {
    instance = this;
    if (GlobalGameManager::instance) {
        // The callback captures this object, so the entry must not outlive it; the destructor
        // empties it through hookScope_.
        hookScope_.Fill(GlobalGameManager::instance->hooks.stopGame, [this] { StopGame(); });
        hookScope_.Fill(GlobalGameManager::instance->hooks.accessibilityChanged, [] { ColourMark::ShowAll(); });
    }
    for (int c = 0; c < 4; ++c) {
        const std::string name = ColorName(c);
        boardSprites[static_cast<size_t>(c)] = "art/Board/Board_" + name + ".png";
        tokenSprites[static_cast<size_t>(c)] = "art/Tokens/Token_" + name + ".png";
        leftPlayerSprites[static_cast<size_t>(c)] = "art/Tokens/Left_" + name + ".png";
        playerProfileSprites[static_cast<size_t>(c)] = "art/Seat/PanelBg_" + name + ".png";
    }
}

InGameManager::~InGameManager() {
    // Another driver may have been constructed since and have taken over the pointer; then it is
    // left alone.
    if (instance == this) instance = nullptr;
    targetPlayerForGift = nullptr;
    hookScope_.Clear();
}

// Returns a reference to the live record, so changes made through it are seen by later callers.
MatchDetails& InGameManager::Match() {
    return GlobalGameManager::instance ? GlobalGameManager::instance->GetMatchDetails() : localMatch_;
}

std::string InGameManager::LocalUserId() const {
    return GlobalGameManager::instance ? GlobalGameManager::instance->GetPlayerPersonalDetails().userId : std::string();
}

Random& InGameManager::GetRandom() { return Host::instance ? Host::instance->GetRandom() : ownRandom_; }

void InGameManager::BindScene() {
    // The markers can be read once only, because Init destroys their nodes; a second pass would
    // replace the routes with empty lists. Start and InitializeBoard both call this, and whichever
    // comes first does the work.
    if (bound_) return;
    bound_ = true;
    Node& root = GetNode();
    board = root.Find("Board");
    background = root.Find("Background");
    tokenAnimation = root.Find("TokenAnimation");
    horizontalLayout = root.Find("Layouts/Horizontal");
    verticalLayout = root.Find("Layouts/Vertical");
    mainWayPoints = ReadMarkers(root.Find("WayPoints/Main"));
    for (int s = 0; s < 4; ++s) {
        const size_t i = static_cast<size_t>(s);
        childWayPoint[i] = ReadMarkers(root.Find("WayPoints/Home" + std::to_string(s)));
        playerBoardUI[i] = root.Find("Panels/" + std::to_string(s));
        Node* seat = root.Find("Seats/" + std::to_string(s));
        if (!seat) {
            playersScript[i] = nullptr;
            continue;
        }
        // A seat node that already carries the script keeps it; otherwise one is added. A seat
        // without a node stays null, which the loops over the seats have to allow for.
        PlayerScript* script = seat->GetComponent<PlayerScript>();
        playersScript[i] = script ? script : &seat->AddComponent<PlayerScript>();
    }
    if (mainWayPoints.size() != static_cast<size_t>(BoardRules::SHARED_MARKERS))
        LogError(kTag, "board has ", mainWayPoints.size(), " shared markers, expected 52");
}

void InGameManager::Start() {
    // The flag is set only when the set-up really runs, so a call made while autoStart is off does
    // not use up the one start.
    if (started_ || !autoStart) return;
    started_ = true;
    BindScene();
    if (tokenAnimation) tokenAnimation->SetActive(false);
    MatchDetails& match = Match();
    match.winnersList.clear();
    // The board has four seats and four colours; a stored record outside that is held to it.
    match.numberOfPlayers = std::clamp(match.numberOfPlayers, 2, 4);
    // The colour later indexes the four-entry picture arrays, so it is brought into 0 to 3 here.
    match.userChoosenColor = static_cast<BoardColors>(std::clamp(static_cast<int>(match.userChoosenColor), 0, 3));
    tokenPos = TokenPos::Create(match.numberOfPlayers);
    if (GlobalGameManager::instance) GlobalGameManager::instance->ToggleFirstTimeLoadBool(false);
    AdjustBackground();
    switch (match.gameMode) {
        case GameMode::OFFLINE:
            // The participants must exist before Init, which otherwise creates no engine and goes
            // back to the menu.
            CreateOfflineParticipants(match);
            Init(match);
            LogMatchEvent("PracticeMode", "PlayPracticeMode");
            break;
        case GameMode::ONLINE:
            LogMatchEvent("Online_Multiplayer", "OnlineMultiplayer_Start");
            break;
        default:
            LogMatchEvent("Play_With_Friends", "PlayWithFriends_Start");
            break;
    }
    if (match.gameMode != GameMode::OFFLINE) HideSeatsNotPlayed(match.numberOfPlayers);
}

void InGameManager::HideSeatsNotPlayed(int players) {
    // Until the server seats everybody, the board behind matchmaking shows only the seats the
    // match has: two players sit opposite, a third seat's place is known once they are seated.
    const std::vector<int> unused = players == 2 ? std::vector<int>{1, 3} : players == 3 ? std::vector<int>{3}
                                                                                          : std::vector<int>{};
    // The panels are hidden and not destroyed, because InitializeBoard may still keep these seats
    // and show them again.
    for (int s : unused)
        if (Node* panel = playerBoardUI[static_cast<size_t>(s)]) panel->SetActive(false);
}

// Rebuilds the list from nothing, with the local player first and so on seat 0. The computer
// players are numbered from 1.
void InGameManager::CreateOfflineParticipants(MatchDetails& matchDetails) {
    matchDetails.playerDetails.clear();
    for (int i = 0; i < matchDetails.numberOfPlayers; ++i) {
        PlayerDetails p;
        if (i == 0) {
            p.userId = LocalUserId();
            p.userName = "You";
        } else {
            // Gives the computer players the negative ids -99, -98 and -97, distinct from one
            // another.
            p.userId = std::to_string(i - 100);
            p.userName = "CPU_" + std::to_string(i);
        }
        matchDetails.playerDetails.push_back(std::move(p));
    }
}

// The order matters: the board creates the engine, the engine's start decides the first turn, and
// only then can a turn be switched to. A board that is already initialised is kept, so tests may
// build it beforehand.
void InGameManager::Init(MatchDetails& matchDetails) {
    if (!isBoardInitialised) InitializeBoard(matchDetails);
    if (engine_) {
        engine_->Start();
        // Taken before the turn is switched, so that turnDelay_ already holds the delay of a turn
        // the engine has started.
        TakeEngineEvents();
    } else if (matchDetails.gameMode == GameMode::OFFLINE) {
        // Nothing to play: back to the menu rather than a board that never moves.
        LogError(kTag, "practice match without seated participants; leaving it");
        LoadMainMenu();
        return;
    } else {
        // The match server still names turns and corrects positions; no move is landed.
        LogError(kTag, "match without seated participants; following the server's positions only");
    }
    if (matchDetails.gameMode == GameMode::OFFLINE) {
        // Holds the local seat only until the switch below has waited its delay; the routine then
        // puts the engine's current seat here.
        currentPlayer = GetMyPlayerObject();
        SwitchTurn(false);
    }
    if (online.setGameRunning) online.setGameRunning();
    // The seats received their routes as copies during InitializeBoard, so the marker nodes have
    // no further use.
    if (Node* markers = GetNode().Find("WayPoints")) markers->Destroy();
    if (online.fetchUserData) online.fetchUserData();
}

void InGameManager::InitializeBoard(MatchDetails& matchDetails) {
    BindScene();
    isBoardInitialised = true;
    const int color = std::clamp(static_cast<int>(matchDetails.userChoosenColor), 0, 3);
    if (board) {
        if (!board->picture) board->picture.emplace();
        board->picture->path = boardSprites[static_cast<size_t>(color)];
    }
    const std::vector<PlayerDetails>& players = matchDetails.playerDetails;
    const std::string me = LocalUserId();
    // Index of the local player in the participant list, or -1 when the account is not among them.
    // It decides who sits on seat 0.
    int b = -1;
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i].userId == me) b = static_cast<int>(i);

    // Both pointers are set to null after the destruction, since the later loops use null as the
    // sign of a seat that is not played.
    auto removeSeat = [this](int s) {
        const size_t i = static_cast<size_t>(s);
        if (playerBoardUI[i]) playerBoardUI[i]->Destroy();
        if (playersScript[i]) playersScript[i]->DestroyPlayerObject();
        playersScript[i] = nullptr;
        playerBoardUI[i] = nullptr;
    };
    const int n = std::clamp(matchDetails.numberOfPlayers, 2, 4);
    if (n == 2) {
        // Seats 0 and 2 remain, so the two players face each other.
        removeSeat(1);
        removeSeat(3);
    } else if (n == 3) {
        // The local player sits on seat 0, so the empty place has to move for all players to see
        // the same order around the board. It comes between participant 2 and participant 0: with
        // b = 0 the seats 0, 1, 2 hold 0, 1, 2; with b = 1 the seats 0, 1, 3 hold 1, 2, 0; with b
        // = 2 the seats 0, 2, 3 hold 2, 0, 1.
        if (matchDetails.gameMode == GameMode::OFFLINE || b <= 0) removeSeat(3);
        else if (b == 1) removeSeat(2);
        else removeSeat(1);
    }
    // The seats kept show again (matchmaking hid the ones it did not know about yet).
    for (Node* panel : playerBoardUI)
        if (panel) panel->SetActive(true);
    // An account that was not found is shown the board from participant 0's side. This matches the
    // seat removal above, which treats -1 like 0.
    if (b < 0) b = 0;
    matchDetails.winnersList.clear();
    // Leaving here means that no engine is created, which Init notices and handles by game mode.
    if (players.empty()) {
        LogError(kTag, "no participants to seat");
        return;
    }
    int c = color;
    int counter = 0;
    // Seat to participant index, with -1 for a seat nobody plays. The engine is seated from this
    // table.
    std::array<int, 4> participantOfSeat{-1, -1, -1, -1};
    for (int s = 0; s < 4; ++s) {
        const size_t i = static_cast<size_t>(s);
        // Colour and track offset advance for removed seats too, the participant only for kept
        // ones. With two players and colour 2, seat 0 takes colour 2 and offset 0, and seat 2
        // takes colour 0 and offset 26.
        if (PlayerScript* seat = playersScript[i]) {
            participantOfSeat[i] = b;
            PlayerDetails& participant = matchDetails.playerDetails[static_cast<size_t>(b)];
            participant.boardColor = static_cast<BoardColors>(c);
            seat->Init(participant, tokenSprites[static_cast<size_t>(c)], counter, GetWayPoint(s),
                       static_cast<BoardColors>(c), playerBoardUI[i], leftPlayerSprites[static_cast<size_t>(c)]);
            b = (b + 1) % static_cast<int>(matchDetails.playerDetails.size());
        }
        c = (c + 1) % 4;
        counter += BoardRules::SEAT_OFFSET;
    }
    // Has to follow the loop, because the engine copies the board colours that the loop wrote into
    // the participants.
    CreateEngine(matchDetails, participantOfSeat);
    MatchUi::WaitAndDestroyGameHidePanel(1.0f);
    if (GlobalGameManager::instance) GlobalGameManager::instance->SetMatchDetails(matchDetails);
}

void InGameManager::CreateEngine(const MatchDetails& matchDetails, const std::array<int, 4>& participantOfSeat) {
    // With a computer opponent object present the engine is given that object's own table, not a
    // copy made here; otherwise the defaults are loaded into ownTable_.
    ActionParameters& table = AIManager::instance ? AIManager::instance->actionParameters : ownTable_;
    if (!AIManager::instance) ownTable_ = ActionParameters::Default();
    engine_ = std::make_unique<MatchEngine>(engineRandom_, table);
    // The last participant plays on until the result screen opens.
    engine_->SetPlayOnAfterDecision(true);
    if (matchDetails.gameMode == GameMode::OFFLINE) {
        // A given matchSeed makes the match repeatable; without one, a single number is drawn from
        // the general generator as the seed.
        engineRandom_.Seed(matchSeed ? *matchSeed : GetRandom().Engine()());
    } else {
        // The match server names turns and dice; the engine checks and lands the moves.
        engine_->SetTurnsNamedElsewhere(true);
    }
    // The engine seats every participant where the board put it, so the two never differ.
    std::vector<MatchEngine::Participant> participants;
    // Keeps the order of playerDetails, because participantOfSeat refers to participants by their
    // index in that list.
    for (const PlayerDetails& p : matchDetails.playerDetails)
        participants.push_back(MatchEngine::Participant{p.userId, p.userName, p.boardColor});
    engine_->SetUpSeats(std::move(participants), participantOfSeat, LocalUserId());
}

// Hands the waiting events on in order and then empties the list. Code that needs something from
// the events of a step has to read it before calling this, as EngineMove does.
void InGameManager::TakeEngineEvents() {
    if (!engine_) return;
    for (const MatchEvent& e : engine_->Events()) {
        if (e.kind == MatchEvent::Kind::TurnStarted) turnDelay_ = e.delay;
        if (onMatchEvent) onMatchEvent(e);
    }
    engine_->ClearEvents();
}

// Compares addresses, so it works for seats with equal details. A seat that is not on the board
// gives -1.
int InGameManager::SeatIndex(const PlayerScript& seat) const {
    for (int s = 0; s < 4; ++s)
        if (playersScript[static_cast<size_t>(s)] == &seat) return s;
    return -1;
}

std::optional<DiceNumber> InGameManager::EngineRoll(const PlayerScript& seat) {
    // A seat that asks out of turn, or a second time after its roll, gets nothing and the engine
    // is left unchanged.
    if (!EngineDrives() || !engine_->AwaitingRoll() || engine_->Current() != SeatIndex(seat)) return std::nullopt;
    const DiceNumber value = engine_->Roll();
    TakeEngineEvents();
    return value;
}

void InGameManager::EngineRollValue(const PlayerScript& seat, DiceNumber value) {
    if (!EngineDrives() || !engine_->TurnsNamedElsewhere()) return;
    const int s = SeatIndex(seat);
    // The server's die can arrive before the delayed turn switch has told the engine whose turn it
    // is. The turn is then begun here, so that the value is counted for the right seat.
    if (engine_->Current() != s || !engine_->AwaitingRoll()) engine_->BeginTurn(s);
    engine_->RollValue(value);
    TakeEngineEvents();
}

void InGameManager::EnginePlace(const PlayerScript& seat, int token, int pos) {
    if (engine_) engine_->Place(SeatIndex(seat), token, pos);
}

void InGameManager::EngineSeatLeft(const PlayerScript& seat) {
    if (engine_) engine_->SetLeft(SeatIndex(seat));
}

uint8_t InGameManager::EngineMovable(const PlayerScript& seat) const {
    if (!EngineDrives() || !engine_->AwaitingMove() || engine_->Current() != SeatIndex(seat)) return 0;
    return engine_->Movable();
}

// An empty result means that the move was refused, while a mask of 0 means that it was made and
// captured nothing; callers must keep the two apart. Bit 4 x seat + token stands for a captured
// token, so token 1 of seat 2 is bit 9.
std::optional<CaptureMask> InGameManager::EngineMove(const PlayerScript& seat, int token) {
    if (!EngineDrives()) return std::nullopt;
    const bool named = engine_->TurnsNamedElsewhere();
    if (!named && engine_->Current() != SeatIndex(seat)) return std::nullopt;
    CaptureMask captured = 0;
    bool moved = false;
    // When the server names the turns, the move is checked against the die stored in the seat;
    // offline the engine uses the value it rolled itself.
    if (named ? engine_->ApplyMove(SeatIndex(seat), token, seat.diceResult) : engine_->Move(token)) {
        moved = true;
        // Read before TakeEngineEvents, which empties the list.
        for (const MatchEvent& e : engine_->Events())
            if (e.kind == MatchEvent::Kind::TokensCaptured) captured = e.captured;
    }
    TakeEngineEvents();
    if (!moved) return std::nullopt;
    return captured;
}

// Builds a seat's route as 51 shared squares followed by its 6 home lane markers, 57 entries in
// all. Route position p is entry p - 1, as the yard has no entry.
std::vector<WayPoint> InGameManager::GetWayPoint(int seat) const {
    std::vector<WayPoint> route;
    const size_t markers = mainWayPoints.size();
    if (markers > 0) {
        // Stops one short of a full lap, leaving out the marker just behind the start. Seat 2
        // begins at marker 26, wraps from 51 to 0 and ends at (26 + 50) % 52 = 24, so marker 25 is
        // not on its route.
        for (size_t k = 0; k + 1 < markers; ++k)
            route.push_back(mainWayPoints[(static_cast<size_t>(BoardRules::SEAT_OFFSET * seat) + k) % markers]);
    }
    if (seat >= 0 && seat < 4)
        for (const WayPoint& w : childWayPoint[static_cast<size_t>(seat)]) route.push_back(w);
    return route;
}

PlayerScript* InGameManager::GetPlayerObject(const std::string& userId) const {
    for (PlayerScript* seat : playersScript)
        if (seat && seat->playerDetails.userId == userId) return seat;
    return nullptr;
}

PlayerScript* InGameManager::GetMyPlayerObject() {
    // A failed search is not remembered, so a call made before the seats are filled does no harm
    // and the next one searches again.
    if (!myPlayerObject) myPlayerObject = GetPlayerObject(LocalUserId());
    return myPlayerObject;
}

std::string InGameManager::GetPlayerProfileBg(BoardColors color) const {
    return playerProfileSprites[static_cast<size_t>(static_cast<int>(color) & 3)];
}

void InGameManager::AdjustBackground() {
    if (!background) return;
    // The reference screen is always fully visible (letterboxed); in a window of another shape the
    // scene shows more than it on two sides. The picture keeps its shape and covers at least 120 %
    // of the reference screen and all of what the window shows.
    const float sw = background->size.x > 0 ? background->size.x : Viewport::kReferenceWidth;
    const float sh = background->size.y > 0 ? background->size.y : Viewport::kReferenceHeight;
    // Starts from the reference screen, so the shown area cannot come out smaller than it.
    // Dividing the window size by the view's scale converts it to scene units.
    float shownWidth = Viewport::kReferenceWidth, shownHeight = Viewport::kReferenceHeight;
    if (Host::instance) {
        const Viewport& view = Host::instance->GetViewport();
        shownWidth = std::max(shownWidth, view.screenWidth / view.Scale());
        shownHeight = std::max(shownHeight, view.screenHeight / view.Scale());
    }
    // The largest of the four ratios satisfies all the others. For a picture the size of the
    // reference screen, in a window showing 1.5 times its width, the ratios are 1.2, 1.2, 1.5 and
    // 1, so the scale is 1.5.
    const float cover = std::max({1.2f * Viewport::kReferenceWidth / sw, 1.2f * Viewport::kReferenceHeight / sh,
                                  shownWidth / sw, shownHeight / sh});
    background->scale = Vec2{cover, cover};
}

void InGameManager::Update(float /*dt*/) {
    // The window may change its shape during the match.
    if (!Host::instance) return;
    const Viewport& view = Host::instance->GetViewport();
    // Fits the picture again only after a change of size. The stored size starts at -1 by -1, so
    // the first frame with a host does the fitting as well.
    if (view.screenWidth == backgroundFor_.x && view.screenHeight == backgroundFor_.y) return;
    backgroundFor_ = Vec2{view.screenWidth, view.screenHeight};
    AdjustBackground();
}

void InGameManager::SwitchTurn(bool /*isPlayAgain*/, const std::string& userIdWhosTurn) {
    StartRoutine(SwitchTurnRoutine(userIdWhosTurn));
}

// The id is taken by value because the routine goes on after its caller has returned; a reference
// could be dangling after the first wait.
Routine InGameManager::SwitchTurnRoutine(std::string userIdWhosTurn) {
    const bool offline = Match().gameMode == GameMode::OFFLINE;
    co_await Wait(offline ? GameConstant::TURN_SWITCH_DELAY_OFFLINE : GameConstant::TURN_SWITCH_DELAY_ONLINE);
    // The match may have been stopped during the wait; no further offline turn is started then.
    if (offline && isGameEnded) co_return;
    // Clears the turn state of all seats before one is started, so that two seats are not on turn
    // together.
    for (PlayerScript* seat : playersScript)
        if (seat) seat->ResetTurn();
    if (!offline) {
        currentPlayer = GetPlayerObject(userIdWhosTurn);
        if (currentPlayer && EngineDrives()) {
            // The engine learns of the turn before the seat does, so a roll or move the seat
            // starts at once meets an engine set to that seat.
            engine_->BeginTurn(SeatIndex(*currentPlayer));
            TakeEngineEvents();
        }
    } else {
        // The engine has already passed the turn, or given the seat another.
        currentPlayer = EngineDrives() ? playersScript[static_cast<size_t>(engine_->Current())] : nullptr;
    }
    if (currentPlayer) currentPlayer->OnTurnStarted();
    if (!offline) {
        co_await Wait(GameConstant::POS_VALIDATE_DELAY);
        if (online.syncTokenPos) online.syncTokenPos();
    }
}

void InGameManager::OnPlayerWin(const std::string& userId) {
    MatchDetails& match = Match();
    // A finisher may be reported more than once but is listed once, so the count below stays right
    // and the first report fixes the place.
    if (std::find(match.winnersList.begin(), match.winnersList.end(), userId) == match.winnersList.end())
        match.winnersList.push_back(userId);
    if (match.gameMode != GameMode::OFFLINE) return;
    // One player fewer than the match has is enough, since the last place is then settled: with
    // four players the third finisher opens the result screen. A later finisher asks again, which
    // the routine ignores.
    if (static_cast<int>(match.winnersList.size()) >= match.numberOfPlayers - 1) ShowWinnerScreen();
    if (userId == LocalUserId()) MatchUi::ToggleLeaveRoomButton(true);
}

void InGameManager::ShowWinnerScreen() { StartRoutine(WinnerScreenRoutine()); }

Routine InGameManager::WinnerScreenRoutine() {
    co_await Wait(2.0);
    // Checked after the wait, because several requests can be waiting at the same time; the first
    // to wake sets the flag and the others end here.
    if (resultShown_ || MatchUi::IsWinnerScreenActive()) co_return;
    resultShown_ = true;
    // Without the in-match screens (headless runs) the match is stopped here, as the result
    // screen would do on opening.
    if (!MatchUi::ShowWinnerScreen()) StopGame();
}

void InGameManager::ShowTokenWinAnimation() {
    // Without this, a celebration already running would hide the new one too early: with a second
    // token home after 1 s, the old timer would end it 1 s later.
    celebration_.Stop();
    celebration_ = StartRoutine(TokenWinRoutine());
}

Routine InGameManager::TokenWinRoutine() {
    if (tokenAnimation) tokenAnimation->SetActive(true);
    co_await Wait(2.0);
    if (tokenAnimation) tokenAnimation->SetActive(false);
}

void InGameManager::ValidateTokensOnSamePos() {
    Invoke([this] { ManagePlayersOnSamePos(); }, GameConstant::POS_VALIDATE_DELAY);
}

void InGameManager::ManagePlayersOnSamePos() {
    SamePosLayout::ManagePlayersOnSamePos(playersScript, horizontalLayout, verticalLayout);
}

void InGameManager::LoadMainMenu() {
    // A second request while leaving would send another farewell and load the menu twice.
    if (leaving_) return;
    leaving_ = true;
    StartRoutine(LeaveRoutine());
}

Routine InGameManager::LeaveRoutine() {
    MatchUi::ShowLoadingScreen();
    Match().tableId.clear();
    if (Match().gameMode != GameMode::OFFLINE && online.hasLink && online.hasLink()) {
        // The farewell goes out before the connection is reset, with the wait in between;
        // resetting at once could drop it while it is still queued.
        if (online.leaveTable) online.leaveTable();
        // Wait for the farewell to leave the request queue (the connection sends what it was handed
        // before closing), at most 3 s: "Please wait..." stays only as long as the farewell needs.
        const double giveUpAt = Host::instance ? Host::instance->Loop().Time() + 3.0 : 0.0;
        // An unset requestsPending hook counts as nothing pending, so the wait then ends without
        // using up the 3 s.
        co_await Until([this, giveUpAt] {
            const bool pending = online.requestsPending && online.requestsPending();
            return !pending || !Host::instance || Host::instance->Loop().Time() >= giveUpAt;
        });
        if (online.resetConnection) online.resetConnection();
    }
    if (AIManager::instance) AIManager::instance->WriteActionParametrs();
    co_await NextFrame();
    // Without a session there is no menu to load, so the host is asked to quit instead.
    if (GlobalGameManager::instance) GlobalGameManager::instance->LoadScene(GameScenes::MainMenu);
    else if (Host::instance) Host::instance->RequestQuit();
}

// Raises the flag first, so an offline turn switch still in its delay ends without starting a
// seat. The connection is reset only when the link is live, which leaves offline matches
// untouched.
void InGameManager::StopGame() {
    isGameEnded = true;
    if (online.hasLink && online.hasLink() && online.resetConnection) online.resetConnection();
    for (PlayerScript* seat : playersScript)
        if (seat) seat->StopGame();
}

void InGameManager::LogMatchEvent(const std::string& event, const std::string& parameter) {
    MatchUi::LogEvent(event, parameter);
}

}  // namespace zentari
