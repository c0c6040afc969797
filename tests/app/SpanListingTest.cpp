// Listings over a span of days: the heading and rows of each day are exactly what the listing of
// that one day prints, over a whole year of a generated database. Run in-process through the
// application object, so that a year of one-day listings stays quick.

#include "StagedProgramTest.h"
#include "app/CZizoridevApp.h"
#include "app/ListOptions.h"
#include "zizoridev/list/DaySpan.h"
#include "zizoridev/wording/DatePatterns.h"
#include "zizoridev/wording/HeaderText.h"

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

namespace {

class SpanListing : public StagedProgramTest {
protected:
    void SetUp() override
    {
        StagedProgramTest::SetUp();
        if (const char *value = std::getenv("VALMOR_REGISTRY"))
            m_savedRegistry = value;
        unsetenv("VALMOR_REGISTRY");
    }
    void TearDown() override
    {
        if (m_savedRegistry)
            setenv("VALMOR_REGISTRY", m_savedRegistry->c_str(), 1);
    }

    std::string ListInProcess(const ListOptions &options)
    {
        std::ostringstream out;
        CZizoridevApp app(stage.Folder().string() + "/");
        app.SetListing(options, out);
        app.InitInstance();
        EXPECT_TRUE(app.EngineFound());
        return out.str();
    }

private:
    std::optional<std::string> m_savedRegistry;
};

} // namespace

TEST_F(SpanListing, EqualsTheOneDayListingsOfEveryDayOfAYear)
{
    const zztest::ProgramResult written = zztest::RunProgram(zztest::KinloomDbTool(),
        { "random", "--events", "120", "--individuals", "200", "--families", "30", "--links", "300", "--seed",
            "24", (stage / "custom").string() });
    ASSERT_EQ(written.exitCode, 0) << written.err;
    stage.WriteSettings("[Main]\r\nDBPath=custom\r\n");

    for (const bool details : { false, true }) {
        SCOPED_TRACE(details ? "--details" : "rows only");
        ListOptions spanOptions;
        spanOptions.details = details;
        spanOptions.from = TableDate(2027, 1, 1);
        spanOptions.days = 365;
        std::string error;
        spanOptions.span = SpanOfOptions(spanOptions, TableDate(2026, 12, 21), error);
        ASSERT_TRUE(spanOptions.span) << error;
        const std::string span = ListInProcess(spanOptions);

        std::string expected;
        int daysWithRows = 0;
        TableDate day(2027, 1, 1);
        for (int i = 0; i < 365; ++i, day = DayAfter(day)) {
            ListOptions oneDay;
            oneDay.details = details;
            oneDay.date = day;
            const std::string rows = ListInProcess(oneDay);
            if (rows.empty())
                continue;
            // Days are set apart by an empty line; details already end in one.
            if (!expected.empty() && !details)
                expected += '\n';
            expected += DayHeading(day, DatePatterns::FromSystemLocale()) + "\n" + rows;
            ++daysWithRows;
        }
        EXPECT_GT(daysWithRows, 300);
        EXPECT_TRUE(span == expected) << "the span's listing differs from the days' own";
    }
}
