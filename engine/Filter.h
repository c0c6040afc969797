#pragma once

#include <cstdint>

#include "FilterExpression.h"

namespace engine {

struct Filter {
    uintptr_t cursor = 0; // the cursor it belongs to
    FilterExpression expression;
    bool active = false; // added filters wait for DbiActivateFilter
};

} // namespace engine
