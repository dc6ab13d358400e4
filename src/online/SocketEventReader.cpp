/*
 * Turns the argument list text of a match-server event into one checked, typed value, or into an
 * error text and no value. A reader passes the text with a constant Need to FirstArgument, which
 * drives an ArgumentBuilder through a single scan and gives back only the parts of argument 0 that
 * the Need names. The reader then copies those parts out through Required, Optional and Flag,
 * checks ranges and stops at the first failure. A member must therefore be named in the Need as
 * well as read, or it looks absent. Nothing is kept between calls: the builder is local and the
 * Needs are constants.
 */
#include "online/SocketEventReader.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "platform/Json.h"
#include "platform/JsonScan.h"

namespace zentari {

namespace {

// What a reader needs of argument 0. The one reading of the list (JsonScan, which keeps nothing of
// what it passes) builds only that, never a tree of the whole message:
// the other arguments and the members of objects not named are read past, an argument of another
// kind than wanted is kept as that kind alone (so the reader refuses it), and an array
// longer than any event has, or more values than any event carries, ends the read.
enum class Kind { Object, Array, Scalar, Any };
// Keep Needs as brace-initialised constants. The arrays behind the initializer_list members then
// live as long as the Need itself; lists assigned later from temporaries would dangle.
struct Need {
    Kind argument = Kind::Any;
    std::initializer_list<std::string_view> members;  // kept; what they hold is read the same way
    std::initializer_list<std::string_view> whole;    // kept with all they hold
    // A text to look for in every text and member name of argument 0 (nothing is kept then).
    std::string_view find;
};

// A list within argument 0 (players, tokens) is never longer than this; the reader refuses more.
constexpr size_t MAX_LIST_ELEMENTS = 16;
// Values kept of one argument; a full table's player list has a few hundred.
constexpr size_t MAX_KEPT_VALUES = 1024;

// Builds argument 0 from the scan's reports. frames_ holds the open containers, outermost first,
// and each new value asks Place where it belongs: a slot in argument_, or nowhere when it is read
// past. A report that returns false ends the read, with the reason in error_.
class ArgumentBuilder {
public:
    // Only a reference is kept, so the Need must outlive the builder.
    explicit ArgumentBuilder(const Need& need) : need_(need) {}

    // JsonScan's reports.
    bool Null() {
        return Scalar([] { return JsonValue(nullptr); });
    }
    bool Boolean(bool value) {
        return Scalar([value] { return JsonValue(value); });
    }
    // The conversion sits in the lambda, so it runs only for a number that is kept.
    bool Number(std::string_view token) {
        return Scalar([token] { return JsonScan::NumberValue(token); });
    }
    bool String(const JsonScan::Text& text) {
        // Must come before Scalar: Place counts the element, and once the count is 1 InFirst no
        // longer takes a text that is argument 0 itself for part of it.
        Look(text);
        // Only a kept text is decoded; one read past costs nothing.
        return Scalar([&text] { return JsonValue(text.Decoded()); });
    }
    bool StartObject() { return Open(JsonValue::object()); }
    bool StartArray() { return Open(JsonValue::array()); }
    bool EndObject() { return Close(); }
    bool EndArray() { return Close(); }
    bool Key(const JsonScan::Text& text) {
        // There is a frame to look at here, since a key comes only inside an object and Open
        // pushed one for it.
        Frame& f = frames_.back();
        Look(text);
        // Skip is the starting point, so the value of a member that is in neither list, or that
        // sits in an object read past, gets no slot.
        key_ = Mode::Skip;
        if (!f.value) return true;
        std::string name = text.Decoded();
        if (!f.filtered) {
            // Inside a member kept whole the lists no longer apply; every name below it is kept.
            key_ = Mode::Whole;
        } else if (Named(need_.members, name)) {
            key_ = Mode::Filtered;
        } else if (Named(need_.whole, name)) {
            key_ = Mode::Whole;
        }
        if (key_ != Mode::Skip) keyName_ = std::move(name);
        return true;
    }

