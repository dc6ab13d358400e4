#include "screens/MainMenuStartup.h"

#include <algorithm>

#include "backend/AccountUpdate.h"
#include "backend/SignInRequests.h"
#include "backend/ServerAnswer.h"
#include "backend/WebServices.h"
#include "device/NativeFunctionalityIntegration.h"
#include "platform/Device.h"
#include "platform/Facebook.h"
#include "platform/Host.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "screens/MainMenuController.h"
#include "session/GameConstant.h"
#include "session/GlobalGameManager.h"
#include "session/PlayerPrefsData.h"

namespace zentari {

MainMenuStartup* MainMenuStartup::instance = nullptr;

namespace {
constexpr const char* kTag = "MainMenuStartup";

MainMenuController* Menu() { return MainMenuController::instance; }

void ShowOk(const std::string& text) {
    if (Menu()) Menu()->ShowMessage(text, [] {}, "OK");
    else LogInfo(kTag, text);
}
}  // namespace

MainMenuStartup::MainMenuStartup() { instance = this; }

MainMenuStartup::~MainMenuStartup() {
    // Clears the pointer only if it still names this object, so a newer one that has already
    // registered keeps its place.
    if (instance == this) instance = nullptr;
}

// An empty userId means nobody is signed in, and then no request goes out. The false asks for the
// full login, whose acceptance opens the main menu screen.
void MainMenuStartup::AfterSplash() {
    GlobalGameManager* session = GlobalGameManager::instance;
    if (session && !session->GetPlayerPersonalDetails().userId.empty()) FetchUserData(false, {});
}

void MainMenuStartup::FetchUserData(bool isUpdateCoin, Action action) {
    isUpdateCoinsOnly = isUpdateCoin;
    loginSuccessCallBackMethod = std::move(action);
    GlobalGameManager* session = GlobalGameManager::instance;
    // Without a pipeline nothing would ever take the overlay down again.
    if (!session || !WebServices::instance) {
        LogWarning(kTag, "background login: no session or request pipeline");
        return;
    }
    Send(RequestType::Login, ToJson(AccountUpdate::StoredAccountLogin(session->GetPlayerPersonalDetails())));
    if (Menu()) Menu()->ShowScreen(MainMenuScreens::FetchingData);
    FetchPlayerProgressData();
}

void MainMenuStartup::FetchPlayerProgressData() {
    GlobalGameManager* session = GlobalGameManager::instance;
    UserIdData body;
    if (session) body.userId = session->GetPlayerPersonalDetails().userId;
    Send(RequestType::GetplayerProgressData, ToJson(body));
}

void MainMenuStartup::UpdatePlayerProgressData() {
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session) return;
    const PlayerPersonalDetails& account = session->GetPlayerPersonalDetails();
    // Works on a copy and hands it back whole, so the session's record changes only through the
    // setter.
    PlayerProgressData record = session->GetPlayerProgressData();
    record.socialId = account.socialId;
    // Only an empty name is filled in: "facebook" for a Facebook account, "user" for any other. A
    // picture the player has chosen stays.
    if (record.profilePicture.empty()) {
        record.profilePicture = account.loginType == LoginType::facebook ? "facebook" : "user";
    }
    // winMatches is a fixed 4 by 4 table, so it is never missing.
    session->SetPlayerProgressData(record, true);
}

