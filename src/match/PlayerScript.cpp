#include "match/PlayerScript.h"

#include "match/AIManager.h"
#include "match/BoardRules.h"
#include "match/ColourMark.h"
#include "match/DiceGenerator.h"
#include "match/DiceScript.h"
#include "match/InGameManager.h"
#include "match/MatchUi.h"
#include "match/TokenScript.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/GameConstant.h"
#include "session/GlobalGameManager.h"

namespace zentari {

namespace {
constexpr const char* kTag = "Seat";

const char* ColorName(BoardColors c) {
    switch (c) {
        case BoardColors::BLUE: return "BLUE";
        case BoardColors::YELLOW: return "YELLOW";
        case BoardColors::GREEN: return "GREEN";
        case BoardColors::RED: return "RED";
    }
    return "BLUE";
}

bool IsOffline() {
    return !InGameManager::instance || InGameManager::instance->Match().gameMode == GameMode::OFFLINE;
}

bool GameEnded() { return InGameManager::instance && InGameManager::instance->isGameEnded; }

void SetPicture(Node* node, const std::string& path) {
    if (!node) return;
    if (!node->picture) node->picture.emplace();
    node->picture->image = nullptr;
    node->picture->path = path;
}
}  // namespace

PlayerScript::~PlayerScript() {
    if (InGameManager::targetPlayerForGift == this) InGameManager::targetPlayerForGift = nullptr;
}

void PlayerScript::Init(const PlayerDetails& participant, const std::string& tokenPicture, int globalValueOfSeat,
                        std::vector<WayPoint> route, BoardColors colour, Node* panel,
                        const std::string& leftMarkPicture) {
    playerUI = panel;
    playerDetails = participant;
    globalValue = globalValueOfSeat;
    color = colour;
    wayPoints = std::move(route);
    Node& seat = GetNode();
    for (int i = 0; i < 4; ++i) {
        Node* tokenNode = seat.Find(std::to_string(i));
        if (!tokenNode) {
            LogError(kTag, "seat ", seat.name, " has no token ", i);
            tokens[static_cast<size_t>(i)] = nullptr;
            continue;
        }
        TokenScript* token = tokenNode->GetComponent<TokenScript>();
        if (!token) token = &tokenNode->AddComponent<TokenScript>();
        token->Init(*this, tokenPicture, i, colour);
        tokens[static_cast<size_t>(i)] = token;
    }
    turnGlowAnimation = seat.Find("TurnGlowEffect");
    leftImage = seat.Find("Left_Image");
    if (panel) {
        if (InGameManager::instance) SetPicture(panel->Find("Bg"), InGameManager::instance->GetPlayerProfileBg(colour));
        // On the photo's lower corner.
        if (Node* photo = panel->Find("PhotoBG")) ColourMark::Attach(*photo, colour, photo->size.x * 0.42f, photo->size * 0.36f * Vec2{1, -1});
        playerName = panel->Find("UserName");
        profileImage = panel->Find("PhotoBG/Photo");
        timerBar = panel->Find("Timer/Bar");
        messagePopUp = panel->Find("Message");
        if (Node* diceNode = panel->Find("dice")) {
            dice = diceNode->GetComponent<DiceScript>();
            if (!dice) dice = &diceNode->AddComponent<DiceScript>();
            dice->Init(*this, [this](DiceNumber v) { OnDiceNumberFound(v); }, ColorName(colour));
        }
        if (Node* boosters = panel->Find("Boosters")) boosters->SetActive(false);
        lifeImages.clear();
        if (Node* lives = panel->Find("Life_Container"))
            for (const auto& child : lives->Children()) lifeImages.push_back(child.get());
        UpdateLife(IsOffline() ? static_cast<int>(lifeImages.size()) : playerDetails.playerLife);
        // A practice match has neither lives nor a turn timer: the name takes the panel's middle.
        if (IsOffline()) {
            if (Node* lives = panel->Find("Life_Container")) lives->SetActive(false);
            if (Node* timer = panel->Find("Timer")) timer->SetActive(false);
            if (Node* name = panel->Find("UserName")) name->position.y = 0;
        }
        Node* chat = panel->Find("Chat");
        Node* gift = panel->Find("Gift");
        if (IsOffline()) {
            if (chat) chat->SetActive(false);
            if (gift) gift->SetActive(false);
        } else if (IsMe()) {
            if (gift) gift->SetActive(false);
            if (chat && chat->button) chat->button->listener = [this](const std::string&) { OnClickOnChat(); };
        } else {
            if (chat) chat->SetActive(false);
            if (gift && gift->button) gift->button->listener = [this](const std::string&) { OnClickOnGift(); };
        }
        if (playerName) {
            if (!playerName->text) playerName->text.emplace();
            playerName->text->content = playerDetails.userName;
        }
    }
    SetPicture(leftImage, leftMarkPicture);
    if (leftImage) leftImage->SetActive(false);
    if (turnGlowAnimation) turnGlowAnimation->SetActive(false);
    if (Node* win = seat.Find("WinEffect")) win->SetActive(false);
    if (dice) dice->ToggleDice(false, false);
    if (timerBar && timerBar->fill) timerBar->fill->amount = 0;
    if (playerDetails.isPlayerLeft) OnPlayerLeft();
    if (IsMe() && profileImage && GlobalGameManager::instance) {
        const SpriteHandle& sprite = GlobalGameManager::instance->userProfileSprite;
        if (sprite.image) UpdatedPlayerProfile(sprite.image);
    }
}

void PlayerScript::OnTurnStarted() {
    if (GameEnded()) return;
    if (turnGlowAnimation) turnGlowAnimation->SetActive(true);
    turnRemainingTime = static_cast<int>(GameConstant::USER_TURN_TIME);
    if (InGameManager::instance) ++InGameManager::instance->stats.turns;
    if (dice) dice->ToggleDice(true, true);
    if (IsOffline() && !IsMe()) {
        InGameManager* manager = InGameManager::instance;
        const float delay = !manager                 ? 1.5f
                            : manager->EngineDrives() ? manager->TurnDelay()
                                                      : manager->GetRandom().Range(1.0f, 2.0f);
        computerRoll_ = StartRoutine(ComputerRoll(delay));
    }
}

Routine PlayerScript::ComputerRoll(float delay) {
    co_await Wait(delay);
    if (GameEnded() || !dice) co_return;
    dice->OnClickOnDice(true, false, DiceNumber::ONE);
}

void PlayerScript::OnDiceNumberFound(DiceNumber value) {
    diceResult = value;
    if (InGameManager::instance) InGameManager::instance->diceTally.Record(playerDetails.userId, value);
    if (dice) dice->ToggleDice(true, false);
    if (AnyTokenMoving()) {
        // A token of this seat is still walking (a captured one on its way back): the result is
        // weighed once every token is at rest, so the turn neither stalls nor moves a walking token.
        ToggleMovableToken(false, value);
        evaluationPending_ = true;
        pendingEvaluation_ = StartRoutine(EvaluateWhenAtRest(value));
        return;
    }
    EvaluateDiceResult(value);
}

Routine PlayerScript::EvaluateWhenAtRest(DiceNumber value) {
    co_await Until([this] { return !AnyTokenMoving() || GameEnded(); });
    evaluationPending_ = false;
    if (GameEnded()) co_return;
    EvaluateDiceResult(value);
}

void PlayerScript::EvaluateDiceResult(DiceNumber value) {
    InGameManager* manager = InGameManager::instance;
    if (manager && manager->EngineDrives()) {
        EvaluateEngineResult(*manager);
        return;
    }
    if (HighlightMovable(value) == 0) {
        OnTurnCompleted(false, false, true);
        return;
    }
    if (!IsOffline() && !IsMe()) return;  // the server's move arrives later
    if (IsMe()) {
        if (TokenScript* only = GetDefaultTokenToMove()) only->OnClickOnToken(false);
        return;
    }
    TokenScript* choice = nullptr;
    if (AIManager::instance) {
        const MovableTokensData stats = AIManager::instance->GetTokenStats(*this, value);
        choice = AIManager::instance->GetBestTokenToMove(stats, *this, value);
    }
    if (!choice || !choice->IsActive()) {
        // Without an opponent table (or with a pick the rule refuses) the first movable token goes,
        // so a computer turn always ends.
        choice = nullptr;
        for (TokenScript* t : tokens)
            if (t && t->IsActive()) { choice = t; break; }
    }
    if (choice) choice->OnClickOnToken(true);
}

// An offline turn: the engine says which tokens may move, which one is spared the player's tap and
// what the computer picks.
void PlayerScript::EvaluateEngineResult(InGameManager& manager) {
    manager.EngineRollValue(*this, diceResult);  // online: the server's value (offline it was rolled already)
    const uint8_t movable = manager.EngineMovable(*this);
    for (TokenScript* t : tokens)
        if (t) t->ToggleMovableToken((movable >> t->tokenId) & 1u);
    if (movable == 0) {
        OnTurnCompleted(false, false, true);
        return;
    }
    if (!IsOffline() && !IsMe()) return;  // the server's move arrives later
    MatchEngine& engine = *manager.Engine();
    const int token = IsMe() ? engine.DefaultToken() : engine.ChooseComputerMove();
    if (token < 0 || token > 3 || !tokens[static_cast<size_t>(token)]) return;  // the player taps
    tokens[static_cast<size_t>(token)]->OnClickOnToken(!IsMe());
}

int PlayerScript::HighlightMovable(DiceNumber value) {
    int movable = 0;
    for (TokenScript* t : tokens)
        if (t && t->CheckMovableToken(value)) ++movable;
    return movable;
}

void PlayerScript::ToggleMovableToken(bool show, DiceNumber value) {
    if (show) {
        if (HighlightMovable(value) == 0) OnTurnCompleted(false, false, true);
        return;
    }
    for (TokenScript* t : tokens)
        if (t) t->ToggleMovableToken(false);
}

TokenScript* PlayerScript::GetDefaultTokenToMove() const {
    TokenScript* first = nullptr;
    for (TokenScript* t : tokens) {
        if (!t || !t->IsActive()) continue;
        if (!first) first = t;
        else if (t->currentPos != first->currentPos) return nullptr;
    }
    return first;
}

bool PlayerScript::AnyTokenMoving() const {
    for (TokenScript* t : tokens)
        if (t && t->IsTokenMoving()) return true;
    return false;
}

void PlayerScript::OnTurnCompleted(bool isKilledAnyToken, bool isTokenPass, bool isTokenNotAvailableToMove) {
    InGameManager* manager = InGameManager::instance;
    if (manager) {
        manager->ValidateTokensOnSamePos();
        if (isKilledAnyToken) ++manager->stats.captures;
        if (isTokenPass) ++manager->stats.tokensHome;
    }
    bool allHome = true;
    if (manager && manager->Engine() && (manager->Engine()->IsRunning() || manager->Engine()->IsOver())) {
        allHome = manager->Engine()->Seat(manager->SeatIndex(*this)).isPass;
    } else {
        for (TokenScript* t : tokens)
            if (!t || t->currentPos != BoardRules::END_POS) allHome = false;
    }
    if (allHome && !isPass) OnPlayerWin();
    if (!IsOffline()) return;
    if (!manager || manager->isGameEnded) return;
    const bool earned = diceResult == DiceNumber::SIX || isKilledAnyToken || isTokenPass;
    manager->SwitchTurn(earned && !isTokenNotAvailableToMove && !isPass);
}

void PlayerScript::OnPlayerWin() {
    if (Node* win = GetNode().Find("WinEffect")) win->SetActive(true);
    isPass = true;
    if (InGameManager::instance) InGameManager::instance->OnPlayerWin(playerDetails.userId);
}

void PlayerScript::ResetTurn() {
    if (timerBar && timerBar->fill) timerBar->fill->amount = 0;
    if (dice) dice->ToggleDice(false, false);
    ToggleMovableToken(false, DiceNumber::ONE);
    if (turnGlowAnimation) turnGlowAnimation->SetActive(false);
    pendingEvaluation_.Stop();
    evaluationPending_ = false;
}

void PlayerScript::OnDiceRollEventFound(DiceNumber value) {
    if (dice) dice->OnClickOnDice(true, true, value);
}

void PlayerScript::OnTokenMoveEventFound(int tokenId, DiceNumber value) {
    diceResult = value;
    if (tokenId < 0 || tokenId > 3) return;
    if (TokenScript* t = tokens[static_cast<size_t>(tokenId)]) t->OnClickOnToken(true);
}

void PlayerScript::ShowRemainingTime(float seconds) {
    float t = seconds;
    if (!(t >= 3)) {  // also catches a value that is not a number
        if (dice) dice->ToggleDice(false, false);
        t = 0;
    } else {
        t -= 3;
        if (t <= 1 && dice) dice->ToggleDice(false, false);
    }
    turnRemainingTime = static_cast<int>(t);
    if (timerBar && timerBar->fill) timerBar->fill->amount = t / 17.0f;
}

void PlayerScript::UpdateLife(int lives) {
    const std::string filled = MatchUi::FilledLifeSprite();
    const std::string empty = MatchUi::EmptyLifeSprite();
    for (size_t i = 0; i < lifeImages.size(); ++i)
        SetPicture(lifeImages[i], static_cast<int>(i) < lives ? filled : empty);
}

void PlayerScript::OnPlayerLeft() {
    isLeft = true;
    if (InGameManager::instance) InGameManager::instance->EngineSeatLeft(*this);
    if (!playerUI) return;
    for (TokenScript* t : tokens)
        if (t) t->OnPlayerLeft();
    if (leftImage) leftImage->SetActive(true);
}

void PlayerScript::UpdatedPlayerProfile(const std::string& picturePath) { SetPicture(profileImage, picturePath); }

void PlayerScript::UpdatedPlayerProfile(ImagePtr picture) {
    if (!profileImage || !picture) return;
    if (!profileImage->picture) profileImage->picture.emplace();
    profileImage->picture->image = std::move(picture);
}

bool PlayerScript::IsMe() const {
    const std::string local = InGameManager::instance ? InGameManager::instance->LocalUserId() : std::string();
    return playerDetails.userId == local;
}

Vec2 PlayerScript::GetGiftPos() const { return timerBar ? timerBar->WorldPosition() : GetNode().WorldPosition(); }

void PlayerScript::OnClickOnGift() {
    InGameManager::targetPlayerForGift = this;
    MatchUi::ShowGiftScreen();
}

void PlayerScript::OnClickOnChat() { MatchUi::ShowChatScreen(); }

void PlayerScript::StopGame() {
    for (TokenScript* t : tokens)
        if (t) t->StopGame();
    ResetTurn();
}

void PlayerScript::DestroyPlayerObject() {
    if (playerUI) playerUI->Destroy();
    playerUI = nullptr;
    GetNode().Destroy();
}

DiceNumber PlayerScript::GetDiceNumber() {
    if (InGameManager::instance)
        if (const std::optional<DiceNumber> rolled = InGameManager::instance->EngineRoll(*this)) return *rolled;
    bool tokenOut = false;
    for (TokenScript* t : tokens)
        if (t && t->currentPos > 0) tokenOut = true;
    InGameManager* manager = InGameManager::instance;
    if (!manager && !ownRandom_) ownRandom_.emplace();  // seeded once, not per roll
    Random& random = manager ? manager->GetRandom() : *ownRandom_;
    return DiceGenerator::GetDiceNumber(random, continuesSixAppearCount, manager && manager->isBotWinner, tokenOut);
}

}  // namespace zentari
