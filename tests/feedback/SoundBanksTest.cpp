/*
 * Checks the banks built from the game's sound data at four levels: the finished clips, the
 * synthesis of a recipe, the reading of note names and the refusal of broken data. The clip tests
 * load the shipped data and look at the samples themselves. The panning test builds its recipe in
 * code, so it does not depend on that data. The last test edits the shipped file's text one place
 * at a time and expects each load to stop with the field's name.
 */
#include "game/feedback/SoundBanks.h"
#include "platform/audio/AudioClip.h"
#include "platform/json/DataFile.h"
#include "tests/support/DataFileEdits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dw {
namespace {

// Every key the feedback cues play.
const std::vector<std::string> CueKeys = {"sea_music", "battle_music", "wood_take",     "metal_take",     "fish_take",
                                          "gold_take", "wood_factory", "fish_factory",  "unlock_slot",    "charge",
                                          "win",       "enemy_ship_sink", "hit",        "order_complete", "hurt"};

TEST(SoundBanksTest, EveryCueHasABankWhoseVariantsSoundAndLastAsLongAsTheySay) {
    const SoundBanks banks = SoundBanks::Load(DataDirectory());
    banks.PrepareAll();
    for (const std::string& key : CueKeys) {
        SCOPED_TRACE(key);
        const SoundItem* bank = banks.Find(SoundBanks::PathPrefix + key);
        ASSERT_NE(bank, nullptr);
        ASSERT_FALSE(bank->items.empty());
        for (const SoundTemplate& sound : bank->items) {
            EXPECT_EQ(sound.key, key);
            EXPECT_GT(sound.volume, 0.0f);
            EXPECT_EQ(sound.loop, key.ends_with("_music")) << "music loops, effects end";
            const auto& samples = sound.clip->Samples();
            // Length is in seconds, so length times rate gives frames, a part frame counting as a
            // whole one, and each frame holds one sample per channel: 0.5 s at 22050 Hz in stereo
            // is 11025 frames and 22050 samples.
            EXPECT_EQ(samples.size(), static_cast<size_t>(std::ceil(sound.clip->Length() * sound.clip->SampleRate())) *
                                          static_cast<size_t>(sound.clip->Channels()));
            // Compared by magnitude, so a deep trough counts as much as a high crest. The iterator
            // still points at the signed sample, hence the outer abs.
            const int peak = std::abs(*std::max_element(samples.begin(), samples.end(), [](int16_t a, int16_t b) {
                return std::abs(a) < std::abs(b);
            }));
            // Of a 16-bit full scale of 32767, these bounds leave the peak between about 61% and
            // 98%.
            EXPECT_GT(peak, 20000) << "normalised to a clear level";
            EXPECT_LT(peak, 32000) << "with room left for the mix";
        }
    }
}

// Two separate loads, so the clips compared are not one shared object; the vectors are compared
// sample by sample.
TEST(SoundBanksTest, TheSameRecipeMakesTheSameSamples) {
    const SoundBanks first = SoundBanks::Load(DataDirectory());
    const SoundBanks second = SoundBanks::Load(DataDirectory());
    const auto& a = first.Find("SoundControllers/hit")->items[0].clip->Samples();
    const auto& b = second.Find("SoundControllers/hit")->items[0].clip->Samples();
    EXPECT_EQ(a, b);
}

// An instrument stands where its track says: all on one side, in the middle, or between.
TEST(SoundBanksTest, EachInstrumentOfTheMusicStandsWhereItsTrackSays) {
    struct Case {
        float pan;
        int channels;
        double left, right;  // each side's loudness against the louder one
    };
    // The side panned towards stays full and the other drops by the size of the pan: 0.5 leaves
    // the left at 1 - 0.5 = 0.5. A centred track needs no second channel, so that recipe is mono.
    const Case cases[] = {{-1.0f, 2, 1.0, 0.0}, {1.0f, 2, 0.0, 1.0}, {0.5f, 2, 0.5, 1.0}, {0.0f, 1, 1.0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        SoundRecipe recipe;
        recipe.isMusic = true;
        recipe.tempo = 120;
        recipe.steps = 2;
        recipe.instruments.push_back({});
        recipe.instruments.back().sustain = 0.8f;
        SoundRecipe::Track track;
        track.pan = c.pan;
        track.notes.push_back({0, 2, 220.0f});
        recipe.tracks.push_back(track);
        ASSERT_EQ(recipe.Channels(), c.channels);
        const std::vector<int16_t> samples = recipe.Synthesize();
        // Mono samples have no sides to tell apart; for this case the channel count is the whole
        // check.
        if (c.channels == 1) continue;
        double left = 0, right = 0;
        // Stereo samples alternate left, right. Magnitudes are summed because a wave's plain sum
        // cancels out around zero.
        for (size_t i = 0; i + 1 < samples.size(); i += 2) {
            left += std::abs(samples[i]);
            right += std::abs(samples[i + 1]);
        }
        // Dividing by the louder side takes the overall level out: sums of 300 and 600 read as 0.5
        // and 1.0. The assertion keeps silence from dividing by zero.
        const double louder = std::max(left, right);
        ASSERT_GT(louder, 0);
        EXPECT_NEAR(left / louder, c.left, 0.01);
        EXPECT_NEAR(right / louder, c.right, 0.01);
    }
}

TEST(SoundBanksTest, NotesReadAsTheirPitches) {
    const struct {
        const char* name;
        // Equal temperament from A4 = 440 Hz: C4 lies nine semitones lower, 440 * 2^(-9/12) =
        // 261.63. A sharp and the flat of the next letter are one pitch.
        float hz;
    } notes[] = {{"A4", 440.0f}, {"A3", 220.0f}, {"C4", 261.63f}, {"C#4", 277.18f}, {"Db4", 277.18f}, {"Bb1", 58.27f}};
    for (const auto& note : notes) {
        float hz = 0;
        ASSERT_TRUE(SoundRecipe::NoteFrequency(note.name, hz)) << note.name;
        EXPECT_NEAR(hz, note.hz, 0.01f) << note.name;
    }
    // A name is one letter from A to G, at most one accidental, then an octave within range, in
    // that order.
    for (const char* wrong : {"H4", "A", "A9", "A#", "4A", "C##4", ""}) {
        float hz = 0;
        EXPECT_FALSE(SoundRecipe::NoteFrequency(wrong, hz)) << wrong;
    }
}

TEST(SoundBanksTest, ABrokenFileStopsNamingTheField) {
    // Each entry holds the shipped text to find, its replacement and the word the error must name.
    // Text quoted here has to follow changes in the data file. Where a value is replaced ahead of
    // an opening bracket, the added "x" member takes over the old contents, so the file still
    // parses and the field check is what refuses it.
    const std::vector<test::DataFileEdit> edits = {
        {R"("banks": {)", R"("banks": 3, "x": {)", "banks"},
        {R"("wood_take": {)", R"("Wood Take": {)", "Wood Take"},
        {R"("variants": [)", R"("variants": [], "x": [)", "variants"},
        {R"("volume": 0.45)", R"("volume": 2)", "volume"},
        {R"("wave": "triangle")", R"("wave": "buzz")", "wave"},
        {R"("decay": 0.12)", R"("decay": -1)", "decay"},
        {R"("frequency": 330)", R"("frequency": "high")", "frequency"},
        {R"("tempo": 72)", R"("tempo": 0)", "tempo"},
        {R"("stepsPerBeat": 2)", R"("stepsPerBeat": 2.5)", "stepsPerBeat"},
        {R"("notes": "A3+C4+E4)", R"("notes": "H3+C4+E4)", "notes"},
        {R"("notes": "C4 - - - - - - - | - - - . . . . .")", R"("notes": "C4 - -")", "notes"},
        {R"("instrument": "pad")", R"("instrument": "organ")", "instrument"},
        // Bounds on the work of making a loop at start: a chord of nine, and a hi-hat ringing 30 s on each beat.
        {R"("notes": "A3+C4+E4)", R"("notes": "A3+C4+E4+A3+C4+E4+A3+C4+E4)", "notes"},
        {R"("highpass": 6000, "release": 0.01)", R"("highpass": 6000, "release": 30)", "notes"},
        {R"("feedback": 0.35)", R"("feedback": 1.5)", "feedback"},
        {R"("pan": -0.3,)", R"("pan": -1.5,)", "pan"},
        {R"("effect": {)", R"("music": {}, "effect": {)", "effect"},
    };
    test::ExpectEachEditRejected(SoundBanks::FileName, edits, [](const std::filesystem::path& dir) { SoundBanks::Load(dir); });
}

}  // namespace
}  // namespace dw