void MainMenuStartup::DownloadUserProfilePicture() {
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session) return;
    const PlayerPersonalDetails& account = session->GetPlayerPersonalDetails();
    const std::string& chosen = session->GetPlayerProgressData().profilePicture;
    const std::string builtIn(GameConstant::DEFAULT_PROFILE_PICTURE);
    auto refreshHub = [] {
        if (GlobalGameManager::instance && GlobalGameManager::instance->hooks.updateProfilePic) {
            GlobalGameManager::instance->hooks.updateProfilePic();
        }
    };
    // A Facebook account shows its Facebook photo unless the player chose one of the avatars.
    const bool wantsFacebookPhoto = chosen.empty() || chosen.find("facebook") != std::string::npos;
    if (account.loginType != LoginType::facebook || account.socialId.empty() || !wantsFacebookPhoto) {
        session->userProfileSprite =
            SpriteHandle::Resource(wantsFacebookPhoto ? builtIn : "user_icon/" + chosen);
        refreshHub();
        return;
    }
    refreshHub();
    if (!WebServices::instance) return;
    // The picture shown when the download starts: a different one by the time it lands was picked
    // (or the player logged out) meanwhile, and the late download must not replace it.
    const SpriteHandle before = session->userProfileSprite;
    // The session keeps the picture even when the menu has gone meanwhile.
    WebServices::instance->DownloadImage(
        FacebookKit::ProfilePictureUrl(GameConstant::FACEBOOK_GRAPH_URL(), account.socialId), "facebook",
        [alive = Life().Token(), refreshHub, before, socialId = account.socialId](ImagePtr picture,
                                                                                 const std::string& name) {
            // No picture (no network, or an answer that is not one): the shown picture stays.
            GlobalGameManager* now = GlobalGameManager::instance;
            if (!picture || !now) return;
            const SpriteHandle& shown = now->userProfileSprite;
            if (shown.image != before.image || shown.resourcePath != before.resourcePath) return;
            if (now->GetPlayerPersonalDetails().socialId != socialId) return;
            // A square photo in the round frames of the hub and the profile.
            ImagePtr round = RoundPicture(*picture);
            now->userProfileSprite = SpriteHandle::Picture(round ? round : picture, name);
            if (alive) refreshHub();
        });
}

void MainMenuStartup::CheckNetworkConnection() {
    // Allows one timer at a time, since each login that fails for the network comes through here.
    if (isCheckingNetworkConnection) return;
    isCheckingNetworkConnection = true;
    const double period = GameConstant::NETWORK_CHECK_DELAY;
    networkWatch_ = InvokeRepeating(
        [this] {
            if (!WebServices::instance || !WebServices::instance->IsInternetAvailable()) return;
            // The watch is ended and its flag cleared before the login is sent, so that a login
            // failing for the network again can start a new watch.
            CancelInvoke(networkWatch_);
            isCheckingNetworkConnection = false;
            FetchUserData(false, {});
        },
        period, period);
}

// Passing *this ties the answer to this object's life, which is what lets the callback use the
// captured pointer. Without a pipeline the request is logged and dropped, and no handler runs.
void MainMenuStartup::Send(RequestType type, const std::string& body) {
    if (!WebServices::instance) {
        LogWarning(kTag, RequestTypeName(type), ": no request pipeline");
        return;
    }
    WebServices::instance->SendRequest(
        *this, type, body, true, true,
        [this](RequestType kind, const std::string& answer, bool show, const std::string& error) {
            OnServerResponseFound(kind, answer, show, error);
        });
}

void MainMenuStartup::OnServerResponseFound(RequestType type, const std::string& answer, bool /*isShowErrorMessage*/,
                                            const std::string& errorText) {
    // The answer to a progress report has no handler and returns before the overlay is touched, so
    // it cannot take down a fetching overlay that belongs to a login still under way.
    if (type == RequestType::UpdatePlayerProgressData) return;
    // Whichever answer comes first takes the fetching overlay down.
    if (Menu()) Menu()->DestroyScreen(MainMenuScreens::FetchingData);
    switch (type) {
        case RequestType::Login: OnLoginAnswer(answer, errorText); break;
        case RequestType::UpdateDeviceId: OnDeviceAnswer(answer, errorText); break;
        case RequestType::GetplayerProgressData: OnProgressAnswer(answer, errorText); break;
        default: break;
    }
}

