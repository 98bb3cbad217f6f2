/*
 * Turns a sound description into 16-bit samples in two stages. Read checks the data and builds a
 * recipe, failing on the first bad field; Synthesize then renders it, relying on those checks for
 * its sizes, divisors and indices. Every note or layer goes through RenderNote, which runs an
 * oscillator, filters and an envelope and adds the result to a float buffer. Music then gets its
 * echo, and the finished buffer is scaled by its peak. Music wraps everything past its end back to
 * the start, while an effect's buffer is long enough for its last release.
 */
#include "platform/audio/SoundRecipe.h"

#include "platform/json/DataFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>

namespace dw {

namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;
constexpr float PeakLevel = 0.8f;   // of full scale: every sound is normalised to this, its volume does the rest
constexpr float MinimumRamp = 0.001f;  // s, the shortest attack or release, so nothing clicks
constexpr int MaxSteps = 4096;      // steps in one music loop
constexpr int MaxLayers = 32;
constexpr int MaxInstruments = 16;
constexpr int MaxTracks = 16;
constexpr size_t MaxChord = 8;           // notes started on one step of a track
// s of notes, releases included, summed over a music loop: each is made sample by sample at start,
// so this bounds the work (the shipped loops have about 200).
constexpr double MaxNoteSeconds = 1000.0;

// The fallback is returned without a range check, so a default has to be valid by itself.
float OptionalFloat(const DataNode& node, const std::string& field, float fallback, float min, float max) {
    return node.Has(field) ? node.Float(field, min, max) : fallback;
}

SoundRecipe::Wave ReadWave(const DataNode& node) {
    static const std::map<std::string, SoundRecipe::Wave> waves = {
        {"sine", SoundRecipe::Wave::Sine},   {"triangle", SoundRecipe::Wave::Triangle},
        {"square", SoundRecipe::Wave::Square}, {"saw", SoundRecipe::Wave::Saw},
        {"noise", SoundRecipe::Wave::Noise}};
    const std::string name = node.String("wave");
    auto it = waves.find(name);
    // Fail must not return, since the next line reads through the iterator. The same holds for the
    // other checks here.
    if (it == waves.end()) node.Fail("wave", QuoteShort(Json(name)) + " is not one of sine, triangle, square, saw, noise");
    return it->second;
}

SoundRecipe::Voice ReadVoice(const DataNode& node) {
    SoundRecipe::Voice v;
    v.wave = ReadWave(node);
    v.gain = OptionalFloat(node, "gain", v.gain, 0.0f, 1.0f);
    v.attack = OptionalFloat(node, "attack", v.attack, 0.0f, 10.0f);
    v.decay = OptionalFloat(node, "decay", v.decay, 0.001f, 60.0f);
    v.sustain = OptionalFloat(node, "sustain", v.sustain, 0.0f, 1.0f);
    v.release = OptionalFloat(node, "release", v.release, 0.0f, 30.0f);
    v.glide = OptionalFloat(node, "glide", v.glide, 0.05f, 20.0f);
    v.glideTime = OptionalFloat(node, "glideTime", v.glideTime, 0.001f, 60.0f);
    v.lowpass = OptionalFloat(node, "lowpass", v.lowpass, 0.0f, 20000.0f);
    v.highpass = OptionalFloat(node, "highpass", v.highpass, 0.0f, 20000.0f);
    v.vibrato = OptionalFloat(node, "vibrato", v.vibrato, 0.0f, 200.0f);
    v.vibratoRate = OptionalFloat(node, "vibratoRate", v.vibratoRate, 0.1f, 30.0f);
    v.detune = OptionalFloat(node, "detune", v.detune, 0.0f, 100.0f);
    // Zero is accepted in the data but raised to 1 ms here. Envelope divides by the release, so
    // this also keeps that divisor above zero.
    v.attack = std::max(v.attack, MinimumRamp);
    v.release = std::max(v.release, MinimumRamp);
    return v;
}

// With the default attack of 0.005 s and decay of 0.2 s this gives 0.205 s, long enough for the
// voice to fall almost to its sustain level.
float DefaultHold(const SoundRecipe::Voice& v) { return v.attack + v.decay; }

// Read's limit and Length both use this, so they agree on when a layer ends. A default layer ends
// at 0 + 0.205 + 0.05 = 0.255 s. Synthesize has to choose the hold in the same way, or the release
// would not fit the buffer.
double LayerEnd(const SoundRecipe::Layer& layer) {
    const float hold = layer.hold > 0 ? layer.hold : DefaultHold(layer.voice);
    return layer.delay + hold + layer.voice.release;
}

// Level of a voice's envelope t seconds into a note held for `hold` seconds.
double Envelope(const SoundRecipe::Voice& v, double t, double hold) {
    // A straight rise to 1, then an exponential fall towards the sustain level. After one decay
    // time exp(-5), about 0.7%, of the gap is left: with a sustain of 0.5 the level is then about
    // 0.503.
    auto held = [&](double x) {
        if (x < v.attack) return x / v.attack;
        return v.sustain + (1.0 - v.sustain) * std::exp(-5.0 * (x - v.attack) / v.decay);
    };
    if (t < hold) return held(t);
    const double r = (t - hold) / v.release;
    if (r >= 1.0) return 0.0;
    // The release starts from the level reached at the end of the hold, even in mid-attack: a 0.01
    // s attack held for 0.005 s fades from 0.5, without a jump. The factor (1 - r) brings the fade
    // to exactly zero, where the exponential alone would stop at 0.7% and click.
    return held(hold) * std::exp(-5.0 * r) * (1.0 - r);
}

// Correction for a wave that jumps where its phase wraps, which would otherwise alias harshly. It
// is non-zero only within one step of the wrap, going from 0 up to nearly 1 just before it and
// from -1 back to 0 after it. At phase 0 a saw is thus -1 - (-1) = 0, halfway through its jump.
double PolyBlep(double phase, double step) {
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// One oscillator's running state.
struct Oscillator {
    double phase = 0;     // 0..1
    uint32_t noise = 0x9E3779B9u;

    double Next(SoundRecipe::Wave wave, double frequency) {
        // The step is the share of a cycle covered by one sample, about 0.01 for 440 Hz. Capping
        // it at 0.5 holds the pitch to half the sample rate and lets the single subtraction below
        // bring the phase back under 1.
        const double step = std::min(frequency / SoundRecipe::SampleRate, 0.5);
        double value = 0;
        switch (wave) {
            case SoundRecipe::Wave::Sine: value = std::sin(TwoPi * phase); break;
            case SoundRecipe::Wave::Triangle: value = 1.0 - 4.0 * std::abs(phase - 0.5); break;
            case SoundRecipe::Wave::Square:
                // A square jumps twice a cycle: up at phase 0 and down at 0.5. The second
                // correction is shifted by half a cycle and subtracted because that edge falls.
                value = (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, step) - PolyBlep(std::fmod(phase + 0.5, 1.0), step);
                break;
            case SoundRecipe::Wave::Saw: value = 2.0 * phase - 1.0 - PolyBlep(phase, step); break;
            case SoundRecipe::Wave::Noise:
                // A xorshift generator: the same start gives the same noise, and the frequency
                // plays no part. A state of zero would stay zero, so the start must not be zero.
                // The division maps the 32-bit state to between -1 and 1.
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                value = static_cast<double>(noise) / 2147483648.0 - 1.0;
                break;
        }
        phase += step;
        if (phase >= 1.0) phase -= 1.0;
        return value;
    }
};

// Adds one note of a voice into out, starting at sample `start`; with wrap the note's tail goes
// round to the loop's beginning.
void RenderNote(const SoundRecipe::Voice& v, double frequency, double hold, double gain, size_t start,
                std::vector<float>& out, bool wrap, uint32_t seed) {
    const double length = hold + v.release;
    const auto count = static_cast<size_t>(std::ceil(length * SoundRecipe::SampleRate));
    // Coefficients of one-pole filters, the share of the remaining difference covered in one
    // sample: 1000 Hz gives about 0.13. With no lowpass the value 1 makes the filter pass its
    // input unchanged.
    const double lowpass = v.lowpass > 0 ? 1.0 - std::exp(-TwoPi * v.lowpass / SoundRecipe::SampleRate) : 1.0;
    const double highpass = v.highpass > 0 ? 1.0 - std::exp(-TwoPi * v.highpass / SoundRecipe::SampleRate) : 0.0;
    const double detuneRatio = std::pow(2.0, v.detune / 1200.0);
    Oscillator main, second;
    // The seed gives different notes different noise, yet the same from run to run.
    main.noise ^= seed * 2654435761u;
    second.noise ^= (seed + 7) * 2246822519u;
    // Starting a quarter cycle apart keeps the detuned copy from beginning in step with the main
    // oscillator.
    second.phase = 0.25;
    double low = 0, lowOfHigh = 0;
    for (size_t i = 0; i < count; ++i) {
        size_t at = start + i;
        if (at >= out.size()) {
            if (!wrap || out.empty()) break;
            // A remainder rather than one subtraction, because a long release can go round a short
            // loop more than once. In a loop of 88200 samples, position 88300 lands on 100.
            at %= out.size();
        }
        const double t = static_cast<double>(i) / SoundRecipe::SampleRate;
        double f = frequency;
        // The ratio is applied as a power, so the pitch moves evenly to the ear: a glide of 0.5
        // over 0.1 s is at 0.707 of the frequency after 0.05 s and stays at 0.5 from 0.1 s on. The
        // oscillator adds up its phase, so a changing frequency causes no jump in the wave.
        if (v.glide != 1.0f) f *= std::pow(static_cast<double>(v.glide), std::min(t / v.glideTime, 1.0));
        // There are 1200 cents in an octave, so a vibrato of 50 swings the frequency by about 3%
        // each way.
        if (v.vibrato > 0) f *= std::pow(2.0, v.vibrato * std::sin(TwoPi * v.vibratoRate * t) / 1200.0);
        double x = main.Next(v.wave, f);
        // Averaging the two keeps the detuned voice within the range of a single one.
        if (v.detune > 0) x = 0.5 * (x + second.Next(v.wave, f * detuneRatio));
        low += lowpass * (x - low);
        x = low;
        // The highpass is what is left after taking away a second, slow-moving average of the
        // signal.
        if (highpass > 0) {
            lowOfHigh += highpass * (x - lowOfHigh);
            x -= lowOfHigh;
        }
        // Added, not assigned: overlapping notes and wrapped tails share the same samples.
        out[at] += static_cast<float>(x * Envelope(v, t, hold) * gain * v.gain);
    }
}

// Echoes over a loop, settled so that the echoes of the loop's end sound at its start.
void LoopEcho(std::vector<float>& mix, const SoundRecipe::Echo& echo) {
    const auto delay = static_cast<size_t>(echo.delay * SoundRecipe::SampleRate);
    // A delay as long as the loop or longer gives no echo at all. Below that, i + n - delay cannot
    // go below zero.
    if (delay == 0 || delay >= mix.size() || echo.mix <= 0) return;
    const size_t n = mix.size();
    std::vector<float> wet(n, 0.0f);
    // One pass is not enough: its first samples read echoes from the end of wet, which is still
    // empty. Further passes carry the tail round, and the error shrinks quickly: in a loop of ten
    // delays with a feedback of 0.5, about a thousandth survives a full pass.
    for (int pass = 0; pass < 3; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            const size_t from = (i + n - delay) % n;
            // Only earlier sound goes into wet, never mix[i] itself, so the dry sound is not
            // doubled. The mix must stay unchanged until the passes are done, hence the separate
            // loop that adds the echoes.
            wet[i] = mix[from] + echo.feedback * wet[from];
        }
    }
    for (size_t i = 0; i < n; ++i) mix[i] += echo.mix * wet[i];
}

// Reads tokens separated by spaces, each one step long except the bar line "|", which takes no
// time. "A4 - . C4+E4" is four steps: A4 at step 0 with length 2, a rest, then C4 and E4 together
// at step 3.
std::vector<SoundRecipe::Note> ReadNotes(const DataNode& track, int& steps) {
    std::istringstream tokens(track.String("notes"));
    std::vector<SoundRecipe::Note> notes;
    // Indices rather than pointers, because the vector may move its notes as it grows.
    std::vector<size_t> sounding;  // notes the last step started, which "-" lengthens
    steps = 0;
    for (std::string token; tokens >> token;) {
        if (token == "|") continue;
        if (steps >= MaxSteps) track.Fail("notes", "more than " + std::to_string(MaxSteps) + " steps");
        if (token == "-") {
            // Lengthens every note of the last chord. After a rest, or at the very start, nothing
            // is sounding and the step is one more rest.
            for (size_t i : sounding) ++notes[i].length;
        } else if (token == ".") {
            sounding.clear();
        } else {
            sounding.clear();
            std::istringstream chord(token);
            for (std::string name; std::getline(chord, name, '+');) {
                if (sounding.size() >= MaxChord) {
                    // Steps count from 0 inside but from 1 in messages.
                    track.Fail("notes", "step " + std::to_string(steps + 1) + ": more than " + std::to_string(MaxChord) +
                                            " notes at once");
                }
                SoundRecipe::Note note;
                note.step = steps;
                if (!SoundRecipe::NoteFrequency(name, note.frequency)) {
                    track.Fail("notes", "step " + std::to_string(steps + 1) + ": \"" + name +
                                            "\" is not a note (like A4, C#3, Eb5), a hold (-) or a rest (.)");
                }
                sounding.push_back(notes.size());
                notes.push_back(note);
            }
        }
        ++steps;
    }
    // Read later takes a remainder by the step count, so it must not be zero.
    if (steps == 0) track.Fail("notes", "has no steps");
    return notes;
}

}  // namespace

