// The profile screen's KYC tab: the fetch and the details with their colours, the mobile check by
// one-time code, the one-document rule, the field pop-ups, the three submissions and their
// answers, the picture slots and their downloads, and the way back to the redeem screen.
#include <gtest/gtest.h>

#include "KycFixture.h"
#include "accounts/ProfileManager.h"
#include "wallet/RedeemManager.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

using K = MainMenuScreens;
using S = KYCScreens2;

// Label colours by status: green for Verified, yellow for Pending and for an unverified mobile,
// red for Rejected. They are compared with the colours on the labels, so a change of shade in the
// tab has to be made here too.
constexpr Color kGreen{0.106f, 0.561f, 0.298f, 1};
constexpr Color kYellow{0.780f, 0.467f, 0.0f, 1};
constexpr Color kRed{0.784f, 0.220f, 0.290f, 1};

// Opens the profile screen's KYC tab and drives it in two ways: Fire goes through a control's own
// listener, Event hands a name straight to the screen's handler. Results are read from the labels
// under Pages/Kyc, the message box and the requests sent.
class KycTabTest : public KycFixture {
protected:
    void OpenTab(const JsonValue& data = FullData(), const PlayerPersonalDetails& account = StoredAccount()) {
        // Scripted before the sign-in, so the fetch that the tab makes on opening is answered at
        // once.
        answers[kGetKyc] = KycAnswer(data);
        answers["/login"] = kRefresh;
        StartSignedIn(account);
        host.Advance(0.8);
        Open(K::Profile);
        ASSERT_TRUE(Press(K::Profile, "Panel/Account"));
        host.Advance(0.6);
        ASSERT_NE(ProfileManager::instance, nullptr);
        Fire("Tabs/Kyc");
        // Exactly one fetch is the starting point for every test that uses this helper, and later
        // counts build on it.
        ASSERT_EQ(SentTo(kGetKyc).size(), 1u);
    }
    ProfileManager& Tab() { return *ProfileManager::instance; }
    // Paths are relative to the KYC page. The result is null when there is no such node.
    Node* At(const std::string& path) { return Tab().GetNode().Find("Pages/Kyc/" + path); }
    std::string TextOf(const std::string& path) { return Label(At(path)); }
    // Falls back to a default Color when the node or its text is missing, so a wrong path shows up
    // as a colour mismatch.
    Color ColourOf(const std::string& path) {
        Node* n = At(path);
        return n && n->text ? n->text->color : Color{};
    }
    // Calls the listener with the control's own event name, so the wiring of the control is tested
    // along with the handler.
    void Fire(const std::string& path) {
        Node* control = Tab().GetNode().Find(path);
        ASSERT_TRUE(control && control->button && control->button->listener) << path;
        control->button->listener(control->button->eventName);
        host.Advance(0.6);
    }
    void Event(const std::string& name) {
        Tab().handleEvents(name);
        host.Advance(0.6);
    }
    // Types into the field pop-up and submits it.
    void PopUp(const std::string& event, const std::string& typed) {
        Event(event);
        Node* field = Tab().GetNode().Find("FieldPopUp/Panel/Field");
        ASSERT_TRUE(field && field->input);
        field->input->SetText(typed);
        Event("submit_field");
    }
    // Scripts the gallery before the event that opens it, then runs the clock a little longer so
    // that the picked picture can reach its slot.
    void Pick(const std::string& event, const std::vector<uint8_t>& bytes) {
        gallery.ScriptNextPick(bytes);
        Event(event);
        host.Advance(0.1);
    }
    bool PopUpShown() {
        Node* popUp = Tab().GetNode().Find("FieldPopUp");
        return popUp && popUp->ActiveSelf();
    }
};

