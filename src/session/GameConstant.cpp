/*
 * Builds the addresses and links the game uses from config values with local fallbacks. Setting
 * reads and tidies one value, and the accessors keep the result in a function-local static, so it
 * is fixed at the first call. Several build on others: a changed baseUrl moves the portal default,
 * and with it the policy, social and download pages that have no key of their own set.
 */
#include "session/GameConstant.h"

#include "platform/Config.h"

namespace zentari {
namespace {

// Trailing slashes are dropped so that paths can be appended with their own "/".
std::string Setting(const char* key, const char* fallback) {
    std::string value = Config::Get(key, fallback);
    // A key that is present but empty counts as not set.
    if (value.empty()) value = fallback;
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    // The loop above stops at one character, so a value of only slashes ends as "/" and not as
    // empty text.
    return value;
}

}  // namespace

std::string GameConstant::HostOf(const std::string& url) {
    const size_t scheme = url.find("://");
    // Steps over the three characters of "://", so that its slashes are not taken for the start of
    // the path.
    const size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t pathStart = url.find_first_of("/?#", hostStart);
    return pathStart == std::string::npos ? url : url.substr(0, pathStart);
}

const std::string& GameConstant::BASE_URL() {
    // Initialised once, even with several threads calling, and alive until the program ends, so
    // callers may hold the reference.
    static const std::string value = Setting("baseUrl", "http://127.0.0.1:3015");
    return value;
}

const std::string& GameConstant::SOCKET_BASE_URL() {
    static const std::string value = Setting("socketBaseUrl", "http://127.0.0.1:3016");
    return value;
}

const std::string& GameConstant::PAYMENT_BASE_URL() {
    static const std::string value =
        Setting("paymentBaseUrl", "http://127.0.0.1:3017/zentari/restPhp/index.php");
    return value;
}

const std::string& GameConstant::PAYMENT_HOST_URL() {
    // Derived from the configured payment address, so an override of paymentBaseUrl moves the host
    // with it.
    static const std::string value = HostOf(PAYMENT_BASE_URL());
    return value;
}

const std::string& GameConstant::PAYTM_PAYMENT_URL() {
    static const std::string value = PAYMENT_BASE_URL() + "/Paytm/pay_by_paytm/";
    return value;
}

const std::string& GameConstant::GAME_PORTAL_URL() {
    // The temporary string behind c_str() lives until the whole statement ends, and Setting has
    // made its own copy by then.
    static const std::string value = Setting("gamePortalUrl", (BASE_URL() + "/site").c_str());
    return value;
}

const std::string& GameConstant::PRIVACY_POLICY_URL() {
    static const std::string value = GAME_PORTAL_URL() + "/privacy-policy.html";
    return value;
}

const std::string& GameConstant::TERMS_AND_CONDITIONS_URL() {
    static const std::string value = GAME_PORTAL_URL() + "/terms-and-conditions.html";
    return value;
}

const std::string& GameConstant::FACEBOOK_PAGE() {
    static const std::string value = Setting("facebookPage", (GAME_PORTAL_URL() + "/facebook").c_str());
    return value;
}

const std::string& GameConstant::TWITTER_PAGE() {
    static const std::string value = Setting("twitterPage", (GAME_PORTAL_URL() + "/twitter").c_str());
    return value;
}

const std::string& GameConstant::YOUTUBE_URL() {
    static const std::string value = Setting("youtubeUrl", (GAME_PORTAL_URL() + "/video").c_str());
    return value;
}

const std::string& GameConstant::RULES_URL() {
    static const std::string value = Setting("rulesUrl", (GAME_PORTAL_URL() + "/rules.html").c_str());
    return value;
}

const std::string& GameConstant::FACEBOOK_GRAPH_URL() {
    static const std::string value = Setting("facebookGraphUrl", (BASE_URL() + "/graph").c_str());
    return value;
}

const std::string& GameConstant::OTP_EMAIL_SUFFIX() {
    // Not a URL: keep it exactly as configured.
    static const std::string value = [] {
        std::string suffix = Config::Get("otpEmailSuffix", "@zentari.local");
        return suffix.empty() ? std::string("@zentari.local") : suffix;
    }();
    return value;
}

const std::string& GameConstant::packageId() {
    static const std::string value = Setting("packageId", "com.zentari.ludo");
    return value;
}

const std::string& GameConstant::INITIAL_PLAYSTORE_LINK() {
    static const std::string value = "market://details?id=" + packageId();
    return value;
}

const std::string& GameConstant::INITIAL_WEBSITE_DOWNLOAD_LINK() {
    static const std::string value = [] {
        // A named string keeps the text behind c_str() alive through the call below.
        const std::string fallback = GAME_PORTAL_URL() + "/" + std::string(WEBSITE_PACKAGE_FILE);
        return Setting("websiteDownloadLink", fallback.c_str());
    }();
    return value;
}

const std::string& GameConstant::INITIAL_YOUTUBE_WITHDRAW_LINK() {
    static const std::string value =
        Setting("youtubeWithdrawLink", (GAME_PORTAL_URL() + "/video/withdraw").c_str());
    return value;
}

const std::string& GameConstant::INITIAL_WHATSAPP_SUPPORT_LINK() {
    static const std::string value =
        Setting("whatsappSupportLink", (GAME_PORTAL_URL() + "/support-chat?to=support").c_str());
    return value;
}

}  // namespace zentari
