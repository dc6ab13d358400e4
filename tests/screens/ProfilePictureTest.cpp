/*
 * Starts the menu with a stored account and progress record, then checks which picture reaches the
 * session's profile sprite and the photo on the hub. Each test scripts its server answers first,
 * because the start sends the requests and runs straight through to the hub. StartOnFirstOpen then
 * fills the stored preferences, starts the session and advances the clock. What follows compares
 * the sprite, the hub node and the picture requests recorded by the HTTP client.
 */
#include <gtest/gtest.h>

#include <string>

#include "StartupFixture.h"
#include "platform/ImageCodec.h"
#include "session/GameConstant.h"

namespace zentari {
namespace {

using K = MainMenuScreens;

// The player's own picture at scene start: a built-in avatar, or the Facebook picture.
class ProfilePictureTest : public StartupFixture {
protected:
    // Both answers report no success and carry no record, so the picture under test comes from the
    // stored progress.
    void SetUp() override {
        StartupFixture::SetUp();
        answers["/login"] = R"({"status":0,"message":""})";
        answers["/getplayerProgress"] = R"({"success":0})";
    }
    // Fills width * height * 4 bytes with 200, alpha included: Png(8) encodes 256 bytes. Building
    // the string from iterators keeps the zero bytes that a PNG contains.
    static std::string Png(int size) {
        Image image;
        image.width = image.height = size;
        image.rgba.assign(static_cast<size_t>(size * size * 4), 200);
        const auto bytes = EncodePng(image);
        return std::string(bytes.begin(), bytes.end());
    }
    // Account and progress must be stored before StartSession, which reads them. A failed ASSERT
    // leaves only this helper, so the calling test goes on.
    void StartOnFirstOpen(const PlayerPersonalDetails& account, const std::string& picture) {
        prefs_->SetString("1.0.0", "true");
        PlayerPrefsData::SavePlayerPersonalDetails(account);
        PlayerProgressData progress;
        progress.profilePicture = picture;
        PlayerPrefsData::SaveData(PrefsKey::PlayerProgressData, PlayerPrefsData::ToJsonText(progress));
        StartSession(true);
        host.Advance(3.0);  // splash, then the hub
        ASSERT_TRUE(menu()->IsScreenActive(K::MainMenu));
    }
    Node* HubPhoto() const { return menu()->GetScreen(K::MainMenu)->Find("TopBar/Profile/Avatar/Photo"); }
    size_t PictureRequests() const { return RequestsTo(http, "/picture?type=large").size(); }
    static PlayerPersonalDetails Facebook(const std::string& socialId) {
        PlayerPersonalDetails account = StoredAccount();
        account.loginType = LoginType::facebook;
        account.socialId = socialId;
        return account;
    }
};

TEST_F(ProfilePictureTest, CustomAccountShowsItsChosenAvatar) {
    StartOnFirstOpen(StoredAccount(), "6");
    EXPECT_EQ(session->userProfileSprite.resourcePath, "user_icon/6");
    // The stored choice "6" becomes two paths: the sprite's resource and the hub's art file. The
    // default, "user", is drawn as Avatar_0.
    EXPECT_EQ(HubPhoto()->picture->path, "art/Avatars/Avatar_6.png");
    EXPECT_EQ(PictureRequests(), 0u);
}

TEST_F(ProfilePictureTest, CustomAccountWithoutAChoiceShowsTheDefault) {
    StartOnFirstOpen(StoredAccount(), "");
    EXPECT_EQ(session->userProfileSprite.resourcePath, "user_icon/user");
}

TEST_F(ProfilePictureTest, FacebookAccountDownloadsItsPicture) {
    answers["/fb-4411/picture?type=large"] = Png(8);
    StartOnFirstOpen(Facebook("fb-4411"), "facebook");
    // At least one request is asked for, so a repeated download does not fail the test.
    ASSERT_GE(PictureRequests(), 1u);
    const std::string address = GameConstant::FACEBOOK_GRAPH_URL() + "/fb-4411/picture?type=large";
    const ScriptedHttpClient::Sent* asked = LastRequestTo(http, address);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->request.url, address);
    ASSERT_NE(session->userProfileSprite.image, nullptr);
    EXPECT_EQ(session->userProfileSprite.name, "facebook");
    EXPECT_EQ(session->userProfileSprite.image->width, 8);
    // Compares the image pointers: the hub shows the very image the session holds, not a second
    // decoded copy.
    EXPECT_EQ(HubPhoto()->picture->image, session->userProfileSprite.image);
}

// The id comes from the server: it is one step of the address, whatever it holds.
TEST_F(ProfilePictureTest, FacebookIdIsEscapedIntoOneStepOfTheAddress) {
    // No answer is scripted, since only the address matters. The dots are escaped too: a plain
    // ".." step could be resolved to the parent path.
    StartOnFirstOpen(Facebook("../me?x=1#"), "facebook");
    ASSERT_GE(PictureRequests(), 1u);
    EXPECT_NE(LastRequestTo(http, GameConstant::FACEBOOK_GRAPH_URL() + "/%2E%2E%2Fme%3Fx%3D1%23/picture?type=large"),
              nullptr);
}

TEST_F(ProfilePictureTest, FacebookAnswerThatIsNotAPictureChangesNothing) {
    answers["/fb-4411/picture?type=large"] = "<html>Sorry, this content isn't available</html>";
    StartOnFirstOpen(Facebook("fb-4411"), "facebook");
    ASSERT_GE(PictureRequests(), 1u);
    // The request succeeds but its body does not decode, so the default sprite set beforehand
    // stays.
    EXPECT_EQ(session->userProfileSprite.image, nullptr);
    EXPECT_EQ(session->userProfileSprite.resourcePath, "user_icon/user");
    EXPECT_EQ(HubPhoto()->picture->path, "art/Avatars/Avatar_0.png");
}

TEST_F(ProfilePictureTest, FacebookAccountWithoutSocialIdShowsTheDefault) {
    StartOnFirstOpen(Facebook(""), "facebook");
    EXPECT_EQ(PictureRequests(), 0u);
    EXPECT_EQ(session->userProfileSprite.resourcePath, "user_icon/user");
}

}  // namespace
}  // namespace zentari
