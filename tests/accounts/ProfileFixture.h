/*
 * Brings up the signed-in main menu on one chosen screen and lets a test type, tap and look there
 * by node path. StartAt has to come first, as the helpers search the tree of a screen that must
 * already be open.
 */
#pragma once
// The main menu signed in, with a scripted game API that answers the background login and the
// progress fetch quietly, and helpers for the account screens.
#include <string>
#include <vector>

#include "screens/StartupFixture.h"

namespace zentari {

class ProfileFixture : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        // A refusal without a text: the stored account is not replaced by a login result, and
        // there is no message to show.
        answers["/login"] = R"({"status":0,"message":""})";
        answers["/getplayerProgress"] = R"({"success":0})";
    }

    void StartAt(MainMenuScreens kind, const PlayerPersonalDetails& account = StoredAccount()) {
        StartSignedIn(account);
        host.Advance(0.6);
        Open(kind);
        ASSERT_TRUE(menu()->IsScreenActive(kind));
    }

    Node* Screen(MainMenuScreens kind) const { return menu()->GetScreen(kind); }

    void Type(MainMenuScreens kind, const std::string& path, const std::string& text) {
        Node* field = Screen(kind) ? Screen(kind)->Find(path) : nullptr;
        ASSERT_TRUE(field && field->input) << path;
        field->input->SetText(text);
    }

    void Tap(MainMenuScreens kind, const std::string& path) {
        ASSERT_TRUE(Press(kind, path)) << path;
        host.Advance(0.6);
    }

    std::vector<std::string> Toasts() {
        std::vector<std::string> texts;
        for (const auto& entry : host.GetToasts().History()) texts.push_back(entry.text);
        return texts;
    }

    // The parents count too, so a node inside a hidden page is not shown.
    bool Shown(MainMenuScreens kind, const std::string& path) const {
        Node* node = Screen(kind) ? Screen(kind)->Find(path) : nullptr;
        return node && node->ActiveInHierarchy();
    }

    static PlayerPersonalDetails AccountOf(LoginType type) {
        PlayerPersonalDetails account = StoredAccount();
        account.loginType = type;
        // A custom login keeps the socialId of the stored account.
        if (type != LoginType::custom) account.socialId = "fb-4411";
        return account;
    }
};

}  // namespace zentari
