// The KYC screen: the fetch on opening, the document picture, the status line, the gallery pick,
// the submit checks in their order, the submission body and the answers.
#include <gtest/gtest.h>

#include "KycFixture.h"
#include "accounts/KYCUIManager.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

using K = MainMenuScreens;

// Drives the KYC screen through the fixture's clock, scripted answers and gallery, then reads the
// live screen through its static instance. A test calls OpenKyc first: it scripts the fetch, signs
// in and shows the screen, and the other helpers work on the screen it leaves open.
class KycScreenTest : public KycFixture {
protected:
    // Opens the KYC screen and answers its fetch with `answer`.
    void OpenKyc(const std::string& answer, const PlayerPersonalDetails& account = StoredAccount()) {
        // Both answers are in place before the sign-in and before the clock moves, so the requests
        // made on the way to the screen find them.
        answers[kGetKyc] = answer;
        answers["/login"] = kRefresh;
        StartSignedIn(account);
        host.Advance(0.8);
        menu()->ShowScreen(K::KYC);
        host.Advance(0.8);
        // Kyc() dereferences this pointer, so a screen that did not open is reported here.
        ASSERT_NE(KYCUIManager::instance, nullptr);
    }
    KYCUIManager& Kyc() { return *KYCUIManager::instance; }
    // A null node counts as hidden, so EXPECT_FALSE(Shown(x)) also holds when the node is absent.
    static bool Shown(const Node* n) { return n && n->ActiveSelf(); }
    // Replaces whatever the entry holds, including the value the fetch put there.
    void Fill(Node* entry, const std::string& text) {
        ASSERT_TRUE(entry && entry->input);
        entry->input->content = text;
    }
    // The clock runs on after the press so that what the press starts has happened before a test
    // looks at toasts or requests.
    void PressSubmit() {
        ASSERT_TRUE(Press(K::KYC, "Panel/submit"));
        host.Advance(0.6);
    }
    // The pick is scripted before the button is pressed, because the press is what asks the
    // gallery for a picture.
    void PickPicture(const std::vector<uint8_t>& bytes) {
        gallery.ScriptNextPick(bytes);
        ASSERT_TRUE(Press(K::KYC, "Panel/pickImage"));
        host.Advance(0.6);
    }
};

TEST_F(KycScreenTest, OpeningFetchesTheRecordAndFillsTheForm) {
    JsonValue data = FullData();
    data["is_bankVerified"] = "Rejected";
    data["bankRejectionReason"] = "Name differs";
    OpenKyc(KycAnswer(data));
    // The body is compared as text, so the id has to go out as the string "77" and with nothing
    // beside it.
    EXPECT_EQ(LastBodyTo(kGetKyc), R"({"userId":"77"})");
    EXPECT_FALSE(menu()->IsScreenActive(K::LoadingScreen));
    // The status line joins two members of the record: is_bankVerified after "Status : ", then
    // bankRejectionReason on a line of its own.
    EXPECT_EQ(Label(Kyc().kycStatus), "Status : Rejected\nName differs");
    EXPECT_EQ(Kyc().accountNo->input->content, "123456789");
    EXPECT_EQ(Kyc().ifscCode->input->content, "SBIN0001234");
    EXPECT_EQ(Kyc().bankName->input->content, "State Bank");
    EXPECT_EQ(Kyc().accountHolderName->input->content, "Asha Rao");
    EXPECT_EQ(Kyc().bankCity->input->content, "Pune 411001") << "the city the server holds";
    // No PAN picture stored: the placeholder, nothing downloading.
    EXPECT_TRUE(Shown(Kyc().defaultImage));
    EXPECT_FALSE(Shown(Kyc().imageLoadingScreen));
    EXPECT_FALSE(Kyc().documentPicture);
}

