// The KYC records: reading a GetKycDetails answer's "data" into both records (unknown and missing
// texts included), the KYC screen's status line, the submission body, and the picture encoding.
#include <gtest/gtest.h>

#include "accounts/KYCUIManager.h"
#include "accounts/KycPicture.h"
#include "accounts/KycRecords.h"
#include "platform/Base64.h"
#include "platform/ImageCodec.h"
#include "platform/Json.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

// One row feeds the same raw value to both KYC readers and states what each makes of it: an enum
// for the screen record, a text plus a flag for the tab record.
struct StatusCase {
    const char* name;
    JsonValue value;            // the member's value; discarded: the key is absent
    DocumentStatus screen;      // KycDetails
    const char* tabText;        // KycDetails2
    bool flag;
};

class KycStatusTest : public ::testing::TestWithParam<StatusCase> {};

// Runs each row through the three document keys in turn, so a rule changed for one document but
// not the others shows up with the key's name in the failure.
TEST_P(KycStatusTest, AadhaarPanAndBankReadAlike) {
    const StatusCase& c = GetParam();
    for (const char* key : {"is_aadharVerified", "is_panVerified", "is_bankVerified"}) {
        JsonValue data = JsonValue::object();
        // A discarded value is a marker and not JSON to store; skipping the assignment leaves the
        // object empty, which is the absent-key case.
        if (!c.value.is_discarded()) data[key] = c.value;
        const KycDetails screen = KycReading::ReadKycDetails(data);
        const KycDetails2 tab = KycReading::ReadKycDetails2(data, "77");
        const std::string k = key;
        // These three selections pick the field that belongs to the key. The bank is the fallback
        // branch, so a new key in the loop needs its own branch or it would be checked against the
        // bank's fields.
        const DocumentStatus got = k == "is_aadharVerified" ? screen.adharStatus
                                   : k == "is_panVerified"   ? screen.panStatus
                                                             : screen.bankStatus;
        const std::string text = k == "is_aadharVerified" ? tab.adharStatus
                                 : k == "is_panVerified"   ? tab.panStatus
                                                           : tab.bankStatus;
        const bool flag = k == "is_aadharVerified" ? tab.isAdharVerified
                          : k == "is_panVerified"   ? tab.isPanVerified
                                                    : tab.isBankVerified;
        EXPECT_EQ(got, c.screen) << key;
        EXPECT_EQ(text, c.tabText) << key;
        EXPECT_EQ(flag, c.flag) << key;
    }
}

// The match is by containment and case-sensitive: "Document Verified" counts as approved and the
// tab keeps the whole text, while "verified" does not. Unrecognised text is replaced, so
// "Submitted" shows as "Pending". Values that are not strings also read as pending instead of
// throwing. GoogleTest needs row names that are unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, KycStatusTest,
    ::testing::Values(
        StatusCase{"Verified", "Verified", DocumentStatus::Approved, "Verified", true},
        StatusCase{"VerifiedInsideALongerText", "Document Verified", DocumentStatus::Approved, "Document Verified", true},
        StatusCase{"Rejected", "Rejected", DocumentStatus::Rejected, "Rejected", false},
        StatusCase{"Submitted", "Submitted", DocumentStatus::Pending, "Pending", false},
        StatusCase{"LowerCaseIsUnknown", "verified", DocumentStatus::Pending, "Pending", false},
        StatusCase{"Empty", "", DocumentStatus::Pending, "Pending", false},
        StatusCase{"Null", nullptr, DocumentStatus::Pending, "Pending", false},
        StatusCase{"Number", 1, DocumentStatus::Pending, "Pending", false},
        StatusCase{"Object", JsonValue{{"state", "Verified"}}, DocumentStatus::Pending, "Pending", false},
        StatusCase{"Missing", JsonValue(JsonValue::value_t::discarded), DocumentStatus::Pending, "Pending", false}),
    CaseName());

