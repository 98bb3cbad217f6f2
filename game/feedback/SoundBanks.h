#pragma once

#include "game/feedback/SoundItem.h"

#include <filesystem>
#include <map>
#include <string>

namespace dw {

// Every sound bank of the game by resource path ("SoundControllers/" + key), made from the
// recipes in data/sounds.json.
class SoundBanks {
public:
    static constexpr const char* FileName = "sounds.json";
    static constexpr const char* PathPrefix = "SoundControllers/";

    // Reads and checks data/sounds.json; DataError names the field and the reason.
    static SoundBanks Load(const std::filesystem::path& dataDirectory);

    // The bank at a resource path, or none.
    const SoundItem* Find(const std::string& path) const;
    // Starts making every clip's samples on worker threads, for a device that really plays.
    void PrepareAll() const;
    std::vector<std::string> Keys() const;

    // For tests and tools: a bank under a key.
    void Add(const std::string& key, SoundItem bank);

private:
    std::map<std::string, SoundItem> _banks;  // by resource path
};

}  // namespace dw