    // Argument 0, or the reason there is none.
    std::optional<JsonValue> Result(bool parsed, std::string& error) {
        // A reason set by Fail wins over the general text, because a read ended by Fail also
        // counts as not parsed. Nesting that is too deep gets the general text.
        if (!parsed || !error_.empty()) {
            error = error_.empty() ? "argument list is not JSON" : error_;
            return std::nullopt;
        }
        // Reached for valid JSON such as {} or 5, whose top level never opened a list.
        if (!listSeen_) {
            error = "argument list is not an array";
            return std::nullopt;
        }
        if (arguments_ == 0) {
            error = "no argument";
            return std::nullopt;
        }
        // Moves the tree out, so call this once per builder.
        return std::move(argument_);
    }
    bool Found() const { return found_; }

private:
    // What becomes of a member's value: read past, kept with its own members filtered by name, or
    // kept entire.
    enum class Mode { Skip, Filtered, Whole };
    // One open container. The value pointer leads into argument_ and stays valid because only the
    // innermost open container grows: a parent array gets its next element, which may move the
    // earlier ones, only after the child's frame is popped.
    struct Frame {
        JsonValue* value;  // null: read past
        bool filtered;
        bool first;  // within argument 0
        bool list;   // the argument list itself
        // Counted for the argument list and for kept arrays; it stays 0 for objects and for arrays
        // read past.
        size_t elements = 0;
    };
    // Place's answer: where to store the value, and the two marks that a container opened there
    // hands to its own frame.
    struct Slot {
        JsonValue* value = nullptr;
        bool filtered = false;
        bool first = false;
    };

