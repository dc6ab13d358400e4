/*
 * Checks a sound manager that turns effect requests into named clips and keeps the music in step
 * with the player's settings, on a headless host that records what was played. The switches live
 * in the session, so a test that needs other than the defaults writes them there before Make
 * brings the manager up. Results are read from the host's record or from the manager's count of
 * live sounds, which falls as the host's time is advanced.
 */
#include "match/SoundManager.h"

#include <gtest/gtest.h>

#include "platform/Node.h"
#include "platform/headless/HeadlessHost.h"
#include "session/GlobalGameManager.h"
#include "session/SessionStoreFixture.h"

namespace zentari {
namespace {

class SoundManagerTest : public SessionStoreFixture {
protected:
    void SetUp() override {
        SessionStoreFixture::SetUp();
        GlobalGameManager::Options options;
        options.appVersion = "1.0.0";
        session = std::make_unique<GlobalGameManager>(options);
    }
    void TearDown() override {
        // The node is destroyed and one frame stepped while the session still exists, so the
        // manager is gone before the settings it works from.
        if (holder) {
            holder->Destroy();
            host.StepFrame();
        }
        session.reset();
        SessionStoreFixture::TearDown();
    }
    void SetSwitches(bool music, bool sfx) {
        SettingsData settings;
        settings.isMusicOn = music;
        settings.isSfxOn = sfx;
        session->SetSettingsData(settings);
    }
    // The reference belongs to the node in holder and is good only until that node is destroyed. A
    // second call would overwrite holder, and TearDown would then destroy only the later node.
    SoundManager& Make() {
        holder = &host.GetScene().Root().CreateChild("Sound");
        SoundManager& manager = holder->AddComponent<SoundManager>();
        host.StepFrame();  // Start
        return manager;
    }

    HeadlessHost host;
    std::unique_ptr<GlobalGameManager> session;
    // Not owned. Null tells TearDown there is nothing to destroy, so a test that destroys the node
    // itself must clear this.
    Node* holder = nullptr;
};

TEST_F(SoundManagerTest, EffectsOffPlayNothingWhateverTheClip) {
    SetSwitches(true, false);
    SoundManager& sounds = Make();
    for (int i = 0; i < SOUNDS_COUNT; ++i) sounds.PlaySound(static_cast<Sounds>(i));
    EXPECT_TRUE(host.Sounds().Effects().empty());
    EXPECT_EQ(sounds.LiveSoundCount(), 0u);
}

TEST_F(SoundManagerTest, EveryClipPlaysUnderItsOwnName) {
    SoundManager& sounds = Make();
    // The order must match the values of Sounds, because the loop index is cast to the enum. A new
    // sound needs its name added here.
    const char* names[] = {"Click", "TokenMove", "TokenSafeArea", "TokenPass", "TokenKill", "Dice"};
    for (int i = 0; i < SOUNDS_COUNT; ++i) {
        sounds.PlaySound(static_cast<Sounds>(i));
        ASSERT_EQ(host.Sounds().Effects().size(), static_cast<size_t>(i + 1));
        EXPECT_EQ(host.Sounds().Effects().back(), names[i]);
    }
}

TEST_F(SoundManagerTest, OverlappingEffectsEachLiveForTheirClipLength) {
    SoundManager& sounds = Make();
    EXPECT_FLOAT_EQ(sounds.SoundLength(Sounds::Dice), 0.6f);  // from the sounds' list
    EXPECT_FLOAT_EQ(sounds.SoundLength(Sounds::TokenPass), 1.0f);
    sounds.PlaySound(Sounds::Dice);
    sounds.PlaySound(Sounds::Dice);
    EXPECT_EQ(sounds.LiveSoundCount(), 2u);
    EXPECT_EQ(host.Sounds().CountOf("Dice"), 2u);
    // Both clips last 0.6 s and start together: at 0.55 s both still count, and at 0.65 s both are
    // gone.
    host.Advance(0.55);
    EXPECT_EQ(sounds.LiveSoundCount(), 2u);
    host.Advance(0.1);
    EXPECT_EQ(sounds.LiveSoundCount(), 0u);
}

TEST_F(SoundManagerTest, MusicStartsWithTheManagerWhenOn) {
    Make();
    EXPECT_TRUE(host.Sounds().MusicPlaying());
    EXPECT_EQ(host.Sounds().MusicTrack(), "music");
    EXPECT_TRUE(host.Sounds().MusicLoops());
}

TEST_F(SoundManagerTest, MusicOffAtStartStaysSilent) {
    SetSwitches(false, true);
    Make();
    EXPECT_FALSE(host.Sounds().MusicPlaying());
}

TEST_F(SoundManagerTest, MusicFollowsTheSwitchOnUpdate) {
    SoundManager& sounds = Make();
    SetSwitches(false, true);
    sounds.UpdateSounds();
    EXPECT_FALSE(host.Sounds().MusicPlaying());
    SetSwitches(true, true);
    sounds.UpdateSounds();
    EXPECT_TRUE(host.Sounds().MusicPlaying());
    // The switch is still on here, so these two calls are shown to stop and start the music by
    // themselves.
    sounds.StopbgSound();
    EXPECT_FALSE(host.Sounds().MusicPlaying());
    sounds.PlaybgSound();
    EXPECT_TRUE(host.Sounds().MusicPlaying());
}

TEST_F(SoundManagerTest, NewestManagerIsTheInstanceAndAnOldOneLeavesItAlone) {
    SoundManager& first = Make();
    Node& other = host.GetScene().Root().CreateChild("Other");
    SoundManager& second = other.AddComponent<SoundManager>();
    // No frame has been stepped since the second manager was added, so it takes over the instance
    // on being added, not in Start.
    EXPECT_EQ(SoundManager::instance, &second);
    (void)first;
    holder->Destroy();
    host.StepFrame();
    holder = nullptr;
    // Destroying a manager clears the instance only if it is that manager, so the older one going
    // away must leave the newer one in place.
    EXPECT_EQ(SoundManager::instance, &second);
    other.Destroy();
    host.StepFrame();
    EXPECT_EQ(SoundManager::instance, nullptr);
}

}  // namespace
}  // namespace zentari
