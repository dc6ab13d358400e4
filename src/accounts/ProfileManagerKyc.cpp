// The profile screen's KYC tab: mobile verification by one-time code, one identity document
// (Aadhaar front and back, or PAN), and the bank details, each submitted on its own.
#include <array>

#include "accounts/KycPicture.h"
#include "accounts/ProfileManager.h"
#include "backend/SignInRequests.h"
#include "backend/WebServices.h"
#include "device/NativeFunctionalityIntegration.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "screens/MainMenuController.h"
#include "screens/MainMenuStartup.h"
#include "screens/MenuScreenKit.h"
#include "session/GlobalGameManager.h"
#include "session/Utility.h"

namespace zentari {

namespace {
constexpr const char* kTag = "ProfileKyc";
using Kit = MenuScreenKit;

// Indexed by the KYCScreens2 value, so the names must stay in the enum's order; each is also the
// node name under "Pages/Kyc/". A new sub-screen needs its entry here at the matching position, or
// KycScreen looks up the wrong node.
constexpr std::array<const char*, KYC_SCREEN_COUNT> kKycScreens = {
    "Details", "MobileChangeOrVerify", "EnterMobile", "MobileOtpVerification", "Adhar", "Pan", "BankDetails"};

constexpr Color kGreen{0.106f, 0.561f, 0.298f, 1};   // #1B8F4C
constexpr Color kYellow{0.780f, 0.467f, 0.0f, 1};    // #C77700, amber that reads on the light panel
constexpr Color kRed{0.784f, 0.220f, 0.290f, 1};     // #C8384A

MainMenuController* Menu() { return MainMenuController::instance; }

bool Has(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// A missing node, or one without a text part, is skipped, so callers can pass the result of Find
// unchecked.
void SetColoured(Node* label, const std::string& text, Color colour) {
    if (!label || !label->text) return;
    label->text->content = text;
    label->text->color = colour;
}

// Matches part of the text and is case-sensitive, so a status with more words around "Verified"
// still counts. Everything else, an empty status included, comes out amber as still pending.
Color StatusColour(const std::string& status) {
    if (Has(status, "Verified")) return kGreen;
    if (Has(status, "Rejected")) return kRed;
    return kYellow;
}

// The slot node of a picture name, under its sub-screen.
const char* SlotPath(const std::string& name) {
    if (name == "adhar_front") return "AdharFront";
    if (name == "adhar_back") return "AdharBack";
    if (name == "pan") return "PanFront";
    // Null marks a name that is not a slot; ShowSlot and OnImageDownloadComplete rely on it to
    // stop before touching any node.
    return nullptr;
}

// One editable text of the record. The event name selects the row, check decides whether the typed
// text is accepted, field says which record member takes it, and screen with label locate the text
// to refresh. EditKycField and HandleKycEvent both work from these rows, so another editable field
// needs a row and no new branch.
struct FieldRule {
    const char* event;
    const char* heading;
    const char* description;
    const char* placeholder;
    ContentType kind;
    bool (*check)(std::string_view);
    std::string KycDetails2::*field;
    KYCScreens2 screen;
    const char* label;
    const char* invalid;
};

// The rows must outlive every open pop-up, because the submit callback made in EditKycField keeps
// a reference to its row. As a namespace constant the table does; a local copy would leave that
// reference dangling.
const std::array<FieldRule, 7> kFieldRules = {{
    {"edit_adhar_no", "Adhar Details", "Enter your 12 Digit aadhar no.", "Enter Adhar No", ContentType::Pin,
     &Utility::IsValidAdharNo, &KycDetails2::adharNo, KYCScreens2::Adhar, "AdharNo/Text", "Please enter valid adhar no."},
    {"edit_pan_no", "Pan Details", "Enter your Pan no.", "Enter Pan No", ContentType::Standard, &Utility::IsValidPanNo,
     &KycDetails2::panNo, KYCScreens2::Pan, "PanNo/Text", "Please enter valid Pan no."},
    {"edit_account_holder_name", "Bank Details", "Enter account holder name.", "account holder name",
     ContentType::Standard, &Utility::IsValidAccountHolderName, &KycDetails2::accountHolderName,
     KYCScreens2::BankDetails, "AccountHolderName/Text", "Please enter valid Account holder name"},
    {"edit_account_no", "Bank Details", "Enter your bank account no.", "Enter Account No", ContentType::Pin,
     &Utility::IsValidAccountNo, &KycDetails2::accountNo, KYCScreens2::BankDetails, "AccountNo/Text",
     "Please enter valid Bank Account no."},
    {"edit_ifsc", "Bank Details", "Enter bank IFSC code.", "IFSC code", ContentType::Standard, &Utility::IsValidIFSC,
     &KycDetails2::ifscCode, KYCScreens2::BankDetails, "IFSC/Text", "Please enter valid IFSC code."},
    {"edit_bank_name", "Bank Details", "Enter bank name", "Bank Name", ContentType::Standard,
     &Utility::IsValidBannkName, &KycDetails2::bankName, KYCScreens2::BankDetails, "BankName/Text",
     "Please enter valid Bank Name."},
    {"edit_bank_address", "Bank Details", "Enter bank address", "Bank Address", ContentType::Standard,
     &Utility::IsValidbankAddress, &KycDetails2::bankAddress, KYCScreens2::BankDetails, "Bank_Address/Text",
     "Please enter valid Bank Address."},
}};
}  // namespace

// Gives null for a value outside the name table, for a manager without a node, or when the
// template lacks the page. The range is checked before the cast to an index, and callers treat
// null as nothing to update.
Node* ProfileManager::KycScreen(KYCScreens2 screen) const {
    const int i = static_cast<int>(screen);
    if (!node() || i < 0 || i >= KYC_SCREEN_COUNT) return nullptr;
    return GetNode().Find(std::string("Pages/Kyc/") + kKycScreens[static_cast<size_t>(i)]);
}

// Shows the record already in memory when there is one, and otherwise asks the server; the
// sub-screen then opens from the GetKycDetails answer in OnKycAnswer.
void ProfileManager::OpenKycTab() {
    MainMenuController* menu = Menu();
    // A request for the bank page always fetches, even with a record in memory, because the branch
    // that opens that page and resets defaultKycScreen is in the answer handler.
    const bool toBank = menu && menu->defaultKycScreen == static_cast<int>(KYCScreens2::BankDetails);
    if (!toBank && !kycDetails.userId.empty()) return ShowKYCScreen(KYCScreens2::Details);
    UserIdData body;
    if (account_) body.userId = account_->userId;
    Kit::ShowLoading();
    Send(RequestType::GetKycDetails, ToJson(body));
}

// Walks over all sub-screens so that at most one stays active, whichever was open before, then
// refills the chosen one from the record. Going through here, rather than activating a node
// directly, keeps kycScreen_ and the labels in step with what is visible.
void ProfileManager::ShowKYCScreen(KYCScreens2 screen) {
    for (int i = 0; i < KYC_SCREEN_COUNT; ++i)
        if (Node* sub = KycScreen(static_cast<KYCScreens2>(i))) sub->SetActive(i == static_cast<int>(screen));
    kycScreen_ = screen;
    UpdateScreenData(ProfileScreens::Kyc, screen);
}

// Copies the record into the labels of one sub-screen and changes nothing in the record. Calls for
// other tabs are ignored, and the mobile entry and code pages fall to the default case because
// they show nothing from the record.
void ProfileManager::UpdateScreenData(ProfileScreens profileScreen, KYCScreens2 kycScreen) {
    if (profileScreen != ProfileScreens::Kyc) return;
    Node* sub = KycScreen(kycScreen);
    if (!sub) return;
    const KycDetails2& k = kycDetails;
    switch (kycScreen) {
        case KYCScreens2::Details: {
            Kit::SetLabel(*sub, "Mobile/Text", account_ ? account_->mobileNo : std::string());
            SetColoured(sub->Find("Mobile/Status"), k.mobileStatus, k.isMobileVerified ? kGreen : kYellow);
            Kit::SetLabel(*sub, "Adhar/Text", k.adharNo);
            Kit::SetLabel(*sub, "Pan/Text", k.panNo);
            Kit::SetLabel(*sub, "Bank/Text", k.bankName);
            Node* document = sub->Find("DocumentStatus");
            // Both documents share one status line, so the cases are ranked: a verified document
            // first, then a rejected one, with Aadhaar ahead of PAN in each. With a rejected
            // Aadhaar and a verified PAN the first case applies, and the PAN status is shown in
            // green.
            if (k.isAdharVerified || k.isPanVerified) {
                SetColoured(document, k.isAdharVerified ? k.adharStatus : k.panStatus, kGreen);
            } else if (Has(k.adharStatus, "Rejected")) {
                SetColoured(document, k.adharStatus, kRed);
            } else if (Has(k.panStatus, "Rejected")) {
                SetColoured(document, k.panStatus, kRed);
            } else {
                SetColoured(document, k.adharStatus, kYellow);
            }
            SetColoured(sub->Find("Bank/Status"), k.bankStatus, StatusColour(k.bankStatus));
            break;
        }
        case KYCScreens2::Adhar:
            Kit::SetLabel(*sub, "AdharNo/Text", k.adharNo);
            Kit::SetLabel(*sub, "AdharFront/Label", "Adhar Front (max size 500kb)");
            Kit::SetLabel(*sub, "AdharBack/Label", "Adhar Back (max size 500kb)");
            Kit::SetLabel(*sub, "Status", "Status : " + k.adharStatus + "\n" + k.adharRejectionMessage);
            ShowSlot("adhar_front");
            ShowSlot("adhar_back");
            break;
        case KYCScreens2::Pan:
            Kit::SetLabel(*sub, "PanNo/Text", k.panNo);
            Kit::SetLabel(*sub, "PanFront/Label", "Pan Front (max size 500kb)");
            Kit::SetLabel(*sub, "Status", "Status : " + k.panStatus + "\n" + k.panRejectionMessage);
            ShowSlot("pan");
            break;
        case KYCScreens2::BankDetails:
            Kit::SetLabel(*sub, "Status", "Status : " + k.bankStatus + "\n" + k.bankRejectionMessage);
            Kit::SetLabel(*sub, "AccountHolderName/Text", k.accountHolderName);
            Kit::SetLabel(*sub, "AccountNo/Text", k.accountNo);
            Kit::SetLabel(*sub, "IFSC/Text", k.ifscCode);
            Kit::SetLabel(*sub, "BankName/Text", k.bankName);
            Kit::SetLabel(*sub, "Bank_Address/Text", k.bankAddress);
            break;
        default: break;
    }
}

// A picture picked in this session hides the record's own until it is accepted. Display and
// submission both read through here, so what the player sees in a slot is what gets sent. An empty
// slot and an unknown name both give null.
ImagePtr ProfileManager::SlotPicture(const std::string& name) const {
    if (name == "adhar_front") return shownAdharFront_ ? shownAdharFront_ : kycDetails.adharFrontImage;
    if (name == "adhar_back") return shownAdharBack_ ? shownAdharBack_ : kycDetails.adharBackImage;
    if (name == "pan") return shownPan_ ? shownPan_ : kycDetails.panImage;
    return nullptr;
}

// Redraws one slot from SlotPicture and the state of its indicator. Call it after either of them
// changes, since nothing else refreshes the slot while its page stays open.
void ProfileManager::ShowSlot(const std::string& name) {
    const char* path = SlotPath(name);
    // Every name other than "pan" leads to the Aadhaar page here; an unknown one is stopped by the
    // null path on the next line.
    Node* sub = KycScreen(name == "pan" ? KYCScreens2::Pan : KYCScreens2::Adhar);
    Node* slot = path && sub ? sub->Find(path) : nullptr;
    if (!slot) return;
    const ImagePtr picture = SlotPicture(name);
    Node* loading = slot->Find("Loading");
    // The indicator node itself is the record of a running download; no separate flag exists.
    // SlotLoading reads the same node before a submission.
    const bool downloading = loading && loading->ActiveSelf();
    if (Node* shown = slot->Find("Picture")) {
        // The picture part is created on first use, as the template node may come without one.
        if (!shown->picture) shown->picture.emplace();
        shown->picture->image = picture;
        shown->SetActive(picture != nullptr);
    }
    // The prompts to choose a picture appear only when the slot is empty and nothing is on its
    // way, so they do not flash up behind the loading indicator.
    for (const char* part : {"Placeholder", "Hint"})
        if (Node* n = slot->Find(part)) n->SetActive(!picture && !downloading);
}

// Starts one routine for each slot that has an address but no picture yet. It reads the addresses
// from kycDetails, so the new record must be in place before the call.
void ProfileManager::StartSlotDownloads() {
    if (!WebServices::instance) return;
    const std::array<std::pair<const char*, std::string>, 3> slots = {{{"adhar_front", kycDetails.adharFrontImageURL},
                                                                        {"adhar_back", kycDetails.adharBackImageURL},
                                                                        {"pan", kycDetails.panImageURL}}};
    for (const auto& [name, url] : slots) {
        if (url.empty() || SlotPicture(name)) continue;
        Node* sub = KycScreen(std::string(name) == "pan" ? KYCScreens2::Pan : KYCScreens2::Adhar);
        Node* slot = sub ? sub->Find(SlotPath(name)) : nullptr;
        // Switched on before the routine starts: if the download ended at once, switching it on
        // afterwards would leave the indicator running and block the submission.
        if (Node* loading = slot ? slot->Find("Loading") : nullptr) loading->SetActive(true);
        listOfImageDownloadCorotines.push_back(StartRoutine(DownloadSlot(url, name)));
    }
}

// The address and name are taken by value because the routine outlives the call that started it.
// The caller's strings sit in a local array that is gone once StartSlotDownloads returns, so
// references would dangle after the first wait.
Routine ProfileManager::DownloadSlot(std::string url, std::string name) {
    WebServices* web = WebServices::instance;
    if (!web) co_return;
    const ImagePtr picture = co_await web->Download(*this, url, name);
    OnImageDownloadComplete(picture, name);
}

// Ends a download whether it worked or not; a null picture means failure and leaves the record's
// picture as it was. The indicator is cleared before ShowSlot, which would otherwise still see a
// download and keep the prompts hidden.
void ProfileManager::OnImageDownloadComplete(ImagePtr picture, const std::string& name) {
    const char* path = SlotPath(name);
    if (!path) return;
    Node* sub = KycScreen(name == "pan" ? KYCScreens2::Pan : KYCScreens2::Adhar);
    Node* slot = sub ? sub->Find(path) : nullptr;
    // The indicator shows only while a download runs: a failed one must not hold back a submission.
    if (Node* loading = slot ? slot->Find("Loading") : nullptr) loading->SetActive(false);
    if (picture) {
        if (name == "adhar_front") kycDetails.adharFrontImage = picture;
        else if (name == "adhar_back") kycDetails.adharBackImage = picture;
        else kycDetails.panImage = picture;
    }
    ShowSlot(name);
}

// Only remembers the target slot. The gallery itself is opened by HandleKycEvent, and the picture
// comes back through OnImageLoadedSuccessfully.
void ProfileManager::LoadImageFromGallary(const std::string& name) { pickSlot_ = name; }

void ProfileManager::OnImageLoadedSuccessfully(ImagePtr picture) {
    // Without a picture the slot keeps what it showed before.
    if (!picture) return;
    // Shown only; the record takes it after a successful submission.
    if (pickSlot_ == "adhar_front") shownAdharFront_ = picture;
    else if (pickSlot_ == "adhar_back") shownAdharBack_ = picture;
    else if (pickSlot_ == "pan") shownPan_ = picture;
    else return;
    ShowSlot(pickSlot_);
}

// The answer arrives in OnKycAnswer, which opens the code page and shows the server's message.
void ProfileManager::ReSendOtp(const std::string& mobile) {
    JsonValue body = {{"mobile", mobile}};
    Send(RequestType::ResendOtp, body.dump());
}

// Covers two ways of having come from the redeem screen. If this screen was built as a child of
// it, removing this node uncovers it; otherwise the menu is asked to open the redeem screen anew.
void ProfileManager::ReturnToRedeem() {
    MainMenuController* menu = Menu();
    if (!menu) return;
    Node* redeem = menu->GetScreen(MainMenuScreens::RedeemAmount);
    if (redeem && node() && GetNode().Parent() == redeem) {
        // Opened over the redeem screen: it comes back with the record read again.
        if (closedOverRedeem) closedOverRedeem();
        // Kept after the hook call, because the hook is a member of this manager and goes away
        // with the node. Nothing may use the manager after this, hence the immediate return.
        GetNode().Destroy();
        return;
    }
    menu->ShowScreen(MainMenuScreens::RedeemAmount);
}

// Opens the shared field pop-up with the texts and check of the matching row. An accepted entry
// changes only the record in memory and its label; it reaches the server when the page's submit
// button is pressed, and a fresh fetch before that replaces it.
void ProfileManager::EditKycField(const std::string& eventName) {
    for (const FieldRule& rule : kFieldRules) {
        if (eventName != rule.event) continue;
        ToggleFieldPopUp(true, rule.description, rule.placeholder, rule.heading, rule.kind,
                         [this, &rule](const std::string& typed) {
                             // A wrong entry says so and the pop-up stays open.
                             if (!rule.check(typed)) return Kit::ShowOk(rule.invalid);
                             ToggleFieldPopUp(false);
                             kycDetails.*rule.field = typed;
                             if (Node* sub = KycScreen(rule.screen)) Kit::SetLabel(*sub, rule.label, typed);
                         });
        return;
    }
}

// Returns true when the name belongs to the KYC tab, even if the action was refused with a
// message; the "ShowOk(...), true" returns show the message and still report the event as handled.
// False means only that the name is unknown here.
bool ProfileManager::HandleKycEvent(const std::string& eventName) {
    for (const FieldRule& rule : kFieldRules) {
        if (eventName == rule.event) {
            EditKycField(eventName);
            return true;
        }
    }
    MainMenuController* menu = Menu();
    if (eventName == "kyc_details") {
        // A player sent here from the redeem screen goes back there instead of to the details
        // page.
        if (menu && menu->isComeFromRedeem) ReturnToRedeem();
        else ShowKYCScreen(KYCScreens2::Details);
    } else if (eventName == "kyc_bank") {
        ShowKYCScreen(KYCScreens2::BankDetails);
    } else if (eventName == "kyc_add_mobile") {
        ShowKYCScreen(KYCScreens2::EnterMobile);
    } else if (eventName == "edit_mobile" || eventName == "kyc_email") {
        ShowKYCScreen(KYCScreens2::MobileChangeOrVerify);
    } else if (eventName == "show_verify_mobile") {
        // The number is checked before the verified flag, so an account without a number is told
        // to add one, and no code is requested for an empty or already verified number.
        if (!account_ || account_->mobileNo.empty()) return Kit::ShowOk(std::string(MSG_NO_MOBILE)), true;
        if (kycDetails.isMobileVerified) return Kit::ShowOk(std::string(MSG_MOBILE_VERIFIED)), true;
        ReSendOtp(account_->mobileNo);
        // The code page opens at once instead of waiting for the answer, which will show it again.
        ShowKYCScreen(KYCScreens2::MobileOtpVerification);
    } else if (eventName == "resend_otp") {
        if (account_) ReSendOtp(account_->mobileNo);
    } else if (eventName == "submit_otp") {
        OTPData body;
        if (account_) body.mobile = account_->mobileNo;
        Node* sub = KycScreen(KYCScreens2::MobileOtpVerification);
        body.otp = sub ? Kit::FieldText(*sub, "OTP") : std::string();
        // Only an empty code is refused locally; whether it is the right one is for the server to
        // say.
        if (body.otp.empty()) return Kit::ShowOk(std::string(MSG_ENTER_OTP)), true;
        Kit::ShowLoading();
        Send(RequestType::OtpVerification, ToJson(body));
    } else if (eventName == "kyc_submit_mobile") {
        Node* sub = KycScreen(KYCScreens2::EnterMobile);
        const std::string mobile = sub ? Kit::FieldText(*sub, "Mobile") : std::string();
        if (!Utility::IsValidMobileNo(mobile)) return Kit::ShowOk(std::string(MSG_ENTER_MOBILE)), true;
        // The payment server sends the code for a new number and names it in its answer.
        changedMobileNumber = mobile;
        // Only the id and the new number are set; the remaining members keep their defaults,
        // whereas EmptySubmission would fill them with empty text.
        AddKycData body;
        if (account_) body.userId = account_->userId;
        body.mobile = mobile;
        SendKyc(body);
    } else if (eventName == "kyc_adhar" || eventName == "kyc_pan") {
        const bool adhar = eventName == "kyc_adhar";
        // A player holds one verified document at a time. With PAN verified, "kyc_adhar" gives
        // mine false and other true, so the page stays closed and MSG_PAN_ALREADY appears;
        // "kyc_pan" gives mine true and asks for confirmation before reopening the page. With
        // neither verified the page opens directly.
        const bool mine = adhar ? kycDetails.isAdharVerified : kycDetails.isPanVerified;
        const bool other = adhar ? kycDetails.isPanVerified : kycDetails.isAdharVerified;
        const KYCScreens2 screen = adhar ? KYCScreens2::Adhar : KYCScreens2::Pan;
        if (mine) {
            if (menu) {
                menu->ShowMessage(std::string(adhar ? MSG_UPDATE_ADHAR : MSG_UPDATE_PAN),
                                  Scoped([this, screen] { ShowKYCScreen(screen); }), [] {}, "Yes", "No");
            }
        } else if (other) {
            Kit::ShowOk(std::string(adhar ? MSG_PAN_ALREADY : MSG_ADHAR_ALREADY));
        } else {
            ShowKYCScreen(screen);
        }
    } else if (eventName == "choose_adhar_front" || eventName == "choose_adhar_back" || eventName == "choose_pan") {
        // Must come before the gallery is opened: the callback delivers a picture without saying
        // which slot it is for, and takes that from pickSlot_.
        LoadImageFromGallary(eventName == "choose_adhar_front" ? "adhar_front"
                             : eventName == "choose_adhar_back" ? "adhar_back"
                                                                : "pan");
        auto* device = NativeFunctionalityIntegration::SharedInstance();
        if (!device) return Kit::ShowToast(std::string(NativeFunctionalityIntegration::NO_GALLERY_MESSAGE)), true;
        device->ChoosePhotoFromGallary(Scoped([this](ImagePtr picture) { OnImageLoadedSuccessfully(picture); }));
    } else if (eventName == "submit_adhar_details") {
        SubmitAdhar();
    } else if (eventName == "submit_pan_details") {
        SubmitPan();
    } else if (eventName == "submit_bank_details") {
        SubmitBank();
    } else {
        return false;
    }
    return true;
}

// The mobile change, both documents and the bank details all go out as SetKycDetails, so their
// answers meet in one branch of OnKycAnswer, which tells them apart by the success value.
void ProfileManager::SendKyc(const AddKycData& body) {
    Kit::ShowLoading();
    Send(RequestType::SetKycDetails, ToJson(body));
}

namespace {
// A submission body with the account's id and number, every other member empty text.
AddKycData EmptySubmission(const PlayerPersonalDetails* account) {
    AddKycData body;
    body.userId = account ? account->userId : std::string();
    body.mobile = account ? account->mobileNo : std::string();
    // The listed members must share one type, since the loop deduces a single pointer type for the
    // whole list.
    for (auto* member : {&body.aadharNo, &body.panNo, &body.aadharFrontImg, &body.aadharBackImg, &body.panImg,
                         &body.accno, &body.accHolderName, &body.ifsc, &body.bankName, &body.bankCity})
        *member = "";
    return body;
}

// A missing page or indicator counts as not loading, so a template without one does not block
// submission.
bool SlotLoading(Node* sub, const char* slot) {
    Node* loading = sub ? sub->Find(std::string(slot) + "/Loading") : nullptr;
    return loading && loading->ActiveSelf();
}
}  // namespace

// Each check stops with its own message and nothing is sent until all pass. The request carries
// both sides even when only one was replaced; the other then comes from the record through
// SlotPicture.
void ProfileManager::SubmitAdhar() {
    if (!kycDetails.isMobileVerified) return Kit::ShowOk(std::string(MSG_VERIFY_MOBILE));
    Node* sub = KycScreen(KYCScreens2::Adhar);
    // During a download the slot may still be empty, and the player would be told to choose a
    // picture the server already has.
    if (SlotLoading(sub, "AdharFront") || SlotLoading(sub, "AdharBack")) return Kit::ShowOk(std::string(MSG_WAIT_ADHAR));
    if (!Utility::IsValidAdharNo(kycDetails.adharNo)) return Kit::ShowOk("Please enter valid adhar no.");
    const auto front = KycPicture::Encode(SlotPicture("adhar_front"));
    const auto back = KycPicture::Encode(SlotPicture("adhar_back"));
    if (!front || !back) return Kit::ShowOk(std::string(MSG_CHOOSE_PICTURES));
    AddKycData body = EmptySubmission(account_);
    body.aadharNo = kycDetails.adharNo;
    body.aadharFrontImg = *front;
    body.aadharBackImg = *back;
    SendKyc(body);
}

// Follows the same order of checks as SubmitAdhar with one picture. The Aadhaar members stay empty
// text, so a request carries a single document.
void ProfileManager::SubmitPan() {
    if (!kycDetails.isMobileVerified) return Kit::ShowOk(std::string(MSG_VERIFY_MOBILE));
    if (SlotLoading(KycScreen(KYCScreens2::Pan), "PanFront")) return Kit::ShowOk(std::string(MSG_WAIT_PAN));
    if (!Utility::IsValidPanNo(kycDetails.panNo)) return Kit::ShowOk("Please enter valid Pan no.");
    const auto picture = KycPicture::Encode(SlotPicture("pan"));
    if (!picture) return Kit::ShowOk(std::string(MSG_CHOOSE_PICTURES));
    AddKycData body = EmptySubmission(account_);
    body.panNo = kycDetails.panNo;
    body.panImg = *picture;
    SendKyc(body);
}

void ProfileManager::SubmitBank() {
    if (!kycDetails.isMobileVerified) return Kit::ShowOk(std::string(MSG_VERIFY_MOBILE));
    const KycDetails2& k = kycDetails;
    // The check gives either the message to show or nothing, and takes the values in the order
    // holder, number, IFSC, bank name, address.
    if (const auto problem = KycReading::BankDetailsProblem(
            {k.accountHolderName, k.accountNo, k.ifscCode, k.bankName, k.bankAddress}))
        return Kit::ShowOk(std::string(*problem));
    AddKycData body = EmptySubmission(account_);
    body.accHolderName = k.accountHolderName;
    body.accno = k.accountNo;
    body.ifsc = k.ifscCode;
    body.bankName = k.bankName;
    // The request has no separate address member in use here; the address typed by the player
    // travels as bankCity.
    body.bankCity = k.bankAddress;
    SendKyc(body);
}

// Receives the answers to the tab's requests and decides which sub-screen follows. Session and
// menu may be absent, so each use of them is guarded, while the record is updated regardless.
void ProfileManager::OnKycAnswer(RequestType type, const ServerAnswer& reply) {
    const std::string message = Kit::MemberText(reply.json, "message");
    const auto success = Kit::SuccessValue(reply.json);
    MainMenuController* menu = Menu();
    GlobalGameManager* session = GlobalGameManager::instance;
    switch (type) {
        case RequestType::GetKycDetails: {
            if (success != 1) {
                // This request reports its error under "msg", while the others use "message".
                const std::string msg = Kit::MemberText(reply.json, "msg");
                return Kit::ShowOk(msg.empty() ? std::string(ServerAnswer::NO_RESPONSE_TEXT) : msg);
            }
            const JsonValue data = reply.json.contains("data") ? reply.json["data"] : JsonValue();
            // Built beside the old record so that pictures can be carried over before the old one
            // is replaced. A slot whose address is unchanged keeps its picture, and
            // StartSlotDownloads then skips it; a changed address leaves the slot empty and is
            // downloaded again.
            KycDetails2 fresh = KycReading::ReadKycDetails2(data, account_ ? account_->userId : std::string());
            // Pictures already here for the same addresses need no second download.
            if (fresh.adharFrontImageURL == kycDetails.adharFrontImageURL) fresh.adharFrontImage = kycDetails.adharFrontImage;
            if (fresh.adharBackImageURL == kycDetails.adharBackImageURL) fresh.adharBackImage = kycDetails.adharBackImage;
            if (fresh.panImageURL == kycDetails.panImageURL) fresh.panImage = kycDetails.panImage;
            kycDetails = std::move(fresh);
            if (session && account_) {
                // The approval also goes into the account and back to the session, so that it is
                // not confined to this tab's record.
                account_->isKycApproved = KycReading::IsKycApproved(data);
                session->SetPlayerPersonalDetails(*account_);
            }
            StartSlotDownloads();
            if (menu && menu->defaultKycScreen == static_cast<int>(KYCScreens2::BankDetails)) {
                ShowKYCScreen(KYCScreens2::BankDetails);
                // The request for the bank page is used up here; otherwise each later opening of
                // the tab would fetch again and land on the bank page.
                menu->defaultKycScreen = static_cast<int>(KYCScreens2::Details);
            } else {
                ShowKYCScreen(KYCScreens2::Details);
            }
            break;
        }
        case RequestType::OtpVerification:
            if (success == 1) {
                // The record is changed locally without another fetch, and ShowKYCScreen then
                // redraws the mobile status from it. The submit methods test this same flag.
                kycDetails.isMobileVerified = true;
                kycDetails.mobileStatus = "Verified";
                ShowKYCScreen(KYCScreens2::Details);
            } else {
                Kit::ShowOk(message.empty() ? std::string(ServerAnswer::NO_RESPONSE_TEXT) : message);
            }
            break;
        case RequestType::ResendOtp:
            ShowKYCScreen(KYCScreens2::MobileOtpVerification);
            Kit::ShowOk(message.empty() ? std::string(ServerAnswer::NO_RESPONSE_TEXT) : message);
            break;
        case RequestType::SetKycDetails: {
            Node* enterMobile = KycScreen(KYCScreens2::EnterMobile);
            // The status is tested before the success value: without status one nothing is taken
            // over, and picked pictures stay in their slots for another try.
            if (!StatusIsOne(reply.json)) {
                if (success == 6) {
                    Kit::ShowOk(message);
                    if (enterMobile) Kit::SetFieldText(*enterMobile, "Mobile", "");
                } else {
                    Kit::ShowOk(std::string(MSG_WRONG));
                }
                return;
            }
            if (success == 1) {
                // The pictures just sent are the record's now.
                if (shownAdharFront_) kycDetails.adharFrontImage = shownAdharFront_;
                if (shownAdharBack_) kycDetails.adharBackImage = shownAdharBack_;
                if (shownPan_) kycDetails.panImage = shownPan_;
                // Cleared once the record holds them, because SlotPicture prefers picked pictures
                // and would go on hiding whatever later fetches bring.
                shownAdharFront_ = shownAdharBack_ = shownPan_ = nullptr;
                // Returns straight away, since going back to the redeem screen may destroy this
                // screen's node.
                if (menu && menu->isComeFromRedeem) return ReturnToRedeem();
                // Read the record again so the statuses shown are the server's new ones.
                UserIdData body;
                if (account_) body.userId = account_->userId;
                Kit::ShowLoading();
                Send(RequestType::GetKycDetails, ToJson(body));
            } else if (success == 4) {
                // Only a message containing exactly "otp send" moves on to the code page; any
                // other message under this value ends here silently.
                if (!Has(message, "otp send")) return;
                const std::string named = Kit::MemberText(reply.json, "changedMobileNumber");
                // The number named by the server replaces the typed one; if the answer names none,
                // the one remembered at "kyc_submit_mobile" stands.
                if (!named.empty()) changedMobileNumber = named;
                Kit::ShowOk(std::string(MSG_OTP_MAIL));
                ShowKYCScreen(KYCScreens2::MobileOtpVerification);
                if (session && account_ && !changedMobileNumber.empty()) {
                    // The account takes the new number before the code is entered because
                    // "submit_otp" and "resend_otp" read it from there; with the old number the
                    // code would be sent in for the wrong phone.
                    account_->mobileNo = changedMobileNumber;
                    session->SetPlayerPersonalDetails(*account_);
                }
                if (enterMobile) Kit::SetFieldText(*enterMobile, "Mobile", "");
            } else if (!message.empty()) {
                // Any other success value changes no state and only passes on the server's words.
                Kit::ShowOk(message);
            }
            break;
        }
        default: break;
    }
}

}  // namespace zentari
