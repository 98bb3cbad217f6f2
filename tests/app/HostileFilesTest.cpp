// A file the game reads that is not a plain file (a FIFO, a directory, a device) is refused before
// it is opened for reading, so nothing can hold the start for ever: a designer data file exits 2
// naming it, the save and its companions exit 1, and what the game can make again (the device id,
// the analytics log) is made again or left alone.
#ifdef DRIFTWOOD_EXE

#include "platform/json/DataFile.h"
#include "platform/services/DeviceIdentifier.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace dw {
namespace {

namespace fs = std::filesystem;

// A guard against a hang, not a measure: a run that waits on a FIFO is ended and fails the test.
const std::string Guard = "timeout -k 5 60 ";

enum class Kind { Fifo, Directory, DeviceLink };

void Plant(const fs::path& at, Kind kind) {
    fs::remove_all(at);
    switch (kind) {
        case Kind::Fifo: ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); break;
        case Kind::Directory: fs::create_directory(at); break;
        case Kind::DeviceLink: fs::create_symlink("/dev/zero", at); break;
    }
}

const char* Name(Kind kind) { return kind == Kind::Fifo ? "a FIFO" : kind == Kind::Directory ? "a directory" : "/dev/zero"; }

TEST(HostileFilesTest, EveryDesignerDataFileThatIsNotAPlainFileIsRefusedByName) {
    test::TempDir scratch, save;
    const fs::path data = scratch.Path() / "data";
    fs::copy(DataDirectory(), data, fs::copy_options::recursive);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(data)) {
        if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
    }
    ASSERT_GT(files.size(), 10u);
    const std::string env = "DRIFTWOOD_DATA='" + data.string() + "' " + Guard;
    const std::string dir = save.Path().string();
    // Every file as a FIFO (which held the start for ever); the other kinds on one of them.
    std::vector<std::pair<std::string, Kind>> cases;
    for (const std::string& file : files) cases.emplace_back(file, Kind::Fifo);
    cases.emplace_back("raft.json", Kind::Directory);
    cases.emplace_back("raft.json", Kind::DeviceLink);
    // Between them the three read every file there is: the raft game's, its publishing defaults
    // (read without --sample), its sound recipes (read in the sample that hears) and the match's.
    const std::vector<std::vector<std::string>> commands = {{"sim", "--seconds", "0.1"},
                                                            {"sim", "--seconds", "0.1", "--sample", "haptic"},
                                                            {"match", "--autoplay", "--matches", "1"}};
    for (const auto& [file, kind] : cases) {
        SCOPED_TRACE(file + " as " + Name(kind));
        fs::rename(data / file, scratch.Path() / "kept");
        Plant(data / file, kind);
        std::vector<test::CommandResult> runs;
        for (std::vector<std::string> args : commands) {
            args.insert(args.end(), {"--data-dir", dir});
            runs.push_back(test::RunDriftwood(args, scratch.Path(), env));
        }
        fs::remove_all(data / file);
        fs::rename(scratch.Path() / "kept", data / file);

        const std::string said = file + ": not a regular file";
        bool refused = false;
        for (const auto& run : runs) {
            const bool refusedHere = run.exitCode == 2 && run.err.find(said) != std::string::npos;
            EXPECT_TRUE(run.exitCode == 0 || refusedHere) << run.exitCode << " " << run.err;
            refused = refused || refusedHere;
        }
        EXPECT_TRUE(refused) << "no command read " << file;
    }
}

struct SaveFile {
    const char* name;
    Kind kind;
    int exitCode;
    const char* said;  // in what the run prints, stdout and stderr
    bool match = false;  // the match screens keep the device id; the raft game the rest
    friend void PrintTo(const SaveFile& f, std::ostream* out) { *out << f.name << " as " << Name(f.kind); }
};

class HostileSaveFileTest : public ::testing::TestWithParam<SaveFile> {};

TEST_P(HostileSaveFileTest, IsNeverWaitedOnAndTheRunSaysWhatItDid) {
    const SaveFile& f = GetParam();
    test::TempDir scratch, save;
    Plant(save.Path() / f.name, f.kind);
    const std::vector<std::string> command = f.match ? std::vector<std::string>{"match", "--autoplay", "--matches", "1"}
                                                     : std::vector<std::string>{"sim", "--seconds", "0.1"};
    std::vector<std::string> args = command;
    args.insert(args.end(), {"--data-dir", save.Path().string()});
    const auto run = test::RunDriftwood(args, scratch.Path(), "DRIFTWOOD_LOG_LEVEL=warn " + Guard);
    EXPECT_EQ(run.exitCode, f.exitCode) << run.out << run.err;
    EXPECT_NE((run.out + run.err).find(f.said), std::string::npos) << run.out << run.err;
    if (std::string(f.name) == DeviceIdentifier::FileName) {
        ASSERT_TRUE(fs::is_regular_file(save.Path() / f.name)) << "made again as a plain file";
        std::ifstream in(save.Path() / f.name);
        std::string id;
        std::getline(in, id);
        EXPECT_TRUE(DeviceIdentifier::IsValid(id)) << "made again: " << id;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileSaveFileTest,
    ::testing::Values(SaveFile{"prefs.sqlite3", Kind::Fifo, 1, "prefs.sqlite3 is not a regular file"},
                      SaveFile{"prefs.sqlite3", Kind::DeviceLink, 1, "prefs.sqlite3 is a symbolic link"},
                      SaveFile{"prefs.sqlite3-wal", Kind::Fifo, 1, "prefs.sqlite3-wal is not a regular file"},
                      SaveFile{"prefs.sqlite3-journal", Kind::Directory, 1, "prefs.sqlite3-journal is not a regular file"},
                      SaveFile{"prefs.sqlite3-shm", Kind::Fifo, 1, "prefs.sqlite3-shm is not a regular file"},
                      SaveFile{"prefs.lock", Kind::Fifo, 1, "prefs.lock is not a plain file of its own"},
                      SaveFile{"device_id", Kind::Fifo, 0, "does not hold a device identifier; making a new one", true},
                      SaveFile{"device_id", Kind::DeviceLink, 0, "does not hold a device identifier; making a new one", true},
                      SaveFile{"analytics.jsonl", Kind::Fifo, 0, "Analytics cannot write"}),
    [](const ::testing::TestParamInfo<SaveFile>& param) {
        std::string name;
        for (const char c : std::string(param.param.name) + "_" + Name(param.param.kind)) {
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        }
        return name;
    });

}  // namespace
}  // namespace dw

#endif  // DRIFTWOOD_EXE
