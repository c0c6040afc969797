#pragma once

#include <QString>

// The application's help file: "vkl.hlp" beside the executable.
QString ProgramHelpFile();