    static bool Named(std::initializer_list<std::string_view> names, std::string_view name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // A null counts as primitive, so it passes as a Scalar; CountDown refuses it later as missing.
    static bool KindFits(Kind wanted, const JsonValue& value) {
        switch (wanted) {
            case Kind::Object:
                return value.is_object();
            case Kind::Array:
                return value.is_array();
            case Kind::Scalar:
                return value.is_primitive();
            case Kind::Any:
                break;
        }
        return true;
    }

    void Look(const JsonScan::Text& text) {
        if (need_.find.empty() || frames_.empty() || !InFirst()) return;
        const bool has = text.escaped ? text.Decoded().find(need_.find) != std::string::npos
                                      : text.raw.find(need_.find) != std::string_view::npos;
        if (has) found_ = true;
    }
    bool InFirst() const {
        const Frame& f = frames_.back();
        // In the argument list itself a count of 0 means that argument 0 has not been placed yet;
        // deeper frames carry the answer from the value they were opened for.
        return f.list ? f.elements == 0 : f.first;
    }

    bool Fail(std::string why) {
        error_ = std::move(why);
        return false;
    }

    // Where the next value goes; a null value when it is read past. False ends the read.
    bool Place(Slot& slot) {
        if (frames_.empty()) return true;  // the argument list, or a top level that is not one
        Frame& f = frames_.back();
        if (f.list) {
            // The count goes up after the test, so for ["a","b"] only "a" is first and the list
            // ends with 2 elements.
            slot.first = f.elements++ == 0;
            // With a search text set no slot is given, so argument_ stays null and everything
            // below is read past, though still searched.
            if (slot.first && need_.find.empty()) {
                slot.value = &argument_;
                // Makes the name lists apply from the top: to argument 0's members, or, when it is
                // an array, to the members of each element.
                slot.filtered = true;
            }
            return true;
        }
        slot.first = f.first;
        if (!f.value) return true;
        if (f.value->is_array()) {
            // Holds for filtered arrays: the 16th element is kept and the 17th ends the read.
            // Arrays within a member kept whole are bounded by MAX_KEPT_VALUES alone.
            if (f.filtered && f.elements >= MAX_LIST_ELEMENTS)
                return Fail("a list of more than " + std::to_string(MAX_LIST_ELEMENTS) + " elements");
            ++f.elements;
            // A null placeholder is added first so that the value, or the container about to open,
            // can be written in place through its address.
            f.value->push_back(nullptr);
            slot.value = &f.value->back();
            slot.filtered = f.filtered;
        } else if (key_ != Mode::Skip) {
            // A repeated name finds the same entry again, so the last value wins:
            // {"userId":"a","userId":"b"} gives "b".
            slot.value = &(*f.value)[keyName_];
            slot.filtered = key_ == Mode::Filtered;
            key_ = Mode::Skip;
        }
        // Counts containers as well as scalars, but not argument 0 itself, which returned above.
        // The 1025th kept value ends the read.
        if (slot.value && ++kept_ > MAX_KEPT_VALUES)
            return Fail("more than " + std::to_string(MAX_KEPT_VALUES) + " values");
        return true;
    }

    // Takes a maker instead of a value, so decoding and conversion are paid for only once Place
    // has given a slot.
    template <class Make> bool Scalar(Make make) {
        if (frames_.empty()) return true;  // a top level that is not a list
        Slot slot;
        if (!Place(slot)) return false;
        if (!slot.value) return true;
        JsonValue value = make();
        if (slot.value == &argument_ && !KindFits(need_.argument, value)) {
            // Kept as its kind alone: the reader refuses it.
            argument_ = JsonValue(value.type());
            return true;
        }
        *slot.value = std::move(value);
        return true;
    }

    bool Open(JsonValue empty) {
        // Only the outermost array is the argument list. An array inside a top-level object does
        // not count, since a frame is already open by then.
        if (frames_.empty() && !listSeen_ && empty.is_array()) {
            listSeen_ = true;
            frames_.push_back(Frame{nullptr, false, false, true});
            return true;
        }
        Slot slot;
        if (!frames_.empty() && !Place(slot)) return false;
        // A container of the wrong kind is stored empty and its contents are read past. For
        // DICE_RESULT, [[1,2]] leaves an empty array, which DiceResult refuses as not an object.
        if (slot.value == &argument_ && !KindFits(need_.argument, empty)) {
            argument_ = std::move(empty);
            slot.value = nullptr;
        } else if (slot.value) {
            *slot.value = std::move(empty);
        }
        // Pushed for containers read past too, so that each Close takes off the frame of its own
        // Open.
        frames_.push_back(Frame{slot.value, slot.filtered, slot.first, false});
        return true;
    }

    bool Close() {
        if (frames_.empty()) return true;
        // Saved before the pop, as the count goes with the frame; Result needs it to tell [] from
        // a list with arguments.
        if (frames_.back().list) arguments_ = frames_.back().elements;
        frames_.pop_back();
        return true;
    }

    const Need& need_;
    std::vector<Frame> frames_;
    JsonValue argument_;
    // Set by Key for the value that follows it and put back to Skip once Place has used it.
    Mode key_ = Mode::Skip;
    std::string keyName_;
    bool listSeen_ = false;
    size_t arguments_ = 0;
    size_t kept_ = 0;
    bool found_ = false;
    std::string error_;
};

// Reads the argument list once, building what `need` names of argument 0.
std::optional<JsonValue> FirstArgument(std::string_view argumentList, const Need& need, std::string& error,
                                       bool* found = nullptr) {
    ArgumentBuilder builder(need);
    bool parsed = false;
    // Depth is measured before the scan, so a text nested too deeply is never scanned and ends up
    // as a failed parse.
    if (json_detail::NestingDepth(argumentList, JSON_MAX_DEPTH) <= JSON_MAX_DEPTH) {
        try {
            parsed = JsonScan::Run(argumentList, builder);
        } catch (...) {
            // Whatever is thrown while values are built becomes a failed read, so the caller gets
            // an error text and not an exception.
            parsed = false;
        }
    }
    // Set after a failed read as well, so check the returned value before using it.
    if (found) *found = builder.Found();
    return builder.Result(parsed, error);
}

// One flat list serves every level: userId and status are looked up in a player entry, tokenIndex
// and position in the objects of its fourToken. The dice commit and reveal are kept whole because
// ReadDiceCheck takes them in whatever shape they come.
const Need PLAYER_LIST{Kind::Array,
                       {"userId", "userName", "totalLifes", "status", "isturn", "isWin", "isStart", "tableId",
                        "randomBooster", "choiseBooster", "nextturndice", "fourToken", "tokenIndex", "position",
                        "diceTurn"},
                       {"diceCommit", "diceReveal"},
                       {}};
// No names are needed, since the argument itself is the value.
const Need COUNT_DOWN{Kind::Scalar, {}, {}, {}};
const Need DICE_RESULT{Kind::Object, {"userId", "diceNumber"}, {}, {}};
const Need TOKEN_MOVE{Kind::Object, {"userId", "tokenIndex", "diceNum"}, {}, {}};
const Need MESSAGE{Kind::Object, {"from", "to", "title", "desc", "tableId", "userId", "playerType"}, {}, {}};
const Need ROOM_DETAILS{
    Kind::Object, {"success", "message", "roomId", "betValue", "players", "gameMode", "tableId"}, {}, {}};
const Need PLAYER_COUNT{Kind::Object, {"online", "private"}, {}, {}};
// Accepts any kind because the argument is only searched, never stored.
const Need BOT_WINNER{Kind::Any, {}, {}, "Yes"};

// Reads a required member with the loose number rules; false (and error set) when it is absent,
// null or of the wrong kind.
template <class T>
bool Required(const JsonValue& object, std::string_view key, T& value, std::string& error) {
    // Looked up first so that an absent or null member gets its own error text, apart from a value
    // that cannot be read.
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        error = "missing \"" + std::string(key) + "\"";
        return false;
    }
    if (auto failed = ReadJsonMember(object, key, value, JsonRead::Loose)) {
        error = *failed;
        return false;
    }
    return true;
}

// Does not test for an absent or null member itself; it fails only when ReadJsonMember reports an
// error.
template <class T>
bool Optional(const JsonValue& object, std::string_view key, T& value, std::string& error) {
    if (auto failed = ReadJsonMember(object, key, value, JsonRead::Loose)) {
        error = *failed;
        return false;
    }
    return true;
}

// A flag compared with the integer 1: only a JSON integer is accepted.
bool Flag(const JsonValue& object, std::string_view key, int& value, bool required, std::string& error) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        // An absent optional flag leaves the value as the caller had it.
        if (!required) return true;
        error = "missing \"" + std::string(key) + "\"";
        return false;
    }
    // Refuses 1.0, "1" and true alike, so the loose number rules used for other members do not
    // reach the flags.
    if (!found->is_number_integer() && !found->is_number_unsigned()) {
        error = "\"" + std::string(key) + "\" is not a whole JSON number";
        return false;
    }
    if (auto failed = ReadJsonMember(object, key, value, JsonRead::Exact)) {
        error = *failed;
        return false;
    }
    return true;
}

