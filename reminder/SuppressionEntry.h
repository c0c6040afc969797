#pragma once

#include "TableDate.h"

#include <cstdint>
#include <string>

// "Don't remind me again" for one occurrence of one event.
struct SuppressionEntry {
    uint32_t eventId = 0; // EventId of the dismissed event
    TableDate date { 0, 0, 0 }; // the occurrence date the user dismissed
    // The record as the settings file held it, without its ";", when it came from there: a kept
    // record is written back exactly as it was read. Empty for a record made during the run.
    std::string storedForm;
};
