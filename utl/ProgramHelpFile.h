#pragma once

#include <string>

// The program's help file, "vkl.hlp", in `programFolder` (which ends with '/').
std::string HelpFileIn(const std::string &programFolder);

// The help file beside the executable.
std::string ProgramHelpFile();
