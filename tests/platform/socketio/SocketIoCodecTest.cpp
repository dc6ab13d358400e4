/*
 * Checks the Socket.IO text codec, the server address parser and the reconnect delay by calling
 * them directly, with no socket or clock involved. A wire frame has two layers: DecodeEngine takes
 * off the leading transport digit, and what remains is the packet DecodeSocket reads, while
 * TakeSocket reads that packet from an offset inside the whole frame. The decode and parse calls
 * return an optional error text, so an empty optional means success and ASSERT_FALSE around them
 * asserts that they worked. EncodeEvent is the reverse: it returns the frame, and an empty
 * optional means it refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/net/socketio/SocketIoBackoff.h"
#include "platform/net/socketio/SocketIoCodec.h"
#include "platform/net/socketio/SocketIoUrl.h"

namespace zentari {
namespace {

// One packet text and what decoding it must give. A null first or all leaves that comparison out,
// and in rows with ok false the columns after ok are not compared with anything.
struct SocketCase {
    const char* name;
    std::string text;
    bool ok;
    SocketPacketType type;
    const char* eventName;
    const char* first;
    const char* all;
};

TEST(SocketIoCodec, DecodesSocketPacketsAndRefusesMalformedOnes) {
    // The brackets balance, so the row that uses this text is well-formed JSON and has only its
    // depth of more than 5000 levels to be refused for.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // Makes a valid packet of 2,000,011 characters, which must decode: a size limit in the codec
    // has to lie above that.
    const std::string huge = "2[\"big\",\"" + std::string(2'000'000, 'a') + "\"]";
    // A packet is a type digit, then optionally an attachment count with a dash, a namespace ended
    // by a comma and an ack id, then the JSON. So 212["ask",null] is type 2 with ack id 12; the
    // name is taken out and [null] remains. Arguments keep their own spacing and escapes, while
    // the event name is unescaped. Forty nines do not fit any built-in integer type, so that ack
    // id must be refused and not wrap around.
    const SocketCase cases[] = {
        {"connect answer", "0{\"sid\":\"abc\"}", true, SocketPacketType::Connect, "", "", ""},
        {"bare connect", "0", true, SocketPacketType::Connect, "", "", ""},
        {"disconnect", "1", true, SocketPacketType::Disconnect, "", "", ""},
        {"event with object", "2[\"playerObject\",{\"b\":1,\"a\":[1,2]}]", true, SocketPacketType::Event,
         "playerObject", "{\"b\":1,\"a\":[1,2]}", "[{\"b\":1,\"a\":[1,2]}]"},
        {"event without argument", "2[\"noArg\"]", true, SocketPacketType::Event, "noArg", "", "[]"},
        {"event with two arguments", "2[\"two\",\"x\",3]", true, SocketPacketType::Event, "two", "\"x\"",
         "[\"x\",3]"},
        {"event with ack id", "212[\"ask\",null]", true, SocketPacketType::Event, "ask", "null", "[null]"},
        {"event in namespace", "2/admin,[\"x\"]", true, SocketPacketType::Event, "x", "", "[]"},
        {"escapes passed on as they came", "2[\"m\",\"\\u20b9 10\"]", true, SocketPacketType::Event, "m",
         "\"\\u20b9 10\"", "[\"\\u20b9 10\"]"},
        {"spacing around the arguments", "2[ \"sp\" , {\"a\" : [1, 2]} , 3 ]", true, SocketPacketType::Event, "sp",
         "{\"a\" : [1, 2]}", "[ {\"a\" : [1, 2]} , 3 ]"},
        {"escaped event name", "2[\"a\\\"b\",1]", true, SocketPacketType::Event, "a\"b", "1", "[1]"},
        {"text argument with brackets and commas", "2[\"t\",\"],[{\",2]", true, SocketPacketType::Event, "t",
         "\"],[{\"", "[\"],[{\",2]"},
        {"huge event", huge, true, SocketPacketType::Event, "big", nullptr, nullptr},
        {"ack", "35[\"ok\"]", true, SocketPacketType::Ack, "", "", "[\"ok\"]"},
        {"connect error", "4{\"message\":\"not allowed\"}", true, SocketPacketType::ConnectError, "", "", ""},
        {"binary event header", "51-[\"f\",{\"_placeholder\":true,\"num\":0}]", true, SocketPacketType::BinaryEvent,
         "f", nullptr, nullptr},
        {"empty", "", false, SocketPacketType::Event, "", "", ""},
        {"unknown type", "9[\"x\"]", false, SocketPacketType::Event, "", "", ""},
        {"truncated array", "2[\"playerObject\",{\"a\":", false, SocketPacketType::Event, "", "", ""},
        {"event without name", "2[]", false, SocketPacketType::Event, "", "", ""},
        {"event name not text", "2[5,1]", false, SocketPacketType::Event, "", "", ""},
        {"event payload not array", "2{\"a\":1}", false, SocketPacketType::Event, "", "", ""},
        {"garbage payload", "2\x01\xff garbage", false, SocketPacketType::Event, "", "", ""},
        {"ack id overflow", "2" + std::string(40, '9') + "[\"x\"]", false, SocketPacketType::Event, "", "", ""},
        {"binary without dash", "51[\"f\"]", false, SocketPacketType::Event, "", "", ""},
        {"ack without id", "3[\"x\"]", false, SocketPacketType::Event, "", "", ""},
        {"nesting too deep", "2[\"x\"," + deep + "]", false, SocketPacketType::Event, "", "", ""},
        {"connect payload not object", "0[1]", false, SocketPacketType::Event, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SocketPacket packet;
        auto error = SocketIoCodec::DecodeSocket(c.text, packet);
        // ASSERT leaves the whole test at the first wrong outcome, so later rows do not run; the
        // packet checks below make sense only after a successful decode.
        ASSERT_EQ(!error.has_value(), c.ok) << (error ? *error : "decoded");
        if (!c.ok) continue;
        EXPECT_EQ(packet.type, c.type);
        EXPECT_EQ(packet.eventName, c.eventName);
        // Comparing a string with a null char pointer is undefined behaviour, so rows without an
        // expectation must not reach the comparison.
        if (c.first) {
            EXPECT_EQ(packet.FirstArgument(), c.first);
        }
        if (c.all) {
            EXPECT_EQ(packet.argumentsJson, c.all);
        }
    }
    // Taking the frame over (the argument list cut out of it in place) reads every case alike.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", taken over");
        SocketPacket viewed, taken;
        const auto viewError = SocketIoCodec::DecodeSocket(c.text, viewed);
        // The added 4 turns the packet into a whole transport frame, and offset 1 points just past
        // it, at the same text DecodeSocket was given. The frame is a temporary that is gone after
        // this statement, so whatever taken holds must not point into it.
        const auto takeError = SocketIoCodec::TakeSocket("4" + c.text, 1, taken);
        // Both ways must agree on whether a text is refused; the wording of the two errors may
        // differ.
        ASSERT_EQ(takeError.has_value(), viewError.has_value());
        if (viewError) continue;
        EXPECT_EQ(taken.type, viewed.type);
        EXPECT_EQ(taken.nsp, viewed.nsp);
        EXPECT_EQ(taken.ackId, viewed.ackId);
        EXPECT_EQ(taken.eventName, viewed.eventName);
        EXPECT_EQ(taken.argumentsJson, viewed.argumentsJson);
        EXPECT_EQ(taken.FirstArgument(), viewed.FirstArgument());
        EXPECT_EQ(taken.text, viewed.text);
    }
}

TEST(SocketIoCodec, ReadsHeaderFields) {
    SocketPacket packet;
    // The namespace runs from the slash up to the comma, which belongs to neither field, and the
    // digits between the comma and the bracket are the ack id.
    ASSERT_FALSE(SocketIoCodec::DecodeSocket("2/chat,17[\"x\",1]", packet));
    EXPECT_EQ(packet.nsp, "/chat");
    EXPECT_EQ(packet.ackId, 17u);

    // The text field serves two packet types: it carries the session id of a connect answer and
    // the message of a refusal.
    ASSERT_FALSE(SocketIoCodec::DecodeSocket("0{\"sid\":\"s1\"}", packet));
    EXPECT_EQ(packet.text, "s1");
    ASSERT_FALSE(SocketIoCodec::DecodeSocket("4{\"message\":\"not allowed\"}", packet));
    EXPECT_EQ(packet.text, "not allowed");
    // A refusal without a reason still reads as a refusal.
    ASSERT_FALSE(SocketIoCodec::DecodeSocket("4", packet));
    EXPECT_FALSE(packet.text.empty());
}

TEST(SocketIoCodec, InvalidUtf8FromPeerIsReplacedNotThrown) {
    SocketPacket packet;
    // Lone continuation byte inside a string: the parser may refuse it, the writer must not throw.
    auto error = SocketIoCodec::DecodeSocket("2[\"m\",\"a\x80z\"]", packet);
    // Refusing and accepting both pass. What fails the test is an exception that gets out of the
    // decoder, or an accepted packet whose argument has vanished.
    if (!error) {
        EXPECT_FALSE(packet.FirstArgument().empty());
    }
}

TEST(SocketIoCodec, DecodesEnginePacketsAndHandshake) {
    // Here data is what follows the type digit: 42["a"] is a Message whose data 2["a"] can go
    // straight to DecodeSocket.
    struct EngineCase {
        const char* frame;
        bool ok;
        EnginePacketType type;
        const char* data;
    } cases[] = {
        {"2", true, EnginePacketType::Ping, ""},
        {"3", true, EnginePacketType::Pong, ""},
        {"6", true, EnginePacketType::Noop, ""},
        {"40", true, EnginePacketType::Message, "0"},
        {"42[\"a\"]", true, EnginePacketType::Message, "2[\"a\"]"},
        {"", false, EnginePacketType::Noop, ""},
        {"7", false, EnginePacketType::Noop, ""},
        {"x42", false, EnginePacketType::Noop, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        EnginePacket packet;
        auto error = SocketIoCodec::DecodeEngine(c.frame, packet);
        ASSERT_EQ(!error.has_value(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(packet.type, c.type);
        EXPECT_EQ(packet.data, c.data);
    }

    EngineOpen open;
    ASSERT_FALSE(SocketIoCodec::DecodeOpen(
        R"({"sid":"lv_VI97HAXpY6yYWAAAC","upgrades":[],"pingInterval":200,"pingTimeout":300,"maxPayload":1000})",
        open));
    EXPECT_EQ(open.sid, "lv_VI97HAXpY6yYWAAAC");
    EXPECT_EQ(open.pingInterval, 200);
    EXPECT_EQ(open.pingTimeout, 300);
    EXPECT_EQ(open.maxPayload, 1000u);

    // Each text breaks one demand on the handshake: it must be a complete JSON object with a
    // session id that is not empty, a ping interval that is a number and not negative, and a ping
    // timeout.
    const char* badOpens[] = {
        "",
        "{",
        "[]",
        R"({"pingInterval":200,"pingTimeout":300})",
        R"({"sid":"","pingInterval":200,"pingTimeout":300})",
        R"({"sid":"a","pingInterval":"200","pingTimeout":300})",
        R"({"sid":"a","pingInterval":-5,"pingTimeout":300})",
        R"({"sid":"a","pingInterval":200})",
    };
    for (const char* text : badOpens) {
        SCOPED_TRACE(text);
        EngineOpen unchanged;
        // A value set beforehand shows whether a refused handshake wrote to the output; the
        // session id must stay as it was.
        unchanged.sid = "kept";
        EXPECT_TRUE(SocketIoCodec::DecodeOpen(text, unchanged).has_value());
        EXPECT_EQ(unchanged.sid, "kept");
    }
}

TEST(SocketIoCodec, EncodesEventsWithTheArgumentUnchanged) {
    // Member order and \u escapes of the caller's text must reach the wire as written.
    EXPECT_EQ(SocketIoCodec::EncodeEvent("joinRoom", R"({"userId":"7","roomId":"\u20b9"})"),
              R"(42["joinRoom",{"userId":"7","roomId":"\u20b9"}])");
    // The argument is JSON text, so these two quote characters are an empty JSON string and count
    // as one argument.
    EXPECT_EQ(SocketIoCodec::EncodeEvent("leftFromTable", "\"\""), R"(42["leftFromTable",""])");
    // The event name is plain text and is escaped on the way into the frame; without an argument
    // the array holds the name alone.
    EXPECT_EQ(SocketIoCodec::EncodeEvent("ping\"x", ""), R"(42["ping\"x"])");
    // The argument must be exactly one complete JSON value. It is placed in the array as it
    // stands, so a stray bracket or a second value would change the structure of the frame.
    const char* refused[] = {"{", "{\"a\":1} trailing", "1 2", "undefined", "]"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(SocketIoCodec::EncodeEvent("e", text).has_value());
    }
    // What we encode, we decode back to the same argument.
    SocketPacket packet;
    auto frame = SocketIoCodec::EncodeEvent("diceRoll", R"({"isTest":"Yes","diceNumber":6})");
    ASSERT_TRUE(frame);
    // DecodeSocket expects the packet without its transport digit, so the leading 4 is cut off
    // first.
    ASSERT_FALSE(SocketIoCodec::DecodeSocket(frame->substr(1), packet));
    EXPECT_EQ(packet.eventName, "diceRoll");
    EXPECT_EQ(packet.FirstArgument(), R"({"isTest":"Yes","diceNumber":6})");
}

TEST(SocketIoCodec, MeasuresDepthOutsideStrings) {
    // The outer object, the array and the inner object make three levels; the four brackets inside
    // the string do not count.
    EXPECT_EQ(SocketIoCodec::JsonDepth(R"({"a":[1,{"b":"[[[["}]})"), 3);
    // The escaped quote does not end the string, so the bracket after it is still text and the
    // depth stays 0.
    EXPECT_EQ(SocketIoCodec::JsonDepth(R"("\"[")"), 0);
    EXPECT_EQ(SocketIoCodec::JsonDepth("[[]"), -1);
    // Equal numbers of brackets are not enough: closing before anything is open also gives -1.
    EXPECT_EQ(SocketIoCodec::JsonDepth("]["), -1);
    // The text ends in the middle of an escape, so the string is never closed and the result is
    // -1, not 0.
    EXPECT_EQ(SocketIoCodec::JsonDepth("\"open\\"), -1);
}

TEST(SocketIoUrl, ParsesServerAddresses) {
    // Accepted rows show the derived parts: the port defaults to 80 or 443 by scheme and is then
    // absent from the host header, and an IPv6 host loses its brackets except in that header.
    // Refused rows have no known scheme, no host, user info, an unclosed bracket, line breaks, or
    // a port that is empty, not a number or outside 1 to 65535.
    struct UrlCase {
        const char* url;
        bool ok;
        bool tls;
        const char* host;
        const char* port;
        const char* hostHeader;
        const char* target;
    } cases[] = {
        {"http://127.0.0.1:3016", true, false, "127.0.0.1", "3016", "127.0.0.1:3016",
         "/socket.io/?EIO=4&transport=websocket"},
        {"https://match.example.test", true, true, "match.example.test", "443", "match.example.test",
         "/socket.io/?EIO=4&transport=websocket"},
        {"http://127.0.0.1:3016/socket.io/", true, false, "127.0.0.1", "3016", "127.0.0.1:3016",
         "/socket.io/?EIO=4&transport=websocket"},
        {"wss://h:8443/io/?token=a b", true, true, "h", "8443", "h:8443", "/io/?EIO=4&transport=websocket&token=a%20b"},
        {"ws://[::1]:99", true, false, "::1", "99", "[::1]:99", "/socket.io/?EIO=4&transport=websocket"},
        {"HTTP://h", true, false, "h", "80", "h", "/socket.io/?EIO=4&transport=websocket"},
        {"127.0.0.1:3016", false, false, "", "", "", ""},
        {"ftp://h", false, false, "", "", "", ""},
        {"http://", false, false, "", "", "", ""},
        {"http://h:0", false, false, "", "", "", ""},
        {"http://h:70000", false, false, "", "", "", ""},
        {"http://h:", false, false, "", "", "", ""},
        {"http://h:12a", false, false, "", "", "", ""},
        {"http://user@h", false, false, "", "", "", ""},
        {"http://h\r\nX-Evil: 1", false, false, "", "", "", ""},
        {"http://[::1", false, false, "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        SocketIoUrl url;
        auto error = SocketIoUrl::Parse(c.url, url);
        ASSERT_EQ(!error.has_value(), c.ok) << (error ? *error : "parsed");
        if (!c.ok) continue;
        EXPECT_EQ(url.tls, c.tls);
        EXPECT_EQ(url.host, c.host);
        EXPECT_EQ(url.port, c.port);
        EXPECT_EQ(url.HostHeader(), c.hostHeader);
        // The path given here is a fallback: the row with /io/ in its address keeps its own path,
        // and its query follows the fixed parameters with the space escaped as %20.
        EXPECT_EQ(url.Target("/socket.io/", {}), c.target);
    }
}

TEST(SocketIoUrl, EscapesQueryParametersAndPath) {
    SocketIoUrl url;
    ASSERT_FALSE(SocketIoUrl::Parse("http://h:1", url));
    // Names and values are both escaped, so & and = inside a value cannot begin another parameter
    // and a line break cannot end the request line.
    EXPECT_EQ(url.Target("/socket.io/", {{"user id", "a&b=c\r\n"}}),
              "/socket.io/?EIO=4&transport=websocket&user%20id=a%26b%3Dc%0D%0A");
    // A path without a leading slash gets one, but no slash is added at its end.
    EXPECT_EQ(url.Target("io path", {}), "/io%20path?EIO=4&transport=websocket");
}

TEST(SocketIoBackoff, DoublesToTheCapAndSpreadsByTheFactor) {
    SocketIoOptions options;  // 1 s doubling to 5 s, factor 0.5
    // The random draw is passed in as unit, which makes the results repeatable: 0 gives the
    // shortest delay, 0.5 the plain one and 1 the longest. The cap applies before the spread:
    // attempt 3 doubles to 8 s, is capped to 5 s, and unit 1 makes that 5 * 1.5 = 7.5 s. Attempt
    // 50 must stay at the cap despite the huge power of two, and a negative attempt counts as 0.
    struct BackoffCase {
        int attempt;
        double unit;
        float expected;
    } cases[] = {
        {0, 0.5, 1.0f}, {1, 0.5, 2.0f}, {2, 0.5, 4.0f}, {3, 0.5, 5.0f}, {50, 0.5, 5.0f},
        {0, 0.0, 0.5f}, {0, 1.0, 1.5f}, {3, 0.0, 2.5f}, {3, 1.0, 7.5f}, {-3, 0.5, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attempt);
        EXPECT_FLOAT_EQ(SocketIoBackoff::Delay(c.attempt, options, c.unit), c.expected);
    }
    // With factor 0 the draw has no effect, so even 0.99 leaves exactly 2 s.
    options.randomizationFactor = 0;
    EXPECT_FLOAT_EQ(SocketIoBackoff::Delay(1, options, 0.99), 2.0f);
}

}  // namespace
}  // namespace zentari