TEST_F(KycTabTest, OpeningFetchesOnceAndShowsTheDetails) {
    OpenTab();
    EXPECT_EQ(LastBodyTo(kGetKyc), R"({"userId":"77"})");
    EXPECT_EQ(Tab().CurrentKycScreen(), S::Details);
    EXPECT_TRUE(At("Details")->ActiveSelf());
    EXPECT_FALSE(At("Adhar")->ActiveSelf());
    EXPECT_EQ(TextOf("Details/Mobile/Text"), "9876543210");
    EXPECT_EQ(TextOf("Details/Mobile/Status"), "Verified");
    EXPECT_EQ(ColourOf("Details/Mobile/Status"), kGreen);
    EXPECT_EQ(TextOf("Details/Adhar/Text"), "123456789012");
    EXPECT_EQ(TextOf("Details/Pan/Text"), "ABCDE1234F");
    EXPECT_EQ(TextOf("Details/Bank/Text"), "State Bank");
    EXPECT_EQ(TextOf("Details/Bank/Status"), "Pending");
    EXPECT_EQ(ColourOf("Details/Bank/Status"), kYellow);
    EXPECT_FALSE(Account().isKycApproved);
    // Held: the tab opens again without a second fetch.
    Fire("Tabs/Profile");
    Fire("Tabs/Kyc");
    EXPECT_EQ(SentTo(kGetKyc).size(), 1u);
}

// A pair of document statuses, the one status line they are merged into, and what asking for the
// Aadhaar screen then gives.
struct DocumentCase {
    const char* name;
    const char* adhar;
    const char* pan;
    const char* shown;
    Color colour;
    const char* adharEvent;  // what "kyc_adhar" gives: a message, or "" for the Aadhaar sub-screen
};

class KycDocumentTest : public KycTabTest, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(KycDocumentTest, StatusColourAndTheOneDocumentRule) {
    const DocumentCase& c = GetParam();
    JsonValue data = FullData();
    data["is_aadharVerified"] = c.adhar;
    data["is_panVerified"] = c.pan;
    OpenTab(data);
    EXPECT_EQ(TextOf("Details/DocumentStatus"), c.shown);
    EXPECT_EQ(ColourOf("Details/DocumentStatus"), c.colour);
    Event("kyc_adhar");
    // Looks at the first character, so "" stands for a row that goes straight to the sub-screen.
    // With a message up, the tab must still be on the details.
    if (*c.adharEvent) {
        EXPECT_EQ(MessageText(), c.adharEvent);
        EXPECT_EQ(Tab().CurrentKycScreen(), S::Details);
    } else {
        EXPECT_EQ(Tab().CurrentKycScreen(), S::Adhar);
    }
}

// Verified on either document shows as Verified, and Rejected beside Pending shows as Rejected.
// "Submitted" and an empty status both read as Pending. With only the PAN verified the Aadhaar is
// refused outright, while an Aadhaar already verified leads to a question about replacing it.
INSTANTIATE_TEST_SUITE_P(
    Records, KycDocumentTest,
    ::testing::Values(
        DocumentCase{"NothingSubmitted", "Pending", "Pending", "Pending", kYellow, ""},
        DocumentCase{"SubmittedReadsPending", "Submitted", "", "Pending", kYellow, ""},
        DocumentCase{"PanVerifiedAadhaarNeverSent", "", "Verified", "Verified", kGreen,
                     "You have already submited your pan details you cannot upload multiple documents"},
        DocumentCase{"BothVerifiedShowsAadhaars", "Verified", "Verified", "Verified", kGreen,
                     "Your adhar is already verified are you sure you wants to update your adhar details?"},
        DocumentCase{"AadhaarRejected", "Rejected", "Pending", "Rejected", kRed, ""},
        DocumentCase{"PanRejected", "Pending", "Rejected", "Rejected", kRed, ""}),
    CaseName());

TEST_F(KycTabTest, VerifiedDocumentIsReplacedOnlyAfterTheQuestion) {
    JsonValue data = FullData();
    data["is_panVerified"] = "Verified";
    OpenTab(data);
    Event("kyc_pan");
    ASSERT_NE(MessageScript::instance, nullptr);
    EXPECT_EQ(MessageText(), "Your pan is already verified are you sure you wants to update your pan details?");
    // The message must offer a choice, not a single button, since the player is being asked to
    // replace a verified document.
    EXPECT_FALSE(MessageScript::instance->IsSinglePopUpShowing());
    // Only the OK opens the PAN screen.
    MessageOk();
    EXPECT_EQ(Tab().CurrentKycScreen(), S::Pan);
}

// One editable field: the event that opens its pop-up, the texts the pop-up must show, an entry it
// refuses with its message, and an entry it takes.
struct FieldCase {
    const char* event;
    const char* heading;
    const char* description;
    const char* placeholder;
    const char* invalid;
    const char* valid;
    const char* label;  // under Pages/Kyc
    const char* message;
};

