#pragma once

#include "qtcore/QtCoreServices.h"

#include <string>

// The Qt Core module of the program folder (which ends with '/'), loaded at the first call with
// the trust and intact-file checks of every module of the program and kept for the process.
// nullptr when it cannot be had, and `why` says so: "Unable to Load libzizoridev-qtcore.so: "
// and the reason.
const QtCoreServices *LoadQtCoreModule(const std::string &programFolder, std::string &why);
