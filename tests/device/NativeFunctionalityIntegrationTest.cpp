// The device functions: the payment page's address watch, the invitation texts, the share sheet,
// the gallery, toasts and the storage question of the first start.
#include <gtest/gtest.h>

#include "platform/ImageCodec.h"
#include "session/GameConstant.h"
#include "wallet/WalletFixture.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

using K = MainMenuScreens;
using W = WalletScreens;
using NFI = NativeFunctionalityIntegration;

// Fixture for the device tests. It adds two helpers to the wallet fixture: one reaches the shared
// device object, the other brings the wallet to an open payment page. Tests then drive the page,
// gallery, share sheet and toasts, and move the host's clock by hand with Advance, so delays are
// checked without real waiting.
class DeviceTest : public WalletFixture {
protected:
    // Uses EXPECT_NE because the fatal ASSERT macros return without a value and do not compile in
    // a function that returns a reference.
    NFI& Device() {
        NFI* device = NFI::SharedInstance();
        EXPECT_NE(device, nullptr);
        return *device;
    }
    // The wallet with the payment page of a deposit of 100 open.
    void OpenPaymentPage() {
        // The ASSERTs below end only this helper. The calling test carries on with its own checks
        // after such a failure.
        OpenWallet(W::AddMoney);
        Submit(Wallet().addMoneyInputField, "100");
        ASSERT_TRUE(webView.IsOpen());
        ASSERT_EQ(Wallet().GetActiveScreen(), W::WebView);
    }
};

// One address the payment page may load, and whether loading it must end the page.
struct AddressCase {
    const char* name;
    const char* url;
    bool closes;
};

class AddressWatchTest : public DeviceTest, public ::testing::WithParamInterface<AddressCase> {};

// Every address runs through the same two clock steps, 1.45 s and then 0.1 s, so the 1.5 s limit
// falls between the two groups of checks. For addresses that must not close the page, the same
// wait shows that nothing happens once the limit has passed.
TEST_P(AddressWatchTest, EndingAddressClosesThePageOneAndAHalfSecondsLater) {
    const AddressCase& c = GetParam();
    OpenPaymentPage();
    webView.FinishLoading(c.url);
    host.Advance(1.45);
    EXPECT_TRUE(webView.IsOpen()) << "not before 1.5 s";
    // The count is already 1 once the payment page is open, so a refresh caused by the ending
    // shows as 2.
    EXPECT_EQ(WalletLogins(), 1u);
    host.Advance(0.1);
    if (c.closes) {
        EXPECT_FALSE(webView.IsOpen());
        EXPECT_EQ(Wallet().GetActiveScreen(), W::Menu);
        EXPECT_EQ(WalletLogins(), 2u) << "the balances are refreshed";
    } else {
        EXPECT_TRUE(webView.IsOpen());
        EXPECT_EQ(Wallet().GetActiveScreen(), W::WebView);
        EXPECT_EQ(WalletLogins(), 1u);
    }
}

// The match is a case-sensitive search for the ending anywhere in the address, on any host, even
// inside a query. Both /1 and /0 count. The doubled s in payMentSuccess/1 breaks the match,
// because the searched text needs the slash straight after a single s.
INSTANTIATE_TEST_SUITE_P(
    Addresses, AddressWatchTest,
    ::testing::Values(
        AddressCase{"Success", "http://127.0.0.1:3017/zentari/restPhp/index.php/Welcome/payMentSucces/1", true},
        AddressCase{"FailureAlike", "http://127.0.0.1:3017/zentari/restPhp/index.php/Welcome/payMentSucces/0", true},
        AddressCase{"AnythingAround", "https://pay.example/x?next=Welcome/payMentSucces/1&y=2#top", true},
        AddressCase{"LetterCaseCounts", "http://127.0.0.1:3017/welcome/paymentsucces/1", false},
        AddressCase{"OtherEnding", "http://127.0.0.1:3017/Welcome/payMentSucces/2", false},
        AddressCase{"CorrectedSpelling", "http://127.0.0.1:3017/Welcome/payMentSuccess/1", false},
        AddressCase{"PaymentPageItself", "http://127.0.0.1:3017/zentari/restPhp/index.php/Paytm/pay_by_paytm/A/77/100",
                    false}),
    CaseName());

