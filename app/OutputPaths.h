#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dw::app {

// A file a command writes, named on the command line.
struct OutputFile {
    const char* flag;  // "--screenshot", "--cue-log", "--audio-out"
    const std::optional<std::filesystem::path>& file;
};

// Checks every output before the save is opened, so a wrong one costs nothing: a name (not a
// folder), in a folder that exists, that the checks can look at (no name too long, no loop of
// links, no folder that may not be searched), and none of the files the game keeps: the save, its
// journal, write-ahead log and shared memory, its lock, the device id, the analytics log, a
// designer data file, the executable, or another output. Compared by the file itself (a link or a
// second name of it counts), and by folder and name for one not made yet. False, with a message
// naming the flag, when one is wrong; nothing here throws.
bool CheckOutputs(const std::vector<OutputFile>& outputs, const std::filesystem::path& saveDir,
                  const std::filesystem::path& dataDir, std::string& error);

}  // namespace dw::app
