/*
 * Checks how a list of suppressed reminders is read from and written to the NoRem setting, as
 * records of the form id,day,month,year; placed one after another. A table of texts drives the
 * parser alone, and the fixture's tests run load and save against a real INI file. Loading appends
 * the records dated today or later to the list; saving writes the list out and empties it, so a
 * test can load into the same list again afterwards.
 */
#include "SettingsTestKeys.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

#include "app/settings/StoredSuppressions.h"

#include "reminder/SuppressionList.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Record {
    uint32_t id;
    int32_t day, month, year;
    friend bool operator==(const Record &, const Record &) = default;
};

// Takes over only the id and the date; whatever else an entry carries is not compared.
std::vector<Record> Records(const std::vector<SuppressionEntry> &entries)
{
    std::vector<Record> out;
    for (const auto &e : entries)
        out.push_back({ e.eventId, e.date.Day(), e.date.Month(), e.date.Year() });
    return out;
}

// GoogleTest finds this by its argument type and uses it to show records when a comparison fails.
void PrintTo(const Record &r, std::ostream *os)
{
    *os << r.id << "," << r.day << "," << r.month << "," << r.year;
}

struct ParseCase {
    const char *name;
    std::string text;
    std::vector<Record> expected;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.name; }

class SettingsNoRemParse : public testing::TestWithParam<ParseCase> { };

TEST_P(SettingsNoRemParse, ReadsRecordsAsWritten)
{
    EXPECT_EQ(Records(ParseNoRem(GetParam().text)), GetParam().expected);
}

// A record counts only once its semicolon is there. An id may be written signed or unsigned in 32
// bits: -5 becomes 4294967296 - 5 = 4294967291, while 4294967296 and -2147483649 fit neither way
// and drop their records. Day, month and year are held at the int32_t limits instead, and the
// record stays.
INSTANTIATE_TEST_SUITE_P(Table, SettingsNoRemParse,
    testing::Values(ParseCase { "empty", "", {} },
        ParseCase { "one", "1234,5,3,1998;", { { 1234, 5, 3, 1998 } } },
        ParseCase { "two", "7,5,3,1998;9,1,1,1990;", { { 7, 5, 3, 1998 }, { 9, 1, 1, 1990 } } },
        ParseCase { "text_after_last_semicolon_ignored", "7,5,3,1998;9,1,1,1990", { { 7, 5, 3, 1998 } } },
        ParseCase { "no_semicolon_at_all", "7,5,3,1998", {} },
        ParseCase { "atoi_spaces_and_signs", "  +7, 05 ,\t3x,1998 trailing;", { { 7, 5, 3, 1998 } } },
        ParseCase { "junk_reads_as_zero", "abc,,z,;", { { 0, 0, 0, 0 } } },
        ParseCase { "missing_fields_read_as_zero", "7,5;", { { 7, 5, 0, 0 } } },
        ParseCase { "year_is_the_rest", "7,5,3,1998,44;", { { 7, 5, 3, 1998 } } },
        ParseCase { "empty_record", ";", { { 0, 0, 0, 0 } } },
        // "%u" writes a negative id unsigned; both spellings name the same event.
        ParseCase { "negative_id_wraps", "-5,1,1,2000;", { { 4294967291u, 1, 1, 2000 } } },
        ParseCase { "unsigned_id_kept_whole", "4294967291,1,1,2000;", { { 4294967291u, 1, 1, 2000 } } },
        ParseCase { "id_beyond_32_bits_dropped", "4294967296,1,1,2000;-2147483649,1,1,2000;8,1,1,2000;",
            { { 8, 1, 1, 2000 } } },
        ParseCase { "huge_date_fields_saturate", "8,99999999999,-99999999999,2000;",
            { { 8, 2147483647, -2147483647 - 1, 2000 } } }),
    [](const testing::TestParamInfo<ParseCase> &p) { return std::string(p.param.name); });

class SettingsNoRem : public testing::Test {
protected:
    zztest::TempFolder folder;
    std::string path = (folder / "vkl.INI").string();
    SettingsFile settings { path, TestKeyNames() };
    SuppressionList list;
};

TEST_F(SettingsNoRem, LoadKeepsTodayAndLaterAndDropsThePast)
{
    zztest::WriteFile(path, "[Main]\r\nNoRem=7,5,3,1998;9,1,1,1990;3,6,3,1998;4,4,3,1998;5,1,1,0;\r\n");
    // Today is 5 March 1998: the records of the 5th and 6th stay in file order, while those of
    // 1990, of the 4th and of year 0 go.
    LoadSuppressions(settings, list, TableDate(1998, 3, 5));
    EXPECT_EQ(Records(list.Entries()), (std::vector<Record> { { 7, 5, 3, 1998 }, { 3, 6, 3, 1998 } }));
}

