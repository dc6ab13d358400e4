/*
 * Runs one seat of the match scene: its tokens, its die, its panel and the steps of its turn. A
 * turn goes from OnTurnStarted to the die, then OnDiceNumberFound and EvaluateDiceResult, which
 * ends the turn, taps a token or waits for a choice. The engine behind InGameManager decides the
 * rules, and this class shows them and chooses when to ask. Offline the seat passes the turn on in
 * OnTurnCompleted; online, rolls and moves come in through the event methods. Init has to run
 * first, as it fills the tokens and panel pointers the rest relies on.
 */
#include "match/PlayerScript.h"

#include "match/ColourMark.h"
#include "match/DiceScript.h"
#include "match/InGameManager.h"
#include "match/MatchUi.h"
#include "match/TokenScript.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/GameConstant.h"
#include "session/GlobalGameManager.h"
#include "session/SpriteHandle.h"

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

// A seat with no manager counts as offline, so it takes the practice branches throughout.
bool IsOffline() {
    return !InGameManager::instance || InGameManager::instance->Match().gameMode == GameMode::OFFLINE;
}

bool GameEnded() { return InGameManager::instance && InGameManager::instance->isGameEnded; }

void SetPicture(Node* node, const std::string& path) {
    if (!node) return;
    if (!node->picture) node->picture.emplace();
    // A picture can hold a loaded image as well as a path. The old image is dropped so it doesn't
    // stay beside the new path.
    node->picture->image = nullptr;
    node->picture->path = path;
}
}  // namespace

Color PlayerScript::NameColour(BoardColors colour) {
    constexpr Color kInk{0x1F / 255.0f, 0x2A / 255.0f, 0x44 / 255.0f, 1};  // #1F2A44
    return colour == BoardColors::YELLOW ? kInk : Color{1, 1, 1, 1};
}

PlayerScript::~PlayerScript() {
    // The gift target is a static raw pointer, so it is cleared here before it can outlive the
    // seat it points to.
    if (InGameManager::targetPlayerForGift == this) InGameManager::targetPlayerForGift = nullptr;
}

// The tokens are the seat's child nodes named "0" to "3". A missing one leaves a null entry, which
// is why the loops over tokens test each pointer. The panel may be null too: the tokens and the
// seat's own marks are still set up, and the panel parts are skipped.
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
        // A component already on the node is reused, so a second Init doesn't stack another one on
        // it.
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
        // White reads on the deep blue, green and red panels; the light yellow one takes dark ink.
        if (playerName && playerName->text) playerName->text->color = NameColour(colour);
        profileImage = panel->Find("PhotoBG/Photo");
        timerBar = panel->Find("Timer/Bar");
        messagePopUp = panel->Find("Message");
        if (Node* diceNode = panel->Find("dice")) {
            dice = diceNode->GetComponent<DiceScript>();
            if (!dice) dice = &diceNode->AddComponent<DiceScript>();
            // This callback is how a finished roll gets from the die into OnDiceNumberFound. It
            // captures the seat, so the seat must still exist when the die calls it.
            dice->Init(*this, [this](DiceNumber v) { OnDiceNumberFound(v); }, ColorName(colour));
        }
        if (Node* boosters = panel->Find("Boosters")) boosters->SetActive(false);
        // Emptied first so that a repeated Init doesn't list the same marks twice. The entries are
        // plain pointers to nodes that the container owns.
        lifeImages.clear();
        if (Node* lives = panel->Find("Life_Container"))
            for (const auto& child : lives->Children()) lifeImages.push_back(child.get());
        // Offline the number of lives is the number of marks, so every mark is drawn filled.
        UpdateLife(IsOffline() ? static_cast<int>(lifeImages.size()) : playerDetails.playerLife);
        // A practice match has neither lives nor a turn timer: the name takes the panel's middle.
        if (IsOffline()) {
            if (Node* lives = panel->Find("Life_Container")) lives->SetActive(false);
            if (Node* timer = panel->Find("Timer")) timer->SetActive(false);
            if (Node* name = panel->Find("UserName")) name->position.y = 0;
        }
        Node* chat = panel->Find("Chat");
        Node* gift = panel->Find("Gift");
        // Practice seats show neither button. Otherwise the player's own panel keeps the chat
        // button and the other panels keep the gift button.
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
    // Has to come after the left mark is hidden above, since OnPlayerLeft shows it again for a
    // participant who is already gone.
    if (playerDetails.isPlayerLeft) OnPlayerLeft();
    if (IsMe() && profileImage && GlobalGameManager::instance) {
        // The player's own picture: a download, or the avatar chosen in the profile.
        const SpriteHandle& sprite = GlobalGameManager::instance->userProfileSprite;
        if (sprite.image) UpdatedPlayerProfile(sprite.image);
        else UpdatedPlayerProfile(SpriteHandle::AvatarArtPath(sprite.resourcePath));
    }
}

