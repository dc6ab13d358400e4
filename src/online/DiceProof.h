#pragma once
// The client's side of dice that players can check (docs/DICE.md): the derivation itself, and a
// record of one match that takes every started player list, gives the seed to send once the
// server's commitment arrives, notes every die announced, and at the list that ends the match
// checks the reveal against the commitment and recomputes every die.
//
// Against a server that sends no commitment the record stays Off and asks for nothing.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "online/ServerEventData.h"

namespace zentari {

struct DiceReveal {
    struct Seed {
        std::string userId;
        std::string seed;  // 32 lower-case hex digits
        int fromTurn = 0;
    };
    std::string serverSeed;  // 64 lower-case hex digits
    std::vector<Seed> seeds; // in seat order

    // The reveal's JSON text, checked for the documented form; nullopt with error set otherwise.
    static std::optional<DiceReveal> Read(std::string_view json, std::string* error);
    // The seeds that count for a turn, in the listed order.
    std::vector<std::string> SeedsForTurn(uint32_t turn) const;
};

class DiceProof {
public:
    static constexpr size_t SERVER_SEED_BYTES = 32;
    static constexpr size_t CLIENT_SEED_BYTES = 16;

    // The face (1..6) of a turn's die from the server seed's and the seeds' hex texts; 0 when a
    // text is not hex of the right length.
    static int Face(std::string_view serverSeedHex, const std::vector<std::string>& seedsHex, uint32_t turn);
    // The commitment (SHA-256 of the seed's bytes, hex) of a server seed's hex text; "" when malformed.
    static std::string Commitment(std::string_view serverSeedHex);
    static bool IsHex(std::string_view text, size_t bytes);

    enum class State {
        Off,       // no commitment seen: a server without the feature, or not started yet
        Open,      // commitment seen, the match runs
        Verified,  // every check held
        Failed,    // a check failed: failure() says which
    };

    // Every player list of a started table, in order. localUserId names this phone's player;
    // resumed is true when this phone took the match over after a restart (it sent no seed of its
    // own in this run, so there is none to send or look for). randomBytes gives secret bytes.
    // Returns the seed (hex) to send, once, when the first commitment arrives.
    std::optional<std::string> OnPlayerList(const PlayerObjectData& data, const std::string& localUserId, bool resumed,
                                            const std::function<std::string(size_t)>& randomBytes);
    // This phone sent its roll for the turn announced last.
    void OnOwnRoll();

    State state() const { return state_; }
    const std::string& failure() const { return failure_; }
    const std::string& tableId() const { return tableId_; }
    // Dice seen, by turn number.
    const std::map<uint32_t, int>& values() const { return values_; }
    // The match record (DiceRecord.h's form): everything a check used, which anyone can check
    // again: table, players, commitment, reveal, own seed, every die seen with its turn and roller.
    std::string Evidence() const;

private:
    void Fail(std::string why);
    void Check(const std::string& revealJson, const std::string& localUserId);

    State state_ = State::Off;
    std::string failure_;
    std::string commitment_;
    std::string tableId_;
    uint32_t commitTurn_ = 0;    // the turn announced with the first commitment
    uint32_t lastTurn_ = 0;
    std::string ownSeed_;
    uint32_t ownRollTurn_ = 0;   // the first own roll after the seed went out
    std::vector<std::string> seatOrder_;
    std::map<uint32_t, int> values_;
    std::map<uint32_t, std::string> rollers_;  // who held each turn
    std::optional<std::string> revealJson_;
};

}  // namespace zentari
