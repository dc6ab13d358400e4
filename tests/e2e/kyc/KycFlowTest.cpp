// Identity checks and withdrawals end to end on the headless host against devserver, with the
// reviewer's decisions sent through devserver's loopback admin requests: sign in (mobile verified
// by its code), submit PAN and bank details on the profile screen's KYC tab, see them pending,
// see a rejection with its reason, see them verified after approval, withdraw by bank and by
// Paytm on the redeem screen, and find the balance and the history following. Afterwards no file
// of the data folder (the log included) holds the numbers or the picture.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "DevServerProcess.h"
#include "accounts/HeadlessSignIn.h"
#include "accounts/ProfileManager.h"
#include "backend/WebServices.h"
#include "platform/Base64.h"
#include "platform/Config.h"
#include "platform/Http.h"
#include "platform/ImageCodec.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "support/RealTimePump.h"
#include "platform/Node.h"
#include "platform/Reachability.h"
#include "platform/device/HeadlessAndroid.h"
#include "platform/device/HeadlessDeviceServices.h"
#include "platform/device/HeadlessGalleryPicker.h"
#include "platform/headless/HeadlessHost.h"
#include "screens/MainMenuController.h"
#include "game/MainMenuScene.h"
#include "screens/MessageScript.h"
#include "session/GlobalGameManager.h"
#include "session/SessionStoreFixture.h"
#include "wallet/RedeemManager.h"

namespace zentari {
namespace {

using K = MainMenuScreens;
using S = KYCScreens2;

// The test types these values into the fields, expects the PAN and the account number back on
// screen, and at the end searches the data folder for all three, so each step must use the
// constants and not its own literals.
constexpr const char* kPan = "ABCDE1234F";
constexpr const char* kAccount = "123456789012";
constexpr const char* kIfsc = "SBIN0001234";

// One server process serves the whole suite. It stays null when the suite is skipped before it is
// made, so tests may use it only after the skip check in SetUp.
DevServerProcess* server = nullptr;
// Empty means the tests may run; any other text makes SetUp skip each test with that text as the
// reason.
std::string skipReason;

// Holds a whole client in the test process: host, devices, HTTP client, web services and session.
// The helpers press the same events as the screens' buttons and then run host time, because
// answers and transitions only arrive while the host is pumped.
class KycFlowTest : public SessionStoreFixture {
protected:
    static void SetUpTestSuite() {
        skipReason = DevServerProcess::Unavailable();
        if (!skipReason.empty()) return;
        server = new DevServerProcess();
        // The fixed code must equal the one SignIn passes. With automatic approval off, a
        // submitted record stays pending until the test sends its own decision through Admin.
        if (!server->Start({{"DEVSERVER_FIXED_OTP", "4321"}, {"DEVSERVER_KYC_AUTO_APPROVE", "0"}})) {
            skipReason = "devserver did not start";
            return;
        }
        const std::string host = "http://127.0.0.1:";
        // The ports are known only once Start has returned, so the addresses are set here, before
        // SetUp builds the web services and the session.
        Config::Set("baseUrl", host + std::to_string(server->ApiPort()));
        Config::Set("paymentBaseUrl", host + std::to_string(server->PaymentPort()) + "/zentari/restPhp/index.php");
        Config::Set("socketBaseUrl", host + std::to_string(server->MatchPort()));
    }
    static void TearDownTestSuite() {
        // The destructor stops the child process. Deleting null, as after a skipped suite, does
        // nothing.
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        // The skip returns from SetUp at once, so nothing below is built; the test body does not
        // run, but TearDown still does.
        if (!skipReason.empty()) GTEST_SKIP() << skipReason;
        SessionStoreFixture::SetUp();
        // The log goes into the very folder that the test searches at the end, so whatever is
        // logged is searched too.
        Log::OpenFile(folder_ + "/zentari.log");
        MainThreadQueue::Clear();
        reachability.SetOverride(true);
        http = HttpClient::CreateDefault();
        // The web services keep working through this client by raw pointer, so the client must
        // outlive them; TearDown therefore resets web before http.
        web = std::make_unique<WebServices>(http.get());
        GlobalGameManager::Options options;
        options.appVersion = "1.0.0";
        // The requested scene is ignored: every scene the session asks for is the main menu, which
        // is the one this flow needs.
        options.sceneFactory = [](GameScenes) -> std::unique_ptr<SceneInstance> {
            return std::make_unique<MainMenuScene>();
        };
        session = std::make_unique<GlobalGameManager>(std::move(options));
        session->ToggleFirstTimeLoadBool(false);
        // The helpers dereference MainMenuController::instance without a check, so no test body
        // may start before the hub is up.
        ASSERT_TRUE(PumpUntil([] { return MainMenuController::instance && MainMenuController::instance->IsScreenActive(K::MainMenu); }, 5));
    }
    void TearDown() override {
        // The order is the reverse of SetUp: the session goes first, then the host runs briefly
        // while web and http still exist, and only then are those two released. After a skip the
        // pointers are null and the resets do nothing.
        session.reset();
        host.Advance(0.1);
        web.reset();
        http.reset();
        MainThreadQueue::Clear();
        Log::CloseFile();
        SessionStoreFixture::TearDown();
    }

