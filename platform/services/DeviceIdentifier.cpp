#include "platform/services/DeviceIdentifier.h"

#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"

#include <array>
#include <random>
#include <system_error>

namespace dw {
namespace {
constexpr size_t UuidLength = 36;  // characters
}

bool DeviceIdentifier::IsValid(const std::string& identifier) {
    if (identifier.size() != UuidLength) return false;
    for (size_t i = 0; i < identifier.size(); ++i) {
        const char c = identifier[i];
        // Groups of 8, 4, 4, 4 and 12 digits put the dashes at these indexes; the version and
        // variant digits are not checked.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string DeviceIdentifier::Generate() {
    // The operating system's randomness, not the game's seeded generator: two installs never share it.
    std::random_device source;
    std::array<unsigned char, 16> bytes{};
    for (auto& b : bytes) b = static_cast<unsigned char>(source() & 0xff);
    // Keeps the low four bits and sets the high ones to 4: 0xff becomes 0x4f, so the third group
    // starts with 4.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // variant 1
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += Hex[bytes[i] >> 4];
        out += Hex[bytes[i] & 0x0f];
    }
    return out;
}

std::string DeviceIdentifier::Load(const std::filesystem::path& dataDir) {
    const auto file = dataDir / FileName;
    // A FIFO or device under the name is not read (it could hold the start for ever); it is
    // replaced like a file that holds no identifier.
    FileText kept = ReadRegularFile(file, UuidLength + 1);
    if (kept.outcome == FileText::Outcome::Read) {
        std::string text = std::move(kept.text);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (IsValid(text)) return text;
    }
    if (kept.outcome != FileText::Outcome::Missing) {
        Log::Warn("{} does not hold a device identifier; making a new one", file.string());
    }
    const std::string identifier = Generate();
    // Written to a new file of its own beside, then renamed over: a crash never leaves half an
    // identifier, and a link planted at any name it uses is never followed.
    std::error_code ignored;
    std::filesystem::create_directories(dataDir, ignored);
    std::string error;
    if (!ReplaceFile(file, identifier + "\n", error)) {
        Log::Warn("The device identifier could not be kept ({}); this run uses {}", error, identifier);
    }
    return identifier;
}

}  // namespace dw