// Both ends are included.
bool InRange(int value, int low, int high) { return value >= low && value <= high; }

std::string OutOfRange(std::string_view key, int value) {
    return "\"" + std::string(key) + "\" out of range: " + std::to_string(value);
}

// Fills the token as it goes; on failure it may be half filled, and ReadEntry drops it.
bool ReadToken(const JsonValue& item, FourTokenData& token, std::string& error) {
    if (!item.is_object()) {
        error = "token is not an object";
        return false;
    }
    if (!Required(item, "tokenIndex", token.tokenIndex, error) || !Required(item, "position", token.position, error))
        return false;
    if (!InRange(token.tokenIndex, 0, 3)) {
        error = OutOfRange("tokenIndex", token.tokenIndex);
        return false;
    }
    // The home position, 57, still passes and 58 is refused. Only this upper end is tested here.
    if (token.position > SocketEventReader::MAX_ROUTE_POSITION) {
        error = OutOfRange("position", token.position);
        return false;
    }
    return true;
}

// Reads one player. The chain stops at the first member that fails, so the error names that one
// and the entry may be partly filled; PlayerObject then discards it.
bool ReadEntry(const JsonValue& item, PlayerObjectEntry& entry, std::string& error) {
    if (!item.is_object()) {
        error = "entry is not an object";
        return false;
    }
    if (!Required(item, "userId", entry.userId, error) || !Optional(item, "userName", entry.userName, error) ||
        !Required(item, "totalLifes", entry.totalLifes, error) || !Required(item, "status", entry.status, error) ||
        !Flag(item, "isturn", entry.isturn, true, error) || !Flag(item, "isWin", entry.isWin, true, error) ||
        !Flag(item, "isStart", entry.isStart, false, error) || !Optional(item, "tableId", entry.tableId, error) ||
        !Optional(item, "randomBooster", entry.randomBooster, error) ||
        !Optional(item, "choiseBooster", entry.choiseBooster, error))
        return false;
    // Lives are truncated to an int, so they must fit one.
    if (!std::isfinite(entry.totalLifes) || std::fabs(entry.totalLifes) > 1e6) {
        error = "\"totalLifes\" out of range";
        return false;
    }
    // The next dice must be present and be 1 to 6 only for the player whose turn it is; for the
    // others it may be missing and is not range-checked.
    if (entry.isturn == 1) {
        if (!Required(item, "nextturndice", entry.nextturndice, error)) return false;
        if (!InRange(entry.nextturndice, 1, 6)) {
            error = OutOfRange("nextturndice", entry.nextturndice);
            return false;
        }
    } else if (!Optional(item, "nextturndice", entry.nextturndice, error)) {
        return false;
    }
    const auto tokens = item.find("fourToken");
    if (tokens == item.end() || tokens->is_null()) {
        error = "missing \"fourToken\"";
        return false;
    }
    if (!tokens->is_array()) {
        error = "\"fourToken\" is not an array";
        return false;
    }
    // Four tokens per player; a longer list is refused before it costs anything.
    if (tokens->size() > 16) {
        error = "\"fourToken\" has " + std::to_string(tokens->size()) + " elements";
        return false;
    }
    // The number of tokens is not held to four: a shorter list, even an empty one, gives just the
    // tokens it has.
    for (const auto& t : *tokens) {
        FourTokenData token;
        if (!ReadToken(t, token, error)) {
            // Each level puts its place in front, so a bad token of the third player reads: entry
            // 2: fourToken: "position" out of range: 58.
            error = "fourToken: " + error;
            return false;
        }
        entry.fourToken.push_back(token);
    }
    return true;
}

