#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dw::test {

struct CommandResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

#ifdef DRIFTWOOD_EXE
inline const std::string DefaultExecutable = DRIFTWOOD_EXE;
#else
inline const std::string DefaultExecutable;  // a build without the window: callers name theirs
#endif

// Runs the driftwood executable (or another one of ours) with arguments (no shell quoting
// needed for the plain paths tests use) and collects its exit code and output. `env` is
// prefixed as VAR=value pairs.
inline CommandResult RunDriftwood(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                                  const std::string& env = {}, const std::string& executable = DefaultExecutable) {
    const auto outFile = scratch / "stdout.txt";
    const auto errFile = scratch / "stderr.txt";
    std::string command = env.empty() ? "" : env + " ";
    command += "'" + executable + "'";
    for (const auto& arg : args) command += " '" + arg + "'";
    command += " >'" + outFile.string() + "' 2>'" + errFile.string() + "' </dev/null";
    const int status = std::system(command.c_str());
    CommandResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    result.out = slurp(outFile);
    result.err = slurp(errFile);
    return result;
}

}  // namespace dw::test
