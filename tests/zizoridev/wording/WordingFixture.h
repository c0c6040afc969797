#pragma once

#include "reminder/EventRecord.h"
#include "res/NameTables.h"
#include "zizoridev/wording/DatePatterns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// The name tables as start-up fills them, and the three kinds of pattern the tests stand in.
class WordingTest : public ::testing::Test {
protected:
    void SetUp() override { LoadNameTables(ProcessNameTables()); }
    void TearDown() override { LoadNameTables(ProcessNameTables()); }

    // United States: month first in the short pattern, and the weekday's d puts the day first
    // in the long one.
    static DatePatterns MonthFirst() { return { "dddd, MMMM d, yyyy", "M/d/yyyy" }; }
    static DatePatterns DayFirst() { return { "d MMMM yyyy", "dd/MM/yyyy" }; }
    static DatePatterns YearFirst() { return { "yyyy MMMM d", "yyyy-MM-dd" }; }

    static EventRecord Record(const char *title, int16_t type, TableDate eventDate)
    {
        EventRecord r;
        r.EventId = 42;
        std::strncpy(r.Title, title, sizeof r.Title - 1);
        r.EventType = type;
        r.EventDate = eventDate;
        r.RepeatKind = RepeatOnce;
        return r;
    }
};
