/*
 * Derives a die's face from the server's seed, the players' seeds and the turn number, and checks
 * a match's announced dice against that derivation. OnPlayerList drives it and needs the lists in
 * order: the first one with a commitment opens the record, later ones add dice, and one that names
 * a winner leads to Check. OnOwnRoll belongs between the lists, because it takes the turn the
 * latest one announced. Verified and Failed are final, so the first failure reason stays, and
 * Evidence writes out whatever has been gathered so far.
 */
#include "online/DiceProof.h"

#include <algorithm>

#include "online/DiceRecord.h"
#include "platform/Digest.h"
#include "platform/Json.h"

namespace zentari {

namespace {

// 252 = 6 x 42: bytes below it map evenly onto the six faces.
constexpr unsigned REJECT_FROM = 252;

// Upper-case digits give -1, so IsHex turns them down. One value then has one spelling, which the
// plain string comparison of seeds in Check relies on.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The text must have passed IsHex, or a -1 would enter the sum. "7f" becomes 7 * 16 + 15 = 127.
std::string Bytes(std::string_view hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1]));
    return out;
}

// Appends exactly four bytes, highest first: 258 becomes 00 00 01 02. The fixed width keeps the
// turn and the counter from running into each other in the HMAC input.
void BigEndian(std::string& out, uint32_t n) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((n >> shift) & 0xFF);
}

// The result points into data and must not outlive it; null when no entry holds the turn.
const PlayerObjectEntry* TurnHolder(const PlayerObjectData& data) {
    for (const PlayerObjectEntry& e : data.entries)
        if (e.isturn == 1) return &e;
    return nullptr;
}

bool NamesWinner(const PlayerObjectData& data) {
    return std::any_of(data.entries.begin(), data.entries.end(), [](const PlayerObjectEntry& e) { return e.isWin == 1; });
}

}  // namespace

bool DiceProof::IsHex(std::string_view text, size_t bytes) {
    return text.size() == 2 * bytes && std::all_of(text.begin(), text.end(), [](char c) { return HexDigit(c) >= 0; });
}

std::string DiceProof::Commitment(std::string_view serverSeedHex) {
    return IsHex(serverSeedHex, SERVER_SEED_BYTES) ? Sha256Hex(Bytes(serverSeedHex)) : "";
}

// The server seed's bytes are the HMAC key. The message is the client seeds in the given order,
// then the turn, then the counter, so two seeds make 32 + 8 = 40 bytes, and swapping them changes
// the message.
int DiceProof::Face(std::string_view serverSeedHex, const std::vector<std::string>& seedsHex, uint32_t turn) {
    if (!IsHex(serverSeedHex, SERVER_SEED_BYTES)) return 0;
    std::string seeds;
    for (const std::string& s : seedsHex) {
        if (!IsHex(s, CLIENT_SEED_BYTES)) return 0;
        seeds += Bytes(s);
    }
    const std::string key = Bytes(serverSeedHex);
    // The first byte below 252 decides: 251 gives 251 % 6 + 1 = 6, while 253 is passed over. If no
    // byte qualifies, the next counter value yields a fresh HMAC.
    for (uint32_t counter = 0;; ++counter) {
        std::string input = seeds;
        BigEndian(input, turn);
        BigEndian(input, counter);
        const std::string mac = HmacSha256(key, input);
        // Without this exit an HMAC that keeps coming back empty would loop forever.
        if (mac.empty()) return 0;
        for (unsigned char b : mac)
            if (b < REJECT_FROM) return static_cast<int>(b % 6) + 1;
    }
}