// Sorts the answer in a fixed order: request error, empty text, unusable content, accepted,
// refused. The first three show a message and leave the account alone; a refusal goes on to
// OnLoginRefused with the server's reason.
void MainMenuStartup::OnLoginAnswer(const std::string& answer, const std::string& errorText) {
    if (!errorText.empty()) {
        ShowOk(errorText);
        // The word "Internet" in the error text is the only thing that marks a network failure
        // here. If that wording changes, the watch no longer starts.
        if (AccountUpdate::Contains(errorText, "Internet")) CheckNetworkConnection();
        return;
    }
    if (answer.empty()) return ShowOk(std::string(ServerAnswer::NO_RESPONSE_TEXT));
    const ServerAnswer reply = ServerAnswer::Read(answer, true, "");
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session) return;

    std::string why;
    const auto read = AccountUpdate::ReadLogin(session->GetPlayerPersonalDetails(), reply,
                                               AccountUpdate::AbsentName::Keep, &why);
    if (read == AccountUpdate::LoginAnswer::Unusable) {
        // The stored account stays as it was.
        LogWarning(kTag, "background login answer not used: ", why);
        return ShowOk(std::string(ServerAnswer::NO_RESPONSE_TEXT));
    }
    if (read == AccountUpdate::LoginAnswer::Accepted) {
        // A balance refresh leaves the current screen alone and runs the caller's action instead.
        // That action runs before the setter and UpdateAllTexts below.
        if (isUpdateCoinsOnly) {
            if (loginSuccessCallBackMethod) loginSuccessCallBackMethod();
        } else if (Menu()) {
            Menu()->ShowScreen(MainMenuScreens::MainMenu);
        }
        // ReadLogin worked on the session's own account, so the same object is passed to the
        // setter to make the change go through it as well.
        session->SetPlayerPersonalDetails(session->GetPlayerPersonalDetails());
        if (Menu()) Menu()->UpdateAllTexts();
        return;
    }
    // This endpoint names its reason "response" on some paths and "message" on others.
    const std::string reason = AccountUpdate::Contains(answer, "response") ? reply.response : reply.message;
    OnLoginRefused(reason);
}

// Chooses the reaction by searching the reason for known phrases, and the first match wins. The
// phrases must stay equal to the server's wording, or the refusal falls through to the general
// message at the end.
void MainMenuStartup::OnLoginRefused(const std::string& reason) {
    GlobalGameManager* session = GlobalGameManager::instance;
    MainMenuController* menu = Menu();
    if (!session || !menu) return;
    if (AccountUpdate::Contains(reason, "Device Id not matched")) {
        menu->ShowMessage(std::string(MSG_TAKE_OVER), Scoped([this] { SendDeviceUpdate(); }), [] {}, "Yes", "No");
        return;
    }
    if (AccountUpdate::Contains(reason, "User Not Verified")) {
        // The flag is cleared through the session's reference, so the account already counts as
        // unverified when the OTP screen opens.
        session->GetPlayerPersonalDetails().isMobileVerified = false;
        menu->ShowRegistrionSubScreen("OTP_Verification");
        return;
    }
    if (AccountUpdate::Contains(reason, "User is blocked by admin")) {
        menu->ShowMessage(
            reason + std::string(MSG_CONTACT_SUFFIX),
            [this, alive = Life().Token()] {
                // The link opens even if this object has gone by the time the button is pressed.
                // Only the quit needs the object, hence the token test.
                NativeFunctionalityIntegration::OpenOutsideLink(GameConstant::GAME_PORTAL_URL());
                if (alive) CloseApplication();
            },
            "Contact Us");
        return;
    }
    // Without a reason the refusal passes without a message or a change of screen.
    if (reason.empty()) return;
    // The blanks around the reason come from the two constants: "Wrong password" gives
    // "Authorization failed Wrong password please login again to continue."
    menu->ShowMessage(std::string(MSG_AUTH_FAILED_PREFIX) + reason + std::string(MSG_AUTH_FAILED_SUFFIX), [] {},
                      "OK");
    menu->ShowRegistrionSubScreen(session->onlyOTPLogin ? "OTP_Login" : "Login");
}

