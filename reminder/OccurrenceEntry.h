#pragma once

#include "ReminderDate.h"

#include <cstdint>

enum OccurrenceKind : int32_t {
    OccurrenceEmpty = 0, //!< unused slot
    OccurrenceNotice = 1, //!< an advance notice for the occurrence is due on the requested day
    OccurrenceToday = 2, //!< the event falls on the requested day
};

// One result of the date rules for one record and one requested day.
struct OccurrenceEntry {
    ReminderDate occurrence; // the date on which the event falls
    ReminderDate notice; // for a notice: the requested day on which it is given; else fresh
    OccurrenceKind kind = OccurrenceEmpty;
};
