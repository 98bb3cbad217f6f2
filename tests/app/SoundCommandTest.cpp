// Runs the real executable; built only together with it.
#ifdef DRIFTWOOD_EXE

#include "platform/json/JsonRecord.h"
#include "tests/support/RunCommand.h"
#include "tests/support/SqliteReader.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace dw {
namespace {

// Checks what the executable does with sound: the cue log, the mixed WAV, and what it says when
// there is no sound card or an output cannot be created. The fixture starts the program on its own
// save directory, and CueLines or ReadWav turns the written file into values to compare. Runs
// within a test share that directory, so a first run has to create prefs.sqlite3 before TurnOff
// can change a setting in it.
struct Wav {
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> samples;
    // Works in int because -32768 has no positive int16_t. No samples also gives 0, so a silent
    // mix is proved only together with its sample count.
    int Peak() const {
        int peak = 0;
        for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        return peak;
    }
};

// Expects the plain 44-byte header with the samples right behind it, and does not walk chunks. A
// short file or one without RIFF gives an empty Wav with 0 channels.
Wav ReadWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    Wav wav;
    if (bytes.size() < 44 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF") return wav;
    // WAV numbers are little-endian: bytes 68 and 172 give 68 + 172 * 256 = 44100.
    const auto u16 = [&](size_t at) { return static_cast<int>(bytes[at] | bytes[at + 1] << 8); };
    const auto u32 = [&](size_t at) { return static_cast<size_t>(u16(at) | u16(at + 2) << 16); };
    wav.channels = u16(22);
    wav.rate = static_cast<int>(u32(24));
    // Capped at the bytes present, so a header that claims more cannot lead the loop past the end.
    const size_t dataBytes = std::min(u32(40), bytes.size() - 44);
    // An odd last byte is dropped: 5 data bytes give samples at 0 and 2. The cast restores the
    // sign, so 65535 becomes -1.
    for (size_t i = 0; i + 1 < dataBytes; i += 2) wav.samples.push_back(static_cast<int16_t>(u16(44 + i)));
    return wav;
}

class SoundCommandTest : public ::testing::Test {
protected:
    test::CommandResult Run(std::vector<std::string> args) {
        args.push_back("--data-dir");
        args.push_back(save.Path().string());
        return test::RunDriftwood(args, scratch.Path());
    }
    std::vector<Json> CueLines(const std::filesystem::path& file) {
        std::vector<Json> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
        return lines;
    }
    // The keys come as SQL text with their quotes, as in "'music', 'sound'". UPDATE changes only
    // rows already there and reports OK even when none match.
    void TurnOff(const char* keys) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((save.Path() / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
        const std::string sql = std::string("UPDATE prefs SET value = 0 WHERE key IN (") + keys + ")";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    test::TempDir save;
    test::TempDir scratch;
};

TEST_F(SoundCommandTest, TheCueLogListsTheSeaFirstInTheSampleAndNothingOutsideIt) {
    const auto log = scratch.Path() / "cues.jsonl";
    auto run = Run({"sim", "--autoplay", "--seconds", "20", "--sample", "haptic", "--cue-log", log.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("cue log"), std::string::npos) << run.out;
    const auto lines = CueLines(log);
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[0].at("cue"), "music");
    EXPECT_EQ(lines[0].at("key"), "sea_music");
    for (const Json& line : lines) {
        EXPECT_TRUE(line.at("time").is_number());
        EXPECT_TRUE(line.at("cue") == "haptic" || line.at("cue") == "sound" || line.at("cue") == "music") << line.dump();
    }

    // Starts the second run from a new store. Its log goes to the same path, so an empty result
    // also shows that the first run's lines were replaced.
    std::filesystem::remove_all(save.Path() / "prefs.sqlite3");
    run = Run({"sim", "--autoplay", "--seconds", "20", "--cue-log", log.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(CueLines(log).empty());
}

TEST_F(SoundCommandTest, TheMixIsHeardAndIsSilentWithMusicAndSoundOff) {
    const auto mix = scratch.Path() / "mix.wav";
    auto run = Run({"sim", "--autoplay", "--seconds", "5", "--sample", "haptic", "--audio-out", mix.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Wav wav = ReadWav(mix);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 44100);
    // Each channel counts as a sample: 5 * 44100 * 2 = 441000.
    EXPECT_EQ(wav.samples.size(), 5u * 44100 * 2) << "exactly the frames run";
    EXPECT_GT(wav.Peak(), 3000) << "the sea and the first coins are heard";

    TurnOff("'music', 'sound'");
    run = Run({"sim", "--autoplay", "--seconds", "5", "--sample", "haptic", "--audio-out", mix.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    wav = ReadWav(mix);
    // Silence is still written at full length; without this check an unreadable file would pass as
    // silent.
    EXPECT_EQ(wav.samples.size(), 5u * 44100 * 2);
    EXPECT_EQ(wav.Peak(), 0);
}

// Counts matches that do not overlap, so "aa" is found twice in "aaaa". The word must not be
// empty, or the search would never move on.
size_t CountOf(const std::string& text, const std::string& word) {
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++count;
    return count;
}

// A window opened where ALSA finds no card (one named that no machine has, so a desktop with a
// real card sees the same): the player reads the game's one line, and the log at debug level
// still has ALSA's own reasons.
TEST_F(SoundCommandTest, AWindowWithoutASoundCardSaysSoOnceWithoutAlsaNoise) {
    if (!test::VirtualDisplay::IsInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    const test::VirtualDisplay display(scratch.Path());
    ASSERT_TRUE(display.IsRunning()) << display.Error();
    // ALSOFT_DRIVERS keeps OpenAL Soft to ALSA, so it cannot find sound through another backend.
    const std::string noCard = display.Environment() + " ALSOFT_DRIVERS=alsa ALSA_CARD=NoSuchCard";
    auto run = test::RunDriftwood({"play", "--frames", "5", "--data-dir", save.Path().string()}, scratch.Path(),
                                  noCard + " DRIFTWOOD_LOG_LEVEL=info");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(CountOf(run.err, "ALSA"), 0u) << run.err;
    EXPECT_EQ(CountOf(run.err, "No sound"), 1u) << run.err;

    run = test::RunDriftwood({"play", "--frames", "5", "--data-dir", save.Path().string()}, scratch.Path(),
                             noCard + " DRIFTWOOD_LOG_LEVEL=debug");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // Only the library's own "ALSA lib" prefix is counted here, since the game's debug lines
    // contain "ALSA" themselves.
    EXPECT_EQ(CountOf(run.err, "ALSA lib"), 0u) << run.err;
    EXPECT_NE(run.err.find("[debug] ALSA: "), std::string::npos) << run.err;
}

TEST_F(SoundCommandTest, AFileThatCannotBeWrittenIsAWrongFlag) {
    for (const char* flag : {"--cue-log", "--audio-out"}) {
        // The parent folders do not exist, so the file cannot be created, and that counts as a
        // wrong flag with exit 2.
        const auto run = Run({"sim", "--seconds", "1", flag, (scratch.Path() / "no" / "such" / "file").string()});
        EXPECT_EQ(run.exitCode, 2) << flag;
        EXPECT_NE(run.err.find(flag), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace dw

#endif
