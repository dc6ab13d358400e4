/*
 * Checks the table that gives each request type its address, with sample rows and a sweep over
 * every type.
 */
#include "backend/GameUrls.h"

#include <gtest/gtest.h>

#include "session/GameConstant.h"

namespace zentari {
namespace {

TEST(GameUrlsTest, EveryKindHasItsServerAndPath) {
    const std::string& api = GameConstant::BASE_URL();
    const std::string& payment = GameConstant::PAYMENT_BASE_URL();
    struct Case {
        RequestType type;
        std::string url;
    };
    // Registration and OTP_Login share one address on purpose, and WithdrawPaytm is built from the
    // payment host, not from the payment base address.
    const Case cases[] = {
        {RequestType::Registration, api + "/signUp"},
        {RequestType::OTP_Login, api + "/signUp"},
        {RequestType::GetKycDetails, payment + "/Kyc/getKyc"},
        {RequestType::SetKycDetails, payment + "/Kyc/addKyc"},
        {RequestType::WithdrawBank, payment + "/Withdraw/addWithdrawAmount"},
        {RequestType::WithdrawPaytm, GameConstant::PAYMENT_HOST_URL() + "/api/index.php/Withdraw/addWithdrawAmount"},
        {RequestType::GetMaintenance, api + "/getMaintainance"},
        {RequestType::OtpVerifyFunctionOnce, api + "/OtpVerifyOnce"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(RequestTypeName(c.type)));
        EXPECT_EQ(GameUrl(c.type), c.url);
    }
    // The rows above are samples; this catches a type added without an address.
    for (int i = 0; i < REQUEST_TYPE_COUNT; ++i) EXPECT_FALSE(GAME_URLS()[static_cast<size_t>(i)].empty()) << i;
    // One past the last type gives an empty address and -1 gives "?", so neither indexes outside
    // its table.
    EXPECT_EQ(GameUrl(static_cast<RequestType>(REQUEST_TYPE_COUNT)), "");
    EXPECT_EQ(RequestTypeName(static_cast<RequestType>(-1)), "?");
}

}  // namespace
}  // namespace zentari
