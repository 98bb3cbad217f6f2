/*
 * Runs the sound manager frame by frame against tone banks made on the spot. A play call only asks
 * for a sound; it appears once a frame has passed, so the tests step Frames before they look at
 * it. Time is counted at 60 frames a second, which turns fade speeds and clip lengths into exact
 * frame counts. The manager is reached through static calls, so its state is shared, and the
 * fixture supplies the banks and the device that the tests inspect. Random choice of variants is
 * replaced by scripted draws.
 */
#include "game/feedback/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "tests/support/SoundFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <ostream>

namespace dw {
namespace {

class SoundManagerTest : public test::SoundFixture {};

struct VariantCase {
    const char* name;
    int variants;
    std::optional<int> lastPlayed;   // the index the key played before, if any
    std::vector<int> draws;          // what the generator gives, in order
    // Index into the bank's items.
    int chosen;
    // Counts only the choice under test, not the draw that sets up lastPlayed.
    size_t drawsTaken;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VariantCase.
void PrintTo(const VariantCase& c, std::ostream* os) {
    *os << c.variants << " variants, " << c.draws.size() << " draws scripted, expecting " << c.chosen;
}

class VariantRuleTest : public test::SoundFixture, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(VariantRuleTest, AvoidsTheLastVariantForUpToFiveDraws) {
    const VariantCase& c = GetParam();
    const SoundItem bank = test::ToneBank(c.variants);
    std::deque<int> script;
    size_t taken = 0;
    // An exhausted script gives 0 rather than reading an empty deque, so a draw too many shows up
    // in the count. The lambda holds locals by reference and must not be called once the test body
    // has ended.
    SoundManager::SetIndexDraw([&](int) {
        ++taken;
        if (script.empty()) return 0;
        const int next = script.front();
        script.pop_front();
        return next;
    });
    // The remembered index is set by a real earlier choice under the same key, whose first draw is
    // taken as it comes. The count then starts afresh.
    if (c.lastPlayed) {
        script = {*c.lastPlayed};
        SoundManager::ChooseVariant("key", bank);
        taken = 0;
    }
    // Replaces whatever the setup left: with one variant no draw is made, so its scripted index is
    // still there.
    script.assign(c.draws.begin(), c.draws.end());
    const SoundTemplate* chosen = SoundManager::ChooseVariant("key", bank);
    ASSERT_NE(chosen, nullptr);
    // The difference is an index only because the choice points into the bank's own items, not at
    // a copy.
    EXPECT_EQ(chosen - bank.items.data(), c.chosen);
    EXPECT_EQ(taken, c.drawsTaken);
}

// With 1 played last, draws 1, 1, 0 discard two repeats and take 0 on the third. Five 1s in a row
// end with the fifth being kept, and the 0 behind it is never asked for. The case names become
// test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Banks, VariantRuleTest,
    ::testing::Values(
        VariantCase{"OneVariantNeedsNoDraw", 1, std::nullopt, {}, 0, 0},
        VariantCase{"OneVariantNeverRemembersAnIndex", 1, 0, {}, 0, 0},
        VariantCase{"FirstPlayTakesOneDrawAsItComes", 2, std::nullopt, {1}, 1, 1},
        VariantCase{"ADifferentFirstDrawIsTaken", 2, 0, {1}, 1, 1},
        VariantCase{"RepeatsAreDrawnAgain", 2, 1, {1, 1, 0}, 0, 3},
        VariantCase{"TheFifthDrawIsTakenEvenIfItRepeats", 2, 1, {1, 1, 1, 1, 1, 0}, 1, 5},
        VariantCase{"ThreeVariantsAvoidOnlyTheLast", 3, 2, {2, 1}, 1, 2}),
    [](const ::testing::TestParamInfo<VariantCase>& param) { return std::string(param.param.name); });

TEST_F(SoundManagerTest, PlayingByKeyPicksTheVariantByTheRuleAndRemembersItPerKey) {
    banks->Add("coin", test::ToneBank(2));
    banks->Add("hit", test::ToneBank(2));
    // The first coin takes 1; the second draws 1, a repeat, then 0; hit takes the last 1, which is
    // no repeat for its own key.
    std::deque<int> script = {1, 1, 0, 1};
    SoundManager::SetIndexDraw([&](int) {
        const int next = script.empty() ? 0 : script.front();
        if (!script.empty()) script.pop_front();
        return next;
    });
    // The frame lets the load complete; the newest sound stands last in the list.
    const auto playedClip = [&](const std::string& key) {
        SoundManager::PlaySoundEffect(key);
        Frames(1);
        return SoundManager::ActiveSounds().back()->source->clip;
    };
    EXPECT_EQ(playedClip("coin"), banks->Find("SoundControllers/coin")->items[1].clip);
    EXPECT_EQ(playedClip("coin"), banks->Find("SoundControllers/coin")->items[0].clip) << "1 again was drawn over";
    EXPECT_EQ(playedClip("hit"), banks->Find("SoundControllers/hit")->items[1].clip) << "another key's last is not this one's";
}

TEST_F(SoundManagerTest, ALoadCompletesOnALaterFrame) {
    banks->Add("wood_take", test::ToneBank(1));
    SoundManager::PlaySoundEffect("wood_take");
    EXPECT_EQ(Playing("wood_take"), 0u);
    Frames(1);
    EXPECT_EQ(Playing("wood_take"), 1u);
}

TEST_F(SoundManagerTest, MusicAlreadyPlayingIsNotStartedAgainButEffectsAre) {
    // Thirty seconds and looping, so the music cannot end by itself during the test.
    banks->Add("sea_music", test::ToneBank(1, 30.0, true));
    banks->Add("hit", test::ToneBank(1));
    SoundManager::PlayMusic("sea_music");
    Frames(2);
    SoundManager::PlayMusic("sea_music");
    // The callback would run for a newly created sound, so a call to it is the failure.
    SoundManager::PlayMusic("sea_music", [](SoundController*) { ADD_FAILURE() << "a second copy was made"; });
    Frames(2);
    EXPECT_EQ(Playing("sea_music"), 1u);

    SoundManager::PlaySoundEffect("hit");
    Frames(1);
    SoundManager::PlaySoundEffect("hit");
    Frames(1);
    EXPECT_EQ(Playing("hit"), 2u);
}

// Music asked for again, stopped or killed while its load is under way (a frame, or longer while
// a speaker's samples are made) plays once, and not at all after the player turned it off.
struct LoadingMusicCase {
    const char* name;
    std::vector<std::string> asks;  // "play", "stop" or "kill" of the music, all before its load completes
    size_t playing;                 // copies playing once the loads are done
};

void PrintTo(const LoadingMusicCase& c, std::ostream* os) {
    for (const std::string& ask : c.asks) *os << ask << " ";
    *os << "leaves " << c.playing << " playing";
}

class LoadingMusicTest : public test::SoundFixture, public ::testing::WithParamInterface<LoadingMusicCase> {};

TEST_P(LoadingMusicTest, CountsAsPlayingUntilItsLoadCompletes) {
    banks->Add("sea_music", test::ToneBank(1, 30.0, true));
    // No frame passes between the asks, so all of them land before the load completes.
    for (const std::string& ask : GetParam().asks) {
        if (ask == "play") SoundManager::PlayMusic("sea_music");
        if (ask == "stop") SoundManager::StopSound("sea_music");
        if (ask == "kill") SoundManager::Kill("sea_music");
    }
    Frames(3);
    EXPECT_EQ(Playing("sea_music"), GetParam().playing);
}

// The last ask decides: a kill cancels the pending load, and a play after it starts one copy
// again.
INSTANTIATE_TEST_SUITE_P(
    Asks, LoadingMusicTest,
    ::testing::Values(LoadingMusicCase{"PlayedOnce", {"play"}, 1}, LoadingMusicCase{"PlayedTwiceInOneFrame", {"play", "play"}, 1},
                      LoadingMusicCase{"KilledWhileLoading", {"play", "kill"}, 0},
                      LoadingMusicCase{"StoppedWhileLoading", {"play", "stop"}, 0},
                      LoadingMusicCase{"KilledThenPlayedAgain", {"play", "kill", "play"}, 1}),
    [](const ::testing::TestParamInfo<LoadingMusicCase>& param) { return std::string(param.param.name); });

TEST_F(SoundManagerTest, AFadeToSilenceAtSpeedOneEndsTheSoundAfterOneSecond) {
    banks->Add("battle_music", test::ToneBank(1, 30.0, true));
    SoundManager::PlayMusic("battle_music");
    Frames(2);
    ASSERT_EQ(Playing("battle_music"), 1u);
    // Valid only while the sound lives; it must not be touched after the frame that removes the
    // sound.
    AudioSource& source = *SoundManager::GetSound("battle_music")->source;
    ASSERT_FLOAT_EQ(source.Volume(), 1.0f);

    SoundManager::SetVolumeLevel("battle_music", 0.0f, 1.0f);
    Frames(54);  // 0.9 s
    EXPECT_NEAR(source.Volume(), 0.1f, 1e-4f);
    Frames(6);   // 1.0 s: silent, still there
    // Compared exactly: the fade has to land on its target, not merely near it.
    EXPECT_EQ(source.Volume(), 0.0f);
    EXPECT_EQ(Playing("battle_music"), 1u);
    // Removal comes one frame after silence, here on frame 61.
    Frames(1);
    EXPECT_EQ(Playing("battle_music"), 0u);
    EXPECT_EQ(device->SourceCount(), 0u) << "the ended sound's source was let go";
}

TEST_F(SoundManagerTest, StopFadesAtTheSoundsOwnSpeedAndKillEndsItOnTheNextFrame) {
    banks->Add("sea_music", test::ToneBank(1, 30.0, true, 0.5f));
    SoundManager::PlayMusic("sea_music");
    Frames(2);
    SoundManager::StopSound("sea_music");
    // After 29 frames the volume is still 0.5 - 29/60, about 0.017. Frame 30 reaches silence and
    // frame 31 removes the sound.
    Frames(29);
    EXPECT_EQ(Playing("sea_music"), 1u) << "0.5 at one unit per second is silent after 0.5 s";
    Frames(2);
    EXPECT_EQ(Playing("sea_music"), 0u);

    SoundManager::PlayMusic("sea_music");
    Frames(2);
    SoundManager::Kill("sea_music");
    // Kill silences at once but leaves the sound listed until the next frame, so this lookup still
    // finds it.
    EXPECT_EQ(SoundManager::GetSound("sea_music")->source->Volume(), 0.0f);
    Frames(1);
    EXPECT_EQ(SoundManager::GetSound("sea_music"), nullptr);
}

TEST_F(SoundManagerTest, AnEffectEndsWhenItHasPlayedAndTellsItsCallerOnce) {
    banks->Add("order_complete", test::ToneBank(1, 0.5));
    int finished = 0;
    SoundController* created = nullptr;
    SoundManager::PlaySoundEffect(
        "order_complete", 0.0f, [&](SoundController*) { ++finished; }, [&](SoundController* s) { created = s; });
    Frames(1);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->key, "order_complete");
    // The tone lasts 30 frames. This brings the total to 29, just short of its end, and the five
    // below carry it past with a little room.
    Frames(28);
    EXPECT_EQ(finished, 0);
    Frames(5);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Playing("order_complete"), 0u);
    // Half a second more, to show the callback does not run again.
    Frames(30);
    EXPECT_EQ(finished, 1);
}

