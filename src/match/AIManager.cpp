/*
 * Translates the live match objects into the plain board that MatchRules works on, and its answers
 * back into tokens. GetTokenStats sorts a seat's tokens for a die, and statistics of that form are
 * what GetBestTokenToMove and LearnPlayerAction take in. Choosing and learning share one table,
 * actionParameters, loaded from the preferences on construction. Learning does not store it;
 * WriteActionParametrs does.
 */
#include "match/AIManager.h"

#include <algorithm>
#include <cmath>

#include "match/BoardRules.h"
#include "match/InGameManager.h"
#include "match/MatchRules.h"
#include "match/PlayerScript.h"
#include "match/TokenScript.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

namespace zentari {

AIManager* AIManager::instance = nullptr;

namespace {
constexpr const char* kTag = "AI";
constexpr size_t kCells = static_cast<size_t>(ACTION_STATE_COUNT) * 2;

// Reads the stored table: element row x 2 + column of "actions". Nullopt when the text is not
// JSON, has no such array, or holds fewer than 18 whole numbers.
std::optional<ActionParameters> ParseTable(const std::string& text) {
    const std::optional<JsonValue> json = ParseJson(text);
    if (!json || !json->is_object()) return std::nullopt;
    const auto it = json->find("actions");
    // A longer array is accepted and its surplus elements are ignored.
    if (it == json->end() || !it->is_array() || it->size() < kCells) return std::nullopt;
    ActionParameters table;
    for (size_t i = 0; i < kCells; ++i) {
        const JsonValue& cell = (*it)[i];
        // One bad cell, such as 2.5 or a quoted number, rejects the whole table, so a half-filled
        // one is never returned.
        if (!cell.is_number_integer()) return std::nullopt;
        const auto value = cell.get<int64_t>();
        // Checked on the 64-bit value, before the cast to int could change it.
        if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
        // Two cells make a row: element 7 goes to row 3, column 1.
        table.actions[i / 2][i % 2] = static_cast<int>(value);
    }
    return table;
}
}  // namespace

AIManager::AIManager() {
    instance = this;
    LoadActionParameters();
}

AIManager::~AIManager() {
    if (instance == this) instance = nullptr;
}

// During a match the draws come from the match's own generator and advance its sequence;
// ownRandom_ serves only when there is no match driver.
Random& AIManager::Rng() { return InGameManager::instance ? InGameManager::instance->GetRandom() : ownRandom_; }

void AIManager::LoadActionParameters() { actionParameters = LoadStoredTable(); }

ActionParameters AIManager::LoadStoredTable() {
    Preferences* prefs = Preferences::instance;
    if (prefs && prefs->HasKey(AI_DATA_KEY)) {
        if (auto table = ParseTable(prefs->GetString(AI_DATA_KEY))) return *table;
        LogWarning(kTag, "stored action table unreadable; the default table replaces it");
    }
    const ActionParameters table = ActionParameters::Default();
    // The default is stored at once, replacing a missing or unreadable entry, so that the next
    // load can find a valid table.
    StoreTable(table);
    return table;
}

void AIManager::WriteActionParametrs() { StoreTable(actionParameters); }

void AIManager::StoreTable(const ActionParameters& table) {
    if (!Preferences::instance) return;
    if (!Preferences::instance->SetString(AI_DATA_KEY, ToJson(table))) LogWarning(kTag, "action table could not be stored");
}

int AIManager::GetTokenDistance(const TokenScript& from, const TokenScript& to) {
    return MatchRules::TokenDistance(from.GetGlobalPos(), to.GetGlobalPos());
}

namespace {
// The board as the rules see it, and the index of `seat` on it (seat 0 alone when there is no
// match driver: no opponents then).
int Snapshot(const PlayerScript& seat, BoardState& board) {
    const InGameManager* manager = InGameManager::instance;
    std::array<const PlayerScript*, 4> seats{&seat, nullptr, nullptr, nullptr};
    int index = 0;
    if (manager) {
        // Stays -1 until the seat is found by its address among the driver's four.
        index = -1;
        for (size_t s = 0; s < 4; ++s) {
            seats[s] = manager->playersScript[s];
            if (seats[s] == &seat) index = static_cast<int>(s);
        }
        if (index < 0) {  // a seat the driver does not hold: it stands alone
            seats = {&seat, nullptr, nullptr, nullptr};
            index = 0;
        }
    }
    for (size_t s = 0; s < 4; ++s) {
        BoardState::Seat& out = board.seats[s];
        const PlayerScript* in = seats[s];
        if (!in) continue;
        out.exists = true;
        out.globalValue = in->globalValue;
        out.owner = static_cast<int>(s);
        // Seats with the same user id share the owner of the lowest such seat. If seats 0 and 2
        // belong to one user and 1 and 3 to two others, the owners are 0, 1, 0, 3.
        for (size_t o = 0; o < s; ++o)
            if (seats[o] && seats[o]->playerDetails.userId == in->playerDetails.userId) {
                out.owner = board.seats[o].owner;
                break;
            }
        // A missing token is entered at position 0.
        for (size_t t = 0; t < 4; ++t) out.pos[t] = in->tokens[t] ? in->tokens[t]->currentPos : 0;
    }
    return index;
}

// Keeps each token in the list it was in and replaces the pointer with its tokenId. The way back
// indexes seat.tokens with these numbers, so a tokenId has to be the token's index within its
// seat.
TokenStats ToRules(const MovableTokensData& stats) {
    TokenStats out;
    for (size_t i = 0; i < stats.movableTokens.size(); ++i)
        for (const TokenScript* t : stats.movableTokens[i])
            if (t) out.lists[i].push_back(t->tokenId);
    return out;
}
}  // namespace

MovableTokensData AIManager::GetTokenStats(PlayerScript& seat, DiceNumber die) const {
    BoardState board;
    const int index = Snapshot(seat, board);
    const TokenStats sorted = MatchRules::ClassifyTokens(board, index, die);
    MovableTokensData stats;
    for (size_t i = 0; i < sorted.lists.size(); ++i) {
        const TokenList& list = sorted.lists[i];
        for (int k = 0; k < list.size; ++k)
            if (TokenScript* t = seat.tokens[static_cast<size_t>(list[k])]) stats.movableTokens[i].push_back(t);
    }
    return stats;
}

// The die is not needed here because the statistics were already sorted for it. They must belong
// to this seat and to the board as it stands, since the board is read afresh.
TokenScript* AIManager::GetBestTokenToMove(const MovableTokensData& stats, PlayerScript& seat, DiceNumber /*die*/) {
    BoardState board;
    const int index = Snapshot(seat, board);
    const int token = MatchRules::ChooseComputerToken(ToRules(stats), actionParameters, board, index, Rng());
    // A negative answer means that no token was chosen, and the caller gets null.
    return token < 0 ? nullptr : seat.tokens[static_cast<size_t>(token)];
}

// The statistics should describe the choice the player had, so they have to be taken before the
// token moves.
void AIManager::LearnPlayerAction(const MovableTokensData& stats, const TokenScript& moved) {
    MatchRules::LearnPlayerChoice(actionParameters, ToRules(stats), moved.tokenId);
}

}  // namespace zentari
