/*
 * Checks how the raw text of a server's answer, together with the pipeline's error text, is turned
 * into a verdict, a popup text, details and a reason. ServerAnswer::Read does the parsing once,
 * and ResultText and Reason then pick values out of what it kept. The tables give the accepted
 * spellings and the order of preference between fields, and a set of malformed texts must pass
 * through without failing. StatusIsOne is tested apart on parsed JSON, because it is stricter than
 * the success verdict: it looks at "status" alone.
 */
#include "backend/ServerAnswer.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace zentari {
namespace {

// The error text outranks the answer: with "404 Not Found" even a body of {"status":1} is no
// success. Without an error, an empty answer gets a message of its own. With show false the popup
// stays empty, but success is false all the same.
TEST(ServerAnswerTest, PipelineErrorsAndEmptyAnswersBecomeThePopupWhenShown) {
    struct Case {
        const char* answer;
        bool show;
        const char* error;
        const char* popup;
    };
    const Case cases[] = {
        {"", true, "Server not reachable", "Server not reachable"},
        {"{\"status\":1}", true, "404 Not Found", "404 Not Found"},
        {"", true, "", "Server response not found."},
        {"", false, "Server not reachable", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + "|" + c.error);
        const ServerAnswer reply = ServerAnswer::Read(c.answer, c.show, c.error);
        EXPECT_EQ(reply.popupText, c.popup);
        EXPECT_FALSE(reply.success);
    }
}

// Either field is enough, so status 0 with success "1" still succeeds. The two are read
// differently: "status" must be a number, while "success" may also be text with blanks around it.
// "10" and "1a" show that the whole text has to read as one, and true does not count as 1.
TEST(ServerAnswerTest, SuccessIsStatusOneOrSuccessReadingAsWholeOne) {
    struct Case {
        const char* answer;
        bool success;
    };
    const Case cases[] = {
        {R"({"status":1})", true},
        {R"({"status":1.0})", true},
        {R"({"status":"1"})", false},  // status must be the number
        {R"({"status":0})", false},
        {R"({"status":2})", false},
        {R"({"success":"1"})", true},
        {R"({"success":" 1 "})", true},
        {R"({"success":1})", true},
        {R"({"success":"10"})", false},
        {R"({"success":"-1"})", false},
        {R"({"success":"0"})", false},
        {R"({"success":"1a"})", false},
        {R"({"success":true})", false},
        {R"({"status":0,"success":"1"})", true},
        {R"({})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(ServerAnswer::Read(c.answer, true, "").success, c.success);
    }
}

// Of an array only the first element is used, so the second row gives "u2" and not "x". The number
// 7 comes back as the text "7"; a null, an empty array or a result that is no object gives empty
// text.
TEST(ServerAnswerTest, DetailsComeFromResultOrData) {
    struct Case {
        const char* answer;
        const char* userId;
    };
    const Case cases[] = {
        {R"({"status":1,"result":{"userId":"u1"}})", "u1"},
        {R"({"status":1,"result":[{"userId":"u2"},{"userId":"x"}]})", "u2"},
        {R"({"status":1,"result":[]})", ""},
        {R"({"status":1,"data":{"userId":7}})", "7"},
        {R"({"status":1,"result":{"userId":null}})", ""},
        {R"({"status":1,"result":"text"})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(ServerAnswer::Read(c.answer, true, "").ResultText("userId"), c.userId);
    }
}

// A field of the wrong type is passed over rather than ending the search: with response ["r"] and
// message "m" the reason is "m". Numbers count as text, so 404 becomes "404".
TEST(ServerAnswerTest, ReasonPrefersResponseThenMessageThenMsg) {
    struct Case {
        const char* answer;
        const char* reason;
    };
    const Case cases[] = {
        {R"({"status":0,"message":"Wrong password"})", "Wrong password"},
        {R"({"status":0,"msg":"Try later"})", "Try later"},
        {R"({"status":0,"message":"m","response":"r"})", "r"},
        {R"({"status":0,"message":404})", "404"},
        {R"({"status":0})", ""},
        // Not text: no reason, never raw JSON.
        {R"({"status":0,"message":[]})", ""},
        {R"({"status":0,"message":{"a":1},"msg":"from msg"})", "from msg"},
        {R"({"status":0,"message":"m","response":["r"]})", "m"},
        {R"({"status":0,"response":true})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(ServerAnswer::Read(c.answer, true, "").Reason(), c.reason);
    }
}

TEST(ServerAnswerTest, AnyTextIsReadWithoutFailing) {
    const char* texts[] = {"<html>502</html>", "[1,2]", "\"status\"", "{\"status\":", "1", "null",
                           "{\"status\":1e999}", "\xff\xfe{}", "{\"result\":[[[[]]]]}",
                           "{\"message\":{\"nested\":\"\xff\"}}"};
    // None of these texts is empty and no error is passed in, so the popup must stay empty even
    // where the JSON is broken. The results of Reason and ResultText are dropped: the point is
    // that both return on such input.
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const ServerAnswer reply = ServerAnswer::Read(text, true, "");
        EXPECT_TRUE(reply.popupText.empty());
        EXPECT_FALSE(reply.success);
        (void)reply.Reason();
        (void)reply.ResultText("userId");
    }
    // A parser that calls itself for each bracket could run out of stack here. The brackets are
    // never closed, so the text must be reported as not parsed.
    const std::string deep(100000, '[');
    EXPECT_FALSE(ServerAnswer::Read(deep, true, "").parsed);
}

// The one reader of "status" that every feature's answer check goes through.
struct StatusCase {
    const char* name;
    const char* answer;
    bool one;
};

class StatusIsOneTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusIsOneTest, OnlyTheNumberOneInAnObjectCounts) {
    const std::optional<JsonValue> answer = ParseJson(GetParam().answer);
    // Each text in the table is valid JSON, the bare number and the bare text included, so a false
    // verdict comes from StatusIsOne and not from a failed parse.
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(StatusIsOne(*answer), GetParam().one);
}

const StatusCase STATUS_CASES[] = {
    {"NumberOne", R"({"status":1,"message":"ok"})", true},
    {"NumberOneWrittenAsDecimal", R"({"status":1.0})", true},
    {"TextOne", R"({"status":"1"})", false},
    {"Zero", R"({"status":0})", false},
    {"Two", R"({"status":2})", false},
    {"MinusOne", R"({"status":-1})", false},
    {"NearlyOne", R"({"status":1.5})", false},
    {"True", R"({"status":true})", false},
    {"Missing", R"({"success":1})", false},
    {"Null", R"({"status":null})", false},
    {"OneInsideAnObject", R"({"status":{"status":1}})", false},
    {"ArrayOfAnswer", R"([{"status":1}])", false},
    {"BareNumber", "1", false},
    {"BareText", R"("status")", false},
};

INSTANTIATE_TEST_SUITE_P(Answers, StatusIsOneTest, ::testing::ValuesIn(STATUS_CASES),
                         CaseName());

}  // namespace
}  // namespace zentari
