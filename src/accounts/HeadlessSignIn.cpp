#include "accounts/HeadlessSignIn.h"

#include "backend/AccountUpdate.h"
#include "backend/SignInRequests.h"
#include "backend/ServerAnswer.h"
#include "backend/WebServices.h"
#include "platform/Host.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "session/GameConstant.h"
#include "session/GlobalGameManager.h"
#include "session/Utility.h"

namespace zentari {

namespace {
constexpr std::string_view kTag = "HeadlessSignIn";
}  // namespace

// One sign-in in progress; kept alive by the pending request's callback.
struct HeadlessSignIn::Flow : std::enable_shared_from_this<Flow> {
    std::string mobile;
    std::string otp;
    Done done;
    bool finished = false;

    // Points at the manager's own record, so the steps edit it in place; null when there is no
    // manager.
    PlayerPersonalDetails* Record() {
        return GlobalGameManager::instance ? &GlobalGameManager::instance->GetPlayerPersonalDetails() : nullptr;
    }
    void Save() {
        if (GlobalGameManager::instance) GlobalGameManager::instance->SetPlayerPersonalDetails(*Record());
    }
    // The flag lets only the first result through, so done cannot run twice. An empty done is
    // allowed.
    void Finish(bool ok, const std::string& message) {
        if (finished) return;
        finished = true;
        if (ok) {
            LogInfo(kTag, "signed in as ", mobile);
        } else {
            LogWarning(kTag, "sign-in of ", mobile, " failed: ", message);
        }
        if (done) done(ok, message);
    }

    // Error texts and answers that do not parse end the flow here, so a step only sees a parsed
    // reply. The callback holds a shared pointer to the flow; without it the flow would be
    // destroyed as soon as Start returns, with the request still pending.
    void Send(RequestType type, const std::string& body, void (Flow::*next)(const ServerAnswer&)) {
        if (!WebServices::instance) return Finish(false, std::string(WebServices::SERVER_NOT_REACHABLE));
        auto self = shared_from_this();
        WebServices::instance->SendRequest(
            type, body, true, true,
            [self, next](RequestType, const std::string& answer, bool, const std::string& errorText) {
                const ServerAnswer reply = ServerAnswer::Read(answer, true, errorText);
                if (!reply.popupText.empty()) return self->Finish(false, reply.popupText);
                if (!reply.parsed) return self->Finish(false, "the answer is not a JSON object");
                ((*self).*next)(reply);
            });
    }

    void SignUp() {
        PlayerPersonalDetails* record = Record();
        if (!record) return Finish(false, "no session");
        // A drawn 4821 gives the name "Guest4821"; without a Host the name is "Guest1". Only the
        // request carries this name, the record gets the mobile number.
        const int guestNumber = Host::instance ? Host::instance->GetRandom().RangeInclusive(1, 99998) : 1;
        const std::string email = mobile + GameConstant::OTP_EMAIL_SUFFIX();
        RegistrationData body;
        body.userName = "Guest" + std::to_string(guestNumber);
        body.email = email;
        body.mobile = mobile;
        // No password field here: the number stands in until the code replaces it.
        body.password = mobile;
        body.SetDevice(DeviceMembers::Read());
        // LoginBody later builds the login from these members, so they must be set before the
        // chain goes on. Save first runs in Verify, once the sign-up or the resend has succeeded.
        record->userName = mobile;
        record->emailId = email;
        record->mobileNo = mobile;
        record->password = mobile;
        record->referralCode = "";
        record->loginType = LoginType::custom;
        Send(RequestType::OTP_Login, ToJson(body), &Flow::OnSignUp);
    }

    void OnSignUp(const ServerAnswer& reply) {
        int success = 0;
        ReadJsonMember(reply.json, "success", success, JsonRead::Loose);
        if (success == 1) {
            if (!AccountUpdate::ApplySignUp(*Record(), reply)) return Finish(false, "sign-up answer without a user id");
            Record()->isMobileVerified = false;
            return Verify();
        }
        const std::string& reason = reply.Reason();
        // These texts are compared with the server's reason, so correcting a spelling such as
        // "exits" would change which answers count as an existing account.
        if (AccountUpdate::Contains(reason, "Email already exist") ||
            AccountUpdate::Contains(reason, "Mobile already exist") ||
            AccountUpdate::Contains(reason, "Socialid already exits")) {
            // An existing account: ask for a new code.
            return Send(RequestType::ResendOtp, ToJson(MobileData{mobile}), &Flow::OnResend);
        }
        Finish(false, reason.empty() ? std::string(ServerAnswer::NO_RESPONSE_TEXT) : reason);
    }