TEST_F(SettingsNoRem, LoadAppendsAfterEntriesAlreadyThere)
{
    list.AddSuppression(1, TableDate(2000, 1, 1));
    zztest::WriteFile(path, "[Main]\nNoRem=2,2,1,2000;\n");
    LoadSuppressions(settings, list, TableDate(2000, 1, 1));
    EXPECT_EQ(Records(list.Entries()), (std::vector<Record> { { 1, 1, 1, 2000 }, { 2, 2, 1, 2000 } }));
}

TEST_F(SettingsNoRem, SaveWritesEveryRecordAndEmptiesTheList)
{
    zztest::WriteFile(path, "[Main]\nNoRem=old;\nDBPath=custom\n");
    // TableDate takes year, month, day, but the text has the day first, so 1998, 3, 5 is written
    // as 5,3,1998.
    list.AddSuppression(1234, TableDate(1998, 3, 5));
    // The largest id shows that ids are written unsigned; as a signed number it would come out as
    // -1.
    list.AddSuppression(4294967295u, TableDate(-44, 12, 31));
    EXPECT_TRUE(SaveSuppressions(settings, list));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(zztest::ReadFile(path), "[Main]\nNoRem=1234,5,3,1998;4294967295,31,12,-44;\nDBPath=custom\n");

    // Today lies in year -100 so that the record of year -44 is not dropped as past.
    LoadSuppressions(settings, list, TableDate(-100, 1, 1));
    EXPECT_EQ(Records(list.Entries()),
        (std::vector<Record> { { 1234, 5, 3, 1998 }, { 4294967295u, 31, 12, -44 } }));
}

TEST_F(SettingsNoRem, EmptyValueLoadsNothingAndWritesBackEmpty)
{
    zztest::WriteFile(path, "[Main]\nNoRem=\n");
    LoadSuppressions(settings, list, TableDate(1998, 3, 5));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(SaveSuppressions(settings, list));
    EXPECT_EQ(zztest::ReadFile(path), "[Main]\nNoRem=\n");
}

TEST_F(SettingsNoRem, SaveEmptiesTheListEvenWhenTheWriteFails)
{
    // A folder at the file's path makes the write fail for root too, whom file permissions would
    // not stop.
    std::filesystem::create_directory(path);
    list.AddSuppression(1, TableDate(2000, 1, 1));
    EXPECT_FALSE(SaveSuppressions(settings, list));
    // A failed save therefore cannot be repeated from the same list.
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(SettingsNoRem, ValueCutAt4095LosesOnlyTheCutRecordAndThoseAfter)
{
    // 20 characters a record: 204 whole records fit in 4095, the 205th is cut.
    std::vector<SuppressionEntry> entries;
    // Eight digits of id and the 12 characters of ",31,12,2000;" make 20 a record, 6000 for all
    // 300.
    for (uint32_t id = 10000000; id < 10000000 + 300; ++id)
        entries.push_back({ id, TableDate(2000, 12, 31), {} });
    // The counts below rest on this length.
    ASSERT_EQ(FormatNoRem({ entries.front() }).size(), 20u);
    for (const auto &e : entries)
        list.AddSuppression(e.eventId, e.date);
    SaveSuppressions(settings, list);
    // Today is before the date of the records, so none is dropped as past and only the cut decides
    // how many return.
    LoadSuppressions(settings, list, TableDate(2000, 1, 1));
    // The 204 records take 4080 characters, which leaves 15 for the next one; its semicolon is cut
    // off, so it is ignored.
    ASSERT_EQ(list.Count(), 204u);
    EXPECT_EQ(list.Entries().back().eventId, 10000203u);
}

// A kept record goes back exactly as it was read: a year too large for the date (read as
// 2147483647) must not be rewritten as that number, nor odd spellings tidied up.
TEST_F(SettingsNoRem, KeptRecordsAreWrittenBackAsTheyWereRead)
{
    // Each record has something that formatting it anew would lose: a year beyond int32_t, a
    // leading zero and a plus sign, a blank before the semicolon.
    const std::string kept = "1,21,12,99999999999999999999; 7 ,05,3,+1998;4294967291,1,1,2000 ;";
    zztest::WriteFile(path, "[Main]\r\nNoRem=" + kept + "9,1,1,1990;\r\n");
    LoadSuppressions(settings, list, TableDate(1998, 3, 5));
    ASSERT_EQ(Records(list.Entries()),
        (std::vector<Record> { { 1, 21, 12, 2147483647 }, { 7, 5, 3, 1998 }, { 4294967291u, 1, 1, 2000 } }));
    // This entry was never read from text, so it is formatted from its date and follows the kept
    // ones.
    list.AddSuppression(8, TableDate(1998, 3, 20));
    EXPECT_TRUE(SaveSuppressions(settings, list));
    EXPECT_EQ(zztest::ReadFile(path), "[Main]\r\nNoRem=" + kept + "8,20,3,1998;\r\n");
}

} // namespace
