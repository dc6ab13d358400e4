#pragma once
// The computer opponent of an offline match: sorts a seat's tokens into situations, takes each
// situation in a fixed order of priority with a chance read from its action table, and learns
// that table from the local player's moves. The table lives under "AI_Data" between matches.
#include "match/ActionParameters.h"
#include "match/DiceNumber.h"
#include "match/MovableTokensData.h"
#include "platform/Component.h"
#include "platform/Random.h"

namespace zentari {

class PlayerScript;
class TokenScript;

class AIManager : public Component {
public:
    static AIManager* instance;  // set by the constructor, cleared by the destructor
    static constexpr const char* AI_DATA_KEY = "AI_Data";

    AIManager();
    ~AIManager() override;

    ActionParameters actionParameters;

    // Reads the stored table; an absent, unreadable or short one is replaced by the default table,
    // stored at once.
    void LoadActionParameters();
    MovableTokensData GetTokenStats(PlayerScript& seat, DiceNumber die) const;
    TokenScript* GetBestTokenToMove(const MovableTokensData& stats, PlayerScript& seat, DiceNumber die);
    void LearnPlayerAction(const MovableTokensData& stats, const TokenScript& moved);
    static int GetTokenDistance(const TokenScript& from, const TokenScript& to);
    void WriteActionParametrs();
    // The table under "AI_Data", for callers without a match scene (the simulator reads it once
    // and stores it once per run).
    static ActionParameters LoadStoredTable();
    static void StoreTable(const ActionParameters& table);

private:
    Random& Rng();
    Random ownRandom_;
};

}  // namespace zentari
