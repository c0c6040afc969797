#pragma once

#include "reminder/TableDate.h"

#include <libical/ical.h>

#include <cstdio>
#include <string>

// All-day dates between the program's TableDate and libical.

inline icaltimetype IcalDate(const TableDate &date)
{
    // Not icaltime_null_date(): its time fields of -1 make the recurrence iterator repeat days.
    icaltimetype time {};
    time.is_date = 1;
    time.year = date.Year();
    time.month = date.Month();
    time.day = date.Day();
    return time;
}

inline TableDate FromIcal(const icaltimetype &time) { return TableDate(time.year, time.month, time.day); }

// "YYYYMMDD", as RFC 5545 writes a date.
inline std::string CompactDate(const TableDate &date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.Year(), date.Month(), date.Day());
    return text;
}
