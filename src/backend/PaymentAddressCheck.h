#pragma once
// The payment and KYC server carries identity documents and bank details, so it is reached over
// https, or over plain http only on this machine (the local development server).
#include <string>
#include <string_view>

namespace zentari {

// True for an https address, or an http address whose host is loopback (127.0.0.0/8, ::1, localhost).
bool IsAllowedPaymentAddress(std::string_view url);

// The host part of an http(s) address ("127.0.0.1", "::1", "example.com"), lower case; "" if none.
std::string UrlHost(std::string_view url);

}  // namespace zentari