    // Runs the host until the condition holds or the time is up, and reports which. Frames, by
    // contrast, advances a fixed stretch and checks nothing.
    bool PumpUntil(const std::function<bool()>& done, double seconds) { return PumpHostUntil(host, done, seconds); }
    void Frames(double seconds) { host.Advance(seconds); }
    MainMenuController& Menu() { return *MainMenuController::instance; }
    bool Loading() { return Menu().IsScreenActive(K::LoadingScreen); }
    std::string Message() { return MessageScript::instance ? MessageScript::instance->DescText() : ""; }
    void CloseMessage() {
        ASSERT_NE(MessageScript::instance, nullptr);
        MessageScript::instance->OnClickOnOk();
        Frames(0.8);
    }

    // A request to devserver's loopback admin; the answer's JSON.
    JsonValue Admin(const std::string& path, const JsonValue& body) {
        HttpRequest request;
        // A null body makes this a GET without content; any other body is posted as JSON.
        request.method = body.is_null() ? HttpMethod::Get : HttpMethod::Post;
        request.url = "http://127.0.0.1:" + std::to_string(server->PaymentPort()) + path;
        if (!body.is_null()) {
            request.body = body.dump();
            request.headers.push_back({"Content-Type", "application/json"});
        }
        bool done = false;
        std::string text;
        // The callback writes into this function's locals, so the function has to pump until the
        // answer is in before it can read them.
        http->Start(std::move(request), [&](const HttpResponse& response) {
            text = response.body;
            done = true;
        });
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. An answer
        // that does not parse comes back as a null JsonValue, which the caller's own check then
        // reports.
        EXPECT_TRUE(PumpUntil([&] { return done; }, 20));
        auto parsed = ParseJson(text);
        return parsed ? *parsed : JsonValue();
    }
    // Works like Admin, but goes to the API port, where the game's own requests go, and always
    // posts.
    JsonValue Api(const std::string& path, const JsonValue& body) {
        HttpRequest request;
        request.method = HttpMethod::Post;
        request.url = "http://127.0.0.1:" + std::to_string(server->ApiPort()) + path;
        request.body = body.dump();
        request.headers.push_back({"Content-Type", "application/json"});
        bool done = false;
        std::string text;
        http->Start(std::move(request), [&](const HttpResponse& response) {
            text = response.body;
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done; }, 20));
        auto parsed = ParseJson(text);
        return parsed ? *parsed : JsonValue();
    }

