#include "app/Commands.h"

#include "platform/prefs/PrefsStore.h"
#include "platform/services/DataPaths.h"

#include <cstdio>
#include <memory>

namespace dw::app {
namespace {

// Opens an existing store read-only: looking at a store must never create or change one.
std::unique_ptr<PrefsStore> OpenExisting(const CommonOptions& common) {
    const auto dir = ResolveSaveDirectory(common.dataDir);
    std::error_code error;
    const bool exists = std::filesystem::exists(dir / PrefsStore::FileName, error);
    if (error) {
        // A name too long, a folder that may not be searched: said, not thrown.
        std::fprintf(stderr, "driftwood: --data-dir: cannot look at %s: %s\n", dir.c_str(), error.message().c_str());
        return nullptr;
    }
    if (!exists) {
        std::fprintf(stderr, "driftwood: no saved game in %s\n", dir.c_str());
        return nullptr;
    }
    try {
        return std::make_unique<PrefsStore>(dir, PrefsStore::Access::ReadOnly);
    } catch (const PrefsError& e) {
        std::fprintf(stderr, "driftwood: %s\n", e.what());
        return nullptr;
    }
}

}  // namespace

// A row the game cannot read is shown as such, with the reason, and left where it is.
int RunPrefsDump(const CommonOptions& common) {
    auto store = OpenExisting(common);
    if (!store) return ExitFailure;
    for (const auto& entry : store->Entries()) {
        std::printf("%s\t%s\t%s\n", entry.key.c_str(), entry.type.c_str(), entry.value.c_str());
    }
    // These rows keep the three tab-separated columns, with "unreadable" in place of the type and
    // the reason in place of the value.
    for (const auto& row : store->Unreadable()) {
        std::printf("%s\tunreadable\t%s\n", row.key.c_str(), row.reason.c_str());
    }
    return ExitOk;
}

int RunPrefsGet(const CommonOptions& common, const std::string& key) {
    auto store = OpenExisting(common);
    if (!store) return ExitFailure;
    for (const auto& entry : store->Entries()) {
        if (entry.key == key) {
            std::printf("%s\n", entry.value.c_str());
            return ExitOk;
        }
    }
    // Reached only when no readable entry matched; a damaged key ends in ExitFailure and an absent
    // one in ExitNoSuchKey, so a script can tell them apart.
    for (const auto& row : store->Unreadable()) {
        if (row.key == key) {
            std::fprintf(stderr, "driftwood: key \"%s\" in %s is unreadable (%s)\n", key.c_str(), store->Path().c_str(),
                         row.reason.c_str());
            return ExitFailure;
        }
    }
    std::fprintf(stderr, "driftwood: no key \"%s\" in %s\n", key.c_str(), store->Path().c_str());
    return ExitNoSuchKey;
}

}  // namespace dw::app
