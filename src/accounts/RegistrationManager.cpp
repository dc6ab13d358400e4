#include "accounts/RegistrationManager.h"

#include <utility>

#include "backend/AccountUpdate.h"
#include "accounts/FacebookHandller.h"
#include "accounts/RegistrationSubScreen.h"
#include "backend/SignInRequests.h"
#include "accounts/UpdateProfileData.h"
#include "backend/WebServices.h"
#include "device/NativeFunctionalityIntegration.h"
#include "platform/Android.h"
#include "platform/Host.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/GameConstant.h"
#include "session/GlobalGameManager.h"
#include "session/Utility.h"

namespace zentari {

// Points to the manager built last; the constructor sets it and the destructor clears it.
RegistrationManager* RegistrationManager::instance = nullptr;

namespace {
constexpr std::string_view kTag = "Registration";
// Whether this node is active is the only record of the player's consent; no separate flag is
// kept.
constexpr std::string_view kTermsMark = "Terms/Active";

// `path` is looked up from the root of the sub-screen. Both pointers refer to string literals, so
// copies of a `Control` stay valid for the whole run.
struct Control {
    const char* path;
    const char* eventName;
};

// The controls of each sub-screen and the event each one sends.
const std::vector<Control>& ControlsOf(RegistrationScreens kind) {
    // The rows are picked by the numeric value of `RegistrationScreens`, so they must stay in the
    // enum's order, which is also the order of the names in `DefaultScreens`. A new screen kind
    // needs an entry in both lists.
    static const std::array<std::vector<Control>, REGISTRATION_SCREEN_COUNT> table = {{
        {{"Back", "back"}, {"Facebook", "fb"}, {"Google", "google"}, {"Submit", "submit"}, {"Login", "login"},
         {"Terms", "acceptTerms"}, {"Terms/Active", "deSelectTerms"}},
        {{"Back", "back"}, {"Facebook", "fb"}, {"Google", "google"}, {"Submit", "submit"},
         {"ForgotPassword", "forgot"}, {"Register", "register"}},
        {{"Back", "back"}, {"Resend", "resend"}, {"Submit", "submit"}, {"ChangeEmailId", "change_mail"},
         {"Login", "login"}},
        {{"Back", "back"}, {"Submit", "submit"}},
        {{"Back", "back"}, {"Submit", "submit"}},
        {{"Back", "back"}, {"Submit", "submit"}},
        {{"Back", "back"}, {"Facebook", "fb"}, {"Google", "google"}, {"Submit", "submit"},
         {"Terms", "acceptTerms"}, {"Terms/Active", "deSelectTerms"}},
    }};
    return table[static_cast<size_t>(kind)];
}

// "success" read as a whole number is 1 (a number or a numeric text).
bool SuccessIsOne(const ServerAnswer& reply) {
    int value = 0;
    // `ReadJsonMember` gives a true result when the read fails, so a missing or unreadable member
    // counts as no success.
    if (ReadJsonMember(reply.json, "success", value, JsonRead::Loose)) return false;
    return value == 1;
}

// The "success" member's text contains a 1.
bool SuccessTextHasOne(const ServerAnswer& reply) {
    // Looser than `SuccessIsOne`: a value of 10 passes here because its text contains the digit,
    // but fails there because 10 is not 1.
    auto it = reply.json.find("success");
    if (it == reply.json.end()) return false;
    return AccountUpdate::Contains(JsonText(*it), "1");
}

// Used for OTP sign-up, where the three cases lead to the same step. The texts, including the
// spelling "exits", are compared with what the server sends, so correcting them here would break
// the match.
bool NamesExistingAccount(const std::string& reason) {
    return AccountUpdate::Contains(reason, "Email already exist") ||
           AccountUpdate::Contains(reason, "Mobile already exist") ||
           AccountUpdate::Contains(reason, "Socialid already exits");
}
}  // namespace

// Template names by screen kind, in the same order as the rows in `ControlsOf`. The constructor
// copies them into `screens`, and `ShowScreen` reads that copy.
const std::array<std::string, REGISTRATION_SCREEN_COUNT>& RegistrationManager::DefaultScreens() {
    static const std::array<std::string, REGISTRATION_SCREEN_COUNT> names = {
        "registration_signup",         "registration_login",  "registration_otp_verification",
        "registration_change_mobile",  "registration_forgot_password", "registration_enter_mobile",
        "registration_otp_login",
    };
    return names;
}

RegistrationManager::RegistrationManager(RegistrationMenu* menu) : screens(DefaultScreens()), menu_(menu) {
    instance = this;
}

// Clears the shared pointer only while it still points here. If a second manager was built before
// this one went away, the pointer already belongs to the new one and must survive.
RegistrationManager::~RegistrationManager() {
    if (instance == this) instance = nullptr;
}

// Builds the sign-in screen under `parent` and attaches the manager to it. Returns null when there
// are no templates or the template fails to build, so callers must check the result.
RegistrationManager* RegistrationManager::Create(Node& parent, RegistrationMenu* menu) {
    if (!Templates::instance) {
        LogError(kTag, "no templates: cannot build the sign-in screen");
        return nullptr;
    }
    TemplateResult built = Templates::instance->Instantiate(std::string(SCREEN_TEMPLATE), parent);
    if (!built) {
        LogError(kTag, built.error);
        return nullptr;
    }
    return &built.node->AddComponent<RegistrationManager>(menu);
}

// Returns a reference, so edits through it change the session's record directly. Without a session
// they land in `ownRecord_`, a separate record whose contents are not carried over if a session
// appears later.
PlayerPersonalDetails& RegistrationManager::Record() {
    if (GlobalGameManager::instance) return GlobalGameManager::instance->GetPlayerPersonalDetails();
    return ownRecord_;
}

// Hands the current record back to the session. Without a session nothing is stored beyond this
// object.
void RegistrationManager::Save() {
    if (GlobalGameManager::instance) {
        GlobalGameManager::instance->SetPlayerPersonalDetails(Record());
    } else {
        LogWarning(kTag, "no session: account record not saved");
    }
}

// With no session the answer is true, so the flow falls back to the OTP screens.
bool RegistrationManager::OnlyOtpLogin() const {
    return GlobalGameManager::instance ? GlobalGameManager::instance->onlyOTPLogin : true;
}

// Passes the manager in as an argument, so the lambdas given to message boxes need no captured
// `this` or record reference. They then look the record up when the player taps, not when the box
// opens.
RegistrationMenu::Action RegistrationManager::Guarded(std::function<void(RegistrationManager&)> action) {
    return Scoped([this, action = std::move(action)] { action(*this); });
}

// ---------------------------------------------------------------------------------------------
// Sub-screens

Node* RegistrationManager::GetSubScreen(RegistrationScreens kind) const {
    // Finds the live sub-screen of a kind. One already marked for destruction is skipped, so while
    // a screen is on its way out its fields read as empty and its terms mark as not accepted.
    Node* layer = Layer();
    if (!layer) return nullptr;
    for (const auto& child : layer->Children()) {
        if (child->IsDestroying()) continue;
        auto* sub = child->GetComponent<RegistrationSubScreen>();
        if (sub && sub->GetScreenType() == kind) return child.get();
    }
    return nullptr;
}

// Leaves at most one sub-screen alive. If others are present it destroys them and calls itself
// again after a delay; the new screen is built only by a pass that finds the layer free of
// sub-screens.
void RegistrationManager::ShowScreen(RegistrationScreens requested) {
    Node* layer = Layer();
    if (!layer) return;
    RegistrationScreens kind = requested;
    if (kind == RegistrationScreens::OTP_Verification && Record().mobileNo.empty()) {
        // Ask for the number first; the code is then sent with Resend.
        SetMobileNumberCallBackMethod([this](const std::string& number) {
            Record().mobileNo = number;
            Save();
            ShowScreen(RegistrationScreens::OTP_Verification);
        });
        kind = RegistrationScreens::EnterMobileScreen;
    }

    bool othersPresent = false;
    bool present = false;
    for (const auto& child : layer->Children()) {
        auto* sub = child->GetComponent<RegistrationSubScreen>();
        if (!sub) continue;
        // A screen of the right kind that is already being destroyed counts as one of the others,
        // so it is waited out and rebuilt, not reused.
        if (sub->GetScreenType() == kind && !child->IsDestroying()) {
            present = true;
            continue;
        }
        othersPresent = true;
        child->Destroy();
    }
    if (present) {
        // Asking for the screen already on display does not rebuild it, so typed text stays; only
        // the number shown on the code screen is refreshed.
        if (Node* shown = GetSubScreen(kind)) ShowCodeNumber(*shown, kind);
        return;
    }
    if (othersPresent) {
        // Repeats the original request, not the replaced `kind`, so the number check runs afresh.
        // For example, a request for `OTP_Verification` with no number turns into
        // `EnterMobileScreen` again on the second pass, unless a number was stored during the
        // delay.
        Invoke([this, requested] { ShowScreen(requested); }, GameConstant::NEXT_SCREEN_COME_DELAY);
        return;
    }
    if (!Templates::instance) {
        LogError(kTag, "no templates: cannot show ", RegistrationScreenName(kind));
        return;
    }
    const std::string& name = screens[static_cast<size_t>(kind)];
    TemplateResult built = Templates::instance->Instantiate(name, *layer);
    if (!built) {
        LogError(kTag, built.error);
        return;
    }
    // This component is how `GetSubScreen` and the loop above recognise a sub-screen. Without it
    // the node would be neither found for its field values nor removed when another screen opens.
    built.node->AddComponent<RegistrationSubScreen>(kind);
    WireControls(*built.node, kind);
    ShowCodeNumber(*built.node, kind);
}

void RegistrationManager::ShowCodeNumber(Node& subScreen, RegistrationScreens kind) {
    // The code screen names the number the code went to, so a code pending for an earlier number
    // is not taken for a new one ("Change number" sits beside it).
    if (kind != RegistrationScreens::OTP_Verification) return;
    // The label is optional: a template without a "Number" node simply shows no number.
    Node* number = subScreen.Find("Number");
    if (!number) return;
    if (!number->text) number->text.emplace();
    number->text->content = Record().mobileNo;
}

// Connects the controls listed for this kind to `OnClickOnButton`. A control the template lacks is
// logged and skipped, so the remaining ones still work.
void RegistrationManager::WireControls(Node& subScreen, RegistrationScreens kind) {
    for (const Control& control : ControlsOf(kind)) {
        Node* target = subScreen.Find(control.path);
        if (!target) {
            LogWarning(kTag, RegistrationScreenName(kind), ": no control ", control.path);
            continue;
        }
        if (!target->button) target->button.emplace();
        target->button->eventName = control.eventName;
        // The listener carries the screen kind because the same event name is sent from several
        // screens; "submit" and "back" mean something different on each.
        target->button->listener = [this, kind](const std::string& eventName) { OnClickOnButton(eventName, kind); };
    }
}

// Returns an empty string when the screen, the node or its input is missing, so a field absent
// from the template looks to the submit methods like one left blank.
std::string RegistrationManager::FieldText(RegistrationScreens kind, std::string_view path) const {
    Node* screen = GetSubScreen(kind);
    Node* field = screen ? screen->Find(path) : nullptr;
    if (!field || !field->input) return {};
    return field->input->content;
}

// A missing screen or mark counts as not accepted, so submitting is refused rather than let
// through.
bool RegistrationManager::TermsAccepted(RegistrationScreens kind) const {
    Node* screen = GetSubScreen(kind);
    Node* mark = screen ? screen->Find(kTermsMark) : nullptr;
    return mark && mark->ActiveSelf();
}

void RegistrationManager::SetTermsMark(RegistrationScreens kind, bool visible) {
    Node* screen = GetSubScreen(kind);
    Node* mark = screen ? screen->Find(kTermsMark) : nullptr;
    if (mark) mark->SetActive(visible);
}

// ---------------------------------------------------------------------------------------------
// Controls

void RegistrationManager::OnClickOnButton(const std::string& eventName, RegistrationScreens kind) {
    // The sound comes before the lock check, so a tap made while the buttons are locked is heard
    // but does nothing else.
    if (Host::instance) Host::instance->GetSound().PlayEffect("Click");
    if (menu_) {
        if (menu_->ISButtonLock()) return;
        menu_->ToggleButtonLock(true);
    }
    // Read once per tap. When it is true, both "register" and "login" lead to `OTP_Login`, so the
    // password-based screens are not opened by those two events.
    const bool onlyOtp = OnlyOtpLogin();
    if (eventName == "back") {
        OnBack(kind);
    } else if (eventName == "register") {
        ShowScreen(onlyOtp ? RegistrationScreens::OTP_Login : RegistrationScreens::Registration);
    } else if (eventName == "login") {
        ShowScreen(onlyOtp ? RegistrationScreens::OTP_Login : RegistrationScreens::Login);
    } else if (eventName == "forgot") {
        ShowScreen(RegistrationScreens::ForgotPassword);
    } else if (eventName == "change_mail") {
        ShowScreen(RegistrationScreens::ChangeMobile);
    } else if (eventName == "acceptTerms") {
        SetTermsMark(kind, true);
    } else if (eventName == "deSelectTerms") {
        SetTermsMark(kind, false);
    } else if (eventName == "fb") {
        OnFacebook();
    } else if (eventName == "resend") {
        // Uses the number in the record, which is also the one `ShowCodeNumber` puts on the code
        // screen.
        ReSendOtp(Record().mobileNo, true);
    } else if (eventName == "submit") {
        switch (kind) {
            case RegistrationScreens::Registration: SubmitRegistration(); break;
            case RegistrationScreens::Login: SubmitLogin(); break;
            case RegistrationScreens::OTP_Verification: SubmitOtpVerification(); break;
            case RegistrationScreens::ChangeMobile: SubmitChangeMobile(); break;
            case RegistrationScreens::ForgotPassword: SubmitForgotPassword(); break;
            case RegistrationScreens::EnterMobileScreen: SubmitEnterMobile(); break;
            case RegistrationScreens::OTP_Login: SubmitOtpLogin(); break;
        }
    }
}

// Targets are fixed for each kind; no history of visited screens is kept. The three entry screens
// lead out to the hub, the others back to an entry screen.
void RegistrationManager::OnBack(RegistrationScreens kind) {
    switch (kind) {
        case RegistrationScreens::OTP_Verification:
        case RegistrationScreens::EnterMobileScreen:
            ShowScreen(OnlyOtpLogin() ? RegistrationScreens::OTP_Login : RegistrationScreens::Registration);
            break;
        case RegistrationScreens::ChangeMobile:
        case RegistrationScreens::ForgotPassword:
            ShowScreen(RegistrationScreens::Login);
            break;
        case RegistrationScreens::Registration:
        case RegistrationScreens::Login:
        case RegistrationScreens::OTP_Login:
            if (menu_) menu_->ShowHub();
            break;
    }
}

void RegistrationManager::OnFacebook() {
    PlayerPersonalDetails& record = Record();
    // An empty number makes `RegisterOrLoginWithSocialId(false)` ask for one, so a new account
    // does not pick up a number left from an earlier attempt.
    record.mobileNo.clear();
    // Always show a fresh network sign-in.
    if (FacebookHandller::instance) FacebookHandller::instance->LogOut();
    // Must be set before `Login()`: the request sent from `OnSocialLoginCompleted` takes its type
    // from the record, and `OnLoginAnswer` uses it to choose the Facebook cases.
    record.loginType = LoginType::facebook;
    if (FacebookHandller::instance) {
        FacebookHandller::instance->Login();
    } else {
        LogWarning(kTag, "no Facebook handler: sign-in not started");
    }
}

void RegistrationManager::SubmitRegistration() {
    constexpr auto kind = RegistrationScreens::Registration;
    const std::string userName = FieldText(kind, "Bg/UserName");
    const std::string email = FieldText(kind, "Bg/Emailid");
    const std::string mobile = FieldText(kind, "Bg/MobileNo");
    const std::string password = FieldText(kind, "Bg/Password");
    const std::string refer = FieldText(kind, "Bg/Refer");
    // The checks stop at the first failure, so the player sees one message at a time and neither
    // the record nor the server is touched until all of them pass.
    if (!Utility::IsValidUserName(userName)) return ShowOk(std::string(MSG_USER_NAME));
    if (!Utility::IsValidEmailId(email)) return ShowOk(std::string(MSG_EMAIL));
    if (!Utility::IsValidMobileNo(mobile)) return ShowOk(std::string(MSG_MOBILE_10));
    if (!Utility::IsValidPassword(password)) return ShowOk(std::string(MSG_PASSWORD));
    if (!TermsAccepted(kind)) return ShowOk(std::string(MSG_TERMS));

    RegistrationData body;
    body.userName = userName;
    body.email = email;
    body.mobile = mobile;
    body.referalCode = refer;
    body.password = password;
    body.socialId = "";
    body.registrationType = "custom";
    body.SetDevice(DeviceMembers::Read());

    // Filled before `Send`, because without a request pipeline the answer handler runs inside that
    // call. Later steps also need these values: the code screen shows the number, and the login
    // after verification uses the password.
    PlayerPersonalDetails& record = Record();
    record.userName = userName;
    record.emailId = email;
    record.mobileNo = mobile;
    record.password = password;
    record.referralCode = refer;
    record.loginType = LoginType::custom;
    Send(RequestType::Registration, ToJson(body), true);
}

void RegistrationManager::SubmitOtpLogin() {
    constexpr auto kind = RegistrationScreens::OTP_Login;
    const std::string mobile = FieldText(kind, "Bg/MobileNo");
    const std::string password = FieldText(kind, "Bg/Password");
    const std::string refer = FieldText(kind, "Bg/Refer");
    if (!Utility::IsValidMobileNo(mobile)) return ShowOk(std::string(MSG_MOBILE_10));
    if (!TermsAccepted(kind)) return ShowOk(std::string(MSG_TERMS));

    // Gives names from "Guest1" to "Guest99998", and "Guest1" when there is no host. The number is
    // random, so two players can get the same name.
    const int guestNumber = Host::instance ? Host::instance->GetRandom().RangeInclusive(1, 99998) : 1;
    // This screen has no e-mail field, so the address is made from the number and a fixed suffix;
    // the same number gives the same address each time.
    const std::string email = mobile + GameConstant::OTP_EMAIL_SUFFIX();
    RegistrationData body;
    body.userName = "Guest" + std::to_string(guestNumber);
    body.email = email;
    body.mobile = mobile;
    body.password = password;
    body.referalCode = refer;
    body.socialId = "";
    body.registrationType = "custom";
    body.SetDevice(DeviceMembers::Read());

    PlayerPersonalDetails& record = Record();
    record.userName = mobile;
    record.emailId = email;
    record.mobileNo = mobile;
    record.password = mobile;
    record.referralCode = refer;
    record.loginType = LoginType::custom;
    Send(RequestType::OTP_Login, ToJson(body), true);
}

void RegistrationManager::SubmitLogin() {
    constexpr auto kind = RegistrationScreens::Login;
    const std::string mobile = FieldText(kind, "Bg/Mobile");
    const std::string password = FieldText(kind, "Bg/Password");
    if (!Utility::IsValidMobileNo(mobile)) return ShowOk(std::string(MSG_LOGIN_MOBILE));
    if (!Utility::IsValidPassword(password)) return ShowOk(std::string(MSG_PASSWORD));

    // The typed values stay in the record even if the login is refused, because the follow-up
    // steps reuse them: the device take-over sends the same credentials and the code screen needs
    // the number.
    PlayerPersonalDetails& record = Record();
    record.mobileNo = mobile;
    record.password = password;
    record.loginType = LoginType::custom;

    LoginData body;
    // The request's `email` member carries the mobile number here; `RegisterOrLoginWithSocialId`
    // puts the social id in the same place.
    body.email = mobile;
    body.password = password;
    body.LoginType = "custom";
    body.deviceId = DeviceMembers::Read().deviceId;
    Send(RequestType::Login, ToJson(body), true);
}

void RegistrationManager::SubmitOtpVerification() {
    const std::string otp = FieldText(RegistrationScreens::OTP_Verification, "Otp");
    PlayerPersonalDetails& record = Record();
    OTPData body{record.mobileNo, otp};
    const bool onlyOtp = OnlyOtpLogin();
    if (onlyOtp) {
        // Signing in by OTP alone: the code is the account's password from now on.
        record.password = otp;
        Save();
    }
    if (otp.empty()) return ShowOk(std::string(MSG_OTP));
    // The two request types differ only on the way out; both answers end up in `OnOtpAnswer`.
    Send(onlyOtp ? RequestType::OtpVerifyFunctionOnce : RequestType::OtpVerification, ToJson(body), true);
}

void RegistrationManager::SubmitChangeMobile() {
    const std::string mobile = FieldText(RegistrationScreens::ChangeMobile, "Mobile");
    if (!Utility::IsValidMobileNo(mobile)) return ShowOk(std::string(MSG_MOBILE));
    PlayerPersonalDetails& record = Record();
    UpdateProfileData body;
    body.userId = record.userId;
    body.name = record.userName;
    body.email = record.emailId;
    body.mobile = mobile;
    body.country_name = "India";
    // Stored before the request goes out because `OnUpdateProfileAnswer` sends the code to
    // `Record().mobileNo`, which must already be the new number.
    record.mobileNo = mobile;
    Save();
    Send(RequestType::UpdateProfile, ToJson(body), true);
}

void RegistrationManager::SubmitForgotPassword() {
    // The node is called "Emailid", but its text is checked and sent as a mobile number.
    const std::string mobile = FieldText(RegistrationScreens::ForgotPassword, "Emailid");
    if (!Utility::IsValidMobileNo(mobile)) return ShowOk(std::string(MSG_MOBILE));
    OnClickOnForgotPassword(mobile);
}

void RegistrationManager::SubmitEnterMobile() {
    const std::string mobile = FieldText(RegistrationScreens::EnterMobileScreen, "Mobile");
    if (!Utility::IsValidMobileNo(mobile)) return ShowOk(std::string(MSG_MOBILE));
    // The stored action decides what the number is for: `ShowScreen` sets one that leads to the
    // code screen, `RegisterOrLoginWithSocialId` one that goes on with the sign-up. It stays set
    // after running, until another replaces it.
    if (OnMobileNumberSubmitCallBackMethod) {
        // A copy: the action may replace itself.
        auto action = OnMobileNumberSubmitCallBackMethod;
        action(mobile);
    }
}

// ---------------------------------------------------------------------------------------------
// Operations used by other screens

void RegistrationManager::OnSocialLoginCompleted(const std::string& socialId, const std::string& name) {
    // Tries a login first, without knowing whether the account exists. If the server answers "Data
    // not found" to a Facebook login, `OnLoginAnswer` comes back with
    // `RegisterOrLoginWithSocialId(false)`, which relies on the id and name stored here.
    PlayerPersonalDetails& record = Record();
    record.socialId = socialId;
    record.userName = name;
    RegisterOrLoginWithSocialId(true);
}

// With `isLogin` true it sends a login, using the social id as both name and password. With false
// it signs up a new account, which needs a mobile number and may first stop to ask for one.
void RegistrationManager::RegisterOrLoginWithSocialId(bool isLogin) {
    PlayerPersonalDetails& record = Record();
    if (isLogin) {
        LoginData body;
        body.email = record.socialId;
        body.password = record.socialId;
        body.LoginType = LoginTypeName(record.loginType);
        body.deviceId = DeviceMembers::Read().deviceId;
        // Kept in the record so that a later device take-over, which reads the password from
        // there, sends the same one as this login.
        record.password = record.socialId;
        Save();
        Send(RequestType::Login, ToJson(body), true);
        return;
    }
    if (record.mobileNo.empty()) {
        // Asking for the number interrupts the sign-up; this action stores it and starts the
        // method over. The second run finds `mobileNo` filled, passes the check and sends the
        // request.
        SetMobileNumberCallBackMethod([this](const std::string& number) {
            Record().mobileNo = number;
            RegisterOrLoginWithSocialId(false);
        });
        ShowScreen(RegistrationScreens::EnterMobileScreen);
        return;
    }
    RegistrationData body;
    body.userName = record.userName;
    body.email = "";
    body.mobile = record.mobileNo;
    body.referalCode = "";
    body.country_name = "India";
    body.password = record.socialId;
    body.socialId = record.socialId;
    body.registrationType = "facebook";
    body.SetDevice(DeviceMembers::Read());
    record.emailId = "";
    record.password = record.socialId;
    record.referralCode = "";
    record.loginType = LoginType::facebook;
    Save();
    Send(RequestType::Registration, ToJson(body), true);
}

// Unlike `OnFacebook`, this keeps a number for the sign-in it starts, so a sign-up that follows
// does not have to ask for one.
void RegistrationManager::OnClickOnFbMobile(const std::string& number) {
    Record().mobileNo = number;
    if (FacebookHandller::instance) FacebookHandller::instance->Login();
}

void RegistrationManager::OnClickOnForgotPassword(const std::string& number) {
    Send(RequestType::ForgotPassword, ToJson(MobileData{number}), true);
}

void RegistrationManager::ReSendOtp(const std::string& number, bool showLoading) {
    Send(RequestType::ResendOtp, ToJson(MobileData{number}), showLoading);
}

void RegistrationManager::SetMobileNumberCallBackMethod(std::function<void(const std::string&)> action) {
    OnMobileNumberSubmitCallBackMethod = std::move(action);
}

// ---------------------------------------------------------------------------------------------
// Requests and answers

void RegistrationManager::Send(RequestType type, const std::string& body, bool showLoading) {
    // `showLoading` is false for requests that follow another step without a tap, such as the
    // login after a verified code. The loading screen is taken down by `OnServerResponseFound`.
    if (showLoading && menu_) menu_->ShowLoadingScreen();
    if (!WebServices::instance) {
        LogError(kTag, "no request pipeline: ", RequestTypeName(type), " not sent");
        // A missing pipeline is reported as if it were an answer, so the loading screen is hidden
        // and the player sees a message. This happens before `Send` returns, so callers must have
        // finished with the record by then.
        OnServerResponseFound(type, "", true, std::string(WebServices::SERVER_NOT_REACHABLE));
        return;
    }
    WebServices::instance->SendRequest(
        *this, type, body, true, true,
        [this](RequestType kind, const std::string& answer, bool show, const std::string& error) {
            OnServerResponseFound(kind, answer, show, error);
        });
}

// Without a menu the text goes to the log and the action is dropped, so nothing that must happen
// should depend on it.
void RegistrationManager::ShowOk(const std::string& text, RegistrationMenu::Action action) {
    if (menu_) {
        menu_->ShowMessage(text, std::move(action), "OK");
    } else {
        LogInfo(kTag, text);
    }
}

void RegistrationManager::ShowServerText(const std::string& text) {
    ShowOk(text.empty() ? std::string(ServerAnswer::NO_RESPONSE_TEXT) : text);
}

// Replaces the usual OK button with one that opens the game portal. The action captures nothing,
// so it does not depend on this manager and needs no `Guarded`.
void RegistrationManager::ShowBlocked(const std::string& reason) {
    if (!menu_) return;
    menu_->ShowMessage(
        reason + std::string(MSG_CONTACT_SUFFIX),
        [] {
            NativeFunctionalityIntegration::OpenOutsideLink(GameConstant::GAME_PORTAL_URL());
        },
        "Contact Us");
}

void RegistrationManager::ShowToast(const std::string& text) {
    if (AndroidServices::instance) AndroidServices::instance->ShowToast(text);
}

void RegistrationManager::SendLoginFromRecord(bool showLoading) {
    Send(RequestType::Login, ToJson(AccountUpdate::StoredAccountLogin(Record())), showLoading);
}

void RegistrationManager::OnServerResponseFound(RequestType type, const std::string& answer, bool /*isShowErrorMessage*/,
                                                const std::string& errorText) {
    // Comes first so that every path below leaves the loading screen hidden. It must also precede
    // the handlers, since some of them send a new request that shows it again.
    if (menu_) menu_->HideLoadingScreen();
    // An error text takes priority and the answer is then not read. Next come an empty answer,
    // which gets a general message, and one that is not a JSON object, which is only logged.
    if (!errorText.empty()) return ShowOk(errorText);
    if (answer.empty()) return ShowOk(std::string(ServerAnswer::NO_RESPONSE_TEXT));
    const ServerAnswer reply = ServerAnswer::Read(answer, true, "");
    if (!reply.parsed) {
        LogWarning(kTag, RequestTypeName(type), ": the answer is not a JSON object");
        return;
    }
    switch (type) {
        case RequestType::Registration:
        case RequestType::OTP_Login: OnSignUpAnswer(type, reply); break;
        case RequestType::Login: OnLoginAnswer(reply); break;
        case RequestType::OtpVerification:
        case RequestType::OtpVerifyFunctionOnce: OnOtpAnswer(reply); break;
        case RequestType::ResendOtp: OnResendAnswer(reply); break;
        case RequestType::ForgotPassword: OnForgotAnswer(reply); break;
        case RequestType::UpdateDeviceId: OnDeviceAnswer(reply); break;
        case RequestType::UpdateProfile: OnUpdateProfileAnswer(reply); break;
        default: LogWarning(kTag, "unexpected answer to ", RequestTypeName(type)); break;
    }
}

// Handles both kinds of sign-up. They share the success path and part ways on an existing account:
// `Registration` sends the player to the login screen, `OTP_Login` sends a code to the number and
// opens the code screen.
void RegistrationManager::OnSignUpAnswer(RequestType type, const ServerAnswer& reply) {
    PlayerPersonalDetails& record = Record();
    if (SuccessIsOne(reply)) {
        // Returns false when the answer has no user id. Nothing is shown then, since the later
        // steps would have no account to work on.
        if (!AccountUpdate::ApplySignUp(record, reply)) {
            LogWarning(kTag, "sign-up accepted without a user id: answer not used");
            return;
        }
        // The whole message must be equal, not just contain the text. Any other message on a
        // successful sign-up is shown as it is and the screen does not change.
        if (reply.message == AccountUpdate::OTP_SENT_MESSAGE) {
            record.isMobileVerified = false;
            ShowScreen(RegistrationScreens::OTP_Verification);
        } else {
            ShowOk(reply.message);
        }
        return;
    }
    const std::string& reason = reply.Reason();
    // Tested before the other reasons, so a blocked player gets the contact message whichever
    // sign-up was used.
    if (AccountUpdate::Contains(reason, "User is blocked by admin")) return ShowBlocked(reason);
    if (type == RequestType::Registration) {
        if (AccountUpdate::Contains(reason, "Email already exist")) {
            ShowToast("Email already exist Login to Continue");
            return ShowScreen(RegistrationScreens::Login);
        }
        if (AccountUpdate::Contains(reason, "Mobile already exist")) {
            ShowToast("Mobile already exist Login to Continue");
            return ShowScreen(RegistrationScreens::Login);
        }
        if (AccountUpdate::Contains(reason, "Socialid already exits")) {
            ShowToast("Account already exist Login to Continue");
            return ShowScreen(RegistrationScreens::Login);
        }
    } else if (NamesExistingAccount(reason)) {
        // An existing account signs in by OTP.
        ReSendOtp(record.mobileNo, false);
        return ShowScreen(RegistrationScreens::OTP_Verification);
    }
    if (!reason.empty()) {
        ShowOk(reason, Guarded([](RegistrationManager& self) {
                   self.ShowScreen(self.OnlyOtpLogin() ? RegistrationScreens::OTP_Login
                                                       : RegistrationScreens::Registration);
               }));
    }
}

void RegistrationManager::OnLoginAnswer(const ServerAnswer& reply) {
    PlayerPersonalDetails& record = Record();
    // The answer is read into a copy, so an unusable or refused login leaves the live record as it
    // was. Only an accepted one is moved back.
    PlayerPersonalDetails signedIn = record;
    std::string why;
    const auto read = AccountUpdate::ReadLogin(signedIn, reply, AccountUpdate::AbsentName::UserId, &why);
    if (read == AccountUpdate::LoginAnswer::Unusable) {
        LogWarning(kTag, "login answer not used: ", why);
        return ShowOk(std::string(ServerAnswer::NO_RESPONSE_TEXT));
    }
    if (read == AccountUpdate::LoginAnswer::Accepted) {
        // This object is still used after the call, and `record` may refer to its own member, so
        // `DestroyRegistrationScreen` must not delete it on the spot.
        if (menu_) menu_->DestroyRegistrationScreen();
        // Replaced before the hub opens and the progress and picture are fetched, so the session's
        // record already holds the new account at that point.
        record = std::move(signedIn);
        if (menu_) menu_->ShowHub();
        Save();
        if (menu_) {
            menu_->FetchPlayerProgressData();
            menu_->DownloadUserProfilePicture();
        }
        return;
    }
    const std::string& reason = reply.Reason();
    if (AccountUpdate::Contains(reason, "Device Id not matched")) {
        // Moving the account to this device needs the player's consent, so with no menu to ask
        // through nothing is sent.
        if (!menu_) return;
        menu_->ShowMessage(
            std::string(MSG_TAKE_OVER), Guarded([](RegistrationManager& self) {
                // Reads the record when "Yes" is tapped. It still holds the refused login's name
                // and password, which this request must repeat.
                const PlayerPersonalDetails& account = self.Record();
                UpdateDeviceIdData body;
                body.email = AccountUpdate::LoginName(account);
                body.password = account.password;
                body.LoginType = LoginTypeName(account.loginType);
                body.SetDevice(DeviceMembers::Read());
                self.Send(RequestType::UpdateDeviceId, ToJson(body), true);
            }),
            [] {}, "Yes", "No");
        return;
    }
    if (AccountUpdate::Contains(reason, "User Not Verified")) {
        record.isMobileVerified = false;
        // After a Facebook sign-in the number has been cleared, so `ShowScreen` opens the number
        // screen first and the code screen after it.
        return ShowScreen(RegistrationScreens::OTP_Verification);
    }
    if (AccountUpdate::Contains(reason, "User is blocked by admin")) return ShowBlocked(reason);
    // The two cases below depend on the login type because a refused custom login with the same
    // text should just show the reason.
    const bool facebook = record.loginType == LoginType::facebook;
    if (facebook && AccountUpdate::Contains(reason, "Data not found")) return RegisterOrLoginWithSocialId(false);
    if (facebook && AccountUpdate::Contains(reason, "Incorrect email or password")) {
        record.mobileNo.clear();
        // Drops the network session along with the number, so the next attempt starts clean
        // whether the player answers "Yes" or "No".
        if (FacebookHandller::instance) FacebookHandller::instance->LogOut();
        if (!menu_) return;
        menu_->ShowMessage(
            std::string(MSG_NO_FACEBOOK_ACCOUNT), Guarded([](RegistrationManager& self) {
                self.ShowScreen(self.OnlyOtpLogin() ? RegistrationScreens::OTP_Login
                                                    : RegistrationScreens::Registration);
            }),
            [] {}, "Yes", "No");
        return;
    }
    if (!reason.empty()) ShowOk(reason);
}

// A verified code does not sign the player in by itself; it starts a login from the record, and
// `OnLoginAnswer` finishes the job. Any other message is shown and the code screen stays open.
void RegistrationManager::OnOtpAnswer(const ServerAnswer& reply) {
    if (AccountUpdate::Contains(reply.message, AccountUpdate::OTP_VERIFIED_MESSAGE)) {
        SendLoginFromRecord(false);
        Save();
        return;
    }
    ShowServerText(reply.message);
}

void RegistrationManager::OnResendAnswer(const ServerAnswer& reply) {
    if (SuccessIsOne(reply) && reply.message == AccountUpdate::OTP_SENT_MESSAGE) {
        // Does nothing visible when the code screen is already open, but is needed after a number
        // change, where this answer is what opens it.
        ShowScreen(RegistrationScreens::OTP_Verification);
        return ShowOk(reply.message);
    }
    if (reply.message == "Invalid User") return ShowOk(std::string(MSG_INVALID_USER));
    ShowServerText(reply.message);
}

void RegistrationManager::OnForgotAnswer(const ServerAnswer& reply) {
    if (SuccessTextHasOne(reply)) {
        ShowScreen(RegistrationScreens::Login);
        return ShowOk(std::string(MSG_PASSWORD_SENT));
    }
    ShowServerText(reply.message);
}

// Success is judged by the message text, not by the "success" member as in the sign-up and resend
// handlers.
void RegistrationManager::OnDeviceAnswer(const ServerAnswer& reply) {
    if (!AccountUpdate::Contains(reply.message, "Device Id updated successfully")) return ShowServerText(reply.message);
    PlayerPersonalDetails& record = Record();
    // Checked before the screen is destroyed or the record changed, so an answer without a user id
    // leaves the player where they were.
    if (AccountUpdate::ResultUserId(reply).empty()) {
        LogWarning(kTag, "device take-over accepted without a user id: answer not used");
        return;
    }
    if (menu_) menu_->DestroyRegistrationScreen();
    AccountUpdate::ApplyDeviceUpdate(record, reply);
    // Only a verified account reaches the take-over question.
    record.isMobileVerified = true;
    if (menu_) menu_->ShowHub();
    Save();
}

// Saving the new number is only half of the change: a code is then requested for it, and
// `OnResendAnswer` opens the code screen if that succeeds.
void RegistrationManager::OnUpdateProfileAnswer(const ServerAnswer& reply) {
    if (SuccessIsOne(reply)) {
        ShowOk(std::string(AccountUpdate::OTP_SENT_MESSAGE));
        ReSendOtp(Record().mobileNo, false);
        return;
    }
    ShowServerText(reply.message);
}

}  // namespace zentari
