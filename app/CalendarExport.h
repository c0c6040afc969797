#pragma once

#include "qtcore/QtCoreServices.h"
#include "reminder/SuppressionList.h"
#include "zizoridev/list/DaySpan.h"
#include "zizoridev/wording/WordingSources.h"

#include <optional>
#include <string>

// The events of a span as an iCalendar (RFC 5545) calendar, built with libical from the same
// day lists the listing prints: one all-day VEVENT for each event that falls in the span, first
// dated on its first day there.
//   UID          the event's id and a digest of the database folder: the same on every export
//                of that database, different for another one
//   SUMMARY      the row's title on that day; where the title changes (the years of a birthday
//                or an anniversary) an instance of the same UID with a RECURRENCE-ID carries it
//   DESCRIPTION  the event's note
//   RRULE        the repeat rule, where libical's expansion of it over the span gives exactly the
//                days the program's own rules give (the rule ends with the span: UNTIL)
//   RDATE        every further day otherwise (a 31st or 29 February that the program moves to
//                the month's last day, an every-other-week rule that restarts each month ...)
//   VALARM       the advance notice, so many days before each day; left out of the days whose
//                notice the user has dismissed
// Advance notices are alarms, never events of their own. `end`, when given, says whether the
// event table was read whole for every day (a calendar of a part would pass for all of it).
// `qt` gives the digest (SHA-256). Empty when libical cannot be loaded: CalendarLibraryMissing
// says why, beforehand.
std::string CalendarOfSpan(const DaySpan &span, const SuppressionList &suppressions,
    const WordingSources &sources, const std::string &databaseFolder, const QtCoreServices &qt,
    ScanEnd *end = nullptr);

// Why no calendar can be made (libical cannot be loaded, or lacks a function), or nothing when
// one can. libical is loaded on this first need, not at every start of the program.
std::optional<std::string> CalendarLibraryMissing();
