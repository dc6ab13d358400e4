// The match server's event readers on untrusted argument lists: never a crash, and every value
// they hand over is in the range the handlers rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "online/SocketEventReader.h"
#include "platform/JsonScan.h"
#include "platform/Log.h"

namespace {

using zentari::SocketEventReader;

void Require(bool condition) {
    if (!condition) std::abort();
}

bool IsDie(int value) { return value >= 1 && value <= 6; }
bool IsTokenIndex(int value) { return value >= 0 && value <= 3; }

template <class T> void RequireShape(const zentari::SocketRead<T>& read) {
    // Exactly one of value and error.
    Require(read.value.has_value() == read.error.empty());
}

}  // namespace

// Every rejected input is logged as a warning; at fuzzing rates that would be most of the run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zentari::Log::SetLevel(zentari::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view list(reinterpret_cast<const char*>(data), size);

    // The scanner the readers and the socket layer use accepts exactly what nlohmann::json does.
    Require(zentari::JsonScan::Accept(list) == nlohmann::json::accept(list.begin(), list.end()));

    const auto players = SocketEventReader::PlayerObject(list);
    RequireShape(players);
    if (players) {
        for (const auto& entry : players.value->entries) {
            if (entry.isturn == 1) Require(IsDie(entry.nextturndice));
            for (const auto& token : entry.fourToken) {
                Require(IsTokenIndex(token.tokenIndex));
                Require(token.position <= SocketEventReader::MAX_ROUTE_POSITION);
            }
            (void)entry.Lives();
        }
    }
    const auto countDown = SocketEventReader::CountDown(list);
    RequireShape(countDown);

    const auto dice = SocketEventReader::DiceResult(list);
    RequireShape(dice);
    if (dice) Require(IsDie(dice.value->diceNumber));

    const auto move = SocketEventReader::TokenMoveResult(list);
    RequireShape(move);
    if (move) Require(IsTokenIndex(move.value->tokenIndex) && IsDie(move.value->diceNum));

    RequireShape(SocketEventReader::Message(list));
    RequireShape(SocketEventReader::RoomDetails(list));
    RequireShape(SocketEventReader::OnlinePlayerCount(list));
    RequireShape(SocketEventReader::BotWinner(list));
    (void)SocketEventReader::IsReconnectSuccess(list);
    return 0;
}
