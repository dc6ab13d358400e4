#pragma once
// `--login MOBILE`: signs in by one-time password without screens. The code comes from the
// setting "devOtpCode" (the development server fixes its codes with DEVSERVER_FIXED_OTP).
#include <functional>
#include <string>

namespace zentari {

void StartHeadlessLogin(const std::string& mobile, std::function<void(bool ok, std::string message)> done);

}  // namespace zentari
