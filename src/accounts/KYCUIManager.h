#pragma once
// The KYC screen (main-menu screen KYC): one document picture and the bank details, fetched from
// the payment and KYC server when the screen opens and submitted together in one request. One
// exists while the screen does: KYCUIManager::instance.
//
// Template "menu_kyc": label "kycStatus"; pictures "documentImage", "defaultImage" (placeholder)
// and "imageLoadingScreen" (indicator); entries "accountHolderName", "accountNo", "ifscCode",
// "bankName", "bankCity"; buttons "back", "pickImage", "submit".
#include <string>
#include <string_view>

#include "accounts/KycRecords.h"
#include "backend/RequestType.h"
#include "platform/Component.h"
#include "platform/Image.h"

namespace zentari {

class Node;

class KYCUIManager : public Component {
public:
    static KYCUIManager* instance;  // set by the constructor, cleared by the destructor

    static constexpr std::string_view MSG_DETAILS_UPDATED = "Details updated";
    static constexpr std::string_view MSG_WAIT_IMAGE = "Please wait until image downloading complete";
    static constexpr std::string_view MSG_NO_IMAGE = "Please upload Aadhar or Pan card Image";
    static constexpr std::string_view MSG_CANNOT_ENCODE = "The picture cannot be prepared for upload, please choose another one";

    KYCUIManager();
    ~KYCUIManager() override;

    void Start() override;

    void FetchKYCDetails();
    void OnClickOnButton(const std::string& eventName);
    void OnKYCDetailsDownloaded();
    void OnServerResponseFound(RequestType type, const std::string& answer, bool isShowErrorMessage,
                               const std::string& errorText);

    // The status line for the record: "Status : " + the bank status, then the reasons of a
    // rejected bank and a rejected PAN on a second line.
    static std::string StatusLine(const KycDetails& details);

    KycDetails kycDetails;
    ImagePtr documentPicture;  // the shown picture (downloaded or picked); memory only

    Node* accountHolderName = nullptr;
    Node* accountNo = nullptr;
    Node* ifscCode = nullptr;
    Node* bankName = nullptr;
    Node* bankCity = nullptr;
    Node* kycStatus = nullptr;
    Node* documentImage = nullptr;
    Node* defaultImage = nullptr;
    Node* imageLoadingScreen = nullptr;

private:
    void Bind();
    void ShowDocument(const ImagePtr& picture);
    void Submit();
    void Send(RequestType type, const std::string& body);
    static void ToPlayerProfileMenu();

    bool bound_ = false;
};

}  // namespace zentari
