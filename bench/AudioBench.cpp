// What sound costs a frame: the raft game's whole frame with and without the haptic sample (the
// frame figure, cues and sounds inside it), and the sound service's own frame with N sounds
// playing, on the silent device headless runs use and on the loopback mix that --audio-out writes.

#include "game/autoplay/AutoPlayer.h"
#include "game/content/RaftGame.h"
#include "game/feedback/SoundBanks.h"
#include "game/feedback/SoundController.h"
#include "game/feedback/SoundManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/OpenAlDevice.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/json/DataFile.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace dw;

constexpr float FrameTime = 1.0f / 60;  // s

std::filesystem::path ScratchDirectory(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / (std::string("driftwood-bench-") + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The autoplay demo a minute in (factories, a store, clients, coins in flight), then frame by frame.
void BM_RaftFrameWithCues(benchmark::State& state) {
    const bool haptic = state.range(0) != 0;
    const auto dir = ScratchDirectory("cues");
    SoundManager::Reset();
    Audio::SetDevice(std::make_shared<SilentAudioDevice>());
    {
        RaftGameOptions options;
        options.saveDirectory = dir;
        if (haptic) options.samples = {"haptic"};
        RaftGame game(options);
        AutoPlayer brain(game.GetScene(), &game.Publishing(), game.Fighters());
        for (int i = 0; i < 60 * 60; ++i) {
            brain.Steer();
            game.Frame(FrameTime);
        }
        double sounds = 0;
        for (auto _ : state) {
            brain.Steer();
            game.Frame(FrameTime);
            sounds += static_cast<double>(SoundManager::ActiveSounds().size());
        }
        state.counters["sounds_playing"] = benchmark::Counter(sounds, benchmark::Counter::kAvgIterations);
    }
    SoundManager::Reset();
    Audio::SetDevice(nullptr);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RaftFrameWithCues)->ArgName("haptic")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// N effects that never end, supervised every frame.
void PlayForever(int count) {
    auto banks = std::make_shared<SoundBanks>(SoundBanks::Load(DataDirectory()));
    SoundManager::SetBanks(banks);
    SoundManager::PlayMusic("sea_music");
    for (int i = 1; i < count; ++i) SoundManager::PlaySoundEffect("hit");
    SoundManager::Frame(FrameTime);
    for (SoundController* sound : SoundManager::ActiveSounds()) {
        sound->source->loop = true;
        sound->source->Play();
    }
}

void BM_SoundFrameSilent(benchmark::State& state) {
    SoundManager::Reset();
    Audio::SetDevice(std::make_shared<SilentAudioDevice>());
    PlayForever(static_cast<int>(state.range(0)));
    for (auto _ : state) SoundManager::Frame(FrameTime);
    state.counters["sounds_playing"] = static_cast<double>(SoundManager::ActiveSounds().size());
    SoundManager::Reset();
    Audio::SetDevice(nullptr);
}
BENCHMARK(BM_SoundFrameSilent)->Arg(1)->Arg(8)->Arg(32);

// The mix into a WAV file: OpenAL's mixing of one frame of audio, and its writing.
void BM_SoundFrameMixedToFile(benchmark::State& state) {
    SoundManager::Reset();
    const auto dir = ScratchDirectory("mix");
    std::string why;
    std::shared_ptr<OpenAlDevice> device = OpenAlDevice::OpenWavFile(dir / "mix.wav", why);
    if (!device) {
        state.SkipWithError(why.c_str());
        return;
    }
    Audio::SetDevice(device);
    PlayForever(static_cast<int>(state.range(0)));
    for (auto _ : state) SoundManager::Frame(FrameTime);
    state.counters["sounds_playing"] = static_cast<double>(SoundManager::ActiveSounds().size());
    SoundManager::Reset();
    Audio::SetDevice(nullptr);
    device.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SoundFrameMixedToFile)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

// Start-up cost of a device that really plays: making one bank's samples.
void BM_SynthesizeBank(benchmark::State& state, const char* key) {
    const SoundBanks banks = SoundBanks::Load(DataDirectory());
    const SoundItem* bank = banks.Find(std::string(SoundBanks::PathPrefix) + key);
    for (auto _ : state) {
        AudioClip clip(key, SoundRecipe::Read(LoadDataFile(DataDirectory() / SoundBanks::FileName).Object("banks").Object(key).Array("variants")[0]));
        benchmark::DoNotOptimize(clip.Samples().data());
    }
    state.counters["seconds_of_sound"] = bank ? bank->items[0].clip->Length() : 0;  // made on a worker thread: real time
}
BENCHMARK_CAPTURE(BM_SynthesizeBank, sea_music, "sea_music")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_SynthesizeBank, battle_music, "battle_music")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_SynthesizeBank, gold_take, "gold_take")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

namespace {

// What every start pays for sound before a frame runs: reading and checking the recipes (the
// samples are made only for a device that plays).
void BM_LoadSoundBanks(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(dw::SoundBanks::Load(dw::DataDirectory()).Keys().size());
}
BENCHMARK(BM_LoadSoundBanks)->Unit(benchmark::kMicrosecond);

}  // namespace