// The dice check's members of entry 0; what does not fit is left for DiceProof to refuse.
void ReadDiceCheck(const JsonValue& first, PlayerObjectData& data) {
    // A string gives its own characters, anything else its JSON text. The replace handler matters
    // because dump otherwise throws on a string that is not valid UTF-8.
    const auto text = [](const JsonValue& v) {
        return v.is_string() ? v.get<std::string>() : v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    if (const auto commit = first.find("diceCommit"); commit != first.end() && !commit->is_null())
        data.diceCommit = text(*commit);
    // The range is tested on the 64-bit value, before the cast to int could cut it. A turn sent as
    // text is not taken, and data keeps its initial value.
    if (const auto turn = first.find("diceTurn");
        turn != first.end() && turn->is_number_integer() && turn->get<int64_t>() >= 0 && turn->get<int64_t>() <= 1000000)
        data.diceTurn = static_cast<int>(turn->get<int64_t>());
    // Unlike the commit, a reveal is stored as JSON text even when it is a string, so its quotes
    // stay in.
    if (const auto reveal = first.find("diceReveal"); reveal != first.end() && !reveal->is_null())
        data.diceReveal = reveal->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Gives 12 for both the number 12 and the text "12".
std::string ArgumentText(const JsonValue& argument) {
    if (argument.is_string()) return argument.get<std::string>();
    return argument.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// All or nothing: one bad entry refuses the whole list, so the match driver never gets part of a
// table. An empty list succeeds with no entries.
SocketRead<PlayerObjectData> SocketEventReader::PlayerObject(std::string_view argumentList) {
    std::string error;
    auto argument = FirstArgument(argumentList, PLAYER_LIST, error);
    if (!argument) return SocketRead<PlayerObjectData>::Fail(error);
    if (!argument->is_array()) return SocketRead<PlayerObjectData>::Fail("argument is not an array of players");
    // A table seats four; anything much longer is not a player list.
    if (argument->size() > 8) {
        return SocketRead<PlayerObjectData>::Fail("player list has " + std::to_string(argument->size()) + " entries");
    }
    PlayerObjectData data;
    for (size_t i = 0; i < argument->size(); ++i) {
        PlayerObjectEntry entry;
        if (!ReadEntry((*argument)[i], entry, error)) {
            return SocketRead<PlayerObjectData>::Fail("entry " + std::to_string(i) + ": " + error);
        }
        data.entries.push_back(std::move(entry));
    }
    // Runs after the loop, when entry 0 is known to be an object; an empty list has no entry to
    // read from.
    if (!argument->empty()) ReadDiceCheck((*argument)[0], data);
    return SocketRead<PlayerObjectData>::Ok(std::move(data));
}

SocketRead<CountDownData> SocketEventReader::CountDown(std::string_view argumentList) {
    std::string error;
    auto argument = FirstArgument(argumentList, COUNT_DOWN, error);
    if (!argument) return SocketRead<CountDownData>::Fail(error);
    CountDownData data;
    // The argument is a bare value while Required reads members, so it is wrapped: [15] becomes
    // {"seconds":15}. A null argument is then reported as missing "seconds".
    const JsonValue holder = JsonValue{{"seconds", *argument}};
    if (!Required(holder, "seconds", data.seconds, error)) return SocketRead<CountDownData>::Fail(error);
    // Keeps the wording that was sent next to the parsed number.
    data.text = ArgumentText(*argument);
    return SocketRead<CountDownData>::Ok(std::move(data));
}

// Both members are required and the dice must be 1 to 6, so a handler never sees a face outside
// that range.
SocketRead<DiceResultData> SocketEventReader::DiceResult(std::string_view argumentList) {
    std::string error;
    auto argument = FirstArgument(argumentList, DICE_RESULT, error);
    if (!argument) return SocketRead<DiceResultData>::Fail(error);
    if (!argument->is_object()) return SocketRead<DiceResultData>::Fail("argument is not an object");
    DiceResultData data;
    if (!Required(*argument, "userId", data.userId, error) || !Required(*argument, "diceNumber", data.diceNumber, error))
        return SocketRead<DiceResultData>::Fail(error);
    if (!InRange(data.diceNumber, 1, 6)) return SocketRead<DiceResultData>::Fail(OutOfRange("diceNumber", data.diceNumber));
    return SocketRead<DiceResultData>::Ok(std::move(data));
}

SocketRead<TokenMoveResultData> SocketEventReader::TokenMoveResult(std::string_view argumentList) {
    std::string error;
    auto argument = FirstArgument(argumentList, TOKEN_MOVE, error);
    if (!argument) return SocketRead<TokenMoveResultData>::Fail(error);
    if (!argument->is_object()) return SocketRead<TokenMoveResultData>::Fail("argument is not an object");
    TokenMoveResultData data;
    if (!Required(*argument, "userId", data.userId, error) ||
        !Required(*argument, "tokenIndex", data.tokenIndex, error) ||
        !Required(*argument, "diceNum", data.diceNum, error))
        return SocketRead<TokenMoveResultData>::Fail(error);
    // The same bounds as in ReadToken, so the index fits the tokens of the player list.
    if (!InRange(data.tokenIndex, 0, 3))
        return SocketRead<TokenMoveResultData>::Fail(OutOfRange("tokenIndex", data.tokenIndex));
    if (!InRange(data.diceNum, 1, 6)) return SocketRead<TokenMoveResultData>::Fail(OutOfRange("diceNum", data.diceNum));
    return SocketRead<TokenMoveResultData>::Ok(std::move(data));
}

SocketRead<SendMessageData> SocketEventReader::Message(std::string_view argumentList) {
    std::string error;
    auto argument = FirstArgument(argumentList, MESSAGE, error);
    if (!argument) return SocketRead<SendMessageData>::Fail(error);
    if (!argument->is_object()) return SocketRead<SendMessageData>::Fail("argument is not an object");
    SendMessageData data;
    // Cleared so that the value comes from the message and not from whatever SendMessageData
    // starts with.
    data.playerType.clear();
    if (!Required(*argument, "from", data.from, error) || !Required(*argument, "to", data.to, error) ||
        !Required(*argument, "title", data.title, error) || !Required(*argument, "desc", data.desc, error) ||
        !Optional(*argument, "tableId", data.tableId, error) || !Optional(*argument, "userId", data.userId, error) ||
        !Optional(*argument, "playerType", data.playerType, error))
        return SocketRead<SendMessageData>::Fail(error);
    return SocketRead<SendMessageData>::Ok(std::move(data));
}

// Reads in two steps, because a refusal is a valid answer as well. A result that holds a value
// therefore means only that the event was well formed; the caller still has to ask IsSuccess
// before using the room's members.
SocketRead<RoomDetailsData> SocketEventReader::RoomDetails(std::string_view argumentList) {
    std::string error;
    auto argument = FirstArgument(argumentList, ROOM_DETAILS, error);
    if (!argument) return SocketRead<RoomDetailsData>::Fail(error);
    if (!argument->is_object()) return SocketRead<RoomDetailsData>::Fail("argument is not an object");
    RoomDetailsData data;
    if (!Required(*argument, "success", data.success, error) || !Optional(*argument, "message", data.message, error))
        return SocketRead<RoomDetailsData>::Fail(error);
    if (!data.IsSuccess()) {
        // A refusal carries no room; only its reason is read.
        return SocketRead<RoomDetailsData>::Ok(std::move(data));
    }
    if (!Required(*argument, "roomId", data.roomId, error) || !Required(*argument, "betValue", data.betValue, error) ||
        !Required(*argument, "players", data.players, error) || !Required(*argument, "gameMode", data.gameMode, error) ||
        !Required(*argument, "tableId", data.tableId, error))
        return SocketRead<RoomDetailsData>::Fail(error);
    // Checked only for a granted room: 2, 3 or 4 players.
    if (!InRange(data.players, 2, 4)) return SocketRead<RoomDetailsData>::Fail(OutOfRange("players", data.players));
    return SocketRead<RoomDetailsData>::Ok(std::move(data));
}

SocketRead<OnlinePlayerCountData> SocketEventReader::OnlinePlayerCount(std::string_view argumentList) {
    std::string error;
    auto argument = FirstArgument(argumentList, PLAYER_COUNT, error);
    if (!argument) return SocketRead<OnlinePlayerCountData>::Fail(error);
    if (!argument->is_object()) return SocketRead<OnlinePlayerCountData>::Fail("argument is not an object");
    OnlinePlayerCountData data;
    // The name "private" is a C++ keyword, hence the different member name. Zero is a valid count.
    if (!Required(*argument, "online", data.online, error) || !Required(*argument, "private", data.privatePlayers, error))
        return SocketRead<OnlinePlayerCountData>::Fail(error);
    if (data.online < 0 || data.privatePlayers < 0) return SocketRead<OnlinePlayerCountData>::Fail("negative count");
    return SocketRead<OnlinePlayerCountData>::Ok(std::move(data));
}

SocketRead<bool> SocketEventReader::BotWinner(std::string_view argumentList) {
    // The answer is whether argument 0's text holds "Yes": in its JSON text only its texts and
    // member names can, so they are searched as they are read and nothing is kept.
    std::string error;
    bool found = false;
    // On success the returned value is a null JSON value, which still counts as present; the
    // answer itself is in found. ["No","Yes"] gives false, because only argument 0 is searched,
    // and ["yes"] gives false because case counts.
    if (!FirstArgument(argumentList, BOT_WINNER, error, &found) && !error.empty())
        return SocketRead<bool>::Fail(error);
    return SocketRead<bool>::Ok(found);
}

bool SocketEventReader::IsReconnectSuccess(std::string_view argumentList) {
    // Searches the raw text without parsing it, so the words may stand in any argument but must
    // appear exactly so, with no escapes between them.
    return argumentList.find("Reconnect Success") != std::string_view::npos;
}

}  // namespace zentari