TEST_F(KycScreenTest, StoredPanPictureIsDownloadedWhileTheIndicatorShows) {
    JsonValue data = FullData();
    data["pan_img"] = "http://127.0.0.1/zentari/uploads/pan.png";
    OpenKyc(KycAnswer(data));
    // No answer is scripted for this picture, so its request stays open and the test can look at
    // the screen in mid-download. An id of 0 means no open request was found.
    const HttpRequestId download = OpenRequestTo("/uploads/pan.png");
    ASSERT_NE(download, 0u);
    EXPECT_TRUE(Shown(Kyc().imageLoadingScreen));
    EXPECT_FALSE(Shown(Kyc().defaultImage));
    // Submitting now waits for the picture.
    PressSubmit();
    EXPECT_EQ(LastToast(), "Please wait until image downloading complete");
    // The reply is an 8 by 6 picture. The width of 8 read below shows that the stored picture is
    // the one downloaded.
    ASSERT_TRUE(http.Reply(download, 200, AsText(PngBytes(8, 6))));
    host.Advance(0.1);
    EXPECT_FALSE(Shown(Kyc().imageLoadingScreen));
    ASSERT_TRUE(Kyc().documentPicture);
    EXPECT_EQ(Kyc().documentPicture->width, 8);
    EXPECT_TRUE(Shown(Kyc().documentImage));
}

TEST_F(KycScreenTest, PictureThatDoesNotArriveShowsThePlaceholder) {
    JsonValue data = FullData();
    data["pan_img"] = "http://127.0.0.1/zentari/uploads/gone.png";
    // The request itself is answered, but its content cannot be decoded. The screen has to end the
    // indicator and fall back to the placeholder, just as for a record without a picture.
    answers["/uploads/gone.png"] = "not a picture";
    OpenKyc(KycAnswer(data));
    host.Advance(0.2);
    EXPECT_FALSE(Shown(Kyc().imageLoadingScreen));
    EXPECT_TRUE(Shown(Kyc().defaultImage));
    EXPECT_FALSE(Kyc().documentPicture);
}

// One filled form and what submitting it gives. When several entries are bad, toast names the
// check that must speak first.
struct SubmitCase {
    const char* name;
    const char* holder;
    const char* account;
    const char* ifsc;
    const char* bank;
    const char* city;
    bool picture;
    const char* toast;  // nullptr: sent
};

// KycScreenTest is already a gtest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class KycSubmitTest : public KycScreenTest, public ::testing::WithParamInterface<SubmitCase> {};

// The checks are the profile tab's (BankDetailsCheckTest), then the picture.
TEST_P(KycSubmitTest, ChecksInTheirOrder) {
    const SubmitCase& c = GetParam();
    OpenKyc(KycAnswer(FullData()));
    // The fetched record has no stored picture, so this flag alone decides whether the form has
    // one.
    if (c.picture) PickPicture(PngBytes());
    // All five entries are overwritten, so a row does not depend on the bank details the fetch
    // filled in.
    Fill(Kyc().accountHolderName, c.holder);
    Fill(Kyc().accountNo, c.account);
    Fill(Kyc().ifscCode, c.ifsc);
    Fill(Kyc().bankName, c.bank);
    Fill(Kyc().bankCity, c.city);
    PressSubmit();
    // A refusal needs both halves: the right toast, and no request sent. An accepted form must
    // send exactly one.
    if (c.toast) {
        EXPECT_EQ(LastToast(), c.toast);
        EXPECT_TRUE(SentTo(kAddKyc).empty());
    } else {
        EXPECT_EQ(SentTo(kAddKyc).size(), 1u);
    }
}

