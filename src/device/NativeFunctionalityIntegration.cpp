/*
 * Wraps the host's services for toasts, links, web pages, sharing and pictures, testing the
 * service pointers so that a host without one gets a log line, a toast or a quiet return. An
 * opened page reports back along two paths: finished pages go through OnWebViewUrlLoaded and a
 * delayed address check to paymentPageEnded, while a view that ends by itself goes through
 * OnWebViewClosed to webViewClosedByItself. _webViewObject marks the view as held by this
 * component, and both ways of ending it reset the pointer. Sharing switches the dependent nodes on
 * before the sheet opens and off when it reports.
 */
#include "device/NativeFunctionalityIntegration.h"

#include <algorithm>
#include <cmath>

#include "platform/Android.h"
#include "platform/Device.h"
#include "platform/GalleryPicker.h"
#include "platform/Host.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Preferences.h"
#include "platform/ShareSheet.h"
#include "platform/Toast.h"
#include "session/GameConstant.h"

namespace zentari {

NativeFunctionalityIntegration* NativeFunctionalityIntegration::_instance = nullptr;

namespace {
constexpr const char* kTag = "Device";
// The start-up check looks just for the key's presence, so this number does not decide whether the
// question is asked.
constexpr int kPermissionAsked = 2;

// Depth first, a node before its children, so the first match in child order wins. A node being
// destroyed is skipped with its whole subtree, which keeps a component about to go from being
// cached.
NativeFunctionalityIntegration* FindIn(const Node& node) {
    if (node.IsDestroying()) return nullptr;
    if (auto* found = node.GetComponent<NativeFunctionalityIntegration>()) return found;
    for (const auto& child : node.Children()) {
        if (auto* found = FindIn(*child)) return found;
    }
    return nullptr;
}
}  // namespace

NativeFunctionalityIntegration::NativeFunctionalityIntegration() {
    // The first live instance keeps the place; one built while it exists does not replace it.
    if (!_instance) _instance = this;
    AskStoragePermissionOnce();
}

NativeFunctionalityIntegration::~NativeFunctionalityIntegration() {
    // The page belongs to the scene that opened it.
    DestroyWebView();
    // A second instance going away must not clear the first one's registration. After a clear,
    // SharedInstance() searches the scene again.
    if (_instance == this) _instance = nullptr;
}

NativeFunctionalityIntegration* NativeFunctionalityIntegration::SharedInstance() {
    // A failed search leaves the pointer null, so the next call searches again.
    if (!_instance && Host::instance) _instance = FindIn(Host::instance->GetScene().Root());
    return _instance;
}

void NativeFunctionalityIntegration::AskStoragePermissionOnce() {
    Preferences* prefs = Preferences::instance;
    // With no preferences store the question is skipped, as having asked it could not be recorded.
    if (!prefs || prefs->HasKey(std::string(PERMISSION_KEY))) return;
    // Remembered before the question, so a refusal is never asked again.
    prefs->SetInt(std::string(PERMISSION_KEY), kPermissionAsked);
    AndroidServices* android = AndroidServices::instance;
    // The key is already stored here, so a start without Android services, or with the permission
    // already held, also counts as asked.
    if (!android || android->HasPermission(std::string(STORAGE_PERMISSION))) return;
    android->RequestPermissions({std::string(STORAGE_PERMISSION)}, [](bool granted) {
        LogInfo(kTag, "storage permission ", granted ? "granted" : "refused");
    });
}

void NativeFunctionalityIntegration::Start() { SetShareSheetActive(false); }

void NativeFunctionalityIntegration::showToastMessage(const std::string& message) {
    // The host's toasts: the system toast on a phone, drawn by the game in the window.
    if (Toasts::instance) Toasts::instance->Show(message, ToastLength::Short);
    else LogInfo(kTag, "toast (no toasts on this host): ", message);
}

bool NativeFunctionalityIntegration::OpenOutsideLink(const std::string& url) {
    // Without the service no opener will report later, so the player is told before returning.
    if (!DeviceServices::instance) {
        TellLinkNotOpened(url);
        return false;
    }
    // The failure may come later, from the opener; only the address is kept for it.
    return DeviceServices::instance->OpenUrlOrReport(url, [url] { TellLinkNotOpened(url); });
}

void NativeFunctionalityIntegration::TellLinkNotOpened(const std::string& url) {
    LogWarning(kTag, "link not opened: ", url);
    // The tests run left to right: an empty address or a missing host leaves the clipboard alone,
    // and the message then makes no claim of a copy.
    const bool copied = !url.empty() && Host::instance && Host::instance->SetClipboardText(url);
    const std::string text = std::string(copied ? LINK_COPIED_MESSAGE : LINK_NOT_COPIED_MESSAGE) + url;
    if (Toasts::instance) Toasts::instance->Show(text, ToastLength::Long);
    else LogInfo(kTag, "toast (no toasts on this host): ", text);
}

// Takes the bounding box of all four transformed corners, because a rotated or flipped node has no
// fixed top-left corner. Corners are measured from the node's centre: a size of 200 by 80 gives x
// from -100 to 100 and y from -40 to 40.
WebViewArea NativeFunctionalityIntegration::ScreenArea(const Node& rectangle) {
    const Affine world = rectangle.WorldTransform();
    const Vec2 half{rectangle.size.x * 0.5f, rectangle.size.y * 0.5f};
    Viewport viewport;
    if (Host::instance) viewport = Host::instance->GetViewport();
    // Starting values far outside a screen, so the first corner replaces all four.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (Vec2 corner : {Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}, Vec2{-half.x, half.y}, Vec2{half.x, half.y}}) {
        const Vec2 pixel = viewport.SceneToScreen(world.Apply(corner));
        left = std::min(left, pixel.x);
        right = std::max(right, pixel.x);
        top = std::min(top, pixel.y);
        bottom = std::max(bottom, pixel.y);
    }
    WebViewArea area;
    area.x = static_cast<int>(std::lround(left));
    area.y = static_cast<int>(std::lround(top));
    // Rounded from the exact difference, not from rounded edges: left 100.4 and right 300.6 give x
    // 100 and width 200.
    area.width = static_cast<int>(std::lround(right - left));
    area.height = static_cast<int>(std::lround(bottom - top));
    return area;
}

