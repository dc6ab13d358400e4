// Login answers with members of the wrong kind or out of range: never stored, never reported as
// a success; every reader of a login answer treats them as no answer.
#include <gtest/gtest.h>

#include <string>

#include "RegistrationFixture.h"
#include "backend/AccountUpdate.h"
#include "accounts/HeadlessSignIn.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

using RT = RequestType;

// One unusable "result", which AnswerOf wraps in an otherwise successful login answer. A null
// result means ResultOf builds the text.
struct BadLogin {
    const char* name;
    const char* result;  // the answer's "result" object
};

// gtest calls this to print a parameter, and finds it by argument-dependent lookup, so it has to
// stay in the namespace of BadLogin. Without it gtest would print the raw bytes of the struct.
void PrintTo(const BadLogin& c, std::ostream* os) { *os << c.name; }

// The first six rows spoil the user id itself. From UserNameObject to NameTooLong the id is a good
// "u7", so one bad member elsewhere must be enough to reject the whole answer. In the last row the
// result is a JSON string instead of an object.
const BadLogin BAD_LOGINS[] = {
    {"UserIdHuge", R"({"userId":1e+308,"userName":"Asha"})"},
    {"UserIdNegative", R"({"userId":-4,"userName":"Asha"})"},
    {"UserIdFraction", R"({"userId":7.5})"},
    {"UserIdObject", R"({"userId":{"id":7}})"},
    {"UserIdEmpty", R"({"userId":""})"},
    {"UserIdMissing", R"({"userName":"Asha"})"},
    {"UserNameObject", R"({"userId":"u7","userName":{"first":"A"}})"},
    {"UserNameArray", R"({"userId":"u7","userName":["A"]})"},
    {"WalletNaNText", R"({"userId":"u7","mainWallet":"NaN"})"},
    {"WalletWords", R"({"userId":"u7","winWallet":"lots"})"},
    {"WalletHuge", R"({"userId":"u7","mainWallet":1e300})"},
    {"WalletBool", R"({"userId":"u7","winWallet":true})"},
    {"BalanceArray", R"({"userId":"u7","availableBalance":[1]})"},
    {"EmailNumber", R"({"userId":"u7","emailId":5})"},
    {"MobileObject", R"({"userId":"u7","mobile":{}})"},
    {"KycArray", R"({"userId":"u7","kycStatus":["Verified"]})"},
    {"NameTooLong", nullptr},  // built below
    {"ResultNotObject", R"("u7")"},
};

// Builds the over-long name of 300 letters for the row without a literal; the other rows return
// their text as it is.
std::string ResultOf(const BadLogin& c) {
    if (c.result) return c.result;
    return R"({"userId":"u7","userName":")" + std::string(300, 'a') + "\"}";
}

// Status 1 and the success message are the same for every row, so a rejection can only come from
// the result. The result goes in as raw JSON, without added quotes.
std::string AnswerOf(const BadLogin& c) { return R"({"status":1,"message":"Login successfully","result":)" + ResultOf(c) + "}"; }

// Starts from a filled account whose values differ from those in the rows, so a member stored by
// mistake shows up in ExpectUntouched.
class BadLoginAnswerTest : public RegistrationFixture, public ::testing::WithParamInterface<BadLogin> {
protected:
    void SetUp() override {
        // The base set-up runs first, so the values below are the last ones written before the
        // test body.
        RegistrationFixture::SetUp();
        Account().userId = "old";
        Account().userName = "Before";
        Account().mainWallet = "80";
        Account().winWallet = "20";
        Account().mobileNo = "9000000001";
    }
    void ExpectUntouched() {
        EXPECT_EQ(Account().userId, "old");
        EXPECT_EQ(Account().userName, "Before");
        EXPECT_EQ(Account().mainWallet, "80");
        EXPECT_EQ(Account().winWallet, "20");
    }
};