// The mobile check looks for "Yes" under the same containment rule: "Yes, by OTP" passes and "yes"
// does not. It has no rejected state, so anything else, null included, is pending.
TEST(KycReadingTest, MobileAndOverallStatus) {
    struct Case {
        JsonValue mobile;
        bool verified;
    };
    for (const Case& c : {Case{"Yes", true}, Case{"Yes, by OTP", true}, Case{"No", false}, Case{"yes", false},
                          Case{nullptr, false}}) {
        // The overall status stays "Pending" in every row, so a verified mobile must come from its
        // own key.
        const JsonValue data = {{"is_mobileVerified", c.mobile}, {"kyc_status", "Pending"}};
        const KycDetails2 tab = KycReading::ReadKycDetails2(data, "77");
        EXPECT_EQ(tab.isMobileVerified, c.verified) << c.mobile.dump();
        EXPECT_EQ(tab.mobileStatus, c.verified ? "Verified" : "Pending");
        EXPECT_EQ(KycReading::ReadKycDetails(data).mobileStatus,
                  c.verified ? DocumentStatus::Approved : DocumentStatus::Pending);
    }
    // Approval of the whole record needs "Verified" in kyc_status; an absent key counts as not
    // approved.
    EXPECT_TRUE(KycReading::IsKycApproved({{"kyc_status", "Verified"}}));
    EXPECT_FALSE(KycReading::IsKycApproved({{"kyc_status", "Pending"}}));
    EXPECT_FALSE(KycReading::IsKycApproved(JsonValue::object()));
    EXPECT_EQ(KycReading::ReadKycDetails({{"kyc_status", "Verified"}}).totalKycStatus, DocumentStatus::Approved);
    // Names as the player sees them.
    EXPECT_EQ(DocumentStatusName(DocumentStatus::Approved), "Approved");
    EXPECT_EQ(DocumentStatusName(DocumentStatus::Pending), "Pending");
    EXPECT_EQ(DocumentStatusName(DocumentStatus::Rejected), "Rejected");
}

// The values differ from one another, so two swapped keys cannot pass unnoticed. The account
// number is given as a JSON number and "bank_city" is left out, to cover conversion to text and a
// missing key in the same record.
TEST(KycReadingTest, EveryKeyReachesItsFieldAndMissingKeysAreEmpty) {
    const JsonValue data = {{"adharCard_no", "123456789012"},  {"panCard_no", "ABCDE1234F"},
                            {"adharFron_img", "http://p/f.png"}, {"adharBack_img", "http://p/b.png"},
                            {"pan_img", "http://p/p.png"},     {"bank_name", "State Bank"},
                            {"accno", 123456789},              {"ifsc", "SBIN0001234"},
                            {"acc_holderName", "Asha Rao"},    {"aadharRejectionReason", "Blurred"},
                            {"panRejectionReason", "Cut off"}, {"bankRejectionReason", "Name differs"}};
    const KycDetails2 tab = KycReading::ReadKycDetails2(data, "77");
    EXPECT_EQ(tab.userId, "77");
    EXPECT_EQ(tab.adharNo, "123456789012");
    EXPECT_EQ(tab.panNo, "ABCDE1234F");
    EXPECT_EQ(tab.adharFrontImageURL, "http://p/f.png");
    EXPECT_EQ(tab.adharBackImageURL, "http://p/b.png");
    EXPECT_EQ(tab.panImageURL, "http://p/p.png");
    EXPECT_EQ(tab.bankName, "State Bank");
    EXPECT_EQ(tab.accountNo, "123456789") << "a number reads as its text";
    EXPECT_EQ(tab.ifscCode, "SBIN0001234");
    EXPECT_EQ(tab.accountHolderName, "Asha Rao");
    EXPECT_EQ(tab.bankAddress, "") << "no bank_city: empty, not a failure";
    EXPECT_EQ(tab.adharRejectionMessage, "Blurred");
    EXPECT_EQ(tab.panRejectionMessage, "Cut off");
    EXPECT_EQ(tab.bankRejectionMessage, "Name differs");
    // The second reader has its own mapping from the same data, so it gets a sample of the same
    // checks.
    const KycDetails screen = KycReading::ReadKycDetails(data);
    EXPECT_EQ(screen.panImageURL, "http://p/p.png");
    EXPECT_EQ(screen.accountNo, "123456789");
    EXPECT_EQ(screen.bankAddress, "");
    EXPECT_EQ(screen.bankRejectionMessage, "Name differs");
    // Not an object at all: every field empty, every status pending.
    const KycDetails2 none = KycReading::ReadKycDetails2(JsonValue("oops"), "77");
    EXPECT_EQ(none.adharStatus, "Pending");
    EXPECT_EQ(none.accountNo, "");
}