TEST_F(SoundManagerTest, EachChannelsVolumeScalesItsPlayingSoundsWithinAFrame) {
    banks->Add("sea_music", test::ToneBank(1, 30.0, true, 0.5f));
    banks->Add("hit", test::ToneBank(1, 30.0, false, 0.8f));
    SoundManager::PlayMusic("sea_music");
    SoundManager::PlaySoundEffect("hit");
    Frames(1);
    // Read at the device, where the sound's own volume and its channel's are already multiplied:
    // 0.5 * 0.5 = 0.25 for the music below.
    const auto gain = [&](const std::string& key) { return device->Gain(SoundManager::GetSound(key)->source->SourceId()); };
    EXPECT_FLOAT_EQ(gain("sea_music"), 0.5f);
    EXPECT_FLOAT_EQ(gain("hit"), 0.8f);
    Audio::SetChannelVolume(AudioChannel::Music, 0.5f);
    Audio::SetChannelVolume(AudioChannel::Effects, 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(gain("sea_music"), 0.25f);
    EXPECT_FLOAT_EQ(gain("hit"), 0.0f);
    EXPECT_NE(SoundManager::GetSound("hit"), nullptr) << "a muted channel is quiet, not ended";
    // The channel's level is kept apart from the source's own volume, which muting leaves as it
    // was.
    EXPECT_FLOAT_EQ(SoundManager::GetSound("hit")->source->Volume(), 0.8f);
}

TEST_F(SoundManagerTest, AMissingBankIsLoggedWithItsKeyAndNothingPlays) {
    // Otherwise a line logged earlier could satisfy the search below.
    Log::ClearRecent();
    bool created = false;
    SoundManager::PlaySoundEffect("no_such_sound", 0.0f, {}, [&](SoundController*) { created = true; });
    Frames(2);
    EXPECT_FALSE(created);
    EXPECT_TRUE(SoundManager::ActiveSounds().empty());
    const auto lines = Log::Recent();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const Log::Line& line) {
        return line.level == spdlog::level::err && line.text.find("no_such_sound") != std::string::npos;
    }));
}

TEST_F(SoundManagerTest, APitchRangeOffsetsEachCopyWithinIt) {
    banks->Add("hit", test::ToneBank(1, 5.0));
    // A range of 0.2 allows pitches from 1 - 0.2 to 1 + 0.2. Twenty copies sample the random
    // offset, and at 5 s each they are all still playing when checked.
    for (int i = 0; i < 20; ++i) SoundManager::PlaySoundEffect("hit", 0.2f);
    Frames(1);
    for (SoundController* sound : SoundManager::ActiveSounds()) {
        EXPECT_GE(sound->source->Pitch(), 0.8f);
        EXPECT_LE(sound->source->Pitch(), 1.2f);
    }
}

}  // namespace
}  // namespace dw
