#include "accounts/KYCUIManager.h"

#include "accounts/KycPicture.h"
#include "backend/ServerAnswer.h"
#include "backend/WebServices.h"
#include "device/NativeFunctionalityIntegration.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "screens/MainMenuController.h"
#include "screens/MainMenuStartup.h"
#include "screens/MenuScreenKit.h"
#include "session/GlobalGameManager.h"

namespace zentari {

KYCUIManager* KYCUIManager::instance = nullptr;

namespace {
constexpr const char* kTag = "KYC";
using Kit = MenuScreenKit;

// The input's content wins over a plain label's; a missing node, or one with neither, reads as
// empty and so fails or skips the checks like a blank entry.
std::string EntryText(const Node* entry) {
    if (!entry) return {};
    if (entry->input) return entry->input->content;
    return entry->text ? entry->text->content : std::string();
}

void SetEntry(Node* entry, const std::string& value) {
    if (entry && entry->input) entry->input->SetText(value);
}

void SetShown(Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

std::string UserId() {
    return GlobalGameManager::instance ? GlobalGameManager::instance->GetPlayerPersonalDetails().userId : std::string();
}
}  // namespace

// The latest manager constructed becomes the instance. The destructor clears the pointer only if
// it is still its own, so an older screen destroyed late does not remove a newer one.
KYCUIManager::KYCUIManager() { instance = this; }

KYCUIManager::~KYCUIManager() {
    if (instance == this) instance = nullptr;
}

// Being static, it can be handed to ShowOk as a plain callback that does not depend on this screen
// still existing.
void KYCUIManager::ToPlayerProfileMenu() {
    if (MainMenuController::instance) MainMenuController::instance->ShowScreen(MainMenuScreens::PlayerProfileMenu);
}

// Runs its body once, so the buttons are not bound twice. Without a node it returns before setting
// bound_, which leaves a later call free to bind.
void KYCUIManager::Bind() {
    if (bound_ || !node()) return;
    bound_ = true;
    Node& root = GetNode();
    accountHolderName = root.FindDescendant("accountHolderName");
    accountNo = root.FindDescendant("accountNo");
    ifscCode = root.FindDescendant("ifscCode");
    bankName = root.FindDescendant("bankName");
    bankCity = root.FindDescendant("bankCity");
    kycStatus = root.FindDescendant("kycStatus");
    documentImage = root.FindDescendant("documentImage");
    defaultImage = root.FindDescendant("defaultImage");
    imageLoadingScreen = root.FindDescendant("imageLoadingScreen");
    Kit::BindButtons(root, [this](const std::string& eventName) { OnClickOnButton(eventName); });
    // Until a record arrives the placeholder stands in for the document.
    SetShown(imageLoadingScreen, false);
    SetShown(documentImage, false);
    SetShown(defaultImage, true);
}

void KYCUIManager::Start() {
    // Binding comes first because the answer to the fetch writes into these nodes.
    Bind();
    FetchKYCDetails();
}

void KYCUIManager::FetchKYCDetails() {
    UserIdData body;
    body.userId = UserId();
    Kit::ShowLoading();
    Send(RequestType::GetKycDetails, ToJson(body));
}

void KYCUIManager::Send(RequestType type, const std::string& body) {
    if (!WebServices::instance) {
        LogWarning(kTag, RequestTypeName(type), ": no request pipeline");
        // The callers have already shown the loading indicator, and with no request there will be
        // no answer to hide it.
        Kit::HideLoading();
        return;
    }
    WebServices::instance->SendRequest(*this, type, body, true, true,
                                       [this](RequestType kind, const std::string& answer, bool show,
                                              const std::string& error) {
                                           OnServerResponseFound(kind, answer, show, error);
                                       });
}

void KYCUIManager::OnServerResponseFound(RequestType type, const std::string& answer, bool isShowErrorMessage,
                                         const std::string& errorText) {
    Kit::HideLoading();
    // An error text or an empty answer ends the handling here. After a failed fetch, confirming
    // the message leads back to the profile, as there is no record to show; after a failed
    // submission the player stays and keeps what was typed.
    if (!errorText.empty() || answer.empty()) {
        if (isShowErrorMessage) {
            const std::string text = errorText.empty() ? std::string(ServerAnswer::NO_RESPONSE_TEXT) : errorText;
            if (type == RequestType::GetKycDetails) Kit::ShowOk(text, ToPlayerProfileMenu);
            else Kit::ShowOk(text);
        }
        return;
    }
    const ServerAnswer reply = ServerAnswer::Read(answer, false, "");
    switch (type) {
        case RequestType::GetKycDetails: {
            if (Kit::SuccessValue(reply.json) == 1) {
                // If "data" is absent, a null value is read instead, which yields empty texts and
                // Pending statuses rather than an error.
                const JsonValue data = reply.json.is_object() && reply.json.contains("data") ? reply.json["data"] : JsonValue();
                kycDetails = KycReading::ReadKycDetails(data);
                OnKYCDetailsDownloaded();
            } else {
                const std::string msg = Kit::MemberText(reply.json, "msg");
                Kit::ShowOk(msg.empty() ? std::string(ServerAnswer::NO_RESPONSE_TEXT) : msg, ToPlayerProfileMenu);
            }
            break;
        }
        case RequestType::SetKycDetails:
            // This answer is judged by StatusIsOne and explained by "message", whereas the fetch
            // uses the success value and "msg"; the two are not interchangeable.
            if (StatusIsOne(reply.json)) {
                Kit::ShowOk(std::string(MSG_DETAILS_UPDATED), ToPlayerProfileMenu);
            } else {
                const std::string message = Kit::MemberText(reply.json, "message");
                Kit::ShowOk(message.empty() ? std::string(ServerAnswer::NO_RESPONSE_TEXT) : message);
            }
            break;
        default: break;
    }
}

std::string KYCUIManager::StatusLine(const KycDetails& details) {
    std::string line = "Status : " + std::string(DocumentStatusName(details.bankStatus));
    const bool bankRejected = details.bankStatus == DocumentStatus::Rejected;
    const bool panRejected = details.panStatus == DocumentStatus::Rejected;
    if (!bankRejected && !panRejected) return line;
    line += "\n";
    if (bankRejected && !details.bankRejectionMessage.empty()) line += details.bankRejectionMessage;
    if (panRejected && !details.panRejectionMessage.empty()) {
        // Each reason on a line of its own, never run into the other.
        if (line.back() != '\n') line += "\n";
        line += details.panRejectionMessage;
    }
    return line;
}

void KYCUIManager::OnKYCDetailsDownloaded() {
    SetShown(imageLoadingScreen, false);
    SetShown(defaultImage, false);
    if (kycDetails.panImageURL.empty()) {
        SetShown(defaultImage, true);
    } else if (WebServices::instance) {
        SetShown(imageLoadingScreen, true);
        WebServices::instance->DownloadImage(*this, kycDetails.panImageURL, "document",
                                             [this](ImagePtr picture, const std::string&) {
                                                 if (picture) ShowDocument(picture);
                                                 else SetShown(defaultImage, true);
                                                 SetShown(imageLoadingScreen, false);
                                             });
    } else {
        SetShown(defaultImage, true);
    }
    Kit::SetLabel(kycStatus, StatusLine(kycDetails));
    SetEntry(accountHolderName, kycDetails.accountHolderName);
    SetEntry(ifscCode, kycDetails.ifscCode);
    SetEntry(bankName, kycDetails.bankName);
    SetEntry(accountNo, kycDetails.accountNo);
    SetEntry(bankCity, kycDetails.bankAddress);
}

void KYCUIManager::ShowDocument(const ImagePtr& picture) {
    // Kept even when the template has no documentImage node, since Submit reads this member and
    // not the node.
    documentPicture = picture;
    if (documentImage) {
        if (!documentImage->picture) documentImage->picture.emplace();
        documentImage->picture->image = picture;
        documentImage->picture->preserveAspect = true;
        documentImage->SetActive(true);
    }
    SetShown(defaultImage, false);
}

void KYCUIManager::OnClickOnButton(const std::string& eventName) {
    if (!Kit::Press()) return;
    if (eventName == "back") {
        ToPlayerProfileMenu();
    } else if (eventName == "pickImage") {
        auto* device = NativeFunctionalityIntegration::SharedInstance();
        if (!device) return Kit::ShowToast(std::string(NativeFunctionalityIntegration::NO_GALLERY_MESSAGE));
        device->ChoosePhotoFromGallary(Scoped([this](ImagePtr picture) {
            // A null picture leaves the one shown before in place.
            if (picture) ShowDocument(picture);
        }));
    } else if (eventName == "submit") {
        Submit();
    }
}

void KYCUIManager::Submit() {
    if (imageLoadingScreen && imageLoadingScreen->ActiveSelf()) return Kit::ShowToast(std::string(MSG_WAIT_IMAGE));
    const std::string holder = EntryText(accountHolderName);
    const std::string account = EntryText(accountNo);
    const std::string ifsc = EntryText(ifscCode);
    const std::string bank = EntryText(bankName);
    const std::string city = EntryText(bankCity);
    // The same checks as the profile's KYC tab: the server gets the same details from both.
    if (const auto problem = KycReading::BankDetailsProblem({holder, account, ifsc, bank, city}))
        return Kit::ShowToast(std::string(*problem));
    if (!documentPicture) return Kit::ShowToast(std::string(MSG_NO_IMAGE));
    const std::optional<std::string> encoded = KycPicture::Encode(documentPicture);
    if (!encoded) return Kit::ShowToast(std::string(MSG_CANNOT_ENCODE));

    AddKycData body;
    body.userId = UserId();
    body.mobile = "";
    body.aadharNo = std::string(KYC_NO_ADHAR_NUMBER);
    body.panNo = std::string(KYC_NO_PAN_NUMBER);
    body.aadharFrontImg = *encoded;
    body.aadharBackImg = *encoded;
    body.panImg = *encoded;
    body.accno = account;
    body.accHolderName = holder;
    body.ifsc = ifsc;
    body.bankName = bank;
    body.bankCity = city;
    Kit::ShowLoading();
    Send(RequestType::SetKycDetails, ToJson(body));
}

}  // namespace zentari
