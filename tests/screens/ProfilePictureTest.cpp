/*
 * Checks which picture the session and the hub's top bar hold once the menu is up. The account and
 * progress record go into storage, the session starts as a first open, and simulated time runs
 * until the hub is active. A Facebook photo adds a download, answered from the scripted answers
 * or, in the parameterised test, by hand later, which leaves a gap where the player can change the
 * sprite first.
 */
#include <gtest/gtest.h>

#include <string>

#include "StartupFixture.h"
#include "platform/ImageCodec.h"
#include "session/GameConstant.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

using K = MainMenuScreens;

// The player's own picture at scene start: a built-in avatar, or the Facebook picture.
class ProfilePictureTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        // Neither answer brings a record. With success 0 the stored one is kept, so the picture a
        // test stores is the one that decides the sprite.
        answers["/login"] = R"({"status":0,"message":""})";
        answers["/getplayerProgress"] = R"({"success":0})";
    }
    // Encodes a real picture, so the downloaded bytes can be decoded and the width checked. Png(8)
    // fills 8 * 8 * 4 = 256 bytes of RGBA with 200 before encoding.
    static std::string Png(int size) {
        Image image;
        image.width = image.height = size;
        image.rgba.assign(static_cast<size_t>(size * size * 4), 200);
        const auto bytes = EncodePng(image);
        return std::string(bytes.begin(), bytes.end());
    }
    // Storage has to be filled before StartSession, because startup reads the account and record
    // from it. The return type must stay void for ASSERT_TRUE, and a failure there ends this
    // helper, not the calling test.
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
    ASSERT_GE(PictureRequests(), 1u);
    const std::string address = GameConstant::FACEBOOK_GRAPH_URL() + "/fb-4411/picture?type=large";
    const ScriptedHttpClient::Sent* asked = LastRequestTo(http, address);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->request.url, address);
    ASSERT_NE(session->userProfileSprite.image, nullptr);
    EXPECT_EQ(session->userProfileSprite.name, "facebook");
    EXPECT_EQ(session->userProfileSprite.image->width, 8);
    // Compares pointers: the hub has to show the very image the session holds, not a second
    // decoding of the same bytes.
    EXPECT_EQ(HubPhoto()->picture->image, session->userProfileSprite.image);
}

// The id comes from the server: it is one step of the address, whatever it holds.
TEST_F(ProfilePictureTest, FacebookIdIsEscapedIntoOneStepOfTheAddress) {
    StartOnFirstOpen(Facebook("../me?x=1#"), "facebook");
    ASSERT_GE(PictureRequests(), 1u);
    // The dots are escaped too, as a plain .. would climb one step up the path. A raw ? would
    // begin the query and a raw # would cut off the rest.
    EXPECT_NE(LastRequestTo(http, GameConstant::FACEBOOK_GRAPH_URL() + "/%2E%2E%2Fme%3Fx%3D1%23/picture?type=large"),
              nullptr);
}

TEST_F(ProfilePictureTest, FacebookAnswerThatIsNotAPictureChangesNothing) {
    answers["/fb-4411/picture?type=large"] = "<html>Sorry, this content isn't available</html>";
    StartOnFirstOpen(Facebook("fb-4411"), "facebook");
    ASSERT_GE(PictureRequests(), 1u);
    EXPECT_EQ(session->userProfileSprite.image, nullptr);
    // Bytes that do not decode leave the default in place: user_icon/user in the session, which
    // the hub draws as Avatar_0.
    EXPECT_EQ(session->userProfileSprite.resourcePath, "user_icon/user");
    EXPECT_EQ(HubPhoto()->picture->path, "art/Avatars/Avatar_0.png");
}

TEST_F(ProfilePictureTest, FacebookAccountWithoutSocialIdShowsTheDefault) {
    StartOnFirstOpen(Facebook(""), "facebook");
    EXPECT_EQ(PictureRequests(), 0u);
    EXPECT_EQ(session->userProfileSprite.resourcePath, "user_icon/user");
}

TEST_F(ProfilePictureTest, FacebookAccountThatChoseAnAvatarShowsItInsteadOfItsPhoto) {
    answers["/fb-4411/picture?type=large"] = Png(8);
    // The stored picture decides here, not the login type: "4" names an avatar, while "facebook"
    // asks for the photo.
    StartOnFirstOpen(Facebook("fb-4411"), "4");
    EXPECT_EQ(PictureRequests(), 0u);
    EXPECT_EQ(session->userProfileSprite.image, nullptr);
    EXPECT_EQ(session->userProfileSprite.resourcePath, "user_icon/4");
    EXPECT_EQ(HubPhoto()->picture->path, "art/Avatars/Avatar_4.png");
}

struct LateDownloadCase {
    const char* name;
    bool picks;      // an avatar picked while the photo downloads
    bool logsOut;    // a log-out while it downloads
    bool photoShown; // the photo shows once it lands
};

class LateDownloadTest : public ProfilePictureTest, public ::testing::WithParamInterface<LateDownloadCase> {};

TEST_P(LateDownloadTest, PhotoLandingLateNeverReplacesWhatThePlayerDidMeanwhile) {
    const LateDownloadCase& c = GetParam();
    StartOnFirstOpen(Facebook("fb-4411"), "facebook");
    // No answer is scripted for this address, so the request stays open until Reply. An id of 0
    // would mean that no such request is open.
    const HttpRequestId download = OpenRequestTo("/fb-4411/picture?type=large");
    ASSERT_NE(download, 0u);
    if (c.picks) {
        session->userProfileSprite = SpriteHandle::Resource("user_icon/3");
        session->userProfileSprite.name = "3";
    }
    if (c.logsOut) session->LogOut();
    // Taken after the pick or log-out, so the expected path is whatever that step left behind.
    const SpriteHandle meanwhile = session->userProfileSprite;
    // The reply has to be accepted even after a log-out; otherwise the checks below could pass
    // without a photo ever landing.
    ASSERT_TRUE(http.Reply(download, 200, Png(8)));
    host.Advance(0.2);
    if (c.photoShown) {
        ASSERT_NE(session->userProfileSprite.image, nullptr);
        EXPECT_EQ(session->userProfileSprite.name, "facebook");
    } else {
        EXPECT_EQ(session->userProfileSprite.image, nullptr);
        EXPECT_EQ(session->userProfileSprite.resourcePath, meanwhile.resourcePath);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LateDownloadTest,
                         ::testing::Values(LateDownloadCase{"NothingMeanwhile", false, false, true},
                                           LateDownloadCase{"AvatarPicked", true, false, false},
                                           LateDownloadCase{"LoggedOut", false, true, false}),
                         CaseName());

}  // namespace
}  // namespace zentari
