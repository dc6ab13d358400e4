#pragma once
// Engine.IO 4 and Socket.IO 5 packets as text: pure functions, no I/O, no exceptions escaping.
// Every decoder takes untrusted text of any length and returns either a packet or an error text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zentari {

enum class EnginePacketType { Open = 0, Close = 1, Ping = 2, Pong = 3, Message = 4, Upgrade = 5, Noop = 6 };

enum class SocketPacketType {
    Connect = 0,
    Disconnect = 1,
    Event = 2,
    Ack = 3,
    ConnectError = 4,
    BinaryEvent = 5,
    BinaryAck = 6
};

struct EnginePacket {
    EnginePacketType type = EnginePacketType::Noop;
    // Everything after the type digit; points into the decoded frame, so it lives as long as that.
    std::string_view data;
};

// The server's handshake ("0{...}").
struct EngineOpen {
    std::string sid;
    int pingInterval = 25000;  // ms
    int pingTimeout = 20000;   // ms
    size_t maxPayload = 0;     // bytes; 0 = not announced
};

struct SocketPacket {
    SocketPacketType type = SocketPacketType::Event;
    std::string nsp = "/";
    int attachments = 0;           // binary packets only
    std::optional<uint64_t> ackId;  // read, not answered
    // Connect, Disconnect and ConnectError: the JSON text after the header; "" when absent.
    // Events and acks leave it empty (their text is in argumentsJson, never held twice).
    std::string payload;
    // Event: its name and its arguments as a JSON array text ("[]" when none), sliced from the
    // message as it came (escapes and spacing unchanged): checked, but not built into a tree.
    std::string eventName;
    std::string argumentsJson;
    size_t firstBegin = 0;   // argument 0 within argumentsJson
    size_t firstLength = 0;  // 0 when there is none
    // Connect: the server's sid. ConnectError: the reason text.
    std::string text;

    // Event: argument 0 as JSON text, "" when there is none.
    std::string_view FirstArgument() const {
        return std::string_view(argumentsJson).substr(firstBegin, firstLength);
    }
};

class SocketIoCodec {
public:
    // Deeper JSON nesting is refused before parsing (the parser and writer recurse).
    static constexpr int MAX_JSON_DEPTH = 64;

    // One WebSocket text frame as an Engine.IO packet.
    static std::optional<std::string> DecodeEngine(std::string_view frame, EnginePacket& out);
    static std::optional<std::string> DecodeOpen(std::string_view json, EngineOpen& out);
    // The data of an Engine.IO message as a Socket.IO packet. An event's arguments are checked
    // to be JSON and handed on as text: the reader of the event builds the one tree.
    static std::optional<std::string> DecodeSocket(std::string_view text, SocketPacket& out);
    // The same for the packet at text[from..], taking the text over: an event's argument list is
    // cut out of it in place, so a large message is not copied on its way to the handler.
    static std::optional<std::string> TakeSocket(std::string text, size_t from, SocketPacket& out);

    // Frames we send (Engine.IO message prefix included).
    static std::string EncodePong() { return "3"; }
    static std::string EncodeConnect() { return "40"; }
    static std::string EncodeDisconnect() { return "41"; }
    // "42[<name>,<argument>]"; argumentJson is spliced unchanged (member order and escapes kept);
    // "" sends no argument. nullopt when argumentJson is not one JSON value.
    static std::optional<std::string> EncodeEvent(std::string_view name, std::string_view argumentJson);
    // The same frame written into `frame` (its old content replaced, its storage reused), sized
    // once; false (frame left empty) when argumentJson is not one JSON value.
    static bool EncodeEventInto(std::string& frame, std::string_view name, std::string_view argumentJson);

    // Whether text is one JSON value nested at most MAX_JSON_DEPTH deep.
    static bool IsJson(std::string_view text);
    // Nesting depth of brackets and braces outside strings; -1 when unbalanced.
    static int JsonDepth(std::string_view text);

private:
    static std::optional<std::string> Decode(std::string_view text, SocketPacket& out, std::string* owned,
                                             size_t textAt);
};

}  // namespace zentari
