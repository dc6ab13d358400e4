#include "match/AIManager.h"

#include <algorithm>
#include <cmath>

#include "match/BoardRules.h"
#include "match/InGameManager.h"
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
    if (it == json->end() || !it->is_array() || it->size() < kCells) return std::nullopt;
    ActionParameters table;
    for (size_t i = 0; i < kCells; ++i) {
        const JsonValue& cell = (*it)[i];
        if (!cell.is_number_integer()) return std::nullopt;
        const auto value = cell.get<int64_t>();
        if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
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
    ReleaseFromLoop();
    if (instance == this) instance = nullptr;
}

Random& AIManager::Rng() { return InGameManager::instance ? InGameManager::instance->GetRandom() : ownRandom_; }

void AIManager::LoadActionParameters() {
    Preferences* prefs = Preferences::instance;
    if (prefs && prefs->HasKey(AI_DATA_KEY)) {
        if (auto table = ParseTable(prefs->GetString(AI_DATA_KEY))) {
            actionParameters = *table;
            return;
        }
        LogWarning(kTag, "stored action table unreadable; the default table replaces it");
    }
    actionParameters = ActionParameters::Default();
    WriteActionParametrs();
}

void AIManager::WriteActionParametrs() {
    if (!Preferences::instance) return;
    if (!Preferences::instance->SetString(AI_DATA_KEY, ToJson(actionParameters)))
        LogWarning(kTag, "action table could not be stored");
}

int AIManager::GetTokenDistance(const TokenScript& from, const TokenScript& to) {
    const int a = from.GetGlobalPos();
    const int b = to.GetGlobalPos();
    if (a < 0 || b < 0) return -1;
    int d = b - a;
    if (d < 0) d += BoardRules::SHARED_MARKERS;
    return d;
}

MovableTokensData AIManager::GetTokenStats(PlayerScript& seat, DiceNumber die) const {
    MovableTokensData stats;
    const int v = FaceValue(die);
    const InGameManager* manager = InGameManager::instance;
    for (TokenScript* t : seat.tokens) {
        if (!t) continue;
        const int pos = t->currentPos;
        if (pos == 0) {
            if (die == DiceNumber::SIX) {
                stats[ActionStates::Open].push_back(t);
                stats[ActionStates::Movables].push_back(t);
            }
        } else if (pos <= BoardRules::LAST_SHARED_POS) {
            stats[ActionStates::Movables].push_back(t);
            if (BoardRules::IsStopPoint(pos + v))
                stats[BoardRules::END_POS - pos > 6 ? ActionStates::NormalTokenToSafe : ActionStates::WinningTokenToSafe]
                    .push_back(t);
            if (!manager) continue;
            for (PlayerScript* other : manager->playersScript) {
                if (!other || other->playerDetails.userId == seat.playerDetails.userId) continue;
                for (TokenScript* o : other->tokens) {
                    if (!o || o->IsOnStopPoint()) continue;
                    const int d = GetTokenDistance(*t, *o);
                    if (d > 0) {
                        if (d == v) stats[ActionStates::Kill].push_back(t);
                        else if (d <= 7) stats[ActionStates::Chase].push_back(t);
                    }
                    const int e = GetTokenDistance(*o, *t);
                    if (e >= 1 && e <= 7) {
                        stats[ActionStates::InDangerOnNormalPos].push_back(t);
                        if (BoardRules::END_POS - pos <= 6) stats[ActionStates::InDangerOnWinningPos].push_back(t);
                    }
                }
            }
        } else {
            if (pos + v <= BoardRules::END_POS) stats[ActionStates::Movables].push_back(t);
            if (pos + v == BoardRules::END_POS) stats[ActionStates::Pass].push_back(t);
        }
    }
    return stats;
}

TokenScript* AIManager::GetBestTokenToMove(const MovableTokensData& stats, PlayerScript& /*seat*/, DiceNumber /*die*/) {
    static constexpr ActionStates kOrder[] = {
        ActionStates::Open, ActionStates::Kill, ActionStates::Pass, ActionStates::InDangerOnWinningPos,
        ActionStates::WinningTokenToSafe, ActionStates::NormalTokenToSafe, ActionStates::InDangerOnNormalPos,
        ActionStates::Chase};
    Random& random = Rng();
    for (ActionStates state : kOrder) {
        const std::vector<TokenScript*>& list = stats[state];
        if (list.empty()) continue;
        const auto& row = actionParameters[state];
        // A row never offered (column 1 = 0) gives an infinite chance, or none for 0 / 0.
        const int r = random.RangeInclusive(0, 99);
        bool take;
        if (row[1] == 0) take = row[0] > 0;
        else take = static_cast<double>(row[0]) / static_cast<double>(row[1]) * 100.0 >= r;
        if (take) return list[static_cast<size_t>(random.Range(0, static_cast<int>(list.size())))];
    }
    const std::vector<TokenScript*>& movables = stats[ActionStates::Movables];
    if (movables.empty()) return nullptr;
    TokenScript* best = movables.front();
    for (TokenScript* t : movables)
        if (t->currentPos > best->currentPos) best = t;
    return best;
}

void AIManager::LearnPlayerAction(const MovableTokensData& stats, const TokenScript& moved) {
    for (size_t i = 0; i < stats.movableTokens.size(); ++i) {
        const std::vector<TokenScript*>& list = stats.movableTokens[i];
        const auto chosen = std::count(list.begin(), list.end(), &moved);
        actionParameters.actions[i][0] += static_cast<int>(chosen);
        if (!list.empty()) ++actionParameters.actions[i][1];
    }
}

}  // namespace zentari
