/*
 * Passes the mobile number and the configured code to HeadlessSignIn, wrapping the callback so
 * that an empty one is skipped when the result arrives.
 */
#include "HeadlessLogin.h"

#include "accounts/HeadlessSignIn.h"
#include "platform/Config.h"

namespace zentari {

void StartHeadlessLogin(const std::string& mobile, std::function<void(bool ok, std::string message)> done) {
    HeadlessSignIn::Start(mobile, Config::Get("devOtpCode", ""),
                          [done = std::move(done)](bool ok, const std::string& message) {
                              if (done) done(ok, message);
                          });
}

}  // namespace zentari