class KycFieldTest : public KycTabTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(KycFieldTest, PopUpChecksAndStores) {
    const FieldCase& c = GetParam();
    OpenTab();
    Event(c.event);
    ASSERT_TRUE(PopUpShown());
    Node& root = Tab().GetNode();
    EXPECT_EQ(Label(root.Find("FieldPopUp/Panel/Heading")), c.heading);
    EXPECT_EQ(Label(root.Find("FieldPopUp/Panel/Description")), c.description);
    EXPECT_EQ(root.Find("FieldPopUp/Panel/Field")->input->placeholder, c.placeholder);
    // The pop-up starts empty even where the record already has a value, such as the account
    // number 123456789.
    EXPECT_EQ(root.Find("FieldPopUp/Panel/Field")->input->content, "");
    root.Find("FieldPopUp/Panel/Field")->input->SetText(c.invalid);
    Event("submit_field");
    EXPECT_EQ(MessageText(), c.message);
    EXPECT_TRUE(PopUpShown()) << "the pop-up stays for another try";
    // The message is closed first, then the same pop-up is used again without being reopened.
    MessageOk();
    root.Find("FieldPopUp/Panel/Field")->input->SetText(c.valid);
    Event("submit_field");
    EXPECT_FALSE(PopUpShown());
    // The label must show the new text, which proves that the entry was stored and not just that
    // the pop-up closed.
    EXPECT_EQ(TextOf(c.label), c.valid);
}

// "AB12345678" has ten characters, as many as the accepted "PQRST6789K", so a PAN is checked for
// its pattern and not only its length. The bank name is refused when empty. The event names also
// serve as test names, which works because they contain only letters and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fields, KycFieldTest,
    ::testing::Values(
        FieldCase{"edit_adhar_no", "Adhar Details", "Enter your 12 Digit aadhar no.", "Enter Adhar No", "12345",
                  "234567890123", "Adhar/AdharNo/Text", "Please enter valid adhar no."},
        FieldCase{"edit_pan_no", "Pan Details", "Enter your Pan no.", "Enter Pan No", "AB12345678", "PQRST6789K",
                  "Pan/PanNo/Text", "Please enter valid Pan no."},
        FieldCase{"edit_account_holder_name", "Bank Details", "Enter account holder name.", "account holder name",
                  "Asha", "Asha Rao", "BankDetails/AccountHolderName/Text", "Please enter valid Account holder name"},
        FieldCase{"edit_account_no", "Bank Details", "Enter your bank account no.", "Enter Account No", "12345",
                  "1234567890", "BankDetails/AccountNo/Text", "Please enter valid Bank Account no."},
        FieldCase{"edit_ifsc", "Bank Details", "Enter bank IFSC code.", "IFSC code", "SBI", "HDFC0000001",
                  "BankDetails/IFSC/Text", "Please enter valid IFSC code."},
        FieldCase{"edit_bank_name", "Bank Details", "Enter bank name", "Bank Name", "", "HDFC",
                  "BankDetails/BankName/Text", "Please enter valid Bank Name."},
        FieldCase{"edit_bank_address", "Bank Details", "Enter bank address", "Bank Address", "Pune", "Pune 411001",
                  "BankDetails/Bank_Address/Text", "Please enter valid Bank Address."}),
    [](const auto& info) { return std::string(info.param.event); });

TEST_F(KycTabTest, EverySubmissionNeedsTheVerifiedMobileFirst) {
    JsonValue data = FullData();
    data["is_mobileVerified"] = "No";
    OpenTab(data);
    // No pictures have been chosen, yet the document submissions also complain about the mobile,
    // so that check comes before the one for pictures.
    for (const char* submit : {"submit_bank_details", "submit_adhar_details", "submit_pan_details"}) {
        Event(submit);
        EXPECT_EQ(MessageText(), "Please verify your mobile number.") << submit;
        MessageOk();
    }
    EXPECT_TRUE(SentTo(kAddKyc).empty());
}