void PlayerScript::OnTurnStarted() {
    if (GameEnded()) return;
    if (turnGlowAnimation) turnGlowAnimation->SetActive(true);
    turnRemainingTime = static_cast<int>(GameConstant::USER_TURN_TIME);
    if (InGameManager::instance) ++InGameManager::instance->stats.turns;
    if (dice) dice->ToggleDice(true, true);
    // Only a computer seat in a practice match starts its own roll. An online opponent's roll
    // comes in through OnDiceRollEventFound.
    if (IsOffline() && !IsMe()) {
        // The engine drew the computer's thinking time when it started the turn.
        const float delay = InGameManager::instance ? InGameManager::instance->TurnDelay() : 1.5f;
        computerRoll_ = StartRoutine(ComputerRoll(delay));
    }
}

Routine PlayerScript::ComputerRoll(float delay) {
    co_await Wait(delay);
    // Checked again after the wait, because the match may have ended during the delay.
    if (GameEnded() || !dice) co_return;
    dice->OnClickOnDice(true, false, DiceNumber::ONE);
}

void PlayerScript::OnDiceNumberFound(DiceNumber value) {
    // Kept beyond this call: OnTurnCompleted reads it to see whether a six earned another turn.
    diceResult = value;
    if (InGameManager::instance) InGameManager::instance->diceTally.Record(playerDetails.userId, value);
    if (dice) dice->ToggleDice(true, false);
    if (AnyTokenMoving()) {
        // A token of this seat is still walking (a captured one on its way back): the result is
        // weighed once every token is at rest, so the turn neither stalls nor moves a walking token.
        ToggleMovableToken(false);
        // Stays set until the routine wakes or ResetTurn stops it.
        evaluationPending_ = true;
        pendingEvaluation_ = StartRoutine(EvaluateWhenAtRest(value));
        return;
    }
    EvaluateDiceResult(value);
}

Routine PlayerScript::EvaluateWhenAtRest(DiceNumber value) {
    // The end of the match also ends the wait, and the result is then dropped without being
    // weighed.
    co_await Until([this] { return !AnyTokenMoving() || GameEnded(); });
    evaluationPending_ = false;
    if (GameEnded()) co_return;
    EvaluateDiceResult(value);
}

// The engine says which tokens may move, which one the player is spared the tap for and what the
// computer picks.
void PlayerScript::EvaluateDiceResult(DiceNumber value) {
    InGameManager* manager = InGameManager::instance;
    // The engine must have the value before HighlightMovable asks it which tokens may move with
    // it.
    if (manager) manager->EngineRollValue(*this, value);  // online: the server's value (offline it was rolled already)
    if (HighlightMovable() == 0) {
        // The last argument marks a turn without a move, which rules out another turn even when
        // the die shows a six.
        OnTurnCompleted(false, false, true);
        return;
    }
    if (!IsOffline() && !IsMe()) return;  // the server's move arrives later
    MatchEngine& engine = *manager->Engine();  // something is movable: there is an engine
    // For the player a token comes back only when the choice makes no difference, for example when
    // both movable tokens stand on one square. Otherwise the answer is -1 and the highlights stay
    // up for a tap.
    const int token = IsMe() ? engine.DefaultToken() : engine.ChooseComputerMove();
    if (token < 0 || token > 3 || !tokens[static_cast<size_t>(token)]) return;  // the player taps
    tokens[static_cast<size_t>(token)]->OnClickOnToken(!IsMe());
}

// Lights the tokens whose bit is set in the engine's mask, turns the others off in the same pass
// and returns how many are lit. A mask of 5 (binary 0101) lights tokens 0 and 2 and gives 2.
// Without a manager the mask is 0, so nothing is lit.
int PlayerScript::HighlightMovable() {
    const uint8_t movable = InGameManager::instance ? InGameManager::instance->EngineMovable(*this) : 0;
    int count = 0;
    for (TokenScript* t : tokens) {
        if (!t) continue;
        const bool show = (movable >> t->tokenId) & 1u;
        t->ToggleMovableToken(show);
        count += show ? 1 : 0;
    }
    return count;
}

