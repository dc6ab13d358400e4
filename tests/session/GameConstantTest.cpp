/*
 * Checks the addresses the game uses when no settings are loaded, and how HostOf cuts an address
 * down to its server. Most address checks compare one constant with another it is built from, so
 * they hold for whatever server is set.
 */
#include "session/GameConstant.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Config.h"

namespace zentari {
namespace {

TEST(GameConstantSettings, ShippedDefaultsPointAtTheLocalServers) {
    ASSERT_FALSE(Config::Load());
    EXPECT_EQ(GameConstant::BASE_URL(), Config::Get("baseUrl", GameConstant::BASE_URL()));
    // The environment can replace this address, so the literal default is compared only when the
    // variable is unset.
    if (!std::getenv("ZENTARI_BASE_URL")) {
        EXPECT_EQ(GameConstant::BASE_URL(), "http://127.0.0.1:3015");
    }
    if (!std::getenv("ZENTARI_SOCKET_BASE_URL")) {
        EXPECT_EQ(GameConstant::SOCKET_BASE_URL(), "http://127.0.0.1:3016");
    }
    EXPECT_TRUE(GameConstant::PAYMENT_BASE_URL().ends_with("/zentari/restPhp/index.php"));
    // Host and front controller path must join up to the base address with no slash lost or
    // doubled.
    EXPECT_EQ(GameConstant::PAYMENT_HOST_URL() + std::string(GameConstant::PAYMENT_FRONT_CONTROLLER_PATH),
              GameConstant::PAYMENT_BASE_URL());
    EXPECT_EQ(GameConstant::PAYTM_PAYMENT_URL(), GameConstant::PAYMENT_BASE_URL() + "/Paytm/pay_by_paytm/");
    EXPECT_EQ(GameConstant::PRIVACY_POLICY_URL(), GameConstant::GAME_PORTAL_URL() + "/privacy-policy.html");
    EXPECT_EQ(GameConstant::TERMS_AND_CONDITIONS_URL(), GameConstant::GAME_PORTAL_URL() + "/terms-and-conditions.html");
    EXPECT_EQ(GameConstant::INITIAL_PLAYSTORE_LINK(), "market://details?id=" + GameConstant::packageId());
    EXPECT_TRUE(GameConstant::INITIAL_WEBSITE_DOWNLOAD_LINK().ends_with("/ZentariV1.0.apk"));
    EXPECT_EQ(GameConstant::OTP_EMAIL_SUFFIX().front(), '@');
}

TEST(GameConstantSettings, HostOfKeepsSchemeHostAndPort) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:3017/zentari/restPhp/index.php", "http://127.0.0.1:3017"},
        {"https://pay.example.org/a?b=1", "https://pay.example.org"},
        {"http://host:80", "http://host:80"},
        {"http://host?x=/y", "http://host"},
        {"", ""},
    };
    for (const auto& [url, host] : cases) EXPECT_EQ(GameConstant::HostOf(url), host) << url;
}

}  // namespace
}  // namespace zentari