// Each ending page starts its own delay, and the second neither cancels nor restarts the first.
// With loads at 0 s and 0.5 s, the back steps fall due at 1.5 s and 2.0 s.
TEST_F(DeviceTest, TwoEndingPagesWithinTheDelayRunTheBackStepTwice) {
    OpenPaymentPage();
    webView.FinishLoading("http://h/Welcome/payMentSucces/1");
    host.Advance(0.5);
    webView.FinishLoading("http://h/Welcome/payMentSucces/0");
    // The clock is now 1.55 s after the first load but only 1.05 s after the second, so just one
    // back step has run.
    host.Advance(1.05);
    // First back: the page closes, the balances refresh, the wallet's menu shows.
    EXPECT_FALSE(webView.IsOpen());
    EXPECT_EQ(WalletLogins(), 2u);
    EXPECT_TRUE(menu()->IsScreenActive(K::Wallet));
    host.Advance(0.5);
    // Second back, from the wallet's menu: to the hub.
    host.Advance(0.8);
    EXPECT_TRUE(menu()->IsScreenActive(K::MainMenu));
}

// The delayed step has to look for the wallet when it runs, not when the address loads, since the
// player can leave the wallet in between.
TEST_F(DeviceTest, AnEndingPageWithNoWalletDoesNothing) {
    OpenPaymentPage();
    Device().OnWebViewUrlLoaded("http://h/Welcome/payMentSucces/1");
    menu()->ShowScreen(K::MainMenu);  // the wallet goes before the delay ends
    host.Advance(2.0);
    EXPECT_EQ(WalletManager::instance, nullptr);
    EXPECT_TRUE(menu()->IsScreenActive(K::MainMenu));
}

TEST_F(DeviceTest, ASecondOpenReusesTheViewAndDestroyLetsTheNextOpenMakeAFreshOne) {
    StartSignedIn();
    host.Advance(0.8);
    ASSERT_TRUE(Device().OpenWebView("http://127.0.0.1/a"));
    ASSERT_TRUE(Device().OpenWebView("http://127.0.0.1/b"));
    // The second address went into the view already open, so the count of opened views stays at 1
    // while the list of addresses grows.
    EXPECT_EQ(webView.openCount, 1);
    EXPECT_EQ(webView.openedUrls.back(), "http://127.0.0.1/b");
    EXPECT_FALSE(webView.lastArea.has_value()) << "no rectangle: the whole window";
    Device().CloseWebView();
    EXPECT_FALSE(Device().IsWebViewOpen());
    Device().DestroyWebView();  // nothing left to close
    EXPECT_EQ(webView.closeCount, 1);
    ASSERT_TRUE(Device().OpenWebView("http://127.0.0.1/c"));
    EXPECT_EQ(webView.openCount, 2);
}

// The rectangle is placed from the screen's centre with y upwards, while the window area counts
// from the top left with y downwards. On the 1080 by 1920 reference it spans x 540 to 1080 and the
// top 960 units; at half scale that gives x 270, y 0, width 270 and height 480.
TEST_F(DeviceTest, TheRectanglesWindowAreaFollowsTheViewport) {
    StartSignedIn();
    Node& rect = host.GetScene().Root().CreateChild("Rect");
    rect.size = {540, 960};
    rect.position = {270, 480};  // the top right quarter of the reference screen
    host.SetScreenSize(540, 960);  // half the reference size
    const WebViewArea area = NFI::ScreenArea(rect);
    EXPECT_EQ(area.x, 270);
    EXPECT_EQ(area.y, 0);
    EXPECT_EQ(area.width, 270);
    EXPECT_EQ(area.height, 480);
    rect.Destroy();
}

