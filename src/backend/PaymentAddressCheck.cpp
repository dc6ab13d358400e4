/*
 * Decides whether an address may be used for payment requests, from its scheme and its host.
 * IsAllowedPaymentAddress() takes the host from UrlHost() and, for plain http, requires it to be
 * loopback.
 */
#include "backend/PaymentAddressCheck.h"

#include <cctype>

#include "platform/IpAddress.h"

namespace zentari {

namespace {
std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1") return true;
    const std::optional<IpAddress> address = ParseIpAddress(host);
    return address && address->IsLoopback();
}
}  // namespace

std::string UrlHost(std::string_view url) {
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return {};
    std::string_view rest = url.substr(schemeEnd + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // user:password@ never names the host
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    // An IPv6 host contains colons itself, so its brackets mark its end: "[::1]:8080" gives "::1".
    if (rest.starts_with('[')) {
        const size_t close = rest.find(']');
        if (close == std::string_view::npos) return {};
        return Lower(rest.substr(1, close - 1));
    }
    return Lower(rest.substr(0, rest.find(':')));
}

bool IsAllowedPaymentAddress(std::string_view url) {
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return false;
    const std::string scheme = Lower(url.substr(0, schemeEnd));
    const std::string host = UrlHost(url);
    if (host.empty()) return false;
    if (scheme == "https") return true;
    if (scheme == "http") return IsLoopbackHost(host);
    return false;
}

}  // namespace zentari
