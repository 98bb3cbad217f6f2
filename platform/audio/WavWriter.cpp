/*
 * Writes 16-bit PCM samples to a WAV file whose length is not known at the start. Open writes a
 * header for zero frames, Write appends samples and counts them, and Close writes the header again
 * with the final sizes. Errors while writing are remembered and reported by Close, so its result
 * tells whether the file is complete.
 */
#include "platform/audio/WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace dw {

namespace {
// Lowest byte first, as WAV requires: 44100 (0xAC44) becomes 44 AC 00 00.
void Put32(unsigned char* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put16(unsigned char* at, uint16_t v) {
    at[0] = static_cast<unsigned char>(v);
    at[1] = static_cast<unsigned char>(v >> 8);
}
// The RIFF size field holds the data size plus 36 header bytes, and that sum must also fit in 32
// bits.
constexpr uint64_t MaxDataBytes = std::numeric_limits<uint32_t>::max() - 36;  // what a WAV header can size
}  // namespace

// The error is lost here; a caller that needs it must call Close first, after which this does
// nothing.
WavWriter::~WavWriter() {
    std::string ignored;
    Close(ignored);
}

bool WavWriter::Open(const std::filesystem::path& path, int sampleRate, int channels, std::string& error) {
    _path = path;
    _sampleRate = sampleRate;
    _channels = channels;
    _frames = 0;
    _failed = false;
    _error = 0;
    _file = std::fopen(path.c_str(), "wb");
    if (!_file) {
        error = "cannot write \"" + path.string() + "\": " + std::strerror(errno);
        return false;
    }
    WriteHeader();
    if (_failed) error = "cannot write \"" + path.string() + "\": " + std::strerror(_error);
    return !_failed;
}

// Leaves the file position just after the 44 header bytes, which is where the first Write carries
// on.
void WavWriter::WriteHeader() {
    const uint64_t bytes = _frames * static_cast<uint64_t>(_channels) * 2;
    const auto dataBytes = static_cast<uint32_t>(bytes > MaxDataBytes ? MaxDataBytes : bytes);
    unsigned char h[44] = {};
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, static_cast<uint16_t>(_channels));
    Put32(h + 24, static_cast<uint32_t>(_sampleRate));
    // Bytes per second, then bytes per frame: 176400 and 4 for stereo at 44100 Hz.
    Put32(h + 28, static_cast<uint32_t>(_sampleRate * _channels * 2));
    Put16(h + 32, static_cast<uint16_t>(_channels * 2));
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
    if (std::fseek(_file, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, _file) != sizeof h) Failed(errno);
}

void WavWriter::Write(const int16_t* samples, size_t frames) {
    if (!_file || frames == 0) return;
    // A block that would pass the limit is refused whole. _error stays 0, which is how Close tells
    // this case from a system error.
    if ((_frames + frames) * static_cast<uint64_t>(_channels) * 2 > MaxDataBytes) {
        _failed = true;  // past what the header can hold
        return;
    }
    // Little-endian on disk, whatever the machine.
    unsigned char buffer[4096];
    const size_t total = frames * static_cast<size_t>(_channels);
    for (size_t done = 0; done < total;) {
        // The buffer holds 2048 samples, so 5000 go out as 2048, 2048 and 904.
        const size_t n = std::min(total - done, sizeof buffer / 2);
        for (size_t i = 0; i < n; ++i) Put16(buffer + 2 * i, static_cast<uint16_t>(samples[done + i]));
        if (std::fwrite(buffer, 2, n, _file) != n) Failed(errno);
        done += n;
    }
    _frames += frames;
}

void WavWriter::Failed(int error) {
    _failed = true;
    // The first error is kept, as later ones are often just its consequences.
    if (_error == 0) _error = error;
}

bool WavWriter::Close(std::string& error) {
    if (!_file) return true;
    WriteHeader();
    // Closing flushes buffered data, so a full disk may show up only now.
    if (std::fclose(_file) != 0) Failed(errno);
    _file = nullptr;
    if (_failed) {
        error = "cannot write \"" + _path.string() + "\": " +
                (_error != 0 ? std::string(std::strerror(_error)) : std::string("longer than a WAV file can be"));
        return false;
    }
    return true;
}

}  // namespace dw
