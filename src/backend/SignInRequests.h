#pragma once
// Request bodies of sign-in, members in the order the server expects. Every member is text.
#include <string>

#include "session/LoginType.h"

namespace zentari {

// The device members, read from the platform when a body is built.
struct DeviceMembers {
    std::string deviceId;
    std::string deviceName;
    std::string deviceOs;
    std::string deviceRam;        // megabytes, decimal
    std::string deviceModel;      // the device's name again
    std::string deviceProcessor;

    // From DeviceServices::instance; empty texts (and "0" for the memory) without one.
    static DeviceMembers Read();
};

// "custom", "facebook" or "google".
std::string LoginTypeName(LoginType type);

struct RegistrationData {
    std::string userName;
    std::string email;
    std::string mobile;
    std::string referalCode;
    std::string country_name = "India";
    std::string password;
    std::string socialId;
    std::string registrationType = "custom";
    std::string deviceId;
    std::string deviceName;
    std::string deviceOs;
    std::string deviceRam;
    std::string deviceModel;
    std::string deviceProcessor;

    void SetDevice(const DeviceMembers& device);

    template <class V> void visit(V& v) {
        v("userName", userName);
        v("email", email);
        v("mobile", mobile);
        v("referalCode", referalCode);
        v("country_name", country_name);
        v("password", password);
        v("socialId", socialId);
        v("registrationType", registrationType);
        v("deviceId", deviceId);
        v("deviceName", deviceName);
        v("deviceOs", deviceOs);
        v("deviceRam", deviceRam);
        v("deviceModel", deviceModel);
        v("deviceProcessor", deviceProcessor);
    }
};

struct LoginData {
    std::string email;
    std::string password;
    std::string LoginType = "custom";
    std::string deviceId;

    template <class V> void visit(V& v) {
        v("email", email);
        v("password", password);
        v("LoginType", LoginType);
        v("deviceId", deviceId);
    }
};

struct OTPData {
    std::string mobile;
    std::string otp;

    template <class V> void visit(V& v) {
        v("mobile", mobile);
        v("otp", otp);
    }
};

struct UpdateDeviceIdData {
    std::string email;
    std::string password;
    std::string LoginType = "custom";
    std::string deviceId;
    std::string deviceName;
    std::string deviceOs;
    std::string deviceRam;
    std::string deviceModel;
    std::string deviceProcessor;

    void SetDevice(const DeviceMembers& device);

    template <class V> void visit(V& v) {
        v("email", email);
        v("password", password);
        v("LoginType", LoginType);
        v("deviceId", deviceId);
        v("deviceName", deviceName);
        v("deviceOs", deviceOs);
        v("deviceRam", deviceRam);
        v("deviceModel", deviceModel);
        v("deviceProcessor", deviceProcessor);
    }
};

// Declared with the others; no request sends it.
struct CoinDeductData {
    std::string email;
    std::string password;
    std::string LoginType = "custom";
    std::string deviceId;
    std::string amountToDeduct;

    template <class V> void visit(V& v) {
        v("email", email);
        v("password", password);
        v("LoginType", LoginType);
        v("deviceId", deviceId);
        v("amountToDeduct", amountToDeduct);
    }
};

// The body of ResendOtp and ForgotPassword.
struct MobileData {
    std::string mobile;

    template <class V> void visit(V& v) { v("mobile", mobile); }
};

}  // namespace zentari