// Bank and PAN states with their reasons, and the exact line the KYC screen should show for them.
struct LineCase {
    const char* name;
    DocumentStatus bank;
    const char* bankReason;
    DocumentStatus pan;
    const char* panReason;
    const char* line;
};

class KycStatusLineTest : public ::testing::TestWithParam<LineCase> {};

// StatusLine is called on a bare record without a screen; the fields left at their defaults play
// no part in the expected lines.
TEST_P(KycStatusLineTest, Layout) {
    const LineCase& c = GetParam();
    KycDetails details;
    details.bankStatus = c.bank;
    details.bankRejectionMessage = c.bankReason;
    details.panStatus = c.pan;
    details.panRejectionMessage = c.panReason;
    EXPECT_EQ(KYCUIManager::StatusLine(details), c.line);
}

// The word after "Status : " is the bank's state alone: with the bank approved and PAN rejected
// the line still begins "Status : Approved". A reason is added only for a rejected document, bank
// before PAN, so the "R" and "P" of the first row stay hidden. The line break belongs to the
// rejection and not to the reason, which is why an empty reason still leaves a trailing "\n".
INSTANTIATE_TEST_SUITE_P(
    Cases, KycStatusLineTest,
    ::testing::Values(
        LineCase{"NothingRejected", DocumentStatus::Pending, "R", DocumentStatus::Approved, "P", "Status : Pending"},
        LineCase{"BothRejected", DocumentStatus::Rejected, "R", DocumentStatus::Rejected, "P", "Status : Rejected\nR\nP"},
        LineCase{"OnlyPanRejected", DocumentStatus::Approved, "R", DocumentStatus::Rejected, "P", "Status : Approved\nP"},
        LineCase{"BankRejectedWithoutReason", DocumentStatus::Rejected, "", DocumentStatus::Pending, "P",
                 "Status : Rejected\n"},
        LineCase{"PanRejectedWithoutReason", DocumentStatus::Pending, "", DocumentStatus::Rejected, "",
                 "Status : Pending\n"}),
    CaseName());

struct PlaceholderCase {
    const char* name;
    const char* adhar;  // stored numbers
    const char* pan;
    const char* shownAdhar;
    const char* shownPan;
};

class KycPlaceholderTest : public ::testing::TestWithParam<PlaceholderCase> {};

// Both readers must hide the placeholders, since either record may supply the number that is
// shown.
TEST_P(KycPlaceholderTest, StoredPlaceholdersReadAsNoNumberGiven) {
    const PlaceholderCase& c = GetParam();
    const JsonValue data = {{"adharCard_no", c.adhar}, {"panCard_no", c.pan}};
    const KycDetails screen = KycReading::ReadKycDetails(data);
    const KycDetails2 tab = KycReading::ReadKycDetails2(data, "77");
    EXPECT_EQ(screen.adharNo, c.shownAdhar);
    EXPECT_EQ(tab.adharNo, c.shownAdhar);
    EXPECT_EQ(screen.panNo, c.shownPan);
    EXPECT_EQ(tab.panNo, c.shownPan);
}

// The comparison is on the entire text: "DefaultAadhar" reads as empty, while "DefaultAadhar1" and
// "xDefaultPanNo" pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Numbers, KycPlaceholderTest,
    ::testing::Values(PlaceholderCase{"SentByTheKycScreen", "DefaultAadhar", "DefaultPanNo", "", ""},
                      PlaceholderCase{"RealNumbers", "123456789012", "ABCDE1234F", "123456789012", "ABCDE1234F"},
                      PlaceholderCase{"OnlyTheWholeTextIsAPlaceholder", "DefaultAadhar1", "xDefaultPanNo",
                                      "DefaultAadhar1", "xDefaultPanNo"}),
    CaseName());