// One set of bank details as the server holds it. The values come in through the fetched record
// and not the pop-ups, so a row can hold entries the pop-ups would refuse, such as the holder
// "Asha".
struct BankCase {
    const char* name;
    const char* holder;
    const char* account;
    const char* ifsc;
    const char* bank;
    const char* address;
    const char* message;  // nullptr: sent
};

class KycBankTest : public KycTabTest, public ::testing::WithParamInterface<BankCase> {};

TEST_P(KycBankTest, ChecksInOrderThenTheBody) {
    const BankCase& c = GetParam();
    JsonValue data = FullData();
    data["acc_holderName"] = c.holder;
    data["accno"] = c.account;
    data["ifsc"] = c.ifsc;
    data["bank_name"] = c.bank;
    data["bank_city"] = c.address;
    OpenTab(data);
    // Opens the bank sub-screen first, as a player would before submitting.
    Event("kyc_bank");
    Event("submit_bank_details");
    if (c.message) {
        EXPECT_EQ(MessageText(), c.message);
        EXPECT_TRUE(SentTo(kAddKyc).empty());
        return;
    }
    // The whole body is compared as text, which pins the key order, the null user names, and the
    // empty strings for the document members that a bank submission does not touch.
    EXPECT_EQ(LastBodyTo(kAddKyc),
              std::string(R"({"userId":"77","mobile":"9876543210","aadharUserName":null,"panUserName":null,)") +
                  R"("aadharNo":"","panNo":"","aadharFrontImg":"","aadharBackImg":"","panImg":"","accno":")" +
                  c.account + R"(","accHolderName":")" + c.holder + R"(","ifsc":")" + c.ifsc + R"(","bankName":")" +
                  c.bank + R"(","bankCity":")" + c.address + R"("})");
}

// Each refused row mends one more entry than the row before it. HolderFirst has all five wrong and
// must get the holder's message; Account has a good holder and the five digits "12345"; and so on
// to Address, where only "Pune" is left to refuse. This fixes the order of the checks.
INSTANTIATE_TEST_SUITE_P(
    Entries, KycBankTest,
    ::testing::Values(
        BankCase{"AllGood", "Asha Rao", "123456789", "SBIN0001234", "State Bank", "Pune 411001", nullptr},
        BankCase{"HolderFirst", "Asha", "12", "S", "", "", "Please enter valid account holder name."},
        BankCase{"Account", "Asha Rao", "12345", "S", "", "", "Please enter valid account no."},
        BankCase{"Ifsc", "Asha Rao", "123456", "SBIN", "", "", "Please enter valid IFSC code."},
        BankCase{"BankName", "Asha Rao", "123456", "SBIN0001234", "", "", "Please enter valid bank name."},
        BankCase{"Address", "Asha Rao", "123456", "SBIN0001234", "SBI", "Pune", "Please enter valid bank address."}),
    CaseName());

TEST_F(KycTabTest, AadhaarSubmissionSendsBothPicturesAndEmptyOtherFields) {
    OpenTab();
    Event("kyc_adhar");
    // Submitted before any picture is chosen: the stored number alone is not enough.
    Event("submit_adhar_details");
    EXPECT_EQ(MessageText(), "Please choose a picture for every side of the document.") << "not silent";
    MessageOk();
    // The two pictures differ in size, 10 by 8 and 6 by 4, so sides sent the wrong way round would
    // show in the widths below.
    Pick("choose_adhar_front", PngBytes(10, 8, 1));
    Pick("choose_adhar_back", PngBytes(6, 4, 2));
    EXPECT_TRUE(At("Adhar/AdharFront/Picture")->ActiveSelf());
    EXPECT_FALSE(At("Adhar/AdharFront/Placeholder")->ActiveSelf());
    EXPECT_FALSE(Tab().kycDetails.adharFrontImage) << "shown only until the server takes it";
    // Scripted only now, since the attempt without pictures was stopped before a request.
    answers[kAddKyc] = R"({"status":1,"success":1,"message":"Details updated"})";
    Event("submit_adhar_details");
    host.Advance(0.2);
    const auto bodies = SentTo(kAddKyc);
    ASSERT_EQ(bodies.size(), 1u);
    const JsonValue& body = bodies[0];
    // Only the Aadhaar members and the mobile are filled. The PAN and bank members go out empty
    // even though the record holds values for them.
    EXPECT_EQ(body["aadharNo"], "123456789012");
    EXPECT_EQ(body["mobile"], "9876543210");
    EXPECT_EQ(body["panNo"], "");
    EXPECT_EQ(body["panImg"], "");
    EXPECT_EQ(body["accno"], "");
    EXPECT_EQ(body["bankCity"], "");
    const ImagePtr front = DecodeImage(*Base64::Decode(body["aadharFrontImg"].get<std::string>()));
    const ImagePtr back = DecodeImage(*Base64::Decode(body["aadharBackImg"].get<std::string>()));
    ASSERT_TRUE(front && back);
    EXPECT_EQ(front->width, 10);
    EXPECT_EQ(back->width, 6);
    // Accepted: the pictures are the record's, and the record is read again.
    ASSERT_TRUE(Tab().kycDetails.adharFrontImage);
    EXPECT_EQ(Tab().kycDetails.adharFrontImage->width, 10);
    // Two fetches: the one on opening and one more after the server accepted the submission.
    EXPECT_EQ(SentTo(kGetKyc).size(), 2u);
    EXPECT_EQ(Tab().CurrentKycScreen(), S::Details);
}

