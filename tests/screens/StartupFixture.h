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

namespace zentari {

class StartupFixture : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        MainThreadQueue::Clear();
        reachability.SetOverride(true);
        http.SetResponder([this](const HttpRequest& request) -> std::optional<HttpResponse> {
            for (auto& [path, body] : answers) {
                if (EndsWith(request.url, path)) return HttpResponse{200, "OK", body, ""};
            }
            return std::nullopt;
        });
    }
    void TearDown() override {
        MenuFixture::TearDown();
        MainThreadQueue::Clear();
    }

    static bool EndsWith(const std::string& text, const std::string& tail) {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }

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

    std::vector<JsonValue> SentTo(const std::string& path) const {
        std::vector<JsonValue> bodies;
        for (const auto& sent : http.sent()) {
            if (!EndsWith(sent.request.url, path)) continue;
            auto parsed = ParseJson(sent.request.body);
            bodies.push_back(parsed ? *parsed : JsonValue());
        }
        return bodies;
    }

    // Raw bodies keep the members' order, which parsing does not.
    std::string LastBodyTo(const std::string& path) const {
        std::string body;
        for (const auto& sent : http.sent())
            if (EndsWith(sent.request.url, path)) body = sent.request.body;
        return body;
    }
    // The open request to an address ending in path; 0 when there is none.
    HttpRequestId OpenRequestTo(const std::string& path) const {
        for (const auto& sent : http.sent())
            if (sent.open && EndsWith(sent.request.url, path)) return sent.id;
        return 0;
    }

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