    void OnResend(const ServerAnswer& reply) {
        int success = 0;
        ReadJsonMember(reply.json, "success", success, JsonRead::Loose);
        if (success != 1) return Finish(false, reply.message.empty() ? "no new code was sent" : reply.message);
        Verify();
    }

    // Both branches, new account and resent code, meet here. The code becomes the record's
    // password before the request goes out, because LoginBody sends that password after the check.
    // An empty code is noticed only now, when the sign-up request has already been made.
    void Verify() {
        if (otp.empty()) return Finish(false, "no one-time code given (setting devOtpCode)");
        Record()->password = otp;
        Save();
        Send(RequestType::OtpVerifyFunctionOnce, ToJson(OTPData{mobile, otp}), &Flow::OnVerified);
    }

    LoginData LoginBody() { return AccountUpdate::StoredAccountLogin(*Record()); }

    void OnVerified(const ServerAnswer& reply) {
        // Success is judged by the message text here, not by a "success" number as in the two
        // steps before.
        if (!AccountUpdate::Contains(reply.message, AccountUpdate::OTP_VERIFIED_MESSAGE)) {
            return Finish(false, reply.message.empty() ? "the code was refused" : reply.message);
        }
        Save();
        Send(RequestType::Login, ToJson(LoginBody()), &Flow::OnLogin);
    }

    void OnLogin(const ServerAnswer& reply) {
        std::string why;
        // Accepted and Unusable end the flow inside the switch. Only Refused leaves it, to have
        // its reason examined below; the detail in why goes to the log while the caller gets the
        // general text.
        switch (AccountUpdate::ReadLogin(*Record(), reply, AccountUpdate::AbsentName::UserId, &why)) {
            case AccountUpdate::LoginAnswer::Accepted:
                Save();
                return Finish(true, reply.message);
            case AccountUpdate::LoginAnswer::Unusable:
                LogWarning(kTag, "login answer not used: ", why);
                return Finish(false, std::string(ServerAnswer::NO_RESPONSE_TEXT));
            case AccountUpdate::LoginAnswer::Refused:
                break;
        }
        const std::string& reason = reply.Reason();
        if (AccountUpdate::Contains(reason, "Device Id not matched")) {
            // A bot answers the take-over question with yes.
            const LoginData login = LoginBody();
            UpdateDeviceIdData body;
            body.email = login.email;
            body.password = login.password;
            body.LoginType = login.LoginType;
            body.SetDevice(DeviceMembers::Read());
            return Send(RequestType::UpdateDeviceId, ToJson(body), &Flow::OnDeviceUpdated);
        }
        Finish(false, reason.empty() ? std::string(ServerAnswer::NO_RESPONSE_TEXT) : reason);
    }

    void OnDeviceUpdated(const ServerAnswer& reply) {
        if (!AccountUpdate::Contains(reply.message, "Device Id updated successfully")) {
            return Finish(false, reply.message.empty() ? std::string(ServerAnswer::NO_RESPONSE_TEXT) : reply.message);
        }
        // The flow ends on this answer without a second Login, so the user id has to come from it.
        if (!AccountUpdate::ApplyDeviceUpdate(*Record(), reply)) return Finish(false, "answer without a user id");
        Record()->isMobileVerified = true;
        Save();
        Finish(true, reply.message);
    }
};

void HeadlessSignIn::Start(const std::string& mobile, const std::string& otpCode, Done done) {
    // The flow must be owned by a shared_ptr before SignUp runs, since Send calls
    // shared_from_this. A number that fails the check is reported at once, so done can run before
    // Start returns.
    auto flow = std::make_shared<Flow>();
    flow->mobile = mobile;
    flow->otp = otpCode;
    flow->done = std::move(done);
    if (!Utility::IsValidMobileNo(mobile)) return flow->Finish(false, "Mobile no should contains 10 numbers");
    flow->SignUp();
}

}  // namespace zentari
