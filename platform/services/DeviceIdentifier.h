#pragma once

#include <filesystem>
#include <string>

namespace dw {

// The device's unique identifier: a random UUID made on the first run and kept in the file
// <data dir>/device_id, so it stays the same for every later run from that directory.
class DeviceIdentifier {
public:
    static constexpr const char* FileName = "device_id";

    // The kept identifier, or a new one (kept for next time) when the file is missing or does not
    // hold a UUID. A directory that cannot be written still gets an identifier for this run.
    static std::string Load(const std::filesystem::path& dataDir);

    // 8-4-4-4-12 lowercase hexadecimal digits.
    static bool IsValid(const std::string& identifier);
    static std::string Generate();
};

}  // namespace dw