// Showing can also end the turn, when no token may move. Hiding only switches the highlights off.
void PlayerScript::ToggleMovableToken(bool show) {
    if (show) {
        if (HighlightMovable() == 0) OnTurnCompleted(false, false, true);
        return;
    }
    for (TokenScript* t : tokens)
        if (t) t->ToggleMovableToken(false);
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
    // The engine has landed the move: it knows whether all four tokens are home.
    const MatchEngine* engine = manager ? manager->Engine() : nullptr;
    const int seat = manager ? manager->SeatIndex(*this) : -1;
    const bool allHome = engine && seat >= 0 && engine->Seat(seat).isPass;
    // The isPass test lets the win be reported once. OnPlayerWin sets the flag, so the SwitchTurn
    // call below already sees a finished seat and grants it no further turn.
    if (allHome && !isPass) OnPlayerWin();
    // Online the next turn is named by the server, so the seat doesn't pass it on.
    if (!IsOffline()) return;
    // Read after OnPlayerWin, so that an end of the match set during that call is respected.
    if (!manager || manager->isGameEnded) return;
    // A six, a capture or a token reaching home earns another turn. A three that captures gives
    // the seat another go, while a six with nothing to move passes the turn, and so does a six
    // that brings the last token home.
    const bool earned = diceResult == DiceNumber::SIX || isKilledAnyToken || isTokenPass;
    manager->SwitchTurn(earned && !isTokenNotAvailableToMove && !isPass);
}

void PlayerScript::OnPlayerWin() {
    if (Node* win = GetNode().Find("WinEffect")) win->SetActive(true);
    // Set before the manager is told, so the seat already counts as finished during that call.
    isPass = true;
    if (InGameManager::instance) InGameManager::instance->OnPlayerWin(playerDetails.userId);
}

void PlayerScript::ResetTurn() {
    if (timerBar && timerBar->fill) timerBar->fill->amount = 0;
    if (dice) dice->ToggleDice(false, false);
    ToggleMovableToken(false);
    if (turnGlowAnimation) turnGlowAnimation->SetActive(false);
    // Without this, a roll still waiting for tokens to come to rest could be weighed after the
    // turn is over.
    pendingEvaluation_.Stop();
    evaluationPending_ = false;
}

void PlayerScript::OnDiceRollEventFound(DiceNumber value) {
    if (dice) dice->OnClickOnDice(true, true, value);
}

void PlayerScript::OnTokenMoveEventFound(int tokenId, DiceNumber value) {
    // Stored before the token id is checked, so the value replaces the last roll even when the id
    // is outside 0 to 3.
    diceResult = value;
    if (tokenId < 0 || tokenId > 3) return;
    if (TokenScript* t = tokens[static_cast<size_t>(tokenId)]) t->OnClickOnToken(true);
}

// Takes 3 seconds off the given time and fills the bar in proportion to 17. With 20 seconds the
// bar is full, 11.5 leaves 8.5 and half a bar, and anything under 3 shows as empty. The die is
// already switched off at 4 seconds, when 1 is left after the subtraction.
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
    // Marks fill from the first one: with 2 lives and three marks, marks 0 and 1 are filled and
    // mark 2 is empty. Zero or less empties them all, and a count above the number of marks fills
    // them all.
    for (size_t i = 0; i < lifeImages.size(); ++i)
        SetPicture(lifeImages[i], static_cast<int>(i) < lives ? filled : empty);
}

void PlayerScript::OnPlayerLeft() {
    isLeft = true;
    // Comes before the panel check, so the engine hears of it for a seat without a panel as well.
    if (InGameManager::instance) InGameManager::instance->EngineSeatLeft(*this);
    if (!playerUI) return;
    for (TokenScript* t : tokens)
        if (t) t->OnPlayerLeft();
    if (leftImage) leftImage->SetActive(true);
}

void PlayerScript::UpdatedPlayerProfile(const std::string& picturePath) { SetPicture(profileImage, picturePath); }

void PlayerScript::UpdatedPlayerProfile(ImagePtr picture) {
    // A null picture leaves the one on show in place.
    if (!profileImage || !picture) return;
    if (!profileImage->picture) profileImage->picture.emplace();
    profileImage->picture->image = std::move(picture);
}

bool PlayerScript::IsMe() const {
    // The id is looked up on each call and not stored, so the answer follows the manager's current
    // local user.
    const std::string local = InGameManager::instance ? InGameManager::instance->LocalUserId() : std::string();
    return playerDetails.userId == local;
}

Vec2 PlayerScript::GetGiftPos() const { return timerBar ? timerBar->WorldPosition() : GetNode().WorldPosition(); }

void PlayerScript::OnClickOnGift() {
    // Set before the screen opens, so the screen can find the receiver as soon as it is shown.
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
    // Cleared because the panel is now destroyed; later calls such as OnPlayerLeft test this
    // pointer.
    playerUI = nullptr;
    // Comes last, since this component sits on the node being destroyed.
    GetNode().Destroy();
}

std::optional<DiceNumber> PlayerScript::GetDiceNumber() {
    if (!InGameManager::instance) return std::nullopt;
    // The engine draws the number, so the scene and the rules work with the same roll. There is no
    // number when no manager exists.
    return InGameManager::instance->EngineRoll(*this);
}

}  // namespace zentari