// The texts are compared whole, so wording, spelling and line break are all fixed here. An empty
// code drops nothing: the label and the closing full stop stay.
TEST(InvitationTextTest, BothTextsCarryThePortalAndTheCode) {
    const std::string portal = GameConstant::GAME_PORTAL_URL();
    EXPECT_EQ(NFI::GameLinkText("ASHA42"),
              "Download the Zentari Application From Zentari website " + portal + "\nUse my referal code: ASHA42.");
    EXPECT_EQ(NFI::GameLinkText(""),
              "Download the Zentari Application From Zentari website " + portal + "\nUse my referal code: .");
    EXPECT_EQ(NFI::RoomCodeText("R-1234"),
              "I want to play Zentari with you! Please install from " + portal + "\nRoom code: R-1234.");
    EXPECT_EQ(NFI::RoomCodeText(""), "I want to play Zentari with you! Please install from " + portal + "\nRoom code: .");
}

TEST_F(DeviceTest, HubShareSendsTheReferralInvitationAndTheSheetShowsItsObjectsWhileOpen) {
    PlayerPersonalDetails account = KycAccount();
    account.referralCode = "";
    answers["/login"] = kRefresh;
    StartSignedIn(account);
    host.Advance(0.8);
    Node& badge = host.GetScene().Root().CreateChild("ShareBadge");
    // The list holds plain pointers to nodes, which are shown while the sheet is open and hidden
    // when it closes, even by cancelling.
    Device().m_instanceDependentObjects.push_back(&badge);
    ASSERT_TRUE(Press(K::MainMenu, "Tiles/Share"));
    host.Advance(0.1);
    ASSERT_EQ(shareSheet.sharedTexts.size(), 1u);
    EXPECT_EQ(shareSheet.sharedTexts[0], NFI::GameLinkText(""));
    EXPECT_TRUE(Device().IsShareSheetActive());
    EXPECT_TRUE(badge.ActiveSelf());
    ASSERT_TRUE(shareSheet.CloseSheet(false, "cancelled"));
    EXPECT_FALSE(Device().IsShareSheetActive());
    EXPECT_FALSE(badge.ActiveSelf());

    Device().ShareRoomCode("9911");
    EXPECT_EQ(shareSheet.sharedTexts.back(), NFI::RoomCodeText("9911"));
    // Emptied before the badge is destroyed, so the list never points to a node that is gone.
    Device().m_instanceDependentObjects.clear();
    badge.Destroy();
}

