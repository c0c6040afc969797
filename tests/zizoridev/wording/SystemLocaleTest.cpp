#include "WordingFixture.h"
#include "zizoridev/wording/LocaleDateParts.h"
#include "zizoridev/wording/ReminderTitle.h"

// These run with LC_ALL=en_US.UTF-8 (set by the test registration): the patterns come from the
// system locale as the program reads them, through the Qt Core module beside the test.

TEST_F(WordingTest, SystemLocalePatterns)
{
    const DatePatterns system = DatePatterns::FromSystemLocale();
    ASSERT_EQ(system.Short(), "M/d/yy") << "the test expects the en_US locale";
    EXPECT_EQ(system.Long(), "dddd, MMMM d, yyyy");

    // The weekday's d puts the day first in the long pattern, the short one is month first.
    EXPECT_EQ(LocaleDateParts(2, 3, 1998, DateStyle::HeaderDate).parts,
        (std::array<std::string, 3> { "the 2nd of", "March", "1998" }));
    EXPECT_EQ(LocaleDateParts(25, 12, 1998, DateStyle::MonthDayNumbers).parts,
        (std::array<std::string, 3> { "12", "25", "" }));

    const EventRecord r = Record("Ann", EventBirthday, { 1950, 3, 10 });
    EXPECT_EQ(ReminderTitle(r, EventNoticeRow, { 1999, 3, 10 }), "(3/10) Ann - 49th Birthday");
}
