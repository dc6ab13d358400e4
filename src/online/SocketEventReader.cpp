#include "online/SocketEventReader.h"

#include <cmath>

#include "platform/Json.h"

namespace zentari {

namespace {

// Argument 0 of an argument list, or the reason there is none.
std::optional<JsonValue> FirstArgument(std::string_view argumentList, std::string& error) {
    auto parsed = ParseJson(argumentList);
    if (!parsed) {
        error = "argument list is not JSON";
        return std::nullopt;
    }
    if (!parsed->is_array()) {
        error = "argument list is not an array";
        return std::nullopt;
    }
    if (parsed->empty()) {
        error = "no argument";
        return std::nullopt;
    }
    return std::move((*parsed)[0]);
}

// Reads a required member with the loose number rules; false (and error set) when it is absent,
// null or of the wrong kind.
template <class T>
bool Required(const JsonValue& object, std::string_view key, T& value, std::string& error) {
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
        if (!required) return true;
        error = "missing \"" + std::string(key) + "\"";
        return false;
    }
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

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

std::string OutOfRange(std::string_view key, int value) {
    return "\"" + std::string(key) + "\" out of range: " + std::to_string(value);
}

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
    if (token.position > SocketEventReader::MAX_ROUTE_POSITION) {
        error = OutOfRange("position", token.position);
        return false;
    }
    return true;
}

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
    for (const auto& t : *tokens) {
        FourTokenData token;
        if (!ReadToken(t, token, error)) {
            error = "fourToken: " + error;
            return false;
        }
        entry.fourToken.push_back(token);
    }
    return true;
}

// The dice check's members of entry 0; what does not fit is left for DiceProof to refuse.
void ReadDiceCheck(const JsonValue& first, PlayerObjectData& data) {
    const auto text = [](const JsonValue& v) {
        return v.is_string() ? v.get<std::string>() : v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    if (const auto commit = first.find("diceCommit"); commit != first.end() && !commit->is_null())
        data.diceCommit = text(*commit);
    if (const auto turn = first.find("diceTurn");
        turn != first.end() && turn->is_number_integer() && turn->get<int64_t>() >= 0 && turn->get<int64_t>() <= 1000000)
        data.diceTurn = static_cast<int>(turn->get<int64_t>());
    if (const auto reveal = first.find("diceReveal"); reveal != first.end() && !reveal->is_null())
        data.diceReveal = reveal->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ArgumentText(const JsonValue& argument) {
    if (argument.is_string()) return argument.get<std::string>();
    return argument.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

SocketRead<PlayerObjectData> SocketEventReader::PlayerObject(std::string_view argumentList) {
    std::string error;
    auto argument = FirstArgument(argumentList, error);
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
    if (!argument->empty()) ReadDiceCheck((*argument)[0], data);
    return SocketRead<PlayerObjectData>::Ok(std::move(data));
}

SocketRead<CountDownData> SocketEventReader::CountDown(std::string_view argumentList) {
    std::string error;
    auto argument = FirstArgument(argumentList, error);
    if (!argument) return SocketRead<CountDownData>::Fail(error);
    CountDownData data;
    const JsonValue holder = JsonValue{{"seconds", *argument}};
    if (!Required(holder, "seconds", data.seconds, error)) return SocketRead<CountDownData>::Fail(error);
    data.text = ArgumentText(*argument);
    return SocketRead<CountDownData>::Ok(std::move(data));
}

SocketRead<DiceResultData> SocketEventReader::DiceResult(std::string_view argumentList) {
    std::string error;
    auto argument = FirstArgument(argumentList, error);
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
    auto argument = FirstArgument(argumentList, error);
    if (!argument) return SocketRead<TokenMoveResultData>::Fail(error);
    if (!argument->is_object()) return SocketRead<TokenMoveResultData>::Fail("argument is not an object");
    TokenMoveResultData data;
    if (!Required(*argument, "userId", data.userId, error) ||
        !Required(*argument, "tokenIndex", data.tokenIndex, error) ||
        !Required(*argument, "diceNum", data.diceNum, error))
        return SocketRead<TokenMoveResultData>::Fail(error);
    if (!InRange(data.tokenIndex, 0, 3))
        return SocketRead<TokenMoveResultData>::Fail(OutOfRange("tokenIndex", data.tokenIndex));
    if (!InRange(data.diceNum, 1, 6)) return SocketRead<TokenMoveResultData>::Fail(OutOfRange("diceNum", data.diceNum));
    return SocketRead<TokenMoveResultData>::Ok(std::move(data));
}

SocketRead<SendMessageData> SocketEventReader::Message(std::string_view argumentList) {
    std::string error;
    auto argument = FirstArgument(argumentList, error);
    if (!argument) return SocketRead<SendMessageData>::Fail(error);
    if (!argument->is_object()) return SocketRead<SendMessageData>::Fail("argument is not an object");
    SendMessageData data;
    data.playerType.clear();
    if (!Required(*argument, "from", data.from, error) || !Required(*argument, "to", data.to, error) ||
        !Required(*argument, "title", data.title, error) || !Required(*argument, "desc", data.desc, error) ||
        !Optional(*argument, "tableId", data.tableId, error) || !Optional(*argument, "userId", data.userId, error) ||
        !Optional(*argument, "playerType", data.playerType, error))
        return SocketRead<SendMessageData>::Fail(error);
    return SocketRead<SendMessageData>::Ok(std::move(data));
}

SocketRead<RoomDetailsData> SocketEventReader::RoomDetails(std::string_view argumentList) {
    std::string error;
    auto argument = FirstArgument(argumentList, error);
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
    if (!InRange(data.players, 2, 4)) return SocketRead<RoomDetailsData>::Fail(OutOfRange("players", data.players));
    return SocketRead<RoomDetailsData>::Ok(std::move(data));
}

SocketRead<OnlinePlayerCountData> SocketEventReader::OnlinePlayerCount(std::string_view argumentList) {
    std::string error;
    auto argument = FirstArgument(argumentList, error);
    if (!argument) return SocketRead<OnlinePlayerCountData>::Fail(error);
    if (!argument->is_object()) return SocketRead<OnlinePlayerCountData>::Fail("argument is not an object");
    OnlinePlayerCountData data;
    if (!Required(*argument, "online", data.online, error) || !Required(*argument, "private", data.privatePlayers, error))
        return SocketRead<OnlinePlayerCountData>::Fail(error);
    if (data.online < 0 || data.privatePlayers < 0) return SocketRead<OnlinePlayerCountData>::Fail("negative count");
    return SocketRead<OnlinePlayerCountData>::Ok(std::move(data));
}

SocketRead<bool> SocketEventReader::BotWinner(std::string_view argumentList) {
    std::string error;
    auto argument = FirstArgument(argumentList, error);
    if (!argument) return SocketRead<bool>::Fail(error);
    return SocketRead<bool>::Ok(ArgumentText(*argument).find("Yes") != std::string::npos);
}

bool SocketEventReader::IsReconnectSuccess(std::string_view argumentList) {
    return argumentList.find("Reconnect Success") != std::string_view::npos;
}

}  // namespace zentari