std::optional<DiceReveal> DiceReveal::Read(std::string_view json, std::string* error) {
    auto fail = [error](const std::string& why) -> std::optional<DiceReveal> {
        if (error) *error = why;
        return std::nullopt;
    };
    const std::optional<JsonValue> parsed = ParseJson(json);
    if (!parsed || !parsed->is_object()) return fail("the reveal is not an object");
    DiceReveal reveal;
    const auto seed = parsed->find("serverSeed");
    if (seed == parsed->end() || !seed->is_string() || !DiceProof::IsHex(seed->get<std::string>(), DiceProof::SERVER_SEED_BYTES))
        return fail("the reveal has no server seed of 32 bytes");
    reveal.serverSeed = seed->get<std::string>();
    const auto seeds = parsed->find("seeds");
    if (seeds == parsed->end() || !seeds->is_array() || seeds->size() > 8) return fail("the reveal has no list of seeds");
    for (const JsonValue& item : *seeds) {
        if (!item.is_object()) return fail("a revealed seed is not an object");
        const auto user = item.find("userId");
        const auto value = item.find("seed");
        const auto from = item.find("fromTurn");
        // The turn is range-checked as 64 bits before it is narrowed to int, so a huge number
        // cannot be cut down into a valid one. The lower bound also lets SeedsForTurn cast it to
        // unsigned.
        if (user == item.end() || !user->is_string() || value == item.end() || !value->is_string() ||
            !DiceProof::IsHex(value->get<std::string>(), DiceProof::CLIENT_SEED_BYTES) || from == item.end() ||
            !from->is_number_integer() || from->get<int64_t>() < 1 || from->get<int64_t>() > 1000000)
            return fail("a revealed seed is not in the documented form");
        reveal.seeds.push_back({user->get<std::string>(), value->get<std::string>(), static_cast<int>(from->get<int64_t>())});
    }
    return reveal;
}

// With seeds counting from turns 1, 3 and 6, turn 3 gets the first two. The listed order is kept
// because Face depends on it.
std::vector<std::string> DiceReveal::SeedsForTurn(uint32_t turn) const {
    std::vector<std::string> out;
    for (const Seed& s : seeds)
        if (static_cast<uint32_t>(s.fromTurn) <= turn) out.push_back(s.seed);
    return out;
}

std::optional<std::string> DiceProof::OnPlayerList(const PlayerObjectData& data, const std::string& localUserId,
                                                   bool resumed, const std::function<std::string(size_t)>& randomBytes) {
    if (state_ == State::Verified || state_ == State::Failed || data.entries.empty()) return std::nullopt;
    const bool ends = NamesWinner(data);
    if (data.diceCommit.empty()) {
        // A list without the commitment after one came: the server stopped speaking it.
        if (state_ == State::Open && ends) Fail("the server did not reveal its seed at the end of the match");
        return std::nullopt;
    }
    std::optional<std::string> toSend;
    if (state_ == State::Off) {
        state_ = State::Open;
        commitment_ = data.diceCommit;
        tableId_ = data.entries[0].tableId;
        // A negative turn becomes 0 here instead of a huge unsigned number, which would make Check
        // refuse the player's own seed.
        commitTurn_ = static_cast<uint32_t>(std::max(0, data.diceTurn));
        for (const PlayerObjectEntry& e : data.entries) seatOrder_.push_back(e.userId);
        if (!IsHex(commitment_, 32)) {
            Fail("the server's commitment is not a SHA-256 value");
            return std::nullopt;
        }
        // When no seed is made, ownSeed_ stays empty, and both OnOwnRoll and the own-seed checks
        // in Check are skipped.
        if (!resumed && randomBytes) {
            const std::string bytes = randomBytes(CLIENT_SEED_BYTES);
            if (bytes.size() == CLIENT_SEED_BYTES) {
                static constexpr char hex[] = "0123456789abcdef";
                // The bytes are read as unsigned, since a negative char would index outside the
                // digit table. 0xA7 becomes "a7".
                for (unsigned char c : bytes) {
                    ownSeed_ += hex[c >> 4];
                    ownSeed_ += hex[c & 0xF];
                }
                toSend = ownSeed_;
            }
        }
    } else if (data.diceCommit != commitment_) {
        Fail("the server's commitment changed during the match");
        return std::nullopt;
    }
    if (data.diceTurn > 0) {
        const auto turn = static_cast<uint32_t>(data.diceTurn);
        lastTurn_ = std::max(lastTurn_, turn);
        if (const PlayerObjectEntry* holder = TurnHolder(data); holder && holder->nextturndice >= 1) {
            // A turn can appear in several lists. emplace keeps the first value: turn 5 shown as 4
            // and again as 4 is fine, but a later 2 fails the match.
            const auto [at, added] = values_.emplace(turn, holder->nextturndice);
            if (added) rollers_[turn] = holder->userId;
            if (!added && at->second != holder->nextturndice) {
                Fail("turn " + std::to_string(turn) + " was announced with two values, " + std::to_string(at->second) +
                     " and " + std::to_string(holder->nextturndice));
                return toSend;
            }
        }
    }
    // This comes after the die is noted, so a value announced in the closing list is checked as
    // well.
    if (ends) {
        if (!data.diceReveal) Fail("the server did not reveal its seed at the end of the match");
        else Check(*data.diceReveal, localUserId);
    }
    return toSend;
}

