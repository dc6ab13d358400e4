#pragma once
// Sign-in by one-time password without screens, for bots and tests: the same requests as the
// OTP sign-in screens (sign-up, or a new code for an existing account; the code; the login),
// with the code given by the caller. A session on another device is taken over. The account
// record is filled and saved as after a sign-in on the screens.
#include <functional>
#include <memory>
#include <string>

namespace zentari {

class HeadlessSignIn {
public:
    using Done = std::function<void(bool ok, const std::string& message)>;

    // Starts the flow through WebServices::instance; done runs once, on the frame thread.
    static void Start(const std::string& mobile, const std::string& otpCode, Done done);

    struct Flow;
};

}  // namespace zentari