// Rows with several faults pin the order. "12345" comes with IFSC "X", an empty bank and city and
// no picture, yet the account toast wins. Others mark limits: five account digits are refused and
// six pass; the four characters of "SBIN" are refused, while the seven of "SBIN000" pass and the
// empty bank name is reported instead.
INSTANTIATE_TEST_SUITE_P(
    Entries, KycSubmitTest,
    ::testing::Values(
        SubmitCase{"EmptyHolderIsRefusedNotReplacedByTheUserId", "", "123456", "SBIN0001234", "SBI", "Pune 411001", true,
                   "Please enter valid account holder name."},
        SubmitCase{"ShortAccountBeforeEverythingElse", "Asha Rao", "12345", "X", "", "", false,
                   "Please enter valid account no."},
        SubmitCase{"AccountWithLetters", "Asha Rao", "12345A789", "SBIN0001234", "SBI", "Pune 411001", true,
                   "Please enter valid account no."},
        SubmitCase{"ShortIfscBeforeThePicture", "Asha Rao", "123456", "SBIN", "SBI", "Pune 411001", false,
                   "Please enter valid IFSC code."},
        SubmitCase{"SevenCharacterIfscWithEmptyBankName", "Asha Rao", "123456", "SBIN000", "", "Pune 411001", true,
                   "Please enter valid bank name."},
        SubmitCase{"ShortCity", "Asha Rao", "123456", "SBIN0001234", "SBI", "Pune", true,
                   "Please enter valid bank address."},
        SubmitCase{"NoPicture", "Asha Rao", "123456", "SBIN0001234", "SBI", "Pune 411001", false,
                   "Please upload Aadhar or Pan card Image"},
        SubmitCase{"AllGood", "Asha Rao", "123456", "SBIN0001234", "SBI", "Pune 411001", true, nullptr}),
    CaseName());

// The entries are given values that differ from the fetched record, so the body can only match if
// it is built from the form as it stands at submission.
TEST_F(KycScreenTest, SubmissionSendsOnePictureInAllThreeFields) {
    OpenKyc(KycAnswer(FullData()));
    PickPicture(PngBytes(12, 9));
    Fill(Kyc().accountHolderName, "Asha Rao");
    Fill(Kyc().accountNo, "987654321");
    Fill(Kyc().ifscCode, "HDFC0000001");
    Fill(Kyc().bankName, "HDFC");
    Fill(Kyc().bankCity, "Mumbai");
    PressSubmit();
    const auto bodies = SentTo(kAddKyc);
    ASSERT_EQ(bodies.size(), 1u);
    const JsonValue& body = bodies[0];
    EXPECT_EQ(body["userId"], "77");
    // This screen sends an empty mobile and fixed texts for both document numbers. The profile
    // tab's bank submission differs: it sends the record's mobile and leaves those numbers empty.
    EXPECT_EQ(body["mobile"], "");
    EXPECT_TRUE(body["aadharUserName"].is_null());
    EXPECT_TRUE(body["panUserName"].is_null());
    EXPECT_EQ(body["aadharNo"], "DefaultAadhar");
    EXPECT_EQ(body["panNo"], "DefaultPanNo");
    EXPECT_EQ(body["accno"], "987654321");
    EXPECT_EQ(body["accHolderName"], "Asha Rao");
    EXPECT_EQ(body["ifsc"], "HDFC0000001");
    EXPECT_EQ(body["bankName"], "HDFC");
    EXPECT_EQ(body["bankCity"], "Mumbai");
    // One picked picture serves for the PAN and for both Aadhaar sides, so the three members must
    // hold the same Base64 text.
    const std::string picture = body["panImg"];
    EXPECT_EQ(body["aadharFrontImg"], picture);
    EXPECT_EQ(body["aadharBackImg"], picture);
    // The picture is decoded and its size compared with the 12 by 9 that was picked, so the test
    // does not depend on the exact bytes sent.
    const ImagePtr sent = DecodeImage(*Base64::Decode(picture));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->width, 12);
    EXPECT_EQ(sent->height, 9);
    // Position 1 is just after the opening brace. This pins the order of the first three keys and
    // the literal null, which the lookups above cannot show.
    EXPECT_EQ(LastBodyTo(kAddKyc).find(R"("userId":"77","mobile":"","aadharUserName":null)"), 1u);
    EXPECT_TRUE(menu()->IsScreenActive(K::LoadingScreen)) << "the answer is still to come";
}

