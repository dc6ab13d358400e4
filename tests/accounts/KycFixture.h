#pragma once
// The live main menu with scripted game API and payment server answers, the device stand-ins, and
// KYC records and pictures to answer with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Base64.h"
#include "platform/ImageCodec.h"
#include "wallet/WalletFixture.h"

namespace zentari {

class KycFixture : public WalletFixture {
protected:
    static constexpr const char* kGetKyc = "/Kyc/getKyc";
    static constexpr const char* kAddKyc = "/Kyc/addKyc";

    // A small picture of w x h with a pattern, as PNG file bytes.
    static std::vector<uint8_t> PngBytes(int w = 8, int h = 6, uint8_t seed = 40) {
        Image image;
        image.width = w;
        image.height = h;
        image.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = static_cast<uint8_t>(seed + i * 7);
        return EncodePng(image);
    }
    static std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

    // A GetKycDetails answer whose "data" holds the given members.
    static std::string KycAnswer(const JsonValue& data) {
        JsonValue answer = {{"status", 1}, {"success", 1}, {"msg", "Success"}, {"data", data}};
        return answer.dump();
    }
    static JsonValue FullData() {
        return {{"kyc_status", "Pending"},        {"adharCard_no", "123456789012"},   {"panCard_no", "ABCDE1234F"},
                {"adharFron_img", ""},            {"adharBack_img", ""},              {"pan_img", ""},
                {"bank_name", "State Bank"},      {"accno", "123456789"},             {"ifsc", "SBIN0001234"},
                {"acc_holderName", "Asha Rao"},   {"bank_city", "Pune 411001"},         {"is_mobileVerified", "Yes"},
                {"is_aadharVerified", "Pending"}, {"is_panVerified", "Pending"},      {"is_bankVerified", "Pending"},
                {"aadharRejectionReason", ""},    {"panRejectionReason", ""},         {"bankRejectionReason", ""}};
    }

    // Presses OK (or Yes) / No of the open message and lets the lock release.
    void MessageOk() {
        ASSERT_NE(MessageScript::instance, nullptr);
        if (MessageScript::instance->IsSinglePopUpShowing()) MessageScript::instance->OnClickOnOk();
        else MessageScript::instance->OnClickOnYes();
        host.Advance(0.8);
    }

    std::vector<std::string> ToastTexts() {
        std::vector<std::string> texts;
        for (const auto& t : Toasts()) texts.push_back(t.text);
        return texts;
    }
};

}  // namespace zentari
