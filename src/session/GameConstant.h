#pragma once
// Fixed numbers, texts and deployment settings shared by the whole game.
// Times are in seconds. Deployment settings (addresses, links, package id) come from the
// config file (platform/Config.h), read once on first use; their fallbacks point at the
// local development servers on loopback.
#include <string>
#include <string_view>

namespace zentari {

struct GameConstant {
    // Board and tokens.
    static constexpr int TOTAL_TOKENS = 4;
    static constexpr float TOKEN_FORWARD_SPEED = 0.2f;
    static constexpr float TOKEN_BACKWARD_SPEED = 0.02f;
    static constexpr float TOKEN_SCALE_SPEED = 0.2f;
    static constexpr float DICE_ANIMATION_DELAY = 0.03f;
    static constexpr int TOKEN_DEFAULT_LAYER_INDEX = 10;
    static constexpr int TOTAL_GLOBAL_POS = 52;

    // Turns and synchronisation.
    static constexpr float LOADING_DELAY_AFTER_MINIMIZE = 3.0f;
    static constexpr float USER_TURN_TIME = 20;
    static constexpr float TURN_SWITCH_DELAY_OFFLINE = 0.5f;
    static constexpr float TURN_SWITCH_DELAY_ONLINE = 0.1f;
    static constexpr float POS_VALIDATE_DELAY = 0.1f;
    static constexpr float BUFFER_TIME_TO_SEND_DATA = 3.0f;
    static constexpr float RECONNECT_DELAY = 3.0f;

    // Chat titles.
    static constexpr std::string_view MESSAGE_IDENTIFIER_TEXT = "m";
    static constexpr std::string_view GIFT_IDENTIFIER_TEXT = "c";

    // Screens.
    static constexpr float OUT_ANIMATION_TIME = 0.5f;
    static constexpr float IN_ANIMATION_TIME = 0.4f;
    static constexpr float NEXT_SCREEN_COME_DELAY = 0.2f;
    static constexpr float SPLASH_SCREEN_DELAY = 2.0f;
    static constexpr float MESSAGE_POPUP_ACTIVE_DURATION = 3.0f;
    static constexpr float GIFT_ICON_ACTIVE_DURATION = 2.0f;
    static constexpr float NETWORK_CHECK_DELAY = 2.0f;

    // Requests.
    static constexpr int API_RETRY_LIMIT = 2;
    static constexpr float API_TIME_OUT_LIMIT = 10;

    // Scene switching: the replaced scene lives this long beside the new one.
    static constexpr float SCENE_DESTROY_DELAY = 1.0f;
    static constexpr float SCENE_COLLECT_DELAY = 1.2f;

    // The picture shown for a player without one of their own.
    static constexpr std::string_view DEFAULT_PROFILE_PICTURE = "user_icon/user";
    // File name of the package offered on the website.
    static constexpr std::string_view WEBSITE_PACKAGE_FILE = "ZentariV1.0.apk";
    // Path of the payment and KYC front controller on its host.
    static constexpr std::string_view PAYMENT_FRONT_CONTROLLER_PATH = "/zentari/restPhp/index.php";

    // Deployment settings (config keys in brackets).
    static const std::string& BASE_URL();                  // game API server [baseUrl]
    static const std::string& SOCKET_BASE_URL();           // match server [socketBaseUrl]
    static const std::string& PAYMENT_BASE_URL();          // payment front controller, full address [paymentBaseUrl]
    static const std::string& PAYMENT_HOST_URL();          // scheme, host and port of PAYMENT_BASE_URL
    static const std::string& PAYTM_PAYMENT_URL();         // PAYMENT_BASE_URL + "/Paytm/pay_by_paytm/"
    // The site and social addresses default to pages under baseUrl (devserver serves them there).
    static const std::string& GAME_PORTAL_URL();           // [gamePortalUrl], else BASE_URL + "/site"
    static const std::string& PRIVACY_POLICY_URL();        // GAME_PORTAL_URL + "/privacy-policy.html"
    static const std::string& TERMS_AND_CONDITIONS_URL();  // GAME_PORTAL_URL + "/terms-and-conditions.html"
    static const std::string& FACEBOOK_PAGE();             // [facebookPage], else portal + "/facebook"
    static const std::string& TWITTER_PAGE();              // [twitterPage], else portal + "/twitter"
    static const std::string& YOUTUBE_URL();               // [youtubeUrl], else portal + "/video"
    static const std::string& RULES_URL();                 // [rulesUrl], else portal + "/rules.html"
    static const std::string& FACEBOOK_GRAPH_URL();        // [facebookGraphUrl], else BASE_URL + "/graph"
    static const std::string& OTP_EMAIL_SUFFIX();          // [otpEmailSuffix]
    static const std::string& packageId();                 // [packageId]

    // Initial values of the four links the maintenance answer may replace at run time; the live
    // values are GlobalGameManager's playstorelink, websitedownloadlink, youtubewithdrawlink and
    // whatsappsupportlink.
    static const std::string& INITIAL_PLAYSTORE_LINK();        // "market://details?id=" + packageId()
    static const std::string& INITIAL_WEBSITE_DOWNLOAD_LINK(); // [websiteDownloadLink], else portal + "/ZentariV1.0.apk"
    static const std::string& INITIAL_YOUTUBE_WITHDRAW_LINK(); // [youtubeWithdrawLink], else portal + "/video/withdraw"
    // [whatsappSupportLink], else portal + "/support-chat?to=support"; "&text=..." is appended.
    static const std::string& INITIAL_WHATSAPP_SUPPORT_LINK();

    // Scheme, host and port of an address ("http://h:1/a/b" -> "http://h:1"); the text itself when
    // it has no path.
    static std::string HostOf(const std::string& url);
};

}  // namespace zentari
