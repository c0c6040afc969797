#pragma once

#include <string>

// The reminders window and everything it opens live in a module of their own beside the
// executable, so that a terminal listing never loads the window system's libraries.
inline constexpr char kWindowModuleFile[] = "libzizoridev-window.so";

// The module's one exported function: the whole desktop run of the program, from the error log
// to shutdown; returns the process's exit status.
inline constexpr char kWindowEntryName[] = "ZizoridevWindowMain";
using WindowEntry = int (*)(int argc, char *argv[]);

// Loads the window module from programFolder (which ends with '/') and hands it the process.
// A module that is missing, damaged or lacks its entry is reported on standard error and in
// the error log, and the result is 1.
int RunWindowModule(const std::string &programFolder, int argc, char *argv[]);
