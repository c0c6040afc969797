#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

namespace zztest {

struct ProgramResult {
    int exitCode = -1; // the exit status; 128 + signal for a program that was killed
    bool timedOut = false; // killed because it outlived RunOptions::timeout
    std::string out; // standard output
    std::string err; // standard error
};

struct RunOptions {
    std::filesystem::path workingDirectory; // empty: the test's own
    std::map<std::string, std::string> setEnv; // added to (or replacing in) the test's environment
    std::vector<std::string> unsetEnv; // removed from it
    std::string input; // standard input
    // Above zero: a program still running after this long is killed (SIGKILL), so that a test
    // of something that must not hang fails instead of hanging.
    std::chrono::milliseconds timeout { 0 };
};

// Runs a program to its end, without a shell, and captures its exit code and output.
ProgramResult RunProgram(const std::filesystem::path &program, const std::vector<std::string> &arguments,
    const RunOptions &options = {});

// Runs `check` in a child process without root rights (the tests may run as root, which file
// permissions do not stop) and tells whether it returned true. Without root it runs in a child
// all the same, so that both cases behave alike.
bool RunUnprivileged(const std::function<bool()> &check);

// Runs `check` in a child process as user `uid`, group `gid` with the supplementary `groups`,
// and tells whether it returned true. Needs root: false without it (callers skip first).
bool RunAsUser(uid_t uid, gid_t gid, const std::vector<gid_t> &groups, const std::function<bool()> &check);

// The kinloomdb tool of this build.
std::filesystem::path KinloomDbTool();
// The engine library of this build (empty when the build has none).
std::filesystem::path EngineLibrary();

} // namespace zztest
