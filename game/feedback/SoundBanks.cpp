/*
 * Turns the JSON bank file into a map from resource path to playable variants, and answers lookups
 * from it. Load checks each bank before storing it, and any bad field abandons the whole load.
 * Callers of Find pass the full path with its prefix, while Keys and Add work with the bare key.
 */
#include "game/feedback/SoundBanks.h"

#include "platform/audio/AudioClip.h"
#include "platform/json/DataFile.h"

#include <algorithm>
#include <cctype>

namespace dw {

namespace {
constexpr size_t MaxVariants = 16;
constexpr size_t MaxKeyLength = 64;

bool IsKey(const std::string& key) {
    // The unsigned char parameter matters: the cctype functions are undefined for negative values,
    // which bytes of non-ASCII text can be.
    return !key.empty() && key.size() <= MaxKeyLength && std::all_of(key.begin(), key.end(), [](unsigned char c) {
        return std::islower(c) || std::isdigit(c) || c == '_';
    });
}
}  // namespace

SoundBanks SoundBanks::Load(const std::filesystem::path& dataDirectory) {
    const DataNode file = LoadDataFile(dataDirectory / FileName);
    const DataNode banks = file.Object("banks");
    SoundBanks result;
    for (const auto& [key, value] : banks.Raw().items()) {
        if (!IsKey(key)) banks.Fail(key, "a key is lower-case letters, digits and _, at most 64 of them");
        const DataNode bank = banks.Object(key);
        const auto variants = bank.Array("variants", 1);
        if (variants.size() > MaxVariants) bank.Fail("variants", "more than " + std::to_string(MaxVariants) + " variants");
        SoundItem item;
        for (size_t i = 0; i < variants.size(); ++i) {
            const DataNode& v = variants[i];
            SoundRecipe recipe = SoundRecipe::Read(v);
            SoundTemplate sound;
            sound.key = key;
            sound.volume = v.Float("volume", 0.0f, 1.0f);
            sound.pitch = v.Has("pitch") ? v.Float("pitch", 0.25f, 4.0f) : 1.0f;
            // Without an explicit loop field, music loops and effects do not. The recipe must be
            // read here, before the next statement moves it into the clip.
            sound.loop = v.Has("loop") ? v.Bool("loop") : recipe.isMusic;
            sound.clip = std::make_shared<AudioClip>(key + "[" + std::to_string(i) + "]", std::move(recipe));
            item.items.push_back(std::move(sound));
        }
        result._banks[PathPrefix + key] = std::move(item);
    }
    return result;
}

const SoundItem* SoundBanks::Find(const std::string& path) const {
    auto it = _banks.find(path);
    return it == _banks.end() ? nullptr : &it->second;
}

void SoundBanks::PrepareAll() const {
    for (const auto& [path, bank] : _banks) {
        for (const SoundTemplate& sound : bank.items) {
            if (sound.clip) sound.clip->Prepare();
        }
    }
}

std::vector<std::string> SoundBanks::Keys() const {
    std::vector<std::string> keys;
    // Undoes the prefix added on storing: "SoundControllers/hit" gives "hit".
    for (const auto& [path, bank] : _banks) keys.push_back(path.substr(std::char_traits<char>::length(PathPrefix)));
    return keys;
}

void SoundBanks::Add(const std::string& key, SoundItem bank) {
    // Playback files a sound under the template's own key, so each variant must carry the bank's
    // key. An existing bank under that key is replaced.
    for (SoundTemplate& sound : bank.items) sound.key = key;
    _banks[PathPrefix + key] = std::move(bank);
}

}  // namespace dw
