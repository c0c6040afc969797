#pragma once

#include "idapi32.h"

namespace engine {

// A short English text for every result code; never null.
const char *ErrorText(DBIResult result);

} // namespace engine
