#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace dw {

// A 16-bit PCM WAV file written as it goes; Close fills in the sizes. Every failure is kept, so
// the caller can say the file is not whole instead of pretending it is.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open(const std::filesystem::path& path, int sampleRate, int channels, std::string& error);
    // Interleaved frames of `channels` samples each.
    void Write(const int16_t* samples, size_t frames);
    // Finishes the header; false (and why) when anything failed since Open.
    bool Close(std::string& error);

    bool IsOpen() const { return _file != nullptr; }
    uint64_t FramesWritten() const { return _frames; }

private:
    void WriteHeader();
    void Failed(int error);

    std::FILE* _file = nullptr;
    std::filesystem::path _path;
    int _sampleRate = 0;
    int _channels = 0;
    uint64_t _frames = 0;
    bool _failed = false;
    int _error = 0;  // errno of the first write that failed; 0 for a mix too long for a WAV
};

}  // namespace dw
