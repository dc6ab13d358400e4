#pragma once
// The identity-check records: the KYC screen's KycDetails, the profile tab's and the redeem
// screen's KycDetails2, the KYC submission body, and how a "GetKycDetails" answer's "data" is read
// into them. The server's record is the truth; these are copies for one screen's life and are
// never stored or logged (they hold document and bank numbers).
#include <optional>
#include <string>
#include <string_view>

#include "platform/Image.h"
#include "platform/Json.h"

namespace zentari {

// The numbers the KYC screen sends in place of the document numbers it does not ask for. The
// server keeps them, so a record read back treats them as no number given.
inline constexpr std::string_view KYC_NO_ADHAR_NUMBER = "DefaultAadhar";
inline constexpr std::string_view KYC_NO_PAN_NUMBER = "DefaultPanNo";

// The bank details as entered on the KYC screen or the profile's KYC tab.
struct BankDetailsEntry {
    std::string_view accountHolderName;
    std::string_view accountNo;
    std::string_view ifscCode;
    std::string_view bankName;
    std::string_view bankAddress;
};

// Shown to the player by name ("Approved", "Pending", "Rejected").
enum class DocumentStatus : int { Approved = 0, Pending = 1, Rejected = 2 };
std::string_view DocumentStatusName(DocumentStatus status);

// The KYC screen's record; `adharNo` and the other misspelt names are the record's own.
struct KycDetails {
    std::string adharNo;
    std::string panNo;
    DocumentStatus mobileStatus = DocumentStatus::Pending;
    DocumentStatus adharStatus = DocumentStatus::Pending;
    DocumentStatus panStatus = DocumentStatus::Pending;
    DocumentStatus bankStatus = DocumentStatus::Pending;
    DocumentStatus totalKycStatus = DocumentStatus::Pending;
    ImagePtr adharFrontImage;
    ImagePtr adharBackImage;
    ImagePtr panImage;
    std::string adharFrontImageURL;
    std::string adharBackImageURL;
    std::string panImageURL;
    std::string bankName;
    std::string accountNo;
    std::string ifscCode;
    std::string bankAddress;
    std::string accountHolderName;
    std::string adharRejectionMessage;
    std::string panRejectionMessage;
    std::string bankRejectionMessage;
};

// The profile tab's and the redeem screen's record; a non-empty userId means it was fetched.
struct KycDetails2 {
    std::string userId;
    std::string adharNo;
    std::string panNo;
    bool isMobileVerified = false;
    bool isAdharVerified = false;
    bool isPanVerified = false;
    bool isBankVerified = false;
    ImagePtr adharFrontImage;
    ImagePtr adharBackImage;
    ImagePtr panImage;
    std::string adharFrontImageURL;
    std::string adharBackImageURL;
    std::string panImageURL;
    std::string bankName;
    std::string accountNo;
    std::string ifscCode;
    std::string bankAddress;
    std::string accountHolderName;
    std::string mobileStatus = "Pending";
    std::string adharStatus = "Pending";
    std::string panStatus = "Pending";
    std::string bankStatus = "Pending";
    std::string adharRejectionMessage;
    std::string panRejectionMessage;
    std::string bankRejectionMessage;
};

// Body of SetKycDetails. A member left unset is written as null; "aadhar" is the wire's spelling.
struct AddKycData {
    std::optional<std::string> userId;
    std::optional<std::string> mobile;
    std::optional<std::string> aadharUserName;  // never set
    std::optional<std::string> panUserName;     // never set
    std::optional<std::string> aadharNo;
    std::optional<std::string> panNo;
    std::optional<std::string> aadharFrontImg;
    std::optional<std::string> aadharBackImg;
    std::optional<std::string> panImg;
    std::optional<std::string> accno;
    std::optional<std::string> accHolderName;
    std::optional<std::string> ifsc;
    std::optional<std::string> bankName;
    std::optional<std::string> bankCity;

    template <class V> void visit(V& v) {
        v("userId", userId);
        v("mobile", mobile);
        v("aadharUserName", aadharUserName);
        v("panUserName", panUserName);
        v("aadharNo", aadharNo);
        v("panNo", panNo);
        v("aadharFrontImg", aadharFrontImg);
        v("aadharBackImg", aadharBackImg);
        v("panImg", panImg);
        v("accno", accno);
        v("accHolderName", accHolderName);
        v("ifsc", ifsc);
        v("bankName", bankName);
        v("bankCity", bankCity);
    }
};

// The rules for reading a GetKycDetails answer's "data" object. A missing or null key (or a
// member that is not text or a number) reads as "" for texts and as Pending for statuses.
struct KycReading {
    // "kyc_status" contains "Verified".
    static bool IsKycApproved(const JsonValue& data);
    // A document or bank status: Approved for a text with "Verified", Rejected for one with
    // "Rejected", Pending for anything else.
    static DocumentStatus StatusOf(std::string_view text);
    // The same for the tab's text form: the server's own text when it names Verified or Rejected,
    // else "Pending".
    static std::string StatusText(std::string_view text);
    static KycDetails ReadKycDetails(const JsonValue& data);
    static KycDetails2 ReadKycDetails2(const JsonValue& data, const std::string& userId);
    // The text of data's key ("" when absent, null or not a scalar).
    static std::string Text(const JsonValue& data, std::string_view key);
    // The checks of the bank details, one set for both screens, in order: the message of the
    // first that fails, or nullopt when the details may be sent.
    static std::optional<std::string_view> BankDetailsProblem(const BankDetailsEntry& entry);
};

}  // namespace zentari
