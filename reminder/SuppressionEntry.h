#pragma once

#include "TableDate.h"

#include <cstdint>

// "Don't remind me again" for one occurrence of one event.
struct SuppressionEntry {
    uint32_t eventId = 0; // EventId of the dismissed event
    TableDate date { 0, 0, 0 }; // the occurrence date the user dismissed
};