// The entry lists holder, account number, IFSC, bank name and bank address, in that order.
struct BankCase {
    const char* name;
    BankDetailsEntry entry;
    const char* problem;  // nullptr: may be sent
};

class BankDetailsCheckTest : public ::testing::TestWithParam<BankCase> {};

// The check returns one message or nothing, so a row with several bad fields also pins down which
// check comes first.
TEST_P(BankDetailsCheckTest, FirstFailingCheckNamesItself) {
    const BankCase& c = GetParam();
    const auto problem = KycReading::BankDetailsProblem(c.entry);
    if (c.problem) {
        ASSERT_TRUE(problem);
        EXPECT_EQ(*problem, c.problem);
    } else {
        // The dereference is evaluated only when the expectation fails, that is when a message
        // exists, so an empty optional is not read.
        EXPECT_FALSE(problem) << *problem;
    }
}

// The rows sit close to the limits. "Asha" (4 characters) is refused as holder and "Pune" (4) as
// address, while "Pune1" (5) passes. An IFSC of 6, 7 or 11 characters gets through and one of 12
// does not. ShortHolder has other doubtful fields as well, yet the holder is named, so that check
// runs before the rest.
INSTANTIATE_TEST_SUITE_P(
    Entries, BankDetailsCheckTest,
    ::testing::Values(
        BankCase{"AllGood", {"Asha Rao", "123456", "SBIN00", "SBI", "Pune1"}, nullptr},
        BankCase{"ShortHolder", {"Asha", "1", "X", "", ""}, "Please enter valid account holder name."},
        BankCase{"AccountWithLetters", {"Asha Rao", "12345A", "SBIN0001234", "SBI", "Pune1"},
                 "Please enter valid account no."},
        BankCase{"SevenCharacterIfscPassesButEmptyBankNameDoesNot", {"Asha Rao", "123456", "SBIN000", "", "Pune1"},
                 "Please enter valid bank name."},
        BankCase{"TwelveCharacterIfsc", {"Asha Rao", "123456", "SBIN00012345", "SBI", "Pune1"},
                 "Please enter valid IFSC code."},
        BankCase{"ShortCity", {"Asha Rao", "123456", "SBIN0001234", "SBI", "Pune"},
                 "Please enter valid bank address."}),
    CaseName());

// Null and empty are different on the wire: `mobile` is set to "" and stays "", while untouched
// members become null. The comparison is on the full text, so moving a member in the record breaks
// it.
TEST(AddKycDataTest, UnsetMembersAreNullAndOrderIsFixed) {
    AddKycData body;
    body.userId = "77";
    body.mobile = "";
    body.panNo = "ABCDE1234F";
    EXPECT_EQ(ToJson(body),
              R"({"userId":"77","mobile":"","aadharUserName":null,"panUserName":null,"aadharNo":null,)"
              R"("panNo":"ABCDE1234F","aadharFrontImg":null,"aadharBackImg":null,"panImg":null,"accno":null,)"
              R"("accHolderName":null,"ifsc":null,"bankName":null,"bankCity":null})");
}

// Builds a repeatable opaque picture. With `noise` the bytes come from a fixed-seed generator, so
// size and content are the same on each run; without it they count 0 to 250 and start again, which
// compresses well.
Image Pattern(int w, int h, bool noise) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    uint32_t state = 12345;
    for (size_t i = 0; i < image.rgba.size(); ++i) {
        // Unsigned arithmetic wraps by definition, which the generator relies on. The top byte is
        // used because the low bits of such a generator repeat after short cycles.
        state = state * 1664525u + 1013904223u;
        image.rgba[i] = noise ? static_cast<uint8_t>(state >> 24) : static_cast<uint8_t>(i % 251);
        // Every fourth byte is alpha; forcing it to 255 keeps transparency out of the pixel
        // comparisons.
        if (i % 4 == 3) image.rgba[i] = 255;
    }
    return image;
}

