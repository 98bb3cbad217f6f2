/*
 * Plays the whole game with an automatic player steering and checks the sounds, music and haptics
 * it logs. The fixture hands one cue log to the game and keeps a share of it, so a test can start
 * a game, play some seconds and then search the log. Membership of the haptic sample decides
 * whether there are cues at all, and the sound setting removes one kind of them. Separate checks
 * cover how default samples are chosen and where an unlock's particle appears.
 */
#include "game/autoplay/AutoPlayer.h"
#include "game/feedback/CueLog.h"
#include "game/feedback/SoundController.h"
#include "game/feedback/SoundManager.h"
#include "game/start/GameManager.h"
#include "platform/render/ParticleEffect.h"
#include "tests/support/RaftGameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace dw {
namespace {

// The cues of the whole raft game, with the autoplay demo at the helm.
class FeedbackCuesTest : public test::RaftGameFixture {
protected:
    // SoundManager is reached through static calls and is not owned by the fixture, so its state
    // is cleared before another test uses it.
    void TearDown() override { SoundManager::Reset(); }

    RaftGame& Start(std::vector<std::string> samples) {
        RaftGameOptions options;
        options.saveDirectory = save.Path();
        options.samples = std::move(samples);
        options.cueLog = cues;
        // Set before the game is built, so that cues given from its very start are kept too.
        cues->KeepInMemory(true);
        game = std::make_unique<RaftGame>(options);
        // Takes parts of the game, so it is made after it. As a member of the derived fixture it
        // is also destroyed before the game, which the base holds.
        brain.emplace(game->GetScene(), &game->Publishing(), game->Fighters());
        return *game;
    }
    void Play(double seconds) {
        // The cast drops a part frame, so the time played can fall short by less than one frame.
        const auto frames = static_cast<long long>(seconds / RaftGame::FrameTime);
        for (long long i = 0; i < frames; ++i) {
            // Steering comes first so that the frame that follows acts on it.
            brain->Steer();
            game->Frame();
        }
    }
    std::vector<std::string> KeysInOrderOfFirstCue() const {
        std::vector<std::string> keys;
        for (const Cue& cue : cues->Cues()) {
            if (std::find(keys.begin(), keys.end(), cue.key) == keys.end()) keys.push_back(cue.key);
        }
        return keys;
    }

    std::shared_ptr<CueLog> cues = std::make_shared<CueLog>();
    std::optional<AutoPlayer> brain;
};

TEST_F(FeedbackCuesTest, InTheSampleTheSeaComesFirstThenTheEconomysCues) {
    Start({"haptic"});
    Play(30);
    ASSERT_FALSE(cues->Cues().empty());
    EXPECT_EQ(cues->Cues().front().kind, "music");
    EXPECT_EQ(cues->Cues().front().key, "sea_music");
    const auto keys = KeysInOrderOfFirstCue();
    // Just the sea's place at the front is checked; these keys may appear in any order within the
    // 30 seconds.
    for (const char* key : {"gold_take", "fish_factory", "unlock_slot", "fish_take", "order_complete", "Selection", "Success"}) {
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    }
    // Empty until the first gold cue, which has nothing to be compared with. After that the gap
    // must be strictly more than 0.1 s: a cue at 5.0 s allows the next one at 5.11 s but not at
    // 5.1 s.
    std::optional<double> lastGold;
    for (const Cue& cue : cues->Cues()) {
        if (cue.key != "gold_take") continue;
        if (lastGold) {
            EXPECT_GT(cue.time - *lastGold, 0.1) << "at " << cue.time;
        }
        lastGold = cue.time;
    }
    EXPECT_NE(SoundManager::GetSound("sea_music"), nullptr);
}

TEST_F(FeedbackCuesTest, OutsideTheSampleTheGameIsSilent) {
    Start({});
    Play(30);
    EXPECT_TRUE(cues->Cues().empty());
    EXPECT_TRUE(SoundManager::ActiveSounds().empty());
    EXPECT_EQ(game->GetHaptics().PlayedCount(), 0);
}

TEST_F(FeedbackCuesTest, WithSoundOffOnlyMusicAndHapticsAreLeft) {
    Start({"haptic"});
    // The setting is changed before the first played frame, so no sound has been logged while it
    // was still on.
    Data().sound->SetValue(false);
    Play(30);
    ASSERT_FALSE(cues->Cues().empty());
    for (const Cue& cue : cues->Cues()) EXPECT_NE(cue.kind, "sound") << cue.key << " at " << cue.time;
    EXPECT_GT(game->GetHaptics().PlayedCount(), 0);
}

TEST_F(FeedbackCuesTest, TheWindowsPlayersAreInTheHapticSampleUnlessTheCommandLineNamesOthers) {
    // Samples that are given replace the default and do not add to it: a window with none is in
    // "haptic", while a window given "rewarded" is in that one alone. The other front ends get no
    // default.
    const struct {
        const char* frontEnd;
        std::vector<std::string> given;
        bool haptic;
        bool rewarded;
    } cases[] = {
        {"window", {}, true, false},
        {"window", {"rewarded"}, false, true},
        {"headless", {}, false, false},
        {"headless", {"haptic"}, true, false},
        {"", {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.frontEnd) + " with " + std::to_string(c.given.size()) + " samples given");
        RaftGameOptions options;
        options.saveDirectory = save.Path();
        options.samples = c.given;
        options.defaultSamplesFor = c.frontEnd;
        RaftGame run(options);
        EXPECT_EQ(run.Publishing().IsInSample("haptic"), c.haptic);
        EXPECT_EQ(run.Publishing().IsInSample("rewarded"), c.rewarded);
    }
}

TEST_F(FeedbackCuesTest, AnUnlockedSlotGetsItsParticleOneUnitAboveIt) {
    Start({});
    std::optional<int> unlocked;
    Connection watch = game->Events().slotUnlocked->Connect([&](int slot) {
        // Keeps the first slot, should the same frame unlock more than one.
        if (!unlocked) unlocked = slot;
    });
    // At most 1800 frames, and the loop ends on the frame of the unlock, so the burst is examined
    // while it is still emitting.
    for (int i = 0; i < 60 * 30 && !unlocked; ++i) {
        brain->Steer();
        game->Frame();
    }
    ASSERT_TRUE(unlocked) << "the demo unlocks its first slot within half a minute";
    const auto unlockBursts = [&] {
        std::vector<ParticleEffect*> bursts;
        for (ParticleEffect* effect : game->GetScene().FindComponents<ParticleEffect>()) {
            if (effect->gameObject().name == "UnlockParticle") bursts.push_back(effect);
        }
        return bursts;
    };
    const auto bursts = unlockBursts();
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_TRUE(bursts[0]->IsEmitting());
    const glm::vec3 slot = GameManager::Instance()->slots[static_cast<size_t>(*unlocked)]->Position();
    const glm::vec3 at = bursts[0]->gameObject().Position();
    EXPECT_NEAR(at.x, slot.x, 1e-4f);
    EXPECT_NEAR(at.y, slot.y + 1.0f, 1e-4f);
    EXPECT_NEAR(at.z, slot.z, 1e-4f);
    Play(2);
    EXPECT_TRUE(unlockBursts().empty()) << "the burst is over and gone";
}

}  // namespace
}  // namespace dw