TEST_F(KycTabTest, PanSubmissionSendsItsOnePicture) {
    OpenTab();
    Event("kyc_pan");
    // A PAN needs this one picture, not a front and a back.
    Pick("choose_pan", PngBytes(9, 9));
    Event("submit_pan_details");
    const auto bodies = SentTo(kAddKyc);
    ASSERT_EQ(bodies.size(), 1u);
    // The number comes from the fetched record, as nothing was typed in this test.
    EXPECT_EQ(bodies[0]["panNo"], "ABCDE1234F");
    EXPECT_EQ(bodies[0]["aadharNo"], "");
    EXPECT_EQ(bodies[0]["aadharFrontImg"], "");
    EXPECT_NE(bodies[0]["panImg"], "");
}

// A server answer to a changed mobile number and its effects: the message, the screen the tab ends
// on, whether the entry is cleared, and the number the account holds afterwards.
struct SetAnswerCase {
    const char* name;
    const char* answer;
    const char* message;
    S screen;
    bool entryEmptied;
    const char* mobileAfter;
};

class KycSetAnswerTest : public KycTabTest, public ::testing::WithParamInterface<SetAnswerCase> {};

TEST_P(KycSetAnswerTest, ChangingTheMobileNumber) {
    const SetAnswerCase& c = GetParam();
    OpenTab();
    Event("edit_mobile");
    // Editing the mobile leads first to a screen with a choice; the number entry is one step
    // further.
    EXPECT_EQ(Tab().CurrentKycScreen(), S::MobileChangeOrVerify);
    Event("kyc_add_mobile");
    ASSERT_EQ(Tab().CurrentKycScreen(), S::EnterMobile);
    // A five-digit number is stopped with a message, and the tab stays on the entry for the second
    // try.
    At("EnterMobile/Mobile")->input->SetText("12345");
    Event("kyc_submit_mobile");
    EXPECT_EQ(MessageText(), "Please enter valid mobile number.");
    MessageOk();
    answers[kAddKyc] = c.answer;
    At("EnterMobile/Mobile")->input->SetText("9000000001");
    Event("kyc_submit_mobile");
    host.Advance(0.2);
    // Takes the latest submission, so the body checked is the one with the ten-digit number.
    EXPECT_EQ(SentTo(kAddKyc).back()["mobile"], "9000000001");
    EXPECT_EQ(MessageText(), c.message);
    EXPECT_EQ(Tab().CurrentKycScreen(), c.screen);
    EXPECT_EQ(At("EnterMobile/Mobile")->input->content.empty(), c.entryEmptied);
    EXPECT_EQ(Account().mobileNo, c.mobileAfter);
}

