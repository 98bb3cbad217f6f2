#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dw {

class DataNode;

// How a sound is made at start instead of being recorded: short effects are layers of
// oscillators and noise under envelopes; music is a looped pattern of notes played by a few
// generated instruments. Read from data/sounds.json with every field checked.
struct SoundRecipe {
    static constexpr int SampleRate = 44100;      // Hz, mono 16-bit
    static constexpr double LongestSound = 120.0;  // s, the most one recipe may last

    enum class Wave { Sine, Triangle, Square, Saw, Noise };

    // An oscillator (or noise) under an envelope: an effect's layer or a music instrument.
    struct Voice {
        Wave wave = Wave::Sine;
        float gain = 1.0f;      // 0..1 of full scale at the envelope's peak
        float attack = 0.005f;  // s, rise to the peak
        float decay = 0.2f;     // s, fall from the peak to about 1% of the way to the sustain level
        float sustain = 0.0f;   // 0..1 of the peak, held while the note lasts
        float release = 0.05f;  // s, fade after the note ends
        float glide = 1.0f;     // frequency ratio reached over glideTime (0.5 falls an octave)
        float glideTime = 0.1f; // s
        float lowpass = 0.0f;   // Hz, 0 for none: softens bright waves
        float highpass = 0.0f;  // Hz, 0 for none: thins noise into hiss
        float vibrato = 0.0f;   // cents of pitch wobble at vibratoRate
        float vibratoRate = 5.0f;  // Hz
        float detune = 0.0f;    // cents: a second copy this far sharp, for a wider pad
    };

    struct Layer {
        Voice voice;
        float frequency = 440.0f;  // Hz
        float delay = 0.0f;        // s after the sound starts
        float hold = 0.0f;         // s the note is held before its release; 0: attack + decay
    };

    struct Note {
        int step = 0;           // where it starts, in steps
        int length = 1;         // steps held
        float frequency = 0;    // Hz
    };

    struct Track {
        int instrument = 0;      // index into instruments
        float gain = 1.0f;       // 0..1
        float pan = 0.0f;        // -1 left .. 1 right: where the instrument stands in the band
        std::vector<Note> notes;
    };

    struct Echo {
        float delay = 0.0f;     // s, 0 for none
        float feedback = 0.0f;  // 0..0.9 of each repeat kept
        float mix = 0.0f;       // 0..1 of the echoes added to the dry sound
    };

    bool isMusic = false;
    // Effect.
    std::vector<Layer> layers;
    // Music.
    float tempo = 120.0f;   // beats per minute
    int stepsPerBeat = 2;
    int steps = 0;          // length of the loop in steps
    std::vector<Voice> instruments;
    std::vector<Track> tracks;
    Echo echo;

    // Reads a recipe: an object with either "effect" or "music" (DataError naming the field).
    static SoundRecipe Read(const DataNode& node);
    // "A4" is 440 Hz; "C#3", "Eb5". False for anything else.
    static bool NoteFrequency(const std::string& name, float& frequency);

    // s, known without making the samples. Music loops seamlessly over exactly this length.
    double Length() const;
    // 2 for music whose instruments stand apart (stereo, the left sample first), else 1.
    int Channels() const;
    // The samples, peak-normalised: 16-bit at SampleRate, Channels() of them a frame. The same
    // recipe always gives the same samples.
    std::vector<int16_t> Synthesize() const;
};

}  // namespace dw