// Undoes the encoding for comparison; text that is not Base64 gives null, which callers must check
// before reading the size.
ImagePtr Decoded(const std::string& base64) {
    const auto png = Base64::Decode(base64);
    if (!png) return nullptr;
    return DecodeImage(*png);
}

// A 40 x 30 picture comes back with the same size and bytes, so nothing was scaled. A null picture
// and one without pixels both give no value instead of an empty text.
TEST(KycPictureTest, SmallPictureTravelsAsItsPngInPlainBase64) {
    const auto picture = std::make_shared<Image>(Pattern(40, 30, false));
    const auto encoded = KycPicture::Encode(picture);
    ASSERT_TRUE(encoded);
    // A data prefix would bring in a colon and a comma, so searching for those two and for line
    // breaks covers both rules at once.
    EXPECT_EQ(encoded->find_first_of("\r\n,:"), std::string::npos) << "no line breaks, no data: prefix";
    const ImagePtr back = Decoded(*encoded);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 40);
    EXPECT_EQ(back->height, 30);
    EXPECT_EQ(back->rgba, picture->rgba) << "PNG keeps every pixel";
    EXPECT_FALSE(KycPicture::Encode(nullptr));
    EXPECT_FALSE(KycPicture::Encode(std::make_shared<Image>()));
}

// The picture starts at 2400 * 1200 * 4 = 11,520,000 bytes, so a limit on the sides alone may not
// be enough for noise. The test bounds the result from both directions: within the byte and side
// limits, but at least 300 wide.
TEST(KycPictureTest, LargePictureIsScaledDownUntilItsPngFitsTheLimit) {
    // Noise does not compress: a 2400 x 1200 picture is about 11 MB as PNG.
    const auto picture = std::make_shared<Image>(Pattern(2400, 1200, true));
    const auto encoded = KycPicture::Encode(picture);
    ASSERT_TRUE(encoded);
    const auto png = Base64::Decode(*encoded);
    ASSERT_TRUE(png);
    EXPECT_LE(png->size(), KycPicture::MAX_PNG_BYTES);
    const ImagePtr back = DecodeImage(*png);
    ASSERT_TRUE(back);
    EXPECT_LE(back->width, KycPicture::MAX_SIDE);
    EXPECT_GE(back->width, 300) << "not shrunk more than needed";
    // The cast avoids integer division. The tolerance leaves room for whole-pixel sides: 300 x 151
    // gives about 1.987, still within 0.02 of 2.
    EXPECT_NEAR(static_cast<double>(back->width) / back->height, 2.0, 0.02) << "the shape is kept";
}

// Checks the scaling by hand-countable pixels, where picking a single source pixel would give a
// different result from averaging.
TEST(KycPictureTest, ScalingAveragesAndKeepsSmallPictures) {
    Image image;
    image.width = 4;
    image.height = 2;
    // Left half black, right half white.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c) image.rgba.push_back(c == 3 ? 255 : (x < 2 ? 0 : 255));
    const auto picture = std::make_shared<Image>(image);
    // Compares pointers: a picture whose longer side already fits is handed back itself, with no
    // copy made.
    EXPECT_EQ(KycPicture::ScaleToFit(picture, 4), picture);
    // 4 x 2 becomes 2 x 1, so each new pixel covers a 2 x 2 block of one colour and stays pure.
    // Index 4 is the red byte of the second pixel.
    const ImagePtr half = KycPicture::ScaleToFit(picture, 2);
    ASSERT_TRUE(half);
    ASSERT_EQ(half->width, 2);
    ASSERT_EQ(half->height, 1);
    EXPECT_EQ(half->rgba[0], 0);
    EXPECT_EQ(half->rgba[4], 255);
    // The proportional height would be 0.5, yet the result keeps one row, so a thin picture does
    // not vanish.
    const ImagePtr one = KycPicture::ScaleToFit(picture, 1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->width, 1);
    EXPECT_EQ(one->height, 1);
    // Four black and four white pixels average 1020 / 8 = 127.5; the tolerance accepts rounding
    // either way.
    EXPECT_NEAR(one->rgba[0], 128, 1);
}

}  // namespace
}  // namespace zentari