// Takes a letter in either case, an optional # or b, and one octave digit from 0 to 8. The
// frequency is written only on success.
bool SoundRecipe::NoteFrequency(const std::string& name, float& frequency) {
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name.size() > 3) return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return false;
    int semitone = semitones[letter - 'A'];
    size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        // May go to -1, and # may reach 12. The sum below carries that into the next octave, so
        // Cb4 comes out as B3.
        --semitone;
        ++at;
    }
    // The digit must be the last character. Testing the length first keeps a name like "Ab" from
    // being read past its end.
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') return false;
    const int octave = name[at] - '0';
    // MIDI numbering, where A4 is 12 * 5 + 9 = 69. C#3 is 12 * 4 + 1 = 49, twenty semitones lower,
    // or about 138.6 Hz.
    const int midi = 12 * (octave + 1) + semitone;
    frequency = static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
    return true;
}

SoundRecipe SoundRecipe::Read(const DataNode& node) {
    SoundRecipe recipe;
    const bool hasEffect = node.Has("effect"), hasMusic = node.Has("music");
    // Equal means both are there or neither is.
    if (hasEffect == hasMusic) node.Fail("", "needs exactly one of \"effect\" or \"music\"");
    if (hasEffect) {
        const DataNode effect = node.Object("effect");
        const auto layers = effect.Array("layers", 1);
        if (layers.size() > MaxLayers) effect.Fail("layers", "more than " + std::to_string(MaxLayers) + " layers");
        for (const DataNode& l : layers) {
            Layer layer;
            layer.voice = ReadVoice(l);
            layer.frequency = OptionalFloat(l, "frequency", layer.frequency, 20.0f, 20000.0f);
            layer.delay = OptionalFloat(l, "delay", 0.0f, 0.0f, static_cast<float>(LongestSound));
            layer.hold = OptionalFloat(l, "hold", 0.0f, 0.0f, static_cast<float>(LongestSound));
            // An effect lasts as long as its latest layer, so checking each layer bounds the whole
            // and the buffer Synthesize allocates.
            if (LayerEnd(layer) > LongestSound) l.Fail("", "lasts longer than " + std::to_string(int(LongestSound)) + " s");
            recipe.layers.push_back(layer);
        }
        return recipe;
    }

    recipe.isMusic = true;
    const DataNode music = node.Object("music");
    recipe.tempo = music.Float("tempo", 30.0f, 300.0f);
    recipe.stepsPerBeat = music.Int("stepsPerBeat", 1, 8);
    const DataNode instruments = music.Object("instruments");
    std::map<std::string, int> instrumentIndex;
    for (const auto& [name, value] : instruments.Raw().items()) {
        if (recipe.instruments.size() >= MaxInstruments)
            instruments.Fail(name, "more than " + std::to_string(MaxInstruments) + " instruments");
        // Taken before the voice is added, so the size is the position the voice will get.
        instrumentIndex[name] = static_cast<int>(recipe.instruments.size());
        recipe.instruments.push_back(ReadVoice(instruments.Object(name)));
    }
    if (recipe.instruments.empty()) music.Fail("instruments", "needs at least one instrument");

    const auto tracks = music.Array("tracks", 1);
    if (tracks.size() > MaxTracks) music.Fail("tracks", "more than " + std::to_string(MaxTracks) + " tracks");
    std::vector<int> trackSteps;
    for (const DataNode& t : tracks) {
        Track track;
        const std::string instrument = t.String("instrument");
        auto it = instrumentIndex.find(instrument);
        if (it == instrumentIndex.end()) t.Fail("instrument", "no instrument named \"" + instrument + "\"");
        track.instrument = it->second;
        track.gain = OptionalFloat(t, "gain", 1.0f, 0.0f, 1.0f);
        track.pan = OptionalFloat(t, "pan", 0.0f, -1.0f, 1.0f);
        int steps = 0;
        track.notes = ReadNotes(t, steps);
        trackSteps.push_back(steps);
        // The longest track sets the length of the loop.
        recipe.steps = std::max(recipe.steps, steps);
        recipe.tracks.push_back(std::move(track));
    }
    // Shorter tracks repeat, so a bass line of one bar can carry a tune of four.
    const double stepSeconds = 60.0 / (recipe.tempo * recipe.stepsPerBeat);
    double noteSeconds = 0;
    for (size_t i = 0; i < recipe.tracks.size(); ++i) {
        // A track must fit a whole number of times, or its pattern would be cut off at the loop's
        // end. In a loop of 64 steps, 16 steps play four times, while 24 are refused.
        if (recipe.steps % trackSteps[i] != 0) {
            tracks[i].Fail("notes", std::to_string(trackSteps[i]) + " steps do not divide the loop's " +
                                        std::to_string(recipe.steps));
        }
        const int repeats = recipe.steps / trackSteps[i];
        auto& notes = recipe.tracks[i].notes;
        const double release = recipe.instruments[static_cast<size_t>(recipe.tracks[i].instrument)].release;
        // Counted before the copies are made, so an oversized loop is refused early. At tempo 120
        // with 2 steps a beat a step is 0.25 s: a note of 2 steps with a 0.05 s release, repeated
        // 4 times, adds 4 * 0.55 = 2.2 s.
        for (const Note& note : notes) noteSeconds += repeats * (note.length * stepSeconds + release);
        if (noteSeconds > MaxNoteSeconds) {
            tracks[i].Fail("notes", "the loop's notes sound for more than " + std::to_string(int(MaxNoteSeconds)) +
                                        " s in all, releases included");
        }
        // The original count is fixed first because the vector grows in the loop. In a 16-step
        // track a note at step 3 is copied to 19, 35 and so on.
        const size_t once = notes.size();
        for (int r = 1; r < repeats; ++r) {
            for (size_t n = 0; n < once; ++n) {
                Note copy = notes[n];
                copy.step += r * trackSteps[i];
                notes.push_back(copy);
            }
        }
    }
    if (music.Has("echo")) {
        const DataNode echo = music.Object("echo");
        recipe.echo.delay = echo.Float("delay", 0.0f, 5.0f);
        // Staying below 1 makes the echoes die away. Without an "echo" object the mix stays 0 and
        // LoopEcho does nothing.
        recipe.echo.feedback = echo.Float("feedback", 0.0f, 0.9f);
        recipe.echo.mix = echo.Float("mix", 0.0f, 1.0f);
    }
    if (recipe.Length() > LongestSound) music.Fail("tracks", "the loop lasts longer than " + std::to_string(int(LongestSound)) + " s");
    return recipe;
}

