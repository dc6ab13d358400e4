#pragma once
// The record of one online match whose dice can be checked, kept after the match and shared as a
// small JSON text so that anyone can recompute every die (docs/DICE.md):
//
//   {"format":"zentari-dice-record","version":1,"tableId":"T1","players":["u1","u2"],
//    "commitment":"<64 hex>","commitmentTurn":1,
//    "reveal":{"serverSeed":"<64 hex>","seeds":[{"userId":"u1","seed":"<32 hex>","fromTurn":2}]},
//    "dice":[{"turn":1,"face":3,"userId":"u2"},...],
//    "result":"verified","failure":"","ownSeed":"<32 hex>","ownRollTurn":2}
//
// "players" is the seat order, "dice" every die the phone saw, "result" and "failure" what the
// phone concluded. Check() recomputes the dice from the record alone.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Json.h"

namespace zentari {

struct DiceRecord {
    static constexpr const char* FORMAT = "zentari-dice-record";

    struct Die {
        uint32_t turn = 0;
        int face = 0;
        std::string userId;  // who rolled it ("" when unknown)
    };

    std::string tableId;
    std::vector<std::string> players;  // seat order
    std::string commitment;
    uint32_t commitmentTurn = 0;
    JsonValue reveal;  // null when the server revealed nothing
    std::vector<Die> dice;
    std::string result;  // "verified", "failed" or "open"
    std::string failure;
    std::string ownSeed;
    uint32_t ownRollTurn = 0;

    std::string Write() const;
    // nullopt with error set when the text is not a record of this form.
    static std::optional<DiceRecord> Read(std::string_view json, std::string* error);
};

// What a record's dice come to, recomputed from its commitment, reveal and seeds.
struct DiceRecordCheck {
    struct Turn {
        uint32_t turn = 0;
        std::string userId;
        int seen = 0;      // the face the record says was shown
        int computed = 0;  // the face the seeds give (0 when they cannot be read)
    };
    std::vector<Turn> turns;       // in turn order
    std::array<int, 6> tally{};    // how often each face was seen, index face - 1
    std::string failure;           // the first thing that does not hold; empty when verified

    bool Verified() const { return failure.empty(); }
    int Dice() const { return static_cast<int>(turns.size()); }

    static DiceRecordCheck Of(const DiceRecord& record);
};

}  // namespace zentari
