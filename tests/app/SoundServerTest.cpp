// The game heard through a real sound server: a PulseAudio of the test's own with a null sink,
// OpenAL Soft's ordinary output, and the sink's monitor recorded. Needs the driftwood executable.
#ifdef DRIFTWOOD_EXE

#include "tests/support/RunCommand.h"
#include "tests/support/SoundServer.h"
#include "tests/support/SqliteReader.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace dw {
namespace {

constexpr int Rate = test::SoundServer::Rate;
constexpr int Frames = 300;                 // 5 s of game time
constexpr double GameSeconds = Frames / 60.0;
constexpr int Quiet = 64;                   // a 10 ms stretch no louder than this is silence

// What a stereo mix sounds like, measured in 10 ms stretches.
struct Mix {
    double seconds = 0;       // all of it
    double heard = 0;         // s from the first stretch with sound to the last
    double longestGap = 0;    // s of the longest silence between them
    double rms = 0;           // over the heard part
    int peak = 0;
    size_t fullScale = 0;     // samples at the limit: clipping
    double channelDifference = 0;  // rms of left minus right over the heard part

    std::string Describe() const {
        char text[256];
        std::snprintf(text, sizeof text,
                      "%.2f s recorded, %.2f s heard, longest gap %.2f s, rms %.0f, peak %d, %zu at full scale, "
                      "left-right rms %.0f",
                      seconds, heard, longestGap, rms, peak, fullScale, channelDifference);
        return text;
    }
};

Mix Measure(const std::vector<int16_t>& samples) {
    constexpr size_t Stretch = Rate / 100 * 2;
    Mix mix;
    mix.seconds = static_cast<double>(samples.size()) / 2 / Rate;
    std::vector<int> loudest;
    for (size_t at = 0; at + Stretch <= samples.size(); at += Stretch) {
        int most = 0;
        for (size_t i = at; i < at + Stretch; ++i) most = std::max(most, std::abs(static_cast<int>(samples[i])));
        loudest.push_back(most);
    }
    const auto first = std::find_if(loudest.begin(), loudest.end(), [](int v) { return v > Quiet; });
    for (int16_t s : samples) {
        mix.peak = std::max(mix.peak, std::abs(static_cast<int>(s)));
        if (s == 32767 || s == -32768) ++mix.fullScale;
    }
    if (first == loudest.end()) return mix;
    const auto last = std::find_if(loudest.rbegin(), loudest.rend(), [](int v) { return v > Quiet; }).base();
    mix.heard = static_cast<double>(last - first) / 100;
    int gap = 0, longest = 0;
    for (auto it = first; it != last; ++it) {
        gap = *it > Quiet ? 0 : gap + 1;
        longest = std::max(longest, gap);
    }
    mix.longestGap = longest / 100.0;
    double sum = 0, difference = 0;
    const size_t from = static_cast<size_t>(first - loudest.begin()) * Stretch;
    const size_t to = static_cast<size_t>(last - loudest.begin()) * Stretch;
    for (size_t i = from; i + 1 < to; i += 2) {
        sum += double(samples[i]) * samples[i] + double(samples[i + 1]) * samples[i + 1];
        difference += std::pow(double(samples[i]) - samples[i + 1], 2);
    }
    mix.rms = std::sqrt(sum / std::max<double>(1, static_cast<double>(to - from)));
    mix.channelDifference = std::sqrt(difference / std::max<double>(1, static_cast<double>(to - from) / 2));
    return mix;
}

std::vector<int16_t> ReadWavSamples(const std::filesystem::path& file) {
    const std::string bytes = test::Slurp(file);
    if (bytes.size() < 44) return {};
    std::vector<int16_t> samples((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

size_t CountOf(const std::string& text, const std::string& word) {
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++count;
    return count;
}

class SoundServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::VirtualDisplay::IsInstalled()) GTEST_SKIP() << "Xvfb is not installed";
        if (!test::SoundServer::IsInstalled()) GTEST_SKIP() << "pulseaudio, pactl or parec is not installed";
        display = std::make_unique<test::VirtualDisplay>(scratch.Path());
        ASSERT_TRUE(display->IsRunning()) << display->Error();
        server = std::make_unique<test::SoundServer>(scratch.Path() / "pulse");
        ASSERT_TRUE(server->IsRunning()) << server->Error();
    }

    // `play` in the window, its sound on the server through OpenAL's PulseAudio output.
    test::CommandResult Play(int frames, const std::filesystem::path& saveDir, const std::vector<std::string>& more = {}) {
        std::vector<std::string> args = {"play", "--frames", std::to_string(frames), "--autoplay", "--sample", "haptic",
                                         "--seed", "1", "--data-dir", saveDir.string()};
        args.insert(args.end(), more.begin(), more.end());
        return test::RunDriftwood(args, scratch.Path(),
                                  display->Environment() + " " + server->Environment() + " ALSOFT_DRIVERS=pulse DRIFTWOOD_LOG_LEVEL=info");
    }

    // A recorded run: the mix as the server played it, and how long the run took.
    Mix Heard(const std::filesystem::path& saveDir, double& wallSeconds, test::CommandResult& run) {
        test::SoundServer::Recording recording(*server, scratch.Path() / "heard.raw");
        EXPECT_TRUE(recording.IsRecording());
        const auto start = std::chrono::steady_clock::now();
        run = Play(Frames, saveDir);
        wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return Measure(recording.Stop());
    }

    void TurnOff(const std::filesystem::path& saveDir, const char* keys) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((saveDir / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
        const std::string sql = std::string("UPDATE prefs SET value = 0 WHERE key IN (") + keys + ")";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    test::TempDir scratch;
    test::TempDir save;
    test::TempDir loopbackSave;
    std::unique_ptr<test::VirtualDisplay> display;
    std::unique_ptr<test::SoundServer> server;
};

TEST_F(SoundServerTest, TheGameIsHeardAsTheLoopbackMixesItAndIsSilentWithMusicAndSoundOff) {
    // The same seed mixed on the game's clock into a file: what the server should be playing.
    const auto wav = scratch.Path() / "loopback.wav";
    const test::CommandResult mixed = Play(Frames, loopbackSave.Path(), {"--audio-out", wav.string()});
    ASSERT_EQ(mixed.exitCode, 0) << mixed.out << mixed.err;
    const Mix loopback = Measure(ReadWavSamples(wav));
    ASSERT_GT(loopback.rms, 300) << loopback.Describe();

    double wall = 0;
    test::CommandResult run;
    const Mix heard = Heard(save.Path(), wall, run);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.err.find("Sound plays on"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("No sound"), std::string::npos) << run.err;
    std::printf("[ figures  ] loopback: %s\n[ figures  ] server:   %s (run took %.2f s)\n", loopback.Describe().c_str(),
                heard.Describe().c_str(), wall);
    // The speakers' clock runs at least as long as the game's: a window frame is never shorter
    // than 1/60 s. The recording cannot outlast the run. A server starved of the processor
    // records less time than passed (its null sink skips what it was late for): then the game
    // must be heard through nearly all the server did record.
    EXPECT_GE(heard.heard, std::min(GameSeconds, heard.seconds) * 0.8) << heard.Describe();
    EXPECT_LE(heard.heard, wall + 0.5) << heard.Describe();
    // The sea music never stops under the effects.
    EXPECT_LT(heard.longestGap, 0.1) << heard.Describe();
    // As loud as the file's mix (it is the same mix, on another clock), and never clipped.
    EXPECT_GT(heard.rms, loopback.rms * 0.5) << heard.Describe();
    EXPECT_LT(heard.rms, loopback.rms * 2.0) << heard.Describe();
    EXPECT_GT(heard.peak, loopback.peak / 3) << heard.Describe();
    EXPECT_EQ(heard.fullScale, 0u) << heard.Describe();
    // The band and the effects stand apart: the two sides are not one signal.
    EXPECT_GT(heard.channelDifference, loopback.rms * 0.05) << heard.Describe();

    // Effects alone: heard, with silences between them, and quieter than music and effects.
    TurnOff(save.Path(), "'music'");
    const Mix effects = Heard(save.Path(), wall, run);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    std::printf("[ figures  ] effects alone: %s\n", effects.Describe().c_str());
    EXPECT_GT(effects.peak, 1000) << effects.Describe();
    EXPECT_GT(effects.longestGap, 0.1) << effects.Describe();
    EXPECT_LT(effects.rms, heard.rms) << effects.Describe();
    EXPECT_EQ(effects.fullScale, 0u) << effects.Describe();

    TurnOff(save.Path(), "'music', 'sound'");
    const Mix silence = Heard(save.Path(), wall, run);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_LE(silence.peak, 1) << silence.Describe();
    EXPECT_GE(silence.seconds, GameSeconds * 0.5) << "the recording ran through the game: " << silence.Describe();
}

TEST_F(SoundServerTest, AServerThatDiesMidGameLeavesTheGamePlayingSilentlyAndSaysSoOnce) {
    constexpr int LongRun = 600;  // 10 s of game time: the server dies well before the end
    test::SoundServer::Recording recording(*server, scratch.Path() / "heard.raw");
    ASSERT_TRUE(recording.IsRecording());
    std::atomic<bool> done{false};
    test::CommandResult run;
    std::thread game([&] {
        run = Play(LongRun, save.Path());
        done = true;
    });
    // Once the game is heard, the server goes, as a crash would take it.
    bool heard = false;
    for (int waited = 0; !heard && !done && waited < test::SoundServer::StartGuardMs; waited += 50) {
        const std::string bytes = test::Slurp(recording.File());
        for (size_t i = 0; !heard && i + 1 < bytes.size(); i += 2) {
            heard = std::abs(static_cast<int16_t>(static_cast<unsigned char>(bytes[i]) | bytes[i + 1] << 8)) > Quiet;
        }
        if (!heard) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    server->Kill();
    game.join();
    ASSERT_TRUE(heard) << "the game ended before it was heard: " << run.err;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("play: " + std::to_string(LongRun) + " frames"), std::string::npos) << run.out;
    EXPECT_EQ(CountOf(run.err, "Sound lost"), 1u) << run.err;
    EXPECT_EQ(CountOf(run.err, "ALSA"), 0u) << run.err;
}

}  // namespace
}  // namespace dw

#endif
