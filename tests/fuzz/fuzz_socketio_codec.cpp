// The Engine.IO and Socket.IO decoders on untrusted frames: never a crash, an event's argument
// texts are JSON, and an event we read can be sent again and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Log.h"
#include "platform/net/socketio/SocketIoCodec.h"

namespace {

using zentari::EnginePacket;
using zentari::EnginePacketType;
using zentari::SocketIoCodec;
using zentari::SocketPacket;
using zentari::SocketPacketType;

void CheckEvent(const SocketPacket& packet) {
    if (!SocketIoCodec::IsJson(packet.argumentsJson)) std::abort();
    if (!packet.FirstArgument().empty() && !SocketIoCodec::IsJson(packet.FirstArgument())) std::abort();

    const auto frame = SocketIoCodec::EncodeEvent(packet.eventName, packet.FirstArgument());
    if (!frame) std::abort();  // argument 0 of an accepted event is one JSON value
    EnginePacket engine;
    SocketPacket back;
    if (SocketIoCodec::DecodeEngine(*frame, engine) || engine.type != EnginePacketType::Message) std::abort();
    if (SocketIoCodec::DecodeSocket(engine.data, back) || back.type != SocketPacketType::Event) std::abort();
    if (back.eventName != packet.eventName || back.FirstArgument() != packet.FirstArgument()) std::abort();
}

}  // namespace

// Every rejected input is logged as a warning; at fuzzing rates that would be most of the run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zentari::Log::SetLevel(zentari::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view frame(reinterpret_cast<const char*>(data), size);

    // The whole frame as each layer would see it.
    EnginePacket engine;
    if (!SocketIoCodec::DecodeEngine(frame, engine)) {
        if (engine.type == EnginePacketType::Open) {
            zentari::EngineOpen open;
            (void)SocketIoCodec::DecodeOpen(engine.data, open);
        }
        if (engine.type == EnginePacketType::Message) {
            SocketPacket packet;
            if (!SocketIoCodec::DecodeSocket(engine.data, packet) && packet.type == SocketPacketType::Event) {
                CheckEvent(packet);
            }
        }
    }
    SocketPacket packet;
    if (!SocketIoCodec::DecodeSocket(frame, packet) && packet.type == SocketPacketType::Event) CheckEvent(packet);
    zentari::EngineOpen open;
    (void)SocketIoCodec::DecodeOpen(frame, open);
    (void)SocketIoCodec::JsonDepth(frame);
    return 0;
}
