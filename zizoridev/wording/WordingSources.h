#pragma once

#include "DatePatterns.h"
#include "LinkedNames.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the title and details texts take from outside the record: the user's date patterns and
// the names linked to an event. By default the system locale and the family database; a test
// or a preview can hand in its own.
struct WordingSources {
    DatePatterns patterns = DatePatterns::FromSystemLocale();
    std::function<std::string(int32_t eventId)> linkedNames = LinkedNames;
    // Told the events whose linked names are about to be asked for, so that a source can look
    // them up in one batch; none by default.
    std::function<void(const std::vector<int32_t> &eventIds)> prepareLinkedNames = nullptr;
    // True when the names of every row will be asked for (their details follow): the list's
    // batch then takes every row's names at once rather than the titles' first and the rest in
    // a second pass over the same tables.
    bool linkedNamesOfEveryRow = false;
    // The same names as linkedNames added to the end of a text, for a source that keeps them and
    // so need not copy them into a string of their own first; used instead of linkedNames when
    // set.
    std::function<void(std::string &out, int32_t eventId)> appendLinkedNames = nullptr;
};

// Adds the names linked to the event, as the sources give them, to the end of `out`.
inline void AppendLinkedNames(std::string &out, const WordingSources &sources, int32_t eventId)
{
    if (sources.appendLinkedNames)
        sources.appendLinkedNames(out, eventId);
    else if (sources.linkedNames)
        out += sources.linkedNames(eventId);
}