// Runs when the player answers Yes to the take-over question. It sends the stored credentials with
// the full device data, where the login sends only the device id. OnDeviceAnswer takes the loading
// screen down.
void MainMenuStartup::SendDeviceUpdate() {
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session) return;
    const PlayerPersonalDetails& account = session->GetPlayerPersonalDetails();
    UpdateDeviceIdData body;
    body.email = AccountUpdate::LoginName(account);
    body.password = account.password;
    body.LoginType = LoginTypeName(account.loginType);
    body.SetDevice(DeviceMembers::Read());
    if (Menu()) Menu()->ShowScreen(MainMenuScreens::LoadingScreen);
    Send(RequestType::UpdateDeviceId, ToJson(body));
}

void MainMenuStartup::OnDeviceAnswer(const std::string& answer, const std::string& errorText) {
    // Comes before every return, so a failed or empty answer also frees the player from the
    // loading screen.
    if (Menu()) Menu()->DestroyScreen(MainMenuScreens::LoadingScreen);
    if (!errorText.empty() || answer.empty()) return;
    const ServerAnswer reply = ServerAnswer::Read(answer, true, "");
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session) return;
    // Success is recognised by the wording of the message alone. Any other message is shown to the
    // player as it came, with the standard text standing in for an empty one.
    if (!AccountUpdate::Contains(reply.message, "Device Id updated successfully")) {
        ShowOk(reply.message.empty() ? std::string(ServerAnswer::NO_RESPONSE_TEXT) : reply.message);
        return;
    }
    if (!AccountUpdate::ApplyDeviceUpdate(session->GetPlayerPersonalDetails(), reply)) {
        LogWarning(kTag, "device take-over accepted without a user id: account kept");
        return;
    }
    session->SetPlayerPersonalDetails(session->GetPlayerPersonalDetails());
    if (Menu()) Menu()->UpdateAllTexts();
}

// An accepted server record replaces the local one unless a report is still pending. Whichever
// record is then in the session is completed, reported and used for the picture. A failed or empty
// answer does none of this.
void MainMenuStartup::OnProgressAnswer(const std::string& answer, const std::string& errorText) {
    if (!errorText.empty() || answer.empty()) return;
    const ServerAnswer reply = ServerAnswer::Read(answer, true, "");
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session) return;
    const auto success = reply.json.find("success");
    const bool accepted = success != reply.json.end() && AccountUpdate::Contains(JsonText(*success), "1");
    // A result that is not an object yields end(), so the tests below treat it like an object
    // without playerProgress.
    const auto progress = reply.result.is_object() ? reply.result.find("playerProgress") : reply.result.end();
    if (accepted && progress != reply.result.end() && session->HasPendingProgressUpload()) {
        // The local record has matches the server has not acknowledged; it is sent below.
        LogInfo(kTag, "progress report still pending: the local record is kept over the server's");
    } else if (accepted && progress != reply.result.end()) {
        std::string text = JsonText(*progress);
        // The comparison is strict, so a text of exactly 10 characters is still skipped, as are
        // short ones such as "{}" or "null".
        if (text.size() > MIN_PROGRESS_TEXT) {
            if (auto record = PlayerPrefsData::GetPlayerProgressData(PlayerPrefsData::ServerProgressText(text))) {
                // Stored with false because the call to UpdatePlayerProgressData below makes the
                // report, once the social id and picture name are filled in.
                session->SetPlayerProgressData(*record, false);
            } else {
                LogWarning(kTag, "the server's progress record is unreadable: local record kept");
            }
        }
    }
    // Also reached when the server refused or sent no usable record, in which case the local
    // record is what gets reported.
    UpdatePlayerProgressData();
    // The picture the server's record names (after a sign-in, or chosen on another device).
    DownloadUserProfilePicture();
}

void MainMenuStartup::CloseApplication() {
    // Quits one second after the call, through the device services if they are live and otherwise
    // through the host. The callback captures nothing from this object.
    Invoke(
        [] {
            if (DeviceServices::instance) DeviceServices::instance->Quit();
            else if (Host::instance) Host::instance->RequestQuit();
        },
        CLOSE_APPLICATION_DELAY);
}

}  // namespace zentari
