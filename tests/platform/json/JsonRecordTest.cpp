/*
 * Writes records to JSON text and reads them back through the visit method that the records
 * declare. A record hands its field names and references to whichever visitor it is given, so one
 * list of fields serves both ToJson and FromJson. The writer tests pin the exact text, including
 * escapes and number forms. The reader tests pin what happens to a field when its member is
 * absent, null, of the wrong kind or out of range: it keeps the value it had, and errors come back
 * as a text that is nullopt on success.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/Json.h"

namespace zentari {
namespace {

// Travels as its number, so GREEN is written as 2 and these values are part of the format.
enum class Color { BLUE = 0, YELLOW = 1, GREEN = 2, RED = 3 };

// The calls in visit fix both the member names and their order in the text. The picture is not
// carried by JSON: it is written as null even when set, and whatever arrives for it is ignored.
struct Seat {
    std::string userId;
    std::optional<std::string> nick;
    ImagePtr picture;
    Color color = Color::BLUE;
    bool left = false;
    int life = 3;
    template <class V> void visit(V& v) {
        v("userId", userId);
        v("nick", nick);
        v("picture", picture);
        v("color", color);
        v("left", left);
        v("life", life);
    }
};

// Covers the container kinds: a list of records, a list of texts, and two-dimensional arrays in
// both the built-in and the std::array form. The arrays travel as one flat list, row by row, so
// grid[1][0] is the fourth number.
struct Table {
    std::string roomId;
    std::vector<Seat> seats;
    int grid[2][3] = {};
    std::array<std::array<int, 2>, 2> small{};
    double ratio = 0.1;
    float speed = 0.2f;
    std::vector<std::string> winners;
    template <class V> void visit(V& v) {
        v("roomId", roomId);
        v("seats", seats);
        v("grid", grid);
        v("small", small);
        v("ratio", ratio);
        v("speed", speed);
        v("winners", winners);
    }
};

// Fields as the servers send them: numbers that may arrive as text.
struct Answer {
    // The defaults in this record mostly differ from zero or false, so a field that was wrongly
    // reset shows up in the tests.
    int numberOfPlayers = 2;
    Color gameMode = Color::YELLOW;
    std::string amount = "0";
    bool approved = false;
    double rate = 1.5;
    int strictCount = 7;
    bool strictFlag = true;
    template <class V> void visit(V& v) {
        v("numberOfPlayers", numberOfPlayers, JsonRead::Loose);
        v("gameMode", gameMode, JsonRead::Loose);
        v("amount", amount, JsonRead::Loose);
        v("approved", approved, JsonRead::Loose);
        v("rate", rate, JsonRead::Loose);
        // Without JsonRead::Loose a field takes only its own JSON kind, so the text "5" is refused
        // here although numberOfPlayers would accept it.
        v("strictCount", strictCount);
        v("strictFlag", strictFlag);
    }
};

TEST(JsonWriter, WritesFieldsInDeclarationOrderWithoutWhiteSpace) {
    Table table;
    table.roomId = "r1";
    Seat seat;
    seat.userId = "u7";
    seat.color = Color::GREEN;
    seat.left = true;
    // The list stores a copy, so the changes to seat below reach only the second element. The
    // first therefore shows an empty nick as null, the second shows "Bo".
    table.seats.push_back(seat);
    seat.nick = "Bo";
    seat.picture = std::make_shared<Image>();
    table.seats.push_back(seat);
    // Numbers the cells 1 to 6 row by row, which makes the flat order visible in the expected
    // text.
    int n = 0;
    for (auto& row : table.grid)
        for (auto& cell : row) cell = ++n;
    table.small = {{{7, 8}, {9, -1}}};
    table.winners = {"u7"};
    EXPECT_EQ(ToJson(table),
              "{\"roomId\":\"r1\",\"seats\":["
              "{\"userId\":\"u7\",\"nick\":null,\"picture\":null,\"color\":2,\"left\":true,\"life\":3},"
              "{\"userId\":\"u7\",\"nick\":\"Bo\",\"picture\":null,\"color\":2,\"left\":true,\"life\":3}],"
              "\"grid\":[1,2,3,4,5,6],\"small\":[7,8,9,-1],\"ratio\":0.1,\"speed\":0.2,\"winners\":[\"u7\"]}");
}

// JSON has no NaN or infinity, so both are written as null. On reading, null leaves a field alone,
// so such a value does not survive a round trip.
TEST(JsonWriter, EmptyListsAndNonFiniteNumbers) {
    Table table;
    table.ratio = std::numeric_limits<double>::quiet_NaN();
    table.speed = std::numeric_limits<float>::infinity();
    EXPECT_EQ(ToJson(table),
              "{\"roomId\":\"\",\"seats\":[],\"grid\":[0,0,0,0,0,0],\"small\":[0,0,0,0],\"ratio\":null,"
              "\"speed\":null,\"winners\":[]}");
}

// Text is escaped to pure ASCII by default, while AsTheyAre keeps valid letters as UTF-8 but still
// escapes quotes, backslashes, control characters and 0x7f. A code point beyond the BMP becomes
// two escapes: for U+1F600, subtracting 0x10000 leaves 0xF600, whose upper ten bits 0x3D give d83d
// and lower ten bits 0x200 give de00.
TEST(JsonWriter, EscapesEveryNonAsciiAndControlCharacter) {
    struct Case {
        std::string text;
        std::string quoted;
        std::string asTheyAre;  // the same text with its letters kept (ToJsonLetters)
    };
    // UTF-8 form of U+FFFD, which stands in for bytes that are not valid UTF-8. One is written for
    // each bad byte, not for each bad sequence: the four bytes above U+10FFFF give four of them.
    const std::string fffd = "\xef\xbf\xbd";
    const Case cases[] = {
        {"plain /text", "\"plain /text\"", "\"plain /text\""},
        {"\"\\\b\f\n\r\t\x01\x7f", "\"\\\"\\\\\\b\\f\\n\\r\\t\\u0001\\u007f\"", "\"\\\"\\\\\\b\\f\\n\\r\\t\\u0001\\u007f\""},
        {"caf\xc3\xa9", "\"caf\\u00e9\"", "\"caf\xc3\xa9\""},
        {"\xe0\xa4\x95\xe0\xa5\x8d", "\"\\u0915\\u094d\"", "\"\xe0\xa4\x95\xe0\xa5\x8d\""},  // Devanagari ka + virama
        {"\xf0\x9f\x98\x80", "\"\\ud83d\\ude00\"", "\"\xf0\x9f\x98\x80\""},  // beyond the BMP: surrogate pair
        {"\xef\xbf\xbd", "\"\\ufffd\"", "\"" + fffd + "\""},                  // a real U+FFFD
        {"a\xff" "b", "\"a\\ufffdb\"", "\"a" + fffd + "b\""},                // stray byte
        {"\xe0\xa4", "\"\\ufffd\\ufffd\"", "\"" + fffd + fffd + "\""},         // truncated sequence
        {"\xc0\xaf", "\"\\ufffd\\ufffd\"", "\"" + fffd + fffd + "\""},         // overlong '/'
        {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\"", "\"" + fffd + fffd + fffd + "\""},  // encoded surrogate
        {"\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\"", "\"" + fffd + fffd + fffd + fffd + "\""},  // above U+10FFFF
        {std::string("nul\0in", 6), "\"nul\\u0000in\"", "\"nul\\u0000in\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonQuote(c.text), c.quoted) << c.quoted;
        EXPECT_EQ(JsonQuote(c.text, JsonLetters::AsTheyAre), c.asTheyAre) << c.quoted;
        // Whatever the bytes, the output is ASCII JSON that parses back, and both forms read the same.
        const auto escaped = ParseJson(c.quoted);
        // Parsing both forms to equal values shows that the choice of letters changes the spelling
        // and not the content.
        const auto kept = ParseJson(c.asTheyAre);
        ASSERT_TRUE(escaped.has_value()) << c.quoted;
        ASSERT_TRUE(kept.has_value()) << c.quoted;
        EXPECT_EQ(*escaped, *kept) << c.quoted;
    }
}

TEST(JsonWriter, FloatsUseTheShortestFormThatReadsBack) {
    // Picked for the edges of printing: a repeating fraction, a large exponent, a negative zero,
    // and 5e-324, the smallest positive double.
    const double values[] = {0.1, 1.0 / 3.0, 1e21, -0.0, 123456789.125, 5e-324};
    for (double value : values) {
        Table table;
        table.ratio = value;
        Table back;
        ASSERT_EQ(FromJson(ToJson(table), back), std::nullopt);
        EXPECT_EQ(back.ratio, value) << ToJson(table);
    }
    // The shortest form is sought at float precision. Widened to double first, 0.3f would need
    // many more digits, starting 0.3000000119.
    EXPECT_EQ(ToJsonText(0.3f), "0.3");
    // A whole number loses its fraction, so a reader must accept an integer token for a
    // floating-point field.
    EXPECT_EQ(ToJsonText(2.0), "2");
}

TEST(JsonReader, RoundTripRestoresEveryField) {
    Table table;
    table.roomId = "\xe0\xa4\x95 room \xf0\x9f\x98\x80";
    Seat seat;
    seat.userId = "-99";
    seat.nick = "CPU_1";
    seat.color = Color::RED;
    seat.life = 0;
    table.seats = {seat, seat};
    table.grid[1][2] = 42;
    table.small[0][1] = -5;
    table.ratio = 2.5;
    table.speed = 0.02f;
    table.winners = {"a", "b"};
    Table back;
    ASSERT_EQ(FromJson(ToJson(table), back), std::nullopt);
    // Table has no equality operator, so the two records are compared through their text. The
    // roomId is also compared directly, as its letters pass through escapes and a surrogate pair.
    EXPECT_EQ(ToJson(back), ToJson(table));
    EXPECT_EQ(back.roomId, table.roomId);
}

TEST(JsonReader, AbsentOrNullMembersKeepCurrentValues) {
    Answer answer;
    answer.amount = "50";
    // Null counts as absent, and a member that the record does not name is skipped along with
    // everything nested in it.
    ASSERT_EQ(FromJson("{\"numberOfPlayers\":null,\"unknown\":[1,{\"x\":2}],\"amount\":null}", answer), std::nullopt);
    EXPECT_EQ(answer.numberOfPlayers, 2);
    EXPECT_EQ(answer.amount, "50");
    ASSERT_EQ(FromJson("{}", answer), std::nullopt);
    EXPECT_EQ(answer.gameMode, Color::YELLOW);

    Seat seat;
    seat.nick = "kept";
    // Null does not clear an optional either: once nick has a value, JSON cannot take it away.
    ASSERT_EQ(FromJson("{\"nick\":null,\"picture\":\"ignored\"}", seat), std::nullopt);
    EXPECT_EQ(seat.nick, "kept");
    EXPECT_EQ(seat.picture, nullptr);
}

// Each row lists the whole expected record, so a row also proves that the fields it does not
// mention kept their defaults. Spaces around a number and a leading plus are accepted, and 4.0 is
// taken as 4, but "3.5" is refused for an integer. An empty text is an error for numberOfPlayers
// yet passes silently for the enum gameMode. For approved, the number 2 and the text "yes" read as
// false without an error.
TEST(JsonReader, LooseFieldsTakeNumbersGivenAsText) {
    struct Case {
        const char* json;
        int numberOfPlayers;
        Color gameMode;
        const char* amount;
        bool approved;
        double rate;
        bool ok;
    };
    const Case cases[] = {
        {"{\"numberOfPlayers\":\"4\"}", 4, Color::YELLOW, "0", false, 1.5, true},
        {"{\"numberOfPlayers\":\" 3 \",\"gameMode\":\"2\"}", 3, Color::GREEN, "0", false, 1.5, true},
        {"{\"numberOfPlayers\":\"+2\",\"gameMode\":\"\"}", 2, Color::YELLOW, "0", false, 1.5, true},  // empty keeps
        {"{\"numberOfPlayers\":4.0,\"gameMode\":3}", 4, Color::RED, "0", false, 1.5, true},
        {"{\"amount\":50}", 2, Color::YELLOW, "50", false, 1.5, true},
        {"{\"amount\":12.5,\"rate\":\"0.25\"}", 2, Color::YELLOW, "12.5", false, 0.25, true},
        {"{\"approved\":1}", 2, Color::YELLOW, "0", true, 1.5, true},
        {"{\"approved\":\"1\"}", 2, Color::YELLOW, "0", true, 1.5, true},
        {"{\"approved\":true}", 2, Color::YELLOW, "0", true, 1.5, true},
        {"{\"approved\":2}", 2, Color::YELLOW, "0", false, 1.5, true},
        {"{\"approved\":\"yes\"}", 2, Color::YELLOW, "0", false, 1.5, true},
        // Bad values: the field keeps its value and the read reports it.
        {"{\"numberOfPlayers\":\"abc\"}", 2, Color::YELLOW, "0", false, 1.5, false},
        {"{\"numberOfPlayers\":\"3.5\"}", 2, Color::YELLOW, "0", false, 1.5, false},
        {"{\"numberOfPlayers\":\"\"}", 2, Color::YELLOW, "0", false, 1.5, false},
        {"{\"numberOfPlayers\":1e30}", 2, Color::YELLOW, "0", false, 1.5, false},
        {"{\"numberOfPlayers\":\"99999999999\"}", 2, Color::YELLOW, "0", false, 1.5, false},
        {"{\"numberOfPlayers\":[4]}", 2, Color::YELLOW, "0", false, 1.5, false},
        {"{\"gameMode\":\"x\"}", 2, Color::YELLOW, "0", false, 1.5, false},
        {"{\"amount\":true}", 2, Color::YELLOW, "0", false, 1.5, false},
        {"{\"rate\":\"nan\"}", 2, Color::YELLOW, "0", false, 1.5, false},
    };
    for (const auto& c : cases) {
        Answer answer;
        const auto error = FromJson(c.json, answer);
        // Only the presence of an error is compared; its text is added to the output to explain a
        // mismatch.
        EXPECT_EQ(!error.has_value(), c.ok) << c.json << " " << error.value_or("");
        EXPECT_EQ(answer.numberOfPlayers, c.numberOfPlayers) << c.json;
        EXPECT_EQ(answer.gameMode, c.gameMode) << c.json;
        EXPECT_EQ(answer.amount, c.amount) << c.json;
        EXPECT_EQ(answer.approved, c.approved) << c.json;
        EXPECT_EQ(answer.rate, c.rate) << c.json;
    }
}

TEST(JsonReader, WrongKindFailsOnlyThatFieldAndNamesIt) {
    Answer answer;
    // Two strict fields fail in one read. Both names must be in the error and the valid
    // numberOfPlayers must still be taken, so reading does not stop at the first bad field.
    const auto error = FromJson("{\"strictCount\":\"5\",\"strictFlag\":0,\"numberOfPlayers\":4}", answer);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("\"strictCount\""), std::string::npos) << *error;
    EXPECT_NE(error->find("\"strictFlag\""), std::string::npos) << *error;
    EXPECT_EQ(answer.strictCount, 7);
    EXPECT_TRUE(answer.strictFlag);
    EXPECT_EQ(answer.numberOfPlayers, 4);

    Table table;
    table.roomId = "keep";
    // The error names the nested field by its path, seats[0].life. The seat is still added, with
    // the userId it was given and the default life of 3, while roomId and winners keep their
    // values.
    const auto nested = FromJson("{\"roomId\":5,\"seats\":[{\"life\":\"x\",\"userId\":\"ok\"}],\"winners\":\"a\"}", table);
    ASSERT_TRUE(nested.has_value());
    EXPECT_NE(nested->find("\"seats[0].life\""), std::string::npos) << *nested;
    EXPECT_EQ(table.roomId, "keep");
    ASSERT_EQ(table.seats.size(), 1u);
    EXPECT_EQ(table.seats[0].userId, "ok");
    EXPECT_EQ(table.seats[0].life, 3);
    EXPECT_TRUE(table.winners.empty());
}

// The list must be flat and hold exactly as many numbers as there are cells: six for grid, four
// for small. Nested rows are refused even when they hold the right six numbers, and so is a text
// among the numbers.
TEST(JsonReader, TwoDimensionalArrayNeedsEveryCell) {
    struct Case {
        const char* json;
        bool ok;
    };
    const Case cases[] = {
        {"{\"grid\":[1,2,3,4,5,6]}", true},
        {"{\"grid\":[1,2,3,4,5]}", false},
        {"{\"grid\":[1,2,3,4,5,6,7]}", false},
        {"{\"grid\":[[1,2,3],[4,5,6]]}", false},
        {"{\"grid\":[1,2,3,4,5,\"6\"]}", false},
        {"{\"grid\":{}}", false},
        {"{\"small\":[1,2,3]}", false},
    };
    for (const auto& c : cases) {
        Table table;
        // Marks a cell in both arrays with a value that no input contains, so that any overwriting
        // can be seen.
        table.grid[0][0] = 9;
        table.small[1][1] = 9;
        const auto error = FromJson(c.json, table);
        EXPECT_EQ(!error.has_value(), c.ok) << c.json;
        if (c.ok) {
            EXPECT_EQ(table.grid[0][0], 1);
            EXPECT_EQ(table.grid[1][2], 6);
        } else {
            // A partial grid is never taken: every cell keeps its value.
            EXPECT_EQ(table.grid[0][0], 9) << c.json;
            EXPECT_EQ(table.grid[1][2], 0) << c.json;
            EXPECT_EQ(table.small[1][1], 9) << c.json;
        }
    }
}

TEST(JsonReader, MalformedTextIsAnErrorAndChangesNothing) {
    // So many open brackets would risk exhausting the stack of a reader that recursed once per
    // bracket; the call has to return an error instead.
    const std::string deep(200000, '[');
    std::string deepInObject = "{\"winners\":" + std::string(300, '[') + std::string(300, ']') + "}";
    // Not all of these are broken JSON: a list, a number and a text are valid on their own, but a
    // record needs an object at the top. Invalid UTF-8 and a lone surrogate are refused on
    // reading, whereas the writer replaces bad bytes. The last entry gives its length because a
    // plain literal would end at the zero byte.
    const std::string cases[] = {
        "",
        "   ",
        "{",
        "{\"roomId\":",
        "{\"roomId\":\"x",
        "{\"roomId\":\"x\"",
        "{\"roomId\":\"x\"}}",
        "{\"roomId\":'x'}",
        "nul",
        "\"just text\"",
        "[1,2,3]",
        "42",
        "{\"roomId\":\"\\ud800\"}",
        "{\"roomId\":\"\xff\"}",
        deep,
        deepInObject,
        std::string("{\"roomId\":\"a\0b\"}", 17),
    };
    for (const auto& text : cases) {
        Table table;
        table.roomId = "before";
        // Only the first 40 characters are printed, since one of the texts is 200000 long.
        EXPECT_TRUE(FromJson(text, table).has_value()) << text.substr(0, 40);
        EXPECT_EQ(table.roomId, "before");
    }
    EXPECT_FALSE(ParseJson(deep).has_value());
}

TEST(JsonReader, BracketsInsideStringsDoNotCountAsNesting) {
    Table table;
    const std::string many(5000, '[');
    // The brackets are followed by an escaped quote, which belongs to the text and must not be
    // taken for its end.
    ASSERT_EQ(FromJson("{\"roomId\":\"" + many + "\\\"" + "\"}", table), std::nullopt);
    EXPECT_EQ(table.roomId, many + "\"");
}

TEST(JsonReader, VectorOfRecordsIsReplacedWholeAndElementsStartFromDefaults) {
    Table table;
    Seat seat;
    seat.life = 9;
    table.seats = {seat, seat, seat};
    // Three seats become one, and its life is 3, not the 9 of the old element: elements are built
    // afresh and not read over the existing ones.
    ASSERT_EQ(FromJson("{\"seats\":[{\"userId\":\"a\"}]}", table), std::nullopt);
    ASSERT_EQ(table.seats.size(), 1u);
    EXPECT_EQ(table.seats[0].userId, "a");
    EXPECT_EQ(table.seats[0].life, 3);
}

TEST(JsonReader, ReadsOneMemberOfAParsedAnswer) {
    const auto parsed = ParseJson("{\"status\":\"1\",\"result\":{\"userId\":\"u1\"}}");
    ASSERT_TRUE(parsed.has_value());
    int status = 0;
    // The status is the text "1", so the loose read yields 1 and the strict read of the same
    // member below reports an error.
    EXPECT_EQ(ReadJsonMember(*parsed, "status", status, JsonRead::Loose), std::nullopt);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(ReadJsonMember(*parsed, "status", status).has_value());
    Seat seat;
    // FromJson also takes a value that is already parsed, so part of an answer can be read without
    // parsing again. A value that is not an object, such as the status, is an error.
    EXPECT_EQ(FromJson((*parsed)["result"], seat), std::nullopt);
    EXPECT_EQ(seat.userId, "u1");
    EXPECT_TRUE(FromJson((*parsed)["status"], seat).has_value());
}

}  // namespace
}  // namespace zentari
