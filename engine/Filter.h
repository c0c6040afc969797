#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "FilterExpression.h"
#include "Ordering.h"

namespace engine {

struct Filter {
    uintptr_t cursor = 0; // the cursor it belongs to
    FilterExpression expression;
    bool active = false; // added filters wait for DbiActivateFilter

    // For an integer equality: the visiting positions, in `candidateOrder` (null: record
    // order), of the records it can match, ascending. Worked out at the first read after the
    // filter is activated or the cursor's order changes.
    bool candidatesKnown = false;
    std::shared_ptr<const Ordering> candidateOrder;
    std::vector<uint32_t> candidates;
};

} // namespace engine
