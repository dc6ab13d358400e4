#pragma once
// The live main menu with a scripted game API and the device stand-ins (web view, toasts, share
// sheet, gallery), and helpers to open the wallet on a sub-screen and work its forms.
#include <gtest/gtest.h>

#include <string>

#include "device/NativeFunctionalityIntegration.h"
#include "platform/device/HeadlessAndroid.h"
#include "platform/device/HeadlessGalleryPicker.h"
#include "platform/device/HeadlessShareSheet.h"
#include "platform/device/HeadlessWebView.h"
#include "screens/MessageScript.h"
#include "screens/StartupFixture.h"
#include "wallet/WalletManager.h"

namespace zentari {

class WalletFixture : public StartupFixture {
protected:
    static constexpr const char* kRefresh =
        R"({"status":1,"result":{"userId":"77","userName":"Asha","mainWallet":"80","winWallet":"250.75",)"
        R"("availableBalance":"330.75","kycStatus":"Verified"}})";

    static PlayerPersonalDetails KycAccount() {
        PlayerPersonalDetails account = StoredAccount();
        account.isKycApproved = true;
        account.winWallet = "250.75";
        return account;
    }

    // Signs in, lets the background login settle, then opens the wallet on the sub-screen and
    // answers its opening refresh with `refresh`.
    void OpenWallet(WalletScreens first = WalletScreens::Menu, const PlayerPersonalDetails& account = KycAccount(),
                    const std::string& refresh = kRefresh) {
        answers["/login"] = refresh;
        StartSignedIn(account);
        host.Advance(0.8);
        loginsBeforeWallet = SentTo("/login").size();
        session->currentscreen = static_cast<int>(first);
        menu()->ShowScreen(MainMenuScreens::Wallet);
        host.Advance(0.8);
        ASSERT_NE(WalletManager::instance, nullptr);
        ASSERT_FALSE(menu()->IsScreenActive(MainMenuScreens::LoadingScreen));
    }

    WalletManager& Wallet() { return *WalletManager::instance; }
    Node* Sub(WalletScreens screen) { return Wallet().GetScreen(screen); }
    std::string SubText(WalletScreens screen, const char* name) {
        Node* sub = Sub(screen);
        return Label(sub ? sub->FindDescendant(name) : nullptr);
    }
    size_t WalletLogins() { return SentTo("/login").size() - loginsBeforeWallet; }

    // Types into a field and presses the sub-screen's submit, then lets the lock release.
    void Submit(Node* field, const std::string& typed) {
        ASSERT_TRUE(field && field->input);
        field->input->content = typed;
        Press(MainMenuScreens::Wallet, SubmitPath());
        host.Advance(0.6);
    }
    std::string SubmitPath() {
        const WalletScreens active = Wallet().GetActiveScreen();
        return active == WalletScreens::AddMoney ? "AddMoney/Panel/Submit" : "WithdrawMoney/Panel/Submit";
    }
    // Says yes to the question asked before a withdrawal leaves; false when none is open.
    bool ConfirmWithdrawal() {
        if (!MessageScript::instance || MessageText().rfind("Withdraw ", 0) != 0) return false;
        MessageScript::instance->OnClickOnYes();
        host.Advance(0.6);
        return true;
    }
    std::string LastToast() { return Toasts().empty() ? "" : Toasts().back().text; }
    const std::vector<ToastQueue::Entry>& Toasts() { return host.GetToasts().History(); }
    static bool Shown(const Node* node) { return node && node->scale.x > 0; }
    static bool On(const Node* toggle) { return toggle && toggle->toggle && toggle->toggle->isOn; }

    HeadlessWebView webView;
    HeadlessAndroid android;
    HeadlessShareSheet shareSheet;
    HeadlessGalleryPicker gallery;
    size_t loginsBeforeWallet = 0;
};

}  // namespace zentari
