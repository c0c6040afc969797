#pragma once

#include "WordingSources.h"
#include "reminder/EventRecord.h"
#include "reminder/TableDate.h"

#include <string>

// The text of a list row for a record shown under `code` (its EventType, or EventNoticeRow for
// an advance notice) on `date`:
//   137, 138   "Title - 49th Birthday" (no number when EventDate has no year)
//   160        the title alone
//   162        "(3/10) " and the title for the record's own type; a record that itself stores
//              162 is titled like any other code, so the notice title cannot refer to itself
//   any other  "Title (linked names)", or the title alone when nobody is linked
std::string ReminderTitle(
    const EventRecord &record, int code, const TableDate &date, const WordingSources &sources = {});

// Whether the record's titles (on its own day and in its notices) show the names linked to it.
constexpr bool TitleShowsLinkedNames(const EventRecord &record) noexcept
{
    const int16_t code = OwnTypeCode(record);
    return code != EventAnniversary && code != EventBirthday && code != EventPlain;
}