bool NativeFunctionalityIntegration::OpenWebView(const std::string& url, const Node* rectangle, Action /*action*/) {
    WebView* view = WebView::instance;
    if (!view) {
        LogWarning(kTag, "no web view on this host");
        showToastMessage(std::string(NO_WEB_VIEW_MESSAGE));
        return false;
    }
    view->SetPageFinishedListener(Scoped([this](const std::string& finished) { OnWebViewUrlLoaded(finished); }));
    view->SetClosedListener(Scoped([this](const std::string& error) { OnWebViewClosed(error); }));
    std::optional<WebViewArea> area;
    if (rectangle) area = ScreenArea(*rectangle);
    // Set before Open, so a close reported during that call can still clear it and IsWebViewOpen()
    // does not stay true for an ended view.
    _webViewObject = view;
    view->Open(url, area);
    return true;
}

void NativeFunctionalityIntegration::CloseWebView() { DestroyWebView(); }

void NativeFunctionalityIntegration::DestroyWebView() {
    if (!_webViewObject) return;
    // The host's view may have gone first (the app shutting down).
    if (WebView::instance == _webViewObject) {
        // The listeners go before Close, so a close asked for here is not taken for one the view
        // made itself and webViewClosedByItself stays quiet.
        _webViewObject->SetPageFinishedListener({});
        _webViewObject->SetClosedListener({});
        _webViewObject->Close();
    }
    _webViewObject = nullptr;
}

void NativeFunctionalityIntegration::OnWebViewClosed(const std::string& error) {
    // Closed by the player (back key) or by a failing browser, which the host has reported: the
    // wallet comes back as from its own back button, with fresh balances.
    if (!error.empty()) LogWarning(kTag, "web view ended: ", error);
    if (_webViewObject) {
        _webViewObject->SetPageFinishedListener({});
        _webViewObject->SetClosedListener({});
        _webViewObject = nullptr;
    }
    // Comes last, so the handler sees IsWebViewOpen() false and may open a new page without the
    // steps above wiping its pointer and listeners.
    if (webViewClosedByItself) webViewClosedByItself();
}

// A substring search, so text around the ending does not matter:
// "shop/Welcome/payMentSucces/1?id=7" counts as an ending.
bool NativeFunctionalityIntegration::IsPaymentEndAddress(std::string_view url) {
    return url.find(PAYMENT_DONE_ADDRESS) != std::string_view::npos ||
           url.find(PAYMENT_FAILED_ADDRESS) != std::string_view::npos;
}