// The success code picks the outcome. With 4 the code screen opens, a fixed text replaces the
// server's "otp send", and the account takes the new number. With 6 the server's own message is
// shown and the old number stays. With 0 the server's "x" gives way to a general message, and the
// typed number is left in the entry.
INSTANTIATE_TEST_SUITE_P(
    Answers, KycSetAnswerTest,
    ::testing::Values(
        SetAnswerCase{"CodeSent", R"({"status":1,"success":4,"message":"otp send","changedMobileNumber":"9000000001"})",
                      "Please enter OTP sent to your mail id.", S::MobileOtpVerification, true, "9000000001"},
        SetAnswerCase{"NumberTaken", R"({"status":0,"success":6,"message":"Mobile already exist"})",
                      "Mobile already exist", S::EnterMobile, true, "9876543210"},
        SetAnswerCase{"OtherRefusal", R"({"status":0,"success":0,"message":"x"})", "Something went wrong.",
                      S::EnterMobile, false, "9876543210"}),
    CaseName());

TEST_F(KycTabTest, MobileVerificationByOneTimeCode) {
    JsonValue data = FullData();
    data["is_mobileVerified"] = "No";
    answers["/resendOtp"] = R"({"status":1,"success":1,"message":"OTP is sent on your mobile number, Please verify OTP"})";
    answers["/OtpVerify"] = R"({"status":1,"success":1,"message":"ok"})";
    OpenTab(data);
    EXPECT_EQ(ColourOf("Details/Mobile/Status"), kYellow);
    // Asking to verify sends the code at once to the number in the record, then moves on to the
    // code screen.
    Event("show_verify_mobile");
    host.Advance(0.2);
    EXPECT_EQ(LastBodyTo("/resendOtp"), R"({"mobile":"9876543210"})");
    EXPECT_EQ(Tab().CurrentKycScreen(), S::MobileOtpVerification);
    EXPECT_EQ(MessageText(), "OTP is sent on your mobile number, Please verify OTP");
    MessageOk();
    // The code entry is still empty here, so this submit ends in the message.
    Event("submit_otp");
    EXPECT_EQ(MessageText(), "Please enter valid OTP");
    MessageOk();
    At("MobileOtpVerification/OTP")->input->SetText("4321");
    Event("submit_otp");
    host.Advance(0.2);
    EXPECT_EQ(LastBodyTo("/OtpVerify"), R"({"mobile":"9876543210","otp":"4321"})");
    EXPECT_EQ(Tab().CurrentKycScreen(), S::Details);
    // The scripted record still says "No", so Verified cannot come from fetching it again: the
    // accepted code has to change the status in the tab.
    EXPECT_EQ(TextOf("Details/Mobile/Status"), "Verified");
    EXPECT_EQ(ColourOf("Details/Mobile/Status"), kGreen);
    // Once the number is verified, the same event gives only a message and no new code screen.
    Event("show_verify_mobile");
    EXPECT_EQ(MessageText(), "Your mobile number already verified.");
}