TEST_F(KycScreenTest, PickedFileThatIsNotAPictureIsRefusedWithAMessage) {
    OpenKyc(KycAnswer(FullData()));
    // The bytes begin like a GIF, so the refusal has to come from looking at the content of the
    // file.
    PickPicture({'G', 'I', 'F', '8', '9', 'a', 0, 0});
    EXPECT_FALSE(Kyc().documentPicture);
    EXPECT_EQ(LastToast(), "The chosen file is not a PNG or JPEG picture.");
    EXPECT_TRUE(Shown(Kyc().defaultImage));
    // A cancelled pick changes nothing and says nothing.
    const size_t toasts = Toasts().size();
    // The count was taken after the first refusal. LastToast would still return that earlier text,
    // so only the count can show that a cancelled pick adds no toast.
    gallery.ScriptNextCancel();
    ASSERT_TRUE(Press(K::KYC, "Panel/pickImage"));
    host.Advance(0.6);
    EXPECT_EQ(Toasts().size(), toasts);
}

// Each row scripts either the fetch answer or the submission answer and leaves the other null. An
// empty string is a real answer with nothing in it, which is not the same as null.
struct AnswerCase {
    const char* name;
    const char* getAnswer;  // nullptr: a valid record, and the submission gets setAnswer
    const char* setAnswer;
    const char* message;
    bool okOpensProfileMenu;
};

class KycAnswerTest : public KycScreenTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(KycAnswerTest, MessageAndWhereOkLeads) {
    const AnswerCase& c = GetParam();
    // Tests the pointer, not the text, so the "" of FetchEmpty still takes this branch.
    if (c.getAnswer) {
        OpenKyc(c.getAnswer);
    } else {
        OpenKyc(KycAnswer(FullData()));
        // Scripted once the screen is open and before submitting, as the submission is the only
        // request meant to get it.
        answers[kAddKyc] = c.setAnswer;
        PickPicture(PngBytes());
        PressSubmit();
        host.Advance(0.2);
    }
    EXPECT_FALSE(menu()->IsScreenActive(K::LoadingScreen));
    EXPECT_EQ(MessageText(), c.message);
    MessageOk();
    // The two screens are exact opposites here: OK either leads to the profile menu or leaves the
    // player on the KYC form.
    EXPECT_EQ(menu()->IsScreenActive(K::PlayerProfileMenu), c.okOpensProfileMenu);
    EXPECT_EQ(menu()->IsScreenActive(K::KYC), !c.okOpensProfileMenu);
}

// Fetch answers carry their text in "msg", submission answers in "message". A refused fetch leads
// away, since there is no record to edit, while a refused submission keeps the form open.
// UpdateStatusAsText has the text "1" as status and no success member: its message is shown, but
// it does not count as accepted.
INSTANTIATE_TEST_SUITE_P(
    Answers, KycAnswerTest,
    ::testing::Values(
        AnswerCase{"FetchRefused", R"({"status":0,"success":0,"msg":"User not found"})", nullptr, "User not found", true},
        AnswerCase{"FetchSuccessAsText", R"({"success":"0","msg":"No record"})", nullptr, "No record", true},
        AnswerCase{"FetchEmpty", "", nullptr, "Server response not found.", true},
        AnswerCase{"Updated", nullptr, R"({"status":1,"success":1,"message":"Details updated"})", "Details updated", true},
        AnswerCase{"UpdateRefused", nullptr, R"({"status":0,"success":0,"message":"Picture is not a PNG or JPEG image"})",
                   "Picture is not a PNG or JPEG image", false},
        AnswerCase{"UpdateStatusAsText", nullptr, R"({"status":"1","message":"Details updated"})", "Details updated",
                   false},
        AnswerCase{"UpdateEmpty", nullptr, "", "Server response not found.", false}),
    CaseName());

// Nothing is submitted and no message is answered here, so the way back has to work from a form
// just opened.
TEST_F(KycScreenTest, BackLeadsToTheProfileMenu) {
    OpenKyc(KycAnswer(FullData()));
    ASSERT_TRUE(Press(K::KYC, "Back"));
    host.Advance(0.8);
    EXPECT_TRUE(menu()->IsScreenActive(K::PlayerProfileMenu));
}

}  // namespace
}  // namespace zentari