void NativeFunctionalityIntegration::OnWebViewUrlLoaded(const std::string& url) {
    LogInfo(kTag, "page finished: ", url);
    // Each finished page waits on its own; they do not cancel each other.
    StartRoutine(waitfor1second(url));
}

// The address is taken by value because the coroutine outlives the listener call that supplied it;
// a reference could dangle during the wait.
Routine NativeFunctionalityIntegration::waitfor1second(std::string url) {
    co_await Wait(PAGE_CLOSE_DELAY);
    // A paid and a failed ending fire the same hook, with no word of which it was. The hook is
    // tested after the wait, so a handler attached meanwhile is called.
    if (IsPaymentEndAddress(url) && paymentPageEnded) paymentPageEnded();
}

std::string NativeFunctionalityIntegration::GameLinkText(const std::string& referralCode) {
    return "Download the Zentari Application From Zentari website " + GameConstant::GAME_PORTAL_URL() +
           "\nUse my referal code: " + referralCode + ".";
}

std::string NativeFunctionalityIntegration::RoomCodeText(const std::string& roomCode) {
    return "I want to play Zentari with you! Please install from " + GameConstant::GAME_PORTAL_URL() +
           "\nRoom code: " + roomCode + ".";
}

void NativeFunctionalityIntegration::SetShareSheetActive(bool active) {
    shareSheetActive_ = active;
    for (Node* object : m_instanceDependentObjects) {
        if (object) object->SetActive(active);
    }
}

void NativeFunctionalityIntegration::ShareText(const std::string& text) {
    ShareSheet* sheet = ShareSheet::instance;
    if (!sheet) {
        LogWarning(kTag, "no share sheet on this host");
        return;
    }
    // Switched on before the sheet opens, so even an immediate answer comes later and switches the
    // nodes off again; the reverse order could leave them showing.
    SetShareSheetActive(true);
    sheet->ShareText(text, Scoped([this](bool shared, const std::string& error) { OnShareSheetClosed(shared, error); }));
}

void NativeFunctionalityIntegration::ShareGameLink(const std::string& referralCode) {
    ShareText(GameLinkText(referralCode));
}

void NativeFunctionalityIntegration::ShareRoomCode(const std::string& roomCode) { ShareText(RoomCodeText(roomCode)); }

void NativeFunctionalityIntegration::OnShareSheetClosed(bool result, const std::string& error) {
    if (!error.empty()) LogInfo(kTag, "share sheet: ", error);
    else LogInfo(kTag, "share sheet closed, shared: ", result ? "yes" : "no");
    SetShareSheetActive(false);
}

// The callback is not called when there is no gallery or access is still missing, so a caller must
// not wait on it. Once the picker answers, a non-empty callback runs once, with a picture or null.
void NativeFunctionalityIntegration::ChoosePhotoFromGallary(PictureCallback callback) {
    GalleryPicker* picker = GalleryPicker::instance;
    if (!picker) {
        LogWarning(kTag, "no gallery on this host");
        showToastMessage(std::string(NO_GALLERY_MESSAGE));
        return;
    }
    if (!picker->HasAccess()) {
        // The player presses again once access is granted.
        picker->RequestAccess([](bool granted) { LogInfo(kTag, "gallery access ", granted ? "granted" : "refused"); });
        return;
    }
    picker->PickImage(true, Scoped([callback = std::move(callback)](std::optional<std::vector<uint8_t>> bytes,
                                                                   const std::string& error) {
        if (!callback) return;
        if (!bytes) {
            // No bytes and no error text passes without a log line; the callback gets null either
            // way.
            if (!error.empty()) LogWarning(kTag, "gallery: ", error);
            callback(nullptr);
            return;
        }
        ImagePtr picture = DecodeImage(*bytes);
        if (!picture) {
            LogWarning(kTag, "gallery: the picked file is not a PNG or JPEG picture");
            if (Toasts::instance) Toasts::instance->Show(std::string(NOT_A_PICTURE_MESSAGE), ToastLength::Short);
        }
        // Also reached when decoding failed, handing on null after the toast.
        callback(std::move(picture));
    }));
}

}  // namespace zentari
