#pragma once
// The one place where the game reaches the device's own facilities: short toasts, the in-app web
// view of the payment page (and its watch for the page's ending address), the share sheet for
// invitations, the photo gallery, and the storage permission asked once at the first start.
// A component of the main-menu scene; other screens reach it through SharedInstance().
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Hook.h"
#include "platform/Image.h"
#include "platform/WebView.h"

namespace zentari {

class Node;

class NativeFunctionalityIntegration : public Component {
public:
    // A picked picture, or null when the player cancelled or the picker failed.
    using PictureCallback = std::function<void(ImagePtr picture)>;
    using Action = std::function<void()>;

    // The page addresses that end a payment; either one closes the page.
    static constexpr std::string_view PAYMENT_FAILED_ADDRESS = "Welcome/payMentSucces/0";
    static constexpr std::string_view PAYMENT_DONE_ADDRESS = "Welcome/payMentSucces/1";
    // Seconds between a finished ending page and the wallet's back step (the player sees the result).
    static constexpr float PAGE_CLOSE_DELAY = 1.5f;
    static constexpr std::string_view PERMISSION_KEY = "writeexternalpermission";
    static constexpr std::string_view STORAGE_PERMISSION = "android.permission.WRITE_EXTERNAL_STORAGE";
    static constexpr std::string_view NO_WEB_VIEW_MESSAGE = "The payment page cannot be shown on this device.";
    static constexpr std::string_view NO_GALLERY_MESSAGE = "Pictures cannot be chosen on this device.";
    static constexpr std::string_view NOT_A_PICTURE_MESSAGE = "The chosen file is not a PNG or JPEG picture.";
    // Said when an outside page does not open; the address follows.
    static constexpr std::string_view LINK_COPIED_MESSAGE =
        "This page cannot be opened here. Its address is copied to the clipboard: ";
    static constexpr std::string_view LINK_NOT_COPIED_MESSAGE = "This page cannot be opened here. Its address: ";

    NativeFunctionalityIntegration();
    ~NativeFunctionalityIntegration() override;

    // The live instance; when none is cached, the first one found in the loaded scene.
    static NativeFunctionalityIntegration* SharedInstance();

    void Start() override;

    void showToastMessage(const std::string& message);

    // Opens the web view on the address, over the rectangle's screen area when one is given.
    // The completion action is not used. False (and a toast) when the device has no web view.
    bool OpenWebView(const std::string& url, const Node* rectangle = nullptr, Action action = {});
    void CloseWebView();
    void DestroyWebView();
    // Every finished page: 1.5 s later, an ending address sends the live wallet back.
    void OnWebViewUrlLoaded(const std::string& url);
    // The view closed without being asked to (the back key, or the browser failed).
    void OnWebViewClosed(const std::string& error);
    bool IsWebViewOpen() const { return _webViewObject != nullptr; }

    // Opens an outside page (rules, terms, social pages, support) in the system browser. Where
    // none can be started the player is told, and the address goes to the clipboard.
    static bool OpenOutsideLink(const std::string& url);
    static void TellLinkNotOpened(const std::string& url);

    void ShareText(const std::string& text);
    void ShareGameLink(const std::string& referralCode);
    void ShareRoomCode(const std::string& roomCode);
    void OnShareSheetClosed(bool result, const std::string& error);
    bool IsShareSheetActive() const { return shareSheetActive_; }

    void ChoosePhotoFromGallary(PictureCallback callback);

    // The invitation texts of ShareGameLink and ShareRoomCode.
    static std::string GameLinkText(const std::string& referralCode);
    static std::string RoomCodeText(const std::string& roomCode);
    // Whether a finished page's address is one of the payment page's endings (letter case counts).
    static bool IsPaymentEndAddress(std::string_view url);
    // The window area of a node's rectangle (its world corners through the host's viewport).
    static WebViewArea ScreenArea(const Node& rectangle);

    // Shown only while a share sheet is open.
    std::vector<Node*> m_instanceDependentObjects;
    // The live wallet's back step: after an ending payment page, and when the view closed by itself.
    Hook<void()> paymentPageEnded;
    Hook<void()> webViewClosedByItself;

private:
    static NativeFunctionalityIntegration* _instance;

    void AskStoragePermissionOnce();
    void SetShareSheetActive(bool active);
    Routine waitfor1second(std::string url);

    WebView* _webViewObject = nullptr;  // the host's view while this component has it open
    bool shareSheetActive_ = false;
};

}  // namespace zentari