TEST_F(KycTabTest, StoredPicturesDownloadIntoTheirSlotsAndStopWhenTheScreenGoes) {
    JsonValue data = FullData();
    data["adharFron_img"] = "http://127.0.0.1/zentari/uploads/front.png";
    data["adharBack_img"] = "http://127.0.0.1/zentari/uploads/back.png";
    OpenTab(data);
    // Both pictures are requested as soon as the record is in, before the Aadhaar screen is
    // opened. Neither path has a scripted answer, so both downloads stay open.
    const HttpRequestId front = OpenRequestTo("/uploads/front.png");
    const HttpRequestId back = OpenRequestTo("/uploads/back.png");
    ASSERT_NE(front, 0u);
    ASSERT_NE(back, 0u);
    Event("kyc_adhar");
    EXPECT_TRUE(At("Adhar/AdharFront/Loading")->ActiveSelf());
    EXPECT_EQ(TextOf("Adhar/AdharFront/Label"), "Adhar Front (max size 500kb)");
    // While a side is still loading the submission is put off, because the pictures would not be
    // complete.
    Event("submit_adhar_details");
    EXPECT_EQ(MessageText(), "Please wait until adhar details download");
    MessageOk();
    // One download succeeds and the other fails, to show that each slot settles by itself: a
    // picture in front, the placeholder at the back.
    ASSERT_TRUE(http.Reply(front, 200, AsText(PngBytes(5, 5))));
    ASSERT_TRUE(http.Reply(back, 404, ""));
    host.Advance(0.1);
    EXPECT_FALSE(At("Adhar/AdharFront/Loading")->ActiveSelf());
    EXPECT_TRUE(At("Adhar/AdharFront/Picture")->ActiveSelf());
    EXPECT_FALSE(At("Adhar/AdharBack/Loading")->ActiveSelf()) << "a failed download holds nothing back";
    EXPECT_TRUE(At("Adhar/AdharBack/Placeholder")->ActiveSelf());
    ASSERT_TRUE(Tab().kycDetails.adharFrontImage);

    // A download still running when the screen goes is stopped; its answer reaches nobody.
    Tab().kycDetails = {};
    // The held record has just been emptied, so the tab fetches again when it is reopened. With a
    // record in hand it would not, as the first test shows, and this picture would never be
    // requested.
    data["pan_img"] = "http://127.0.0.1/zentari/uploads/pan.png";
    answers[kGetKyc] = KycAnswer(data);
    Fire("Tabs/Profile");
    Fire("Tabs/Kyc");
    const HttpRequestId pan = OpenRequestTo("/uploads/pan.png");
    ASSERT_NE(pan, 0u);
    std::vector<RoutineHandle>& downloads = Tab().listOfImageDownloadCorotines;
    // Checked first because back() on an empty vector is undefined.
    ASSERT_FALSE(downloads.empty());
    // Points into the list owned by the profile screen, so it may be used only while that screen
    // lives. It is read here, before the main menu replaces the screen.
    RoutineHandle* last = &downloads.back();
    EXPECT_TRUE(last->IsRunning());
    menu()->ShowScreen(K::MainMenu);
    host.Advance(0.8);
    EXPECT_EQ(ProfileManager::instance, nullptr);
    EXPECT_TRUE(http.Find(pan)->abandoned) << "the transfer ends with its screen";
    http.SetDeliverAbandoned(true);  // as if the client could not cancel it
    // No expectation follows the late reply: the test holds if the answer passes without reaching
    // into the destroyed screen.
    ASSERT_TRUE(http.Reply(pan, 200, AsText(PngBytes(5, 5))));
    host.Advance(0.2);
}

TEST_F(KycTabTest, RedeemBankDetailsOpenTheTabOnTheBankAndComeBack) {
    answers[kGetKyc] = KycAnswer(FullData());
    PlayerPersonalDetails account = StoredAccount();
    account.isKycApproved = true;
    account.coins = "250";
    answers["/login"] = kRefresh;
    StartSignedIn(account);
    host.Advance(0.8);
    Open(K::RedeemAmount);
    ASSERT_NE(RedeemManager::instanse, nullptr);
    // The starting count is taken once the redeem screen is open, so the later check does not
    // depend on how many fetches came before.
    const size_t fetches = SentTo(kGetKyc).size();
    // The redeem screen sends the player to the profile with the KYC tab and its bank page already
    // chosen.
    RedeemManager::instanse->OnClickOnButton("kyc_bank");
    host.Advance(0.6);
    ASSERT_NE(ProfileManager::instance, nullptr);
    EXPECT_EQ(Tab().CurrentTab(), ProfileScreens::Kyc);
    EXPECT_EQ(Tab().CurrentKycScreen(), S::BankDetails);
    // The requested start screen is used once and then set back to Details, so a later visit to
    // the tab does not open on the bank page again.
    EXPECT_EQ(menu()->defaultKycScreen, static_cast<int>(S::Details));
    EXPECT_TRUE(menu()->isComeFromRedeem);
    EXPECT_EQ(TextOf("BankDetails/AccountNo/Text"), "123456789");
    // During a visit from the redeem screen this event closes the profile and goes back there,
    // instead of showing the tab's details.
    Event("kyc_details");
    host.Advance(0.2);
    EXPECT_EQ(ProfileManager::instance, nullptr);
    EXPECT_TRUE(menu()->IsScreenActive(K::RedeemAmount));
    EXPECT_EQ(SentTo(kGetKyc).size(), fetches + 2) << "the tab's fetch, then the redeem screen's again";
    // Leaving the hub clears the flag.
    menu()->ShowScreen(K::MainMenu);
    host.Advance(0.8);
    menu()->ShowScreen(K::Wallet);
    host.Advance(0.8);
    // Checked only after the wallet has been opened by way of the main menu, since the flag has to
    // last through the visit to the profile.
    EXPECT_FALSE(menu()->isComeFromRedeem);
}

}  // namespace
}  // namespace zentari
