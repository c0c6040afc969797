#pragma once

#include "qtcore/QtCoreServices.h"

// The services as this build's Qt Core gives them: the table the module hands out, and what a
// process that links Qt itself (a test) may call directly.
const QtCoreServices &QtCoreServicesOfQt();