TEST_F(DeviceTest, GalleryAsksForAccessFirstThenDeliversThePictureOrNothing) {
    StartSignedIn();
    host.Advance(0.8);
    int calls = 0;
    ImagePtr got;
    // Captures by reference, so every copy handed to the gallery updates the same counter and
    // picture.
    auto callback = [&](ImagePtr picture) {
        ++calls;
        got = std::move(picture);
    };
    gallery.accessGranted = false;
    Device().ChoosePhotoFromGallary(callback);
    EXPECT_EQ(gallery.accessRequests, 1);
    EXPECT_FALSE(gallery.IsPicking()) << "the player presses again once access is granted";
    ASSERT_TRUE(gallery.AnswerAccess(true));
    // Granting access does not resume the earlier request, so the callback has not run yet.
    EXPECT_EQ(calls, 0);

    Device().ChoosePhotoFromGallary(callback);
    ASSERT_TRUE(gallery.IsPicking());
    EXPECT_TRUE(gallery.lastAllowEditing);
    Image image;
    image.width = 3;
    image.height = 2;
    image.rgba.assign(3 * 2 * 4, 200);
    ASSERT_TRUE(gallery.Deliver(EncodePng(image)));
    EXPECT_EQ(calls, 1);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->width, 3);
    EXPECT_EQ(got->height, 2);

    Device().ChoosePhotoFromGallary(callback);
    ASSERT_TRUE(gallery.Cancel());
    EXPECT_EQ(calls, 2);
    // The picture from the previous pick was still held here, so null shows that cancelling calls
    // back with nothing instead of staying silent.
    EXPECT_EQ(got, nullptr);

    Device().ChoosePhotoFromGallary(callback);
    // Bytes that do not decode as a picture end like a cancel: one call, with null.
    ASSERT_TRUE(gallery.Deliver({'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(got, nullptr);

    Device().ChoosePhotoFromGallary({});  // no callback: nothing to call
    EXPECT_TRUE(gallery.Deliver(EncodePng(image)));
}

TEST_F(DeviceTest, ToastsGoToTheHostsToastsOneAfterAnother) {
    StartSignedIn();
    Device().showToastMessage("Hello");
    Device().showToastMessage("Again");
    // Both requests are recorded at once, although only the first is on display; the second waits
    // until the short display time has run out.
    ASSERT_EQ(Toasts().size(), 2u);
    EXPECT_EQ(Toasts()[0].text, "Hello");
    EXPECT_EQ(Toasts()[0].length, ToastLength::Short);
    EXPECT_EQ(host.GetToasts().Current()->text, "Hello");
    host.Advance(TOAST_SHORT_SECONDS + 0.05);
    EXPECT_EQ(host.GetToasts().Current()->text, "Again");
}

// Here the player closes the page, with no ending address loaded, yet the wallet must return to
// its menu and refresh once per closing: the count goes from 1 to 2, then to 3.
TEST_F(DeviceTest, ClosingThePageWithTheBackKeyReturnsToTheWalletWithFreshBalances) {
    OpenPaymentPage();
    ASSERT_TRUE(webView.PressBack());
    host.Advance(0.6);
    EXPECT_FALSE(Device().IsWebViewOpen());
    EXPECT_EQ(Wallet().GetActiveScreen(), W::Menu);
    EXPECT_EQ(WalletLogins(), 2u);
    // A browser that fails: the host told the player; the wallet stays usable the same way.
    ASSERT_TRUE(Press(K::Wallet, "Menu/AddMoneyButton"));
    host.Advance(0.6);
    Submit(Wallet().addMoneyInputField, "70");
    ASSERT_TRUE(webView.IsOpen());
    ASSERT_TRUE(webView.PressBack("The browser could not start"));
    host.Advance(0.6);
    EXPECT_EQ(Wallet().GetActiveScreen(), W::Menu);
    EXPECT_EQ(WalletLogins(), 3u);
}

TEST_F(DeviceTest, TheStoragePermissionIsAskedOncePerInstallationWhateverTheAnswer) {
    StartSignedIn();
    ASSERT_EQ(android.requests.size(), 1u);
    EXPECT_EQ(android.requests[0].permissions, (std::vector<std::string>{std::string(NFI::STORAGE_PERMISSION)}));
    // Checked before the question is answered, so the mark comes from asking and a refusal cannot
    // leave it unset.
    EXPECT_EQ(prefs_->GetInt(std::string(NFI::PERMISSION_KEY)), 2);
    ASSERT_TRUE(android.AnswerPermissionRequest(false));

    Restart();
    StartSession(false);
    ASSERT_NE(NFI::SharedInstance(), nullptr);
    EXPECT_TRUE(android.requests.empty()) << "a refusal is not asked again";
}

TEST_F(DeviceTest, NoQuestionWhenThePermissionIsAlreadyGranted) {
    // Must be in place before the session starts, because the start itself decides whether to ask.
    android.granted.insert(std::string(NFI::STORAGE_PERMISSION));
    StartSignedIn();
    EXPECT_TRUE(android.requests.empty());
    // The mark is written even when no question was needed.
    EXPECT_TRUE(prefs_->HasKey(std::string(NFI::PERMISSION_KEY)));
}

}  // namespace
}  // namespace zentari
