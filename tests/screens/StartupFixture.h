#pragma once
// The live main menu with a scripted game API: answers by address ending, a network switch, and a
// relaunch that brings the menu up with a signed-in account, as on a return from a match.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "backend/WebServices.h"
#include "platform/Json.h"
#include "platform/MainThreadQueue.h"
#include "platform/Reachability.h"
#include "platform/net/http/ScriptedHttpClient.h"
#include "screens/MainMenuStartup.h"
#include "screens/MessageScript.h"
#include "session/PlayerPrefsData.h"
#include "support/SentRequests.h"

namespace zentari {

class StartupFixture : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        MainThreadQueue::Clear();
        reachability.SetOverride(true);
        AnswerByAddressEnd(http, answers);
    }
    void TearDown() override {
        MenuFixture::TearDown();
        MainThreadQueue::Clear();
    }

    static bool EndsWith(const std::string& text, const std::string& tail) { return AddressEndsWith(text, tail); }

    static PlayerPersonalDetails StoredAccount() {
        PlayerPersonalDetails account;
        account.userId = "77";
        account.userName = "Asha";
        account.mobileNo = "9876543210";
        account.password = "pw-123";
        account.coins = "100";
        account.mainWallet = "80";
        account.winWallet = "20";
        account.isMobileVerified = true;
        return account;
    }

    // Stores the account (and the version marker, so nothing is wiped) and brings the menu up
    // without the splash, as on a return from a match.
    void StartSignedIn(const PlayerPersonalDetails& account = StoredAccount()) {
        ASSERT_EQ(session, nullptr) << "StartSignedIn starts the session itself";
        prefs_->SetString("1.0.0", "true");
        PlayerPrefsData::SavePlayerPersonalDetails(account);
        StartSession(false);
        ASSERT_NE(menu(), nullptr);
        ASSERT_EQ(Account().userId, account.userId);
        RecordSubScreens();
    }

    // The sign-in screen is not installed here; record which sub-screen was asked for.
    void RecordSubScreens() {
        menu()->SetScreenKind(MainMenuScreens::Registration,
                              {std::string(MainMenuController::PLACEHOLDER_TEMPLATE),
                               [this](Node&, const MainMenuController::ScreenValues& values) {
                                   subScreens.push_back(values.registrationScreen);
                               }});
    }

    std::vector<JsonValue> SentTo(const std::string& path) const { return zentari::SentTo(http, path); }

    // Raw bodies keep the members' order, which parsing does not.
    std::string LastBodyTo(const std::string& path) const { return zentari::LastBodyTo(http, path); }
    // The open request to an address ending in path; 0 when there is none.
    HttpRequestId OpenRequestTo(const std::string& path) const { return zentari::OpenRequestTo(http, path); }

    std::string MessageText() const { return MessageScript::instance ? MessageScript::instance->DescText() : ""; }
    static std::string Label(Node* node) { return node && node->text ? node->text->content : "<none>"; }
    PlayerPersonalDetails& Account() { return session->GetPlayerPersonalDetails(); }

    Reachability reachability;
    ScriptedHttpClient http;
    WebServices web{&http};
    std::map<std::string, std::string> answers;  // address ending -> answer body
    std::vector<std::string> subScreens;
};

}  // namespace zentari
