#pragma once

#include <cstdint>

namespace dw {

// The loop's clock. Game code reads time only from here, never from the wall clock, so a
// headless run with a fixed frame time is exactly repeatable.
struct Time {
    static constexpr double FixedDeltaTime = 0.02;  // s, one physics step (50 Hz)
    static constexpr float MaximumDeltaTime = 1.0f / 3;  // s, the longest frame the loop accepts
    // s: clock readings this close count as equal, so a wait due at 2.0 s is over in the frame
    // whose clock, summed from float frame times, reads 1.9999999 s.
    static constexpr double Epsilon = 1e-6;

    double time = 0;               // s, scaled game time since the scene began
    double unscaledTime = 0;       // s, real time of the loop since the scene began
    double fixedTime = 0;          // s, scaled time of the last fixed step
    float deltaTime = 0;           // s, scaled length of this frame; the fixed step inside FixedUpdate
    float unscaledDeltaTime = 0;   // s, real length of this frame
    float timeScale = 1;           // 0 pauses game time; unscaled time runs on
    int64_t frameCount = 0;        // frames begun since the scene began
    bool inFixedStep = false;      // true while fixed updates run
};

// What a real device would let the game ask of the application.
struct ApplicationSettings {
    int targetFrameRate = -1;      // frames per second, -1 for the platform default
    int vSyncCount = 1;            // 0: do not wait for the display
    bool runInBackground = false;  // keep the loop going while unfocused
};

}  // namespace dw