double SoundRecipe::Length() const {
    // 64 steps at tempo 120 with 2 steps a beat last 64 * 60 / 240 = 16 s. Releases and echoes are
    // left out because they wrap to the start.
    if (isMusic) return steps * 60.0 / (tempo * stepsPerBeat);
    double end = 0;
    for (const Layer& layer : layers) end = std::max(end, LayerEnd(layer));
    return end;
}

int SoundRecipe::Channels() const {
    const bool apart = std::any_of(tracks.begin(), tracks.end(), [](const Track& t) { return t.pan != 0.0f; });
    return isMusic && apart ? 2 : 1;
}

std::vector<int16_t> SoundRecipe::Synthesize() const {
    const auto count = static_cast<size_t>(std::ceil(Length() * SampleRate));
    std::vector<float> mix(count, 0.0f);
    // Goes up by one with each note or layer, so the order of rendering decides which noise each
    // gets. Changing that order changes the samples.
    uint32_t seed = 1;
    if (Channels() == 2) {
        // Each instrument's notes on their own, then into both sides by its place: full on its
        // own side, fading towards the other (the middle is full on both).
        const double stepSeconds = 60.0 / (tempo * stepsPerBeat);
        // The whole buffer holds the tracks without panning. It is never output, only measured for
        // the peak.
        std::vector<float> right(count, 0.0f), whole(count, 0.0f), track(count);
        for (const Track& t : tracks) {
            std::fill(track.begin(), track.end(), 0.0f);
            const Voice& voice = instruments[t.instrument];
            for (const Note& note : t.notes) {
                // Worked out from the step number each time, so rounding does not add up along the
                // loop. At 0.25 s a step, step 3 starts at sample 33075.
                const auto start = static_cast<size_t>(std::llround(note.step * stepSeconds * SampleRate));
                RenderNote(voice, note.frequency, note.length * stepSeconds, t.gain, start, track, true, seed++);
            }
            // A pan of 0.5 gives 0.5 on the left and 1 on the right; -1 gives 1 and 0.
            const float toLeft = std::min(1.0f, 1.0f - t.pan), toRight = std::min(1.0f, 1.0f + t.pan);
            for (size_t i = 0; i < count; ++i) {
                mix[i] += track[i] * toLeft;
                right[i] += track[i] * toRight;
                whole[i] += track[i];
            }
        }
        // Echoes come before the peak is measured, as they can raise it.
        LoopEcho(mix, echo);
        LoopEcho(right, echo);
        LoopEcho(whole, echo);
        // As loud as the same band all in the middle: spreading it out does not turn it up.
        float peak = 0;
        // The sides are measured as well as the whole, since tracks that cancel each other in the
        // middle can be louder apart.
        for (size_t i = 0; i < count; ++i) peak = std::max({peak, std::abs(mix[i]), std::abs(right[i]), std::abs(whole[i])});
        const float scale = peak > 0 ? PeakLevel / peak : 0.0f;
        std::vector<int16_t> samples(count * 2);
        for (size_t i = 0; i < count; ++i) {
            samples[2 * i] = static_cast<int16_t>(std::lround(mix[i] * scale * 32767.0f));
            samples[2 * i + 1] = static_cast<int16_t>(std::lround(right[i] * scale * 32767.0f));
        }
        return samples;
    }
    if (isMusic) {
        const double stepSeconds = 60.0 / (tempo * stepsPerBeat);
        for (const Track& track : tracks) {
            const Voice& voice = instruments[track.instrument];
            for (const Note& note : track.notes) {
                const auto start = static_cast<size_t>(std::llround(note.step * stepSeconds * SampleRate));
                RenderNote(voice, note.frequency, note.length * stepSeconds, track.gain, start, mix, true, seed++);
            }
        }
        LoopEcho(mix, echo);
    } else {
        for (const Layer& layer : layers) {
            const float hold = layer.hold > 0 ? layer.hold : DefaultHold(layer.voice);
            const auto start = static_cast<size_t>(std::llround(layer.delay * SampleRate));
            // No wrap here: an effect does not loop, so a sample that rounding puts past the end
            // is dropped.
            RenderNote(layer.voice, layer.frequency, hold, 1.0, start, mix, false, seed++);
        }
    }

    float peak = 0;
    for (float s : mix) peak = std::max(peak, std::abs(s));
    // Silence has no peak to divide by, so it is scaled by 0 and stays silent.
    const float scale = peak > 0 ? PeakLevel / peak : 0.0f;
    std::vector<int16_t> samples(count);
    // The loudest sample comes to 0.8 * 32767, about 26214, so the conversion to 16 bits cannot
    // overflow.
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(std::lround(mix[i] * scale * 32767.0f));
    return samples;
}

}  // namespace dw
