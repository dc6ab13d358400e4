#include "accounts/KycRecords.h"

#include "backend/ServerAnswer.h"
#include "session/Utility.h"

namespace zentari {

namespace {
// The match is case-sensitive, so "verified" does not count as "Verified".
bool Has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The numbers, picture addresses, bank details and reasons, which both records read alike.
template <class Record>
void ReadDocumentTexts(const JsonValue& data, Record& k) {
    auto text = [&data](std::string_view key) { return KycReading::Text(data, key); };
    // A placeholder is no number the player gave: shown and edited as empty.
    k.adharNo = text("adharCard_no");
    if (k.adharNo == KYC_NO_ADHAR_NUMBER) k.adharNo.clear();
    k.panNo = text("panCard_no");
    if (k.panNo == KYC_NO_PAN_NUMBER) k.panNo.clear();
    k.adharFrontImageURL = text("adharFron_img");
    k.adharBackImageURL = text("adharBack_img");
    k.panImageURL = text("pan_img");
    k.bankName = text("bank_name");
    k.accountNo = text("accno");
    k.ifscCode = text("ifsc");
    k.accountHolderName = text("acc_holderName");
    k.bankAddress = text("bank_city");
    k.adharRejectionMessage = text("aadharRejectionReason");
    k.panRejectionMessage = text("panRejectionReason");
    k.bankRejectionMessage = text("bankRejectionReason");
}
}  // namespace

std::string_view DocumentStatusName(DocumentStatus status) {
    switch (status) {
        case DocumentStatus::Approved: return "Approved";
        case DocumentStatus::Rejected: return "Rejected";
        case DocumentStatus::Pending: break;
    }
    // Reached for Pending and also for a value outside the enum.
    return "Pending";
}

std::string KycReading::Text(const JsonValue& data, std::string_view key) {
    if (!data.is_object()) return {};
    auto it = data.find(std::string(key));
    // Numbers and booleans are accepted besides strings, so an account number sent as a JSON
    // number is still read. Objects, arrays and null give "".
    if (it == data.end() || !(it->is_string() || it->is_number() || it->is_boolean())) return {};
    return JsonText(*it);
}

std::optional<std::string_view> KycReading::BankDetailsProblem(const BankDetailsEntry& e) {
    if (!Utility::IsValidAccountHolderName(e.accountHolderName)) return "Please enter valid account holder name.";
    if (!Utility::IsValidAccountNo(e.accountNo)) return "Please enter valid account no.";
    if (!Utility::IsValidIFSC(e.ifscCode)) return "Please enter valid IFSC code.";
    if (!Utility::IsValidBannkName(e.bankName)) return "Please enter valid bank name.";
    if (!Utility::IsValidbankAddress(e.bankAddress)) return "Please enter valid bank address.";
    return std::nullopt;
}

bool KycReading::IsKycApproved(const JsonValue& data) { return Has(Text(data, "kyc_status"), "Verified"); }

// "Verified" is tested first, so a text holding both words is Approved.
DocumentStatus KycReading::StatusOf(std::string_view text) {
    if (Has(text, "Verified")) return DocumentStatus::Approved;
    if (Has(text, "Rejected")) return DocumentStatus::Rejected;
    return DocumentStatus::Pending;
}

// "Rejected by bank" is kept whole, while "In review" and "" both become "Pending".
std::string KycReading::StatusText(std::string_view text) {
    return StatusOf(text) == DocumentStatus::Pending ? std::string("Pending") : std::string(text);
}

KycDetails KycReading::ReadKycDetails(const JsonValue& data) {
    KycDetails k;
    // The total is never Rejected: a "kyc_status" without "Verified" reads as Pending.
    k.totalKycStatus = IsKycApproved(data) ? DocumentStatus::Approved : DocumentStatus::Pending;
    // The mobile member answers with "Yes", unlike the document members, so StatusOf would not
    // recognise it.
    k.mobileStatus = Has(Text(data, "is_mobileVerified"), "Yes") ? DocumentStatus::Approved : DocumentStatus::Pending;
    k.adharStatus = StatusOf(Text(data, "is_aadharVerified"));
    k.panStatus = StatusOf(Text(data, "is_panVerified"));
    k.bankStatus = StatusOf(Text(data, "is_bankVerified"));
    ReadDocumentTexts(data, k);
    return k;
}

KycDetails2 KycReading::ReadKycDetails2(const JsonValue& data, const std::string& userId) {
    KycDetails2 k;
    // The id comes from the caller, not from data; since a non-empty one marks the record as
    // fetched, passing "" leaves it looking unfetched.
    k.userId = userId;
    k.isMobileVerified = Has(Text(data, "is_mobileVerified"), "Yes");
    k.mobileStatus = k.isMobileVerified ? "Verified" : "Pending";
    k.adharStatus = StatusText(Text(data, "is_aadharVerified"));
    // Derived from the text just stored, so flag and text cannot disagree. StatusText keeps the
    // deciding word, so classifying its result gives the same status as the server's text.
    k.isAdharVerified = StatusOf(k.adharStatus) == DocumentStatus::Approved;
    k.panStatus = StatusText(Text(data, "is_panVerified"));
    k.isPanVerified = StatusOf(k.panStatus) == DocumentStatus::Approved;
    k.bankStatus = StatusText(Text(data, "is_bankVerified"));
    k.isBankVerified = StatusOf(k.bankStatus) == DocumentStatus::Approved;
    ReadDocumentTexts(data, k);
    return k;
}

}  // namespace zentari
