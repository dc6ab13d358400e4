/*
 * Turns a dice record into JSON and back, and recomputes its dice from the revealed seeds. Read
 * enforces the ranges that the check relies on, so a record from outside goes through Read before
 * DiceRecordCheck::Of. The check sorts the dice by turn, tests the commitment, the reveal and the
 * seat order of the seeds, then compares each shown face with the computed one. It keeps the first
 * failure it meets, and an empty failure is what counts as verified.
 */
#include "online/DiceRecord.h"

#include <algorithm>

#include "online/DiceProof.h"

namespace zentari {

namespace {

// A missing key and a value that is not text both give "", so such fields do not make Read fail by
// themselves.
std::string TextOf(const JsonValue& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A whole number from 0 to `max`, else nullopt.
std::optional<uint32_t> CountOf(const JsonValue& value, uint32_t max) {
    // 2.0 and "2" are refused here, as neither is a JSON integer. An unsigned value too large for
    // int64_t turns negative in the conversion below and fails the range test.
    if (!value.is_number_integer()) return std::nullopt;
    const auto n = value.get<int64_t>();
    if (n < 0 || n > static_cast<int64_t>(max)) return std::nullopt;
    return static_cast<uint32_t>(n);
}

constexpr uint32_t kMaxTurn = 1000000;
constexpr size_t kMaxDice = 100000;

}  // namespace

std::string DiceRecord::Write() const {
    JsonValue out = JsonValue::object();
    out["format"] = FORMAT;
    out["version"] = 1;
    out["tableId"] = tableId;
    out["players"] = players;
    out["commitment"] = commitment;
    out["commitmentTurn"] = commitmentTurn;
    out["reveal"] = reveal;
    JsonValue list = JsonValue::array();
    for (const Die& d : dice) list.push_back({{"turn", d.turn}, {"face", d.face}, {"userId", d.userId}});
    out["dice"] = std::move(list);
    out["result"] = result;
    out["failure"] = failure;
    out["ownSeed"] = ownSeed;
    out["ownRollTurn"] = ownRollTurn;
    // Writes compact JSON; bytes that are not valid UTF-8 are replaced, where the default handler
    // would throw.
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<DiceRecord> DiceRecord::Read(std::string_view json, std::string* error) {
    auto fail = [error](const std::string& why) -> std::optional<DiceRecord> {
        if (error) *error = why;
        return std::nullopt;
    };
    const std::optional<JsonValue> parsed = ParseJson(json);
    if (!parsed || !parsed->is_object()) return fail("the record is not a JSON object");
    const JsonValue& in = *parsed;
    if (TextOf(in, "format") != FORMAT) return fail(std::string("the record's \"format\" is not \"") + FORMAT + "\"");
    DiceRecord record;
    record.tableId = TextOf(in, "tableId");
    record.commitment = TextOf(in, "commitment");
    record.result = TextOf(in, "result");
    record.failure = TextOf(in, "failure");
    record.ownSeed = TextOf(in, "ownSeed");
    if (const auto p = in.find("players"); p != in.end() && p->is_array()) {
        for (const JsonValue& id : *p) {
            if (!id.is_string()) return fail("a player id is not a text");
            record.players.push_back(id.get<std::string>());
        }
    }
    // An unusable turn becomes 0 here instead of failing the read, unlike the turn of a die below.
    if (const auto t = in.find("commitmentTurn"); t != in.end())
        record.commitmentTurn = CountOf(*t, kMaxTurn).value_or(0);
    if (const auto t = in.find("ownRollTurn"); t != in.end()) record.ownRollTurn = CountOf(*t, kMaxTurn).value_or(0);
    if (const auto r = in.find("reveal"); r != in.end()) record.reveal = *r;
    const auto dice = in.find("dice");
    if (dice == in.end() || !dice->is_array()) return fail("the record has no list of dice");
    if (dice->size() > kMaxDice) return fail("the record has too many dice");
    for (const JsonValue& d : *dice) {
        if (!d.is_object()) return fail("a die is not an object");
        const auto turn = d.find("turn");
        const auto face = d.find("face");
        const std::optional<uint32_t> t = turn != d.end() ? CountOf(*turn, kMaxTurn) : std::nullopt;
        const std::optional<uint32_t> f = face != d.end() ? CountOf(*face, 6) : std::nullopt;
        // CountOf lets 0 through, so the lower bound is tested here. A face of 0 would otherwise
        // index the tally at -1 in DiceRecordCheck::Of.
        if (!t || *t < 1 || !f || *f < 1) return fail("a die has no turn from 1 or no face from 1 to 6");
        record.dice.push_back({*t, static_cast<int>(*f), TextOf(d, "userId")});
    }
    return record;
}

DiceRecordCheck DiceRecordCheck::Of(const DiceRecord& record) {
    DiceRecordCheck out;
    std::vector<DiceRecord::Die> dice = record.dice;
    // Sorts a copy, leaving the record as it was; stable, so dice of the same turn keep their
    // recorded order.
    std::stable_sort(dice.begin(), dice.end(), [](const auto& a, const auto& b) { return a.turn < b.turn; });
    for (const DiceRecord::Die& d : dice) {
        out.turns.push_back({d.turn, d.userId, d.face, 0});
        ++out.tally[static_cast<size_t>(d.face - 1)];
    }
    // The first reason stays and later ones are dropped, so the order of the checks below decides
    // which one the player reads.
    auto fail = [&out](std::string why) {
        if (out.failure.empty()) out.failure = std::move(why);
    };
    // Sorting has put equal turns side by side: turns 3, 1, 3 become 1, 3, 3 and report "turn 3 is
    // listed twice".
    for (size_t i = 1; i < dice.size(); ++i)
        if (dice[i].turn == dice[i - 1].turn) fail("turn " + std::to_string(dice[i].turn) + " is listed twice");

    if (!DiceProof::IsHex(record.commitment, DiceProof::SERVER_SEED_BYTES)) fail("the commitment is not a SHA-256 value");
    // Without a reveal there is nothing to compute from: turns and tally are already filled, and
    // each computed face stays 0.
    if (record.reveal.is_null()) {
        fail("the server did not reveal its seed");
        return out;
    }
    std::string error;
    const std::optional<DiceReveal> reveal = DiceReveal::Read(record.reveal.dump(), &error);
    if (!reveal) {
        fail(error);
        return out;
    }
    if (DiceProof::Commitment(reveal->serverSeed) != record.commitment)
        fail("the revealed server seed does not match the commitment sent before the first roll");
    // Each search starts behind the seat found last. With players u1, u2, u3, the seeds u1, u3
    // pass (next goes 0, 1, 3), while u3, u1 fail because nothing is left to search after u3. A
    // player without a seed is simply passed over.
    size_t next = 0;
    for (const DiceReveal::Seed& s : reveal->seeds) {
        const auto at = std::find(record.players.begin() + static_cast<std::ptrdiff_t>(std::min(next, record.players.size())),
                                  record.players.end(), s.userId);
        if (at == record.players.end()) {
            fail("the revealed seeds are not listed once each in seat order");
            break;
        }
        next = static_cast<size_t>(at - record.players.begin()) + 1;
    }
    // Runs even after an earlier failure, so the computed faces are filled in whenever the reveal
    // could be read.
    for (Turn& t : out.turns) {
        t.computed = DiceProof::Face(reveal->serverSeed, reveal->SeedsForTurn(t.turn), t.turn);
        if (t.computed != t.seen)
            fail("turn " + std::to_string(t.turn) + " showed " + std::to_string(t.seen) + ", the seeds give " +
                 std::to_string(t.computed));
    }
    return out;
}

}  // namespace zentari