    void SignIn(const std::string& mobile) {
        bool finished = false, ok = false;
        std::string message;
        // The code is the one the server was started with in SetUpTestSuite. Success is asserted
        // apart from completion, so a refusal shows the server's text while a silent server shows
        // as a timeout.
        HeadlessSignIn::Start(mobile, "4321", [&](bool success, const std::string& text) {
            finished = true;
            ok = success;
            message = text;
        });
        ASSERT_TRUE(PumpUntil([&] { return finished; }, 20)) << "sign-in did not finish";
        ASSERT_TRUE(ok) << message;
        Frames(0.6);
    }

    // The tabbed profile screen on its KYC tab, with the record fetched.
    ProfileManager& OpenKycTab() {
        Menu().ShowScreen(K::Profile);
        EXPECT_TRUE(PumpUntil([&] { return Menu().IsScreenActive(K::Profile); }, 5));
        Frames(0.6);
        Node* account = Menu().GetScreen(K::Profile)->Find("Panel/Account");
        // Calls the button's listener with its own event name, just as a click would, so the
        // wiring of the button is tested as well.
        account->button->listener(account->button->eventName);
        Frames(0.6);
        ProfileManager& tab = *ProfileManager::instance;
        tab.handleEvents("kyc");
        // Both halves are needed: the loading screen may not be up yet right after the event, and
        // the user id is filled in only by a fetched record.
        EXPECT_TRUE(PumpUntil([&] { return !Loading() && !tab.kycDetails.userId.empty(); }, 20));
        Frames(0.6);
        return tab;
    }
    // The pause after the event lets the screen change or pop-up it started settle before the next
    // step looks at it.
    void Event(ProfileManager& tab, const std::string& name) {
        tab.handleEvents(name);
        Frames(0.6);
    }
    // One pop-up serves all the fields. The event opens it for the chosen value, the text is typed
    // into its single input, and submit_field hands it back to the tab.
    void Field(ProfileManager& tab, const std::string& event, const std::string& value) {
        Event(tab, event);
        tab.GetNode().Find("FieldPopUp/Panel/Field")->input->SetText(value);
        Event(tab, "submit_field");
    }
    // Submits and waits for the answer and the record read again.
    void SubmitAndWait(ProfileManager& tab, const std::string& event) {
        // Success is seen by the tab returning to its Details page with loading over. On a timeout
        // the message box's text is printed, as it may say why the submission was refused.
        Event(tab, event);
        ASSERT_TRUE(PumpUntil([&] { return !Loading() && tab.CurrentKycScreen() == S::Details; }, 30)) << Message();
    }
    std::string TabText(ProfileManager& tab, const std::string& path) {
        Node* n = tab.GetNode().Find("Pages/Kyc/" + path);
        return n && n->text ? n->text->content : "<none>";
    }

    // The balance is kept as text; text that is not a number reads as 0.
    double Coins() { return std::strtod(session->GetPlayerPersonalDetails().coins.c_str(), nullptr); }

    // The redeem screen with its KYC record.
    RedeemManager& OpenRedeem() {
        Menu().ShowScreen(K::RedeemAmount);
        // Waits for the screen object, its KYC record and the end of loading, because the fields
        // checked and filled next belong to the loaded screen.
        EXPECT_TRUE(PumpUntil([&] { return RedeemManager::instanse && RedeemManager::instanse->kycDetails && !Loading(); }, 20));
        Frames(0.6);
        return *RedeemManager::instanse;
    }
    void Tap(RedeemManager& redeem, const std::string& event) {
        redeem.OnClickOnButton(event);
        Frames(0.6);
    }
    // After an accepted withdrawal: the message, then the refresh that ends on the hub.
    void WaitForWithdrawal(double coinsAfter) {
        // Takes the expected total, not the amount withdrawn. The hub and the new balance must
        // both be there, and the small tolerance allows for reading decimal text into a double.
        ASSERT_TRUE(PumpUntil([&] { return Menu().IsScreenActive(K::MainMenu) && std::abs(Coins() - coinsAfter) < 0.001; }, 30))
            << Message() << "; coins " << Coins();
    }

