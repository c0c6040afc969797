#pragma once

#include <string>

// The folder of the running executable, with a trailing "/": the program's settings file,
// help file, box files and family-tree program all live beside it. Empty when /proc/self/exe
// cannot be read.
std::string ExecutableFolder();
