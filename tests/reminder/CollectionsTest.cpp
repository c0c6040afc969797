/*
 * Checks two containers through their public calls: a suppression list, asked whether an event's
 * occurrence on a date is dismissed, and the row collections, read by index. Each test fills a
 * fresh container, queries it, and the last two also clear it and query again.
 */
#include "reminder/RowCollections.h"
#include "reminder/SuppressionList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(Suppression, SameEventOnOrBeforeTheOccurrence)
{
    SuppressionList list;
    list.AddSuppression(7, TableDate(1999, 3, 10));
    list.AddSuppression(9, TableDate(1999, 1, 5));

    struct Case {
        const char *name;
        uint32_t eventId;
        TableDate date;
        bool suppressed;
    };
    // An entry covers its own date and later ones for the same event id. The year must weigh
    // first: 31 December 1998 precedes 5 January 1999 despite its larger month and day.
    const Case cases[] = {
        { "the dismissed occurrence", 7, TableDate(1999, 3, 10), true },
        { "a later occurrence of the same event", 7, TableDate(2000, 3, 10), true },
        { "an earlier occurrence", 7, TableDate(1999, 3, 9), false },
        { "another event on the same date", 8, TableDate(1999, 3, 10), false },
        { "a second entry", 9, TableDate(1999, 1, 5), true },
        { "across a year end", 9, TableDate(1998, 12, 31), false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(list.IsSuppressed(c.eventId, c.date), c.suppressed) << c.name;
}

TEST(Suppression, KeepsInsertionOrderAndClears)
{
    SuppressionList list;
    EXPECT_FALSE(list.IsSuppressed(1, TableDate(2000, 1, 1)));
    // The repeated 10 must stay a separate entry, hence the count of 4.
    const std::vector<uint32_t> ids = { 30, 10, 20, 10 };
    // The id doubles as the day, so the walk below can tell that id and date stayed paired; ids
    // must stay within 1 to 31.
    for (uint32_t id : ids)
        list.AddSuppression(id, TableDate(2000, 1, static_cast<int32_t>(id)));
    std::vector<uint32_t> seen;
    for (const SuppressionEntry &entry : list) {
        seen.push_back(entry.eventId);
        EXPECT_EQ(entry.date.Day(), static_cast<int32_t>(entry.eventId));
    }
    EXPECT_EQ(seen, ids);
    EXPECT_EQ(list.Count(), 4u);
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    // 31 January lies after the removed entries for 10 January, so a leftover would answer true.
    EXPECT_FALSE(list.IsSuppressed(10, TableDate(2000, 1, 31)));
}

TEST(RowCollections, IndexAlignedOwnedCopies)
{
    RowCollections rows;
    EventRecord record;
    record.EventId = 41;
    std::strcpy(record.Title, "First");
    rows.Append(record, false, TableDate(1999, 3, 10));
    record.EventId = 42;
    std::strcpy(record.Title, "Second");
    rows.Append(record, true, TableDate(1999, 3, 24));
    // Changed after the append, so a row that merely pointed at this record would show the new
    // title.
    std::strcpy(record.Title, "changed after");

    ASSERT_EQ(rows.Count(), 2);
    ASSERT_NE(rows.RecordAt(0), nullptr);
    EXPECT_EQ(rows.RecordAt(0)->EventId, 41);
    EXPECT_STREQ(rows.RecordAt(1)->Title, "Second") << "the row holds its own copy";
    EXPECT_FALSE(rows.IsNoticeAt(0));
    EXPECT_TRUE(rows.IsNoticeAt(1));
    EXPECT_EQ(*rows.DateAt(1), TableDate(1999, 3, 24));

    // With two rows, 2 is the first index past the end.
    for (int bad : { -1, 2, 1000 }) {
        EXPECT_EQ(rows.RecordAt(bad), nullptr);
        EXPECT_FALSE(rows.IsNoticeAt(bad));
        EXPECT_EQ(rows.DateAt(bad), nullptr);
    }
    rows.Clear();
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_EQ(rows.RecordAt(0), nullptr);
}

} // namespace