// Only the first roll is kept, as it sets the tightest bound on when the own seed must start to
// count. While no turn has been announced, the value stays 0 and a later roll can still set it.
void DiceProof::OnOwnRoll() {
    if (state_ == State::Open && !ownSeed_.empty() && ownRollTurn_ == 0) ownRollTurn_ = lastTurn_;
}

void DiceProof::Check(const std::string& revealJson, const std::string& localUserId) {
    // Stored before parsing, so that Evidence also holds a reveal that could not be read.
    revealJson_ = revealJson;
    std::string error;
    const std::optional<DiceReveal> reveal = DiceReveal::Read(revealJson, &error);
    if (!reveal) return Fail(error);
    if (Commitment(reveal->serverSeed) != commitment_)
        return Fail("the revealed server seed does not match the commitment sent before the first roll");

    // The search resumes after the last seat found. For seats A, B, C the list A, C passes, while
    // C, A and A, A fail; a seat without a seed may be missing.
    size_t next = 0;
    for (const DiceReveal::Seed& s : reveal->seeds) {
        const auto at = std::find(seatOrder_.begin() + static_cast<std::ptrdiff_t>(next), seatOrder_.end(), s.userId);
        if (at == seatOrder_.end()) return Fail("the revealed seeds are not listed once each in seat order");
        next = static_cast<size_t>(at - seatOrder_.begin()) + 1;
    }
    if (!ownSeed_.empty()) {
        const auto own = std::find_if(reveal->seeds.begin(), reveal->seeds.end(),
                                      [&](const DiceReveal::Seed& s) { return s.userId == localUserId; });
        if (own == reveal->seeds.end()) return Fail("your own seed was left out");
        if (own->seed != ownSeed_) return Fail("the reveal shows a different seed from the one you sent");
        const auto from = static_cast<uint32_t>(own->fromTurn);
        if (from <= commitTurn_)
            return Fail("your seed is said to count from turn " + std::to_string(from) + ", before you sent it");
        // After a first own roll in turn 5, the seed may count from turn 6 at the latest. With no
        // own roll noted there is no upper bound.
        if (ownRollTurn_ > 0 && from > ownRollTurn_ + 1)
            return Fail("your seed is said to count only from turn " + std::to_string(from) + ", after your roll in turn " +
                        std::to_string(ownRollTurn_));
    }
    // The map runs in turn order, so the failure names the earliest wrong turn. A 0 from Face
    // cannot pass, because stored values are at least 1.
    for (const auto& [turn, value] : values_) {
        const int face = Face(reveal->serverSeed, reveal->SeedsForTurn(turn), turn);
        if (face != value)
            return Fail("turn " + std::to_string(turn) + " showed " + std::to_string(value) + ", the seeds give " +
                        std::to_string(face));
    }
    state_ = State::Verified;
}

// Only records the failure; a caller that must not go on has to return by itself.
void DiceProof::Fail(std::string why) {
    state_ = State::Failed;
    failure_ = std::move(why);
}

std::string DiceProof::Evidence() const {
    DiceRecord record;
    record.tableId = tableId_;
    record.players = seatOrder_;
    record.commitment = commitment_;
    record.commitmentTurn = commitTurn_;
    // Off is written as "open" too.
    record.result = state_ == State::Verified ? "verified" : state_ == State::Failed ? "failed" : "open";
    record.failure = failure_;
    record.ownSeed = ownSeed_;
    record.ownRollTurn = ownRollTurn_;
    for (const auto& [turn, face] : values_) {
        const auto roller = rollers_.find(turn);
        record.dice.push_back({turn, face, roller == rollers_.end() ? std::string() : roller->second});
    }
    // A reveal that is not valid JSON is kept as a plain JSON string instead of being dropped.
    if (revealJson_) record.reveal = ParseJson(*revealJson_).value_or(JsonValue(*revealJson_));
    return record.Write();
}

}  // namespace zentari