TEST_P(BadLoginAnswerTest, ReaderRefusesItAndLeavesTheRecord) {
    // A copy, so the reader is tested on its own and the session's account stays out of it.
    PlayerPersonalDetails record = Account();
    const ServerAnswer reply = ServerAnswer::Read(AnswerOf(GetParam()), true, "");
    std::string why;
    // Unusable is not the same as Refused: the server did report success with status 1, but the
    // contents cannot be taken. The reason has to come back through the last argument.
    EXPECT_EQ(AccountUpdate::ReadLogin(record, reply, AccountUpdate::AbsentName::UserId, &why),
              AccountUpdate::LoginAnswer::Unusable);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(record.userId, "old");
    EXPECT_EQ(record.mainWallet, "80");
}

TEST_P(BadLoginAnswerTest, SignInScreenShowsServerResponseNotFound) {
    // The answer is handed straight to the handler, with no request in between. The player must
    // see the text for a missing answer, not the "Login successfully" it contains.
    manager->OnServerResponseFound(RT::Login, AnswerOf(GetParam()), true, "");
    EXPECT_EQ(menu.LastText(), ServerAnswer::NO_RESPONSE_TEXT);
    EXPECT_EQ(menu.hubShown, 0);
    ExpectUntouched();
}

TEST_P(BadLoginAnswerTest, HeadlessSignInFailsWithServerResponseNotFound) {
    // The sign-up and code steps are scripted to succeed, so the flow gets as far as the login and
    // fails only on its answer.
    answers["/signUp"] =
        R"({"success":1,"message":"OTP is sent on your mobile number, Please verify OTP","result":{"userId":"u9"}})";
    answers["/OtpVerifyOnce"] = R"({"success":1,"message":"Otp Verified successfully, Registration Successful."})";
    answers["/login"] = AnswerOf(GetParam());
    int calls = 0;
    // Starts as true, so the EXPECT_FALSE below passes only if the callback really reported a
    // failure.
    bool ok = true;
    std::string text;
    HeadlessSignIn::Start("9000000001", "4321", [&](bool result, const std::string& message) {
        ++calls;
        ok = result;
        text = message;
    });
    // Stops at the first callback, with 5 as the bound on the wait. The assertion after it tells a
    // callback that never came from one that came twice.
    host.PumpUntil([&] { return calls > 0; }, 5);
    ASSERT_EQ(calls, 1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(text, ServerAnswer::NO_RESPONSE_TEXT);
    // Compared with "u7", the id in the login rows, and not with "old", because the sign-up answer
    // brings an id of its own, "u9".
    EXPECT_NE(Account().userId, "u7");
}

INSTANTIATE_TEST_SUITE_P(WrongTypes, BadLoginAnswerTest, ::testing::ValuesIn(BAD_LOGINS),
                         CaseName());

TEST(LoginAnswerReader, TakesNumbersWhereTheServersSendThem) {
    PlayerPersonalDetails record;
    record.userName = "Kept";
    const ServerAnswer reply = ServerAnswer::Read(
        R"({"status":1,"result":{"userId":77,"mainWallet":12.5,"winWallet":"-3.00","mobile":9876543210,"availableBalance":""}})",
        true, "");
    EXPECT_EQ(AccountUpdate::ReadLogin(record, reply, AccountUpdate::AbsentName::Keep), AccountUpdate::LoginAnswer::Accepted);
    EXPECT_EQ(record.userId, "77");
    // The answer has no userName, and AbsentName::Keep leaves the one already in the record.
    EXPECT_EQ(record.userName, "Kept");
    EXPECT_EQ(record.mainWallet, "12.5");
    EXPECT_EQ(record.winWallet, "-3.00");
    EXPECT_EQ(record.mobileNo, "9876543210");
    EXPECT_EQ(record.coins, "0");
    EXPECT_TRUE(record.isMobileVerified);

    // Status 0 is a refusal even with a well-formed result beside it, so the id "9" must not
    // replace "77".
    EXPECT_EQ(AccountUpdate::ReadLogin(record, ServerAnswer::Read(R"({"status":0,"result":{"userId":"9"}})", true, ""),
                                       AccountUpdate::AbsentName::Keep),
              AccountUpdate::LoginAnswer::Refused);
    EXPECT_EQ(record.userId, "77");
}

}  // namespace
}  // namespace zentari