    // Joins the raw bytes of every regular file, subfolders included. Binary mode keeps the bytes
    // unchanged, so a plain text search works on any kind of file.
    static std::string FolderText(const std::string& folder) {
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return all;
    }

    // Members are destroyed in reverse order, so the host, declared first, outlives the devices,
    // the client and the session that run on it.
    HeadlessHost host;
    Reachability reachability;
    HeadlessDeviceServices device;
    HeadlessAndroid android;
    HeadlessGalleryPicker gallery;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<WebServices> web;
    std::unique_ptr<GlobalGameManager> session;
};

TEST_F(KycFlowTest, FromSubmissionThroughReviewToBankAndPaytmWithdrawals) {
    const std::string mobile = "9500000001";
    SignIn(mobile);
    // Kept because the later admin and history requests name the user by id, while the rejection
    // below names the same user by mobile number.
    const std::string userId = session->GetPlayerPersonalDetails().userId;

    // PAN with its picture, then the bank details, each on its own.
    ProfileManager* tab = &OpenKycTab();
    EXPECT_EQ(TabText(*tab, "Details/Mobile/Status"), "Verified") << "verified by the sign-in code";
    Event(*tab, "kyc_pan");
    ASSERT_EQ(tab->CurrentKycScreen(), S::Pan);
    Field(*tab, "edit_pan_no", kPan);
    Image picture;
    picture.width = 320;
    picture.height = 200;
    picture.rgba.resize(static_cast<size_t>(320 * 200 * 4));
    // Index 35 gives 245 and index 36 wraps to 1. The pattern repeats after 251 bytes, which is no
    // multiple of the 4 bytes of a pixel, so the picture is not one flat colour.
    for (size_t i = 0; i < picture.rgba.size(); ++i) picture.rgba[i] = static_cast<uint8_t>((i * 7) % 251);
    const std::vector<uint8_t> png = EncodePng(picture);
    // The pick has to be scripted before choose_pan, since that event is what asks the gallery for
    // a picture.
    gallery.ScriptNextPick(png);
    Event(*tab, "choose_pan");
    ASSERT_TRUE(tab->SlotPicture("pan"));
    SubmitAndWait(*tab, "submit_pan_details");
    Event(*tab, "kyc_bank");
    Field(*tab, "edit_account_holder_name", "Asha Rao");
    Field(*tab, "edit_account_no", kAccount);
    Field(*tab, "edit_ifsc", kIfsc);
    Field(*tab, "edit_bank_name", "State Bank");
    Field(*tab, "edit_bank_address", "Pune 411001");
    SubmitAndWait(*tab, "submit_bank_details");
    // Pending is stable here: the server does not approve by itself, so only the admin requests
    // below can move it on.
    EXPECT_EQ(TabText(*tab, "Details/DocumentStatus"), "Pending");
    EXPECT_EQ(TabText(*tab, "Details/Bank/Status"), "Pending");
    EXPECT_EQ(TabText(*tab, "Details/Pan/Text"), kPan);
    EXPECT_FALSE(session->GetPlayerPersonalDetails().isKycApproved);

    // Rejected with a reason: the PAN sub-screen says why.
    JsonValue review = Admin("/admin/kyc", {{"user", mobile}, {"part", "pan"}, {"decision", "reject"}, {"reason", "Picture is blurred"}});
    ASSERT_EQ(review["status"], 1) << review.dump();
    // Leaving for the hub and opening the tab again fetches the record anew; that is how the
    // reviewer's decision reaches the screen. The pointer is taken again for the same reason.
    Menu().ShowScreen(K::MainMenu);
    Frames(0.8);
    tab = &OpenKycTab();
    // Only the PAN was rejected, yet the overall document status is already Rejected: one refused
    // part is enough.
    EXPECT_EQ(TabText(*tab, "Details/DocumentStatus"), "Rejected");
    Event(*tab, "kyc_pan");
    EXPECT_EQ(TabText(*tab, "Pan/Status"), "Status : Rejected\nPicture is blurred");

    // Approved: verified everywhere, and the account may withdraw to the bank.
    ASSERT_EQ(Admin("/admin/kyc", {{"user", userId}, {"part", "all"}, {"decision", "approve"}})["data"]["kyc_status"], "Verified");
    // The decision covered all parts, so the rejected PAN is now verified without being submitted
    // again.
    Menu().ShowScreen(K::MainMenu);
    Frames(0.8);
    tab = &OpenKycTab();
    EXPECT_EQ(TabText(*tab, "Details/DocumentStatus"), "Verified");
    EXPECT_EQ(TabText(*tab, "Details/Bank/Status"), "Verified");
    EXPECT_TRUE(session->GetPlayerPersonalDetails().isKycApproved);

    // Winnings to withdraw, then a bank transfer of 150 and a Paytm transfer of 60.
    ASSERT_EQ(Admin("/admin/credit", {{"user", userId}, {"amount", "300"}})["status"], 1);
    RedeemManager* redeem = &OpenRedeem();
    EXPECT_EQ(redeem->accountNumber->input->content, kAccount);
    // The 300 is already credited on the server, but the client still shows the 500 it read at
    // sign-in. The new total arrives with the refresh after the withdrawal.
    EXPECT_NEAR(Coins(), 500, 0.001) << "as at the sign-in";
    Tap(*redeem, "bankTransfer");
    redeem->withdrawAmountField->input->SetText("150");
    Tap(*redeem, "BankWithdraw");
    // 500 to start, 300 winnings, 150 out.
    WaitForWithdrawal(650);

    // The first withdrawal ended on the hub, so the redeem screen is opened afresh and its pointer
    // taken again.
    redeem = &OpenRedeem();
    Tap(*redeem, "Paytm");
    redeem->withdrawPaytmField->input->SetText("60");
    redeem->panMobileNumber->input->SetText("9876543210");
    Tap(*redeem, "PaytmWithdraw");
    WaitForWithdrawal(590);
    // 300 - 150 - 60 leaves 90 of the winnings, and the other 500 of the 590 coins is untouched.
    EXPECT_EQ(session->GetPlayerPersonalDetails().winWallet, "90.00") << "winnings are taken first";

    // The history lists both.
    const JsonValue history = Api("/getTransactionList", {{"customerId", userId}, {"transactionId", ""}, {"pageNo", "0"}});
    // The amounts are joined into one text, so the check depends neither on the order of the rows
    // nor on other entries. Withdrawals carry a minus sign.
    std::string amounts;
    for (const auto& row : history["result"]) amounts += JsonText(row["transactionAmount"]) + " ";
    EXPECT_NE(amounts.find("-150.00"), std::string::npos) << amounts;
    EXPECT_NE(amounts.find("-60.00"), std::string::npos) << amounts;

    // Nothing of ours holds the numbers or the picture.
    session.reset();
    host.Advance(0.1);
    Log::CloseFile();
    const std::string files = FolderText(folder_);
    // With no files, or an empty log, the searches below would find nothing and prove nothing.
    ASSERT_FALSE(files.empty());
    EXPECT_TRUE(std::filesystem::file_size(folder_ + "/zentari.log") > 0) << "the log was written";
    // The picture is looked for by 40 characters from the middle of its Base64 text. The start
    // would not do, since PNG files share the same opening bytes.
    for (const std::string& secret : {std::string(kPan), std::string(kAccount), std::string(kIfsc),
                                     Base64::Encode(png).substr(Base64::Encode(png).size() / 2, 40)}) {
        EXPECT_EQ(files.find(secret), std::string::npos) << "found in the data folder: " << secret;
    }
}

}  // namespace
}  // namespace zentari
