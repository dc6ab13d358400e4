#pragma once
// The signed-in account. Balances are decimal text exactly as the server sent them.
#include <string>

#include "session/LoginType.h"

namespace zentari {

struct PlayerPersonalDetails {
    std::string userId;  // empty: nobody is signed in
    std::string userName = "Guest";
    std::string emailId;
    std::string mobileNo;
    std::string password;  // never shown; stored only in the credential store
    std::string referralCode;
    std::string socialId;
    std::string coins = "000";
    std::string bonus = "000";
    std::string winWallet = "000";
    std::string mainWallet = "000";
    LoginType loginType = LoginType::custom;
    bool isKycApproved = false;
    bool isMobileVerified = false;

    template <class V> void visit(V& v) {
        v("userId", userId);
        v("userName", userName);
        v("emailId", emailId);
        v("mobileNo", mobileNo);
        v("password", password);
        v("referralCode", referralCode);
        v("socialId", socialId);
        v("coins", coins);
        v("bonus", bonus);
        v("winWallet", winWallet);
        v("mainWallet", mainWallet);
        v("loginType", loginType);
        v("isKycApproved", isKycApproved);
        v("isMobileVerified", isMobileVerified);
    }
};

}  // namespace zentari
