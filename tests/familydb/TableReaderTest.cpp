/*
 * Checks the table readers for people, families, events and their links against table files that
 * each test writes to disk and reads back through the engine. The usual path is to write tables,
 * call Open, construct a reader and then order, filter, look up or read into a record. The readers
 * share the open database, so the order of opening, closing and reader lifetime matters and is
 * itself tested. Besides the returned rows, the tests examine the index catalog beside a table and
 * the lines in the error log, as a reader reports failure by returning false and at times by a log
 * line.
 */
#include "FamilyDbFixture.h"

#include "familydb/ErrorLog.h"
#include "familydb/EventTableReader.h"
#include "familydb/FamilyDatabase.h"
#include "familydb/FamilyTableReader.h"
#include "familydb/IndividualTableReader.h"
#include "familydb/NameEventTableReader.h"
#include "tests/support/TempFolder.h"
#include "tools/kinloomdb/KinloomDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace fdbtest {
namespace {

    // Fields of packed records are read by value: a reference to one may be misaligned.
    template <typename T> T Load(const T *field)
    {
        // T has to be default-constructible and trivially copyable, because the value is rebuilt
        // from its bytes alone. The cast to void * keeps compilers from warning about types with
        // constructors, such as TableDate.
        T value;
        std::memcpy(static_cast<void *>(&value), field, sizeof value);
        return value;
    }
// EXPECT_EQ takes its arguments by reference, so a packed field passed to it directly would be
// bound at its unaligned address. The macro hands the assertion a temporary copy instead.
#define PACKED(x) Load(&(x))

    using pxwriter::Blank;
    using pxwriter::Bytes;
    using pxwriter::Row;

    class TableReaderTest : public FamilyDbTest {
    protected:
        void SetUp() override
        {
            FamilyDbTest::SetUp();
            // A fatal assertion leaves only the function it stands in, so a failure in the base
            // SetUp returns here as if all were well. Without this check the tables would be
            // written into a half-prepared fixture.
            if (HasFatalFailure())
                return;
            // The database is written but not opened. A test can thus replace single tables first
            // and call Open when the files are as it wants them.
            WriteDatabase(SmallDatabase());
        }

        std::string Catalog(const std::string &table) const
        {
            // The catalog's name is appended to the full table name, extension included: "_ind.db"
            // gives "_ind.db.zzindex". The tests compare the whole text to see whether a reader
            // changed any index.
            return zztest::ReadFile(Db() / (table + ".zzindex"));
        }

        // A person's first and last name, as a lookup by identifier finds them.
        using Names = std::pair<std::string, std::string>;
        // The record serves as both key and result: only the identifier is set before the search,
        // and FindById fills in the rest. A miss gives nullopt, which keeps it distinct from a
        // person found with blank names.
        static std::optional<Names> NamesOf(IndividualTableReader &people, int32_t id)
        {
            IndividualRecord person;
            person.IndividualId = id;
            if (!people.FindById(person))
                return std::nullopt;
            return Names { person.FirstNameText(), person.LastNameText() };
        }

        // Individual 3 of the small database, in Windows-1252.
        inline static const Names kPersonThree { "\xC5sa",
            "\xD6"
            "berg" };

        static std::optional<std::string> FamilyNameOf(FamilyTableReader &families, int32_t id)
        {
            FamilyRecord family;
            family.FamilyId = id;
            if (!families.FindById(family))
                return std::nullopt;
            // The name is copied into a string of its own, because the record it comes from ends
            // with this call.
            return std::string(family.FamilyNameText());
        }

        // Reads from the first row to the last in the reader's current order and under its current
        // filter. It moves the reader's position, so a ReadNext that follows does not continue
        // where the caller had been.
        static std::vector<std::string> Titles(EventTableReader &reader)
        {
            std::vector<std::string> titles;
            EventRecord record;
            for (bool more = reader.ReadFirst(record); more; more = reader.ReadNext(record))
                titles.emplace_back(record.Title);
            return titles;
        }
    };

    TEST_F(TableReaderTest, ATableWithoutIndexGetsAPrimaryIndexThatTheNextReaderReuses)
    {
        ASSERT_TRUE(Open());
        // Opening the database creates no index. The catalog appears only when the first reader is
        // constructed.
        EXPECT_EQ(Catalog("_ind.db"), "");

        IndividualTableReader first;
        ASSERT_TRUE(first.IsUsable());
        const std::string catalog = Catalog("_ind.db");
        EXPECT_NE(catalog.find("primary=1"), std::string::npos) << catalog;
        // The space after the digit is part of the search, so that "fields=10" or a similar value
        // would not match.
        EXPECT_NE(catalog.find("fields=1 "), std::string::npos) << catalog;
        EXPECT_GE(first.Properties().iIndexes, 1);

        IndividualTableReader second;
        // An unchanged catalog shows that the second reader neither added an index nor rebuilt the
        // entry in another form.
        EXPECT_EQ(Catalog("_ind.db"), catalog);
        // Both read in identifier order, although the table holds 3 before 2.
        IndividualRecord person;
        ASSERT_TRUE(second.ReadFirst(person));
        EXPECT_EQ(person.IndividualId, 2);
        ASSERT_TRUE(second.ReadNext(person));
        EXPECT_EQ(person.IndividualId, 3);
        EXPECT_FALSE(second.ReadNext(person));
        EXPECT_TRUE(LogLines().empty());
    }

    TEST_F(TableReaderTest, AKeyedTableIsSearchedByItsOwnKeyWithoutANewIndex)
    {
        pxwriter::TableOptions keyed;
        // One key field makes the identifier, the first column, the table's own key. Both tables
        // written below share these options.
        keyed.keyFields = 1;
        // A row needs a value for each field of the table. Starting with blanks lets the test set
        // just the columns it reads; the others stay blank.
        Row nils(kinloomdb::IndividualFields().size(), Blank {});
        nils[0] = int64_t { 2 };
        nils[1] = Bytes { "Nils" };
        nils[2] = Bytes { "Holm" };
        Row elsa(kinloomdb::IndividualFields().size(), Blank {});
        elsa[0] = int64_t { 9 };
        elsa[1] = Bytes { "Elsa" };
        WriteTable(Db() / "_ind.db", kinloomdb::IndividualFields(), { nils, elsa }, keyed);
        Row fors(kinloomdb::FamilyFields().size(), Blank {});
        fors[0] = int64_t { 4 };
        fors[1] = Bytes { "Fors" };
        WriteTable(Db() / "_family.db", kinloomdb::FamilyFields(), { fors }, keyed);
        ASSERT_TRUE(Open());

        IndividualTableReader people;
        // Elsa's last name was left blank in the row and is expected as an empty string, with the
        // lookup still counting as a hit.
        EXPECT_EQ(NamesOf(people, 9), Names("Elsa", ""));
        FamilyTableReader families;
        EXPECT_EQ(FamilyNameOf(families, 4), "Fors");
        // Here the file must not exist at all. Comparing the catalog's text with an empty string
        // would not tell a missing file from an empty one.
        EXPECT_FALSE(std::filesystem::exists(Db() / "_ind.db.zzindex"));
        EXPECT_FALSE(std::filesystem::exists(Db() / "_family.db.zzindex"));
        EXPECT_TRUE(LogLines().empty());
    }

    TEST_F(TableReaderTest, AReaderOfTheLeadingFieldsLeavesTheRestOfTheRecordAsItWas)
    {
        Row nils(kinloomdb::IndividualFields().size(), Blank {});
        nils[0] = int64_t { 2 };
        nils[1] = Bytes { "Nils" };
        nils[2] = Bytes { "Holm" };
        nils[3] = Bytes { "M" };
        WriteTable(Db() / "_ind.db", kinloomdb::IndividualFields(), { nils });
        ASSERT_TRUE(Open());
        // Identifier, first and last name: 4 + 31 + 31 bytes; the sex follows.
        constexpr std::size_t kNamesEnd = 66;
        // The same row is read both ways, so that the bytes after the names are the only
        // difference expected between the two passes.
        for (const bool leadingOnly : { false, true }) {
            SCOPED_TRACE(leadingOnly);
            IndividualTableReader people;
            if (leadingOnly)
                people.CopyLeadingFieldsOnly();
            IndividualRecord person;
            // The fill makes each byte the reader leaves alone recognisable. The identifier is set
            // afterwards, since the fill would overwrite the search key.
            std::memset(static_cast<void *>(&person), 'Z', sizeof person);
            person.IndividualId = 2;
            ASSERT_TRUE(people.FindById(person));
            EXPECT_EQ(person.FirstNameText(), "Nils");
            EXPECT_EQ(std::string(person.LastName, 4), "Holm");
            const char *rest = reinterpret_cast<const char *>(&person) + kNamesEnd;
            // A full copy brings the sex as "M" and its terminating zero. A copy of the leading
            // fields stops at byte 66, so the fill still stands there.
            EXPECT_EQ(std::string(rest, 2), leadingOnly ? std::string("ZZ") : std::string("M\0", 2));
            // Counted from byte 66, this index is the last byte of the record: 66 + (sizeof person
            // - 66 - 1) = sizeof person - 1. It keeps the fill in both passes, so a full copy must
            // stop at the end of the row, not the end of the record.
            EXPECT_EQ(rest[sizeof person - kNamesEnd - 1], 'Z') << "the room after the row";
        }
    }

    TEST_F(TableReaderTest, TextArrivesInWindows1252WhateverTheTablesCodePage)
    {
        nlohmann::json description = SmallDatabase();
        description["codePage"] = 437;
        WriteDatabase(description);
        ASSERT_TRUE(Open());
        IndividualTableReader people;
        // In code page 437 the capital letters of this name are the bytes 0x8F and 0x99, while the
        // expected strings hold 0xC5 and 0xD6. Passing the table's bytes through unconverted would
        // therefore fail here.
        EXPECT_EQ(NamesOf(people, 3), kPersonThree);
    }

    TEST_F(TableReaderTest, OrderingByATitleCreatesACaseInsensitiveIndexOnce)
    {
        ASSERT_TRUE(Open());
        EventTableReader reader;
        ASSERT_TRUE(reader.OrderByField(EventTableReader::kTitleField));
        const std::vector<std::string> sorted
            = { "ANNa", "anniversary", "Annual dinner", "beta", "Gamma", "xAnn" };
        // Case is ignored, so "ANNa" precedes "anniversary" by a before i, and that precedes
        // "Annual dinner" by i before u. A plain byte order would put "Annual dinner" and "Gamma"
        // ahead of "anniversary".
        EXPECT_EQ(Titles(reader), sorted);

        const std::string catalog = Catalog("_event.db");
        // Field 2 is the title, counted from one. The index is neither primary nor unique, so two
        // events may bear the same title.
        EXPECT_NE(catalog.find("caseinsensitive=1 fields=2 name=Title"), std::string::npos) << catalog;
        EXPECT_NE(catalog.find("primary=0 unique=0 descending=0 maintained=1"), std::string::npos) << catalog;

        EventTableReader again;
        ASSERT_TRUE(again.OrderByField(EventTableReader::kTitleField));
        // The second reader asks for the same order and must find the existing index; a further
        // one would show as a changed catalog.
        EXPECT_EQ(Catalog("_event.db"), catalog);
        EXPECT_EQ(Titles(again), sorted);

        // Each reader keeps its own order.
        EventTableReader plain;
        EXPECT_EQ(Titles(plain).front(), "Annual dinner"); // EventId 1
        // Field numbers run from kFieldBase + 1, and the event table has 21 fields. So + 22 lies
        // past the last field and + 0 before the first; both are refused without a log line.
        EXPECT_FALSE(reader.OrderByField(EventTableReader::kFieldBase + 22));
        EXPECT_FALSE(reader.OrderByField(EventTableReader::kFieldBase));
        EXPECT_TRUE(LogLines().empty());
    }

    TEST_F(TableReaderTest, AnIndexThatIsNotMaintainedIsRegeneratedBeforeUse)
    {
        ASSERT_TRUE(Open());
        {
            // The inner scope ends the reader before the database is closed, because closing the
            // database would close the reader's cursor under it.
            EventTableReader reader;
            ASSERT_TRUE(reader.OrderByField(EventTableReader::kTitleField));
        }
        CloseFamilyDatabase();
        std::string catalog = Catalog("_event.db");
        const std::string maintained = "primary=0 unique=0 descending=0 maintained=1";
        const auto at = catalog.find(maintained);
        // The position is used by replace below, so a missing entry has to end the test here.
        // Since the searched text begins with "primary=0", it cannot match the primary index.
        ASSERT_NE(at, std::string::npos) << catalog;
        catalog.replace(at, maintained.size(), "primary=0 unique=0 descending=0 maintained=0");
        // The catalog is edited while the database is closed, so that the next Open starts from
        // the changed text.
        zztest::WriteFile(Db() / "_event.db.zzindex", catalog);

        ASSERT_TRUE(Open());
        EventTableReader reader;
        ASSERT_TRUE(reader.OrderByField(EventTableReader::kTitleField));
        // OrderByField must have turned the index back into a maintained one, and the titles must
        // then come in its order.
        EXPECT_NE(Catalog("_event.db").find(maintained), std::string::npos);
        EXPECT_EQ(Titles(reader).front(), "ANNa");
    }

    TEST_F(TableReaderTest, RowsArrivePackedAndBlankDatesAndLogicalsKeepTheSlot)
    {
        WriteDatabase(nlohmann::json::parse(R"({"events": [
        {"id": 1, "title": "Dated", "type": 138, "date": "--07-08", "fallbackDate": "1980-01-31",
         "note": "Café", "notice": {"count": 3, "unit": "weeks"}, "repeat": "fortnightly",
         "end": {"on": "2030-06-15", "unit": "day"}, "weekday": "Friday", "weekNumber": 4},
        {"id": 2, "title": "Blank"}
    ]})"));
        ASSERT_TRUE(Open());
        EventTableReader reader;

        EventRecord record;
        // A date that neither row contains. The first row supplies all three dates, so a slot that
        // still holds this value was not written.
        const TableDate sentinel(1111, 11, 11);
        std::memcpy(static_cast<void *>(&record.EventDate), &sentinel, sizeof sentinel);
        std::memcpy(static_cast<void *>(&record.FallbackDate), &sentinel, sizeof sentinel);
        std::memcpy(static_cast<void *>(&record.EndDate), &sentinel, sizeof sentinel);
        // These two values tell written flags from skipped ones: the row has a reminder, so 55
        // must become 1, while the blank Flag6 must leave 66 in place.
        record.RemindOn = 55;
        record.Flag6 = 66;
        ASSERT_TRUE(reader.ReadFirst(record));
        EXPECT_EQ(PACKED(record.EventId), 1);
        EXPECT_STREQ(record.Title, "Dated");
        EXPECT_EQ(PACKED(record.EventType), 138);
        // A date without a year is stored with year 0, so "--07-08" arrives as (0, 7, 8).
        EXPECT_EQ(PACKED(record.EventDate), TableDate(0, 7, 8));
        // The description is UTF-8, where the last letter takes two bytes; the record holds the
        // single Windows-1252 byte.
        EXPECT_STREQ(record.Note, "Caf\xE9");
        EXPECT_EQ(PACKED(record.Flag6), 66); // blank logical
        EXPECT_EQ(PACKED(record.RemindOn), 1);
        EXPECT_EQ(PACKED(record.RemindUnit), 1);
        EXPECT_EQ(PACKED(record.FallbackDate), TableDate(1980, 1, 31));
        EXPECT_EQ(PACKED(record.RemindCount), 3);
        EXPECT_EQ(PACKED(record.RepeatKind), 7);
        EXPECT_EQ(PACKED(record.EndKind), 3);
        EXPECT_EQ(PACKED(record.EndUnit), 3);
        EXPECT_EQ(PACKED(record.EndDate), TableDate(2030, 6, 15));
        EXPECT_EQ(PACKED(record.WeekDay), 6);
        EXPECT_EQ(PACKED(record.WeekNumber), 4);

        // The same record is reused on purpose. Row 2 has only an identifier and a title, so what
        // the other slots show is either an empty value delivered by the engine or a leftover of
        // row 1.
        ASSERT_TRUE(reader.ReadNext(record));
        EXPECT_EQ(PACKED(record.EventId), 2);
        EXPECT_STREQ(record.Title, "Blank");
        EXPECT_STREQ(record.Note, ""); // blank text arrives as the engine delivers it
        // The slot held 138 from the first row, so the 0 was really written. Dates and logicals
        // behave differently: blank ones are not copied.
        EXPECT_EQ(PACKED(record.EventType), 0); // likewise a blank number
        EXPECT_EQ(PACKED(record.EventDate), TableDate(0, 7, 8)); // blank dates keep the slot
        EXPECT_EQ(PACKED(record.EndDate), TableDate(2030, 6, 15));
        EXPECT_EQ(PACKED(record.RemindOn), 1); // and so do blank logicals

        // Reading past the last row must return false without changing a byte, so a caller can go
        // on using the last record it got.
        const EventRecord last = record;
        EXPECT_FALSE(reader.ReadNext(record));
        EXPECT_EQ(std::memcmp(&record, &last, sizeof record), 0);
    }

    TEST_F(TableReaderTest, FindByIdFillsTheRecordOrLeavesItUntouched)
    {
        ASSERT_TRUE(Open());
        IndividualTableReader people;
        EXPECT_EQ(NamesOf(people, 3), kPersonThree);
        FamilyTableReader families;
        EXPECT_EQ(FamilyNameOf(families, 8), "Dahl");

        IndividualRecord missing;
        // The pattern lets the comparison below cover the whole record, including fields the test
        // does not name.
        std::memset(static_cast<void *>(&missing), 0x5A, sizeof missing);
        missing.IndividualId = 42;
        const IndividualRecord before = missing;
        EXPECT_FALSE(people.FindById(missing));
        EXPECT_EQ(std::memcmp(&missing, &before, sizeof missing), 0);

        FamilyRecord noFamily;
        noFamily.FamilyId = 2; // an individual's identifier, not a family's
        std::strcpy(noFamily.FamilyName, "kept");
        EXPECT_FALSE(families.FindById(noFamily));
        EXPECT_EQ(noFamily.FamilyNameText(), "kept");

        // A found row after a miss.
        EXPECT_EQ(FamilyNameOf(families, 7), "Lind");
        EXPECT_TRUE(LogLines().empty());
    }

    TEST_F(TableReaderTest, TextFilterMatchesBeginningsInAnyCaseAndLeavesNothingBehindOnAMiss)
    {
        ASSERT_TRUE(Open());
        EventTableReader reader;
        // A text value is compared with the beginning of the field, ignoring case. "ann" therefore
        // keeps three titles and drops "xAnn", where it stands at the end.
        ASSERT_TRUE(reader.FilterEquals(EventTableReader::kTitleField, "ann", canEQ));
        std::vector<std::string> kept = Titles(reader);
        // Sorted by bytes, so capitals come first and "Annual dinner" stands before "anniversary",
        // unlike in the case-insensitive index order. The test depends on which rows remain, not
        // on their order.
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, (std::vector<std::string> { "ANNa", "Annual dinner", "anniversary" }));

        reader.ClearFilter();
        EXPECT_EQ(Titles(reader).size(), 6u);

        // A filter that matches nothing returns false and does not stay set: the next pass
        // delivers all six rows, not none.
        EXPECT_FALSE(reader.FilterEquals(EventTableReader::kTitleField, "zzz", canEQ));
        EXPECT_EQ(Titles(reader).size(), 6u);

        // Number fields compare whole values.
        NameEventTableReader links;
        const int32_t event = 1;
        ASSERT_TRUE(links.FilterEquals(NameEventTableReader::kLinkedEventField, event, canEQ));
        int rows = 0;
        NameEventRecord link;
        for (bool more = links.ReadFirst(link); more; more = links.ReadNext(link)) {
            EXPECT_EQ(PACKED(link.LinkedEventId), 1);
            ++rows;
        }
        EXPECT_EQ(rows, 3);
        const int32_t none = 12345;
        EXPECT_FALSE(links.FilterEquals(NameEventTableReader::kLinkedEventField, none, canEQ));
        // As with text, the filter without a match is gone, and so is the earlier one for event 1
        // that it replaced.
        EXPECT_TRUE(links.ReadFirst(link));
        // A field number outside the table.
        EXPECT_FALSE(links.FilterEquals(NameEventTableReader::kFieldBase + 5, event, canEQ));

        // Dates compare whole dates; a value too short for the field's type is refused, not read past.
        const TableDate dinner(1999, 5, 6);
        ASSERT_TRUE(reader.FilterEquals(EventTableReader::kFieldBase + 4, &dinner, sizeof dinner, canEQ));
        EXPECT_EQ(Titles(reader), std::vector<std::string> { "Annual dinner" });
        reader.ClearFilter();
        // The identifier has fewer bytes than a TableDate, so the comparison must be refused by
        // its size before the value is read as a date.
        EXPECT_FALSE(reader.FilterEquals(EventTableReader::kFieldBase + 4, &event, sizeof event, canEQ));
        EXPECT_FALSE(reader.FilterEquals(EventTableReader::kFieldBase + 1, "a", canEQ));
        // The filter was cleared before the two refused calls, so six rows show that neither of
        // them left a filter set.
        EXPECT_EQ(Titles(reader).size(), 6u);
        EXPECT_TRUE(LogLines().empty());
    }

    TEST_F(TableReaderTest, FieldDescriptionsAreThoseOfTheTable)
    {
        ASSERT_TRUE(Open());
        EventTableReader reader;
        FLDDesc field {};
        // Field numbers count from one here too, without kFieldBase: 2 is the title, 21 the last
        // field, and 0 and 22 are refused.
        ASSERT_TRUE(reader.FieldDescription(2, field));
        EXPECT_STREQ(field.szName, "Title");
        EXPECT_EQ(field.iFldType, fldZSTRING);
        // The length includes the terminating zero, which leaves 60 characters for the title.
        EXPECT_EQ(field.iLen, 61);
        ASSERT_TRUE(reader.FieldDescription(21, field));
        EXPECT_FALSE(reader.FieldDescription(22, field));
        EXPECT_FALSE(reader.FieldDescription(0, field));
        reader.Close();
        // Once closed, the reader must give neither descriptions nor rows, although it gave both
        // while open.
        EXPECT_FALSE(reader.FieldDescription(2, field));
        EventRecord record;
        EXPECT_FALSE(reader.ReadFirst(record));
    }

    TEST_F(TableReaderTest, ATableLaidOutOtherwiseGivesNoRowsAndOneLine)
    {
        // Applies one change to a fresh copy of the proper event layout, so that each case departs
        // from it in a single respect.
        auto fields = [](auto change) {
            std::vector<pxwriter::FieldSpec> specs = kinloomdb::EventFields();
            change(specs);
            return specs;
        };
        // Sets just the first column, which even the one-field layout has. The row takes its
        // length from the layout it is given, so it fits all the cases.
        auto row = [](const std::vector<pxwriter::FieldSpec> &specs) {
            Row values(specs.size(), Blank {});
            values[0] = int64_t { 1 };
            return values;
        };
        struct Case {
            const char *name;
            std::vector<pxwriter::FieldSpec> fields;
        };
        const Case cases[] = {
            { "title is a number", fields([](auto &f) {
                 f[1] = { "Title", 'I', 4 };
             }) },
            { "note is narrower", fields([](auto &f) {
                 f[4] = { "Note", 'A', 200 };
             }) },
            { "a date is a number", fields([](auto &f) {
                 f[3] = { "EventDate", 'I', 4 };
             }) },
            { "fewer fields", fields([](auto &f) { f.pop_back(); }) },
            { "only an identifier", fields([](auto &f) { f.resize(1); }) },
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            // The table gets two rows, so a read that yields nothing cannot be put down to an
            // empty table.
            WriteTable(Db() / "_event.db", c.fields, { row(c.fields), row(c.fields) });
            const auto before = TableFiles(Db());
            // The log is opened again for each case, since the check below expects exactly one
            // line per case.
            ASSERT_TRUE(ProcessErrorLog().Open((Program() / "vkllog.txt").string()));
            ASSERT_TRUE(Open());
            {
                EventTableReader reader;
                // A wrong layout does not make the reader unusable. Opening and ordering by the
                // identifier still succeed, and it is reading that returns false.
                EXPECT_TRUE(reader.IsUsable());
                EventRecord record;
                EXPECT_FALSE(reader.ReadFirst(record));
                EXPECT_FALSE(reader.ReadNext(record));
                EXPECT_TRUE(reader.OrderByField(EventTableReader::kFieldBase + 1));
                EXPECT_FALSE(reader.ReadFirst(record));
                // The record was never filled, so the identifier is still the 0 it began with, not
                // the 1 stored in the rows.
                EXPECT_EQ(PACKED(record.EventId), 0);
            }
            // Three reads have failed by now, yet the mismatch is reported just once per reader.
            EXPECT_EQ(
                LogLines(), std::vector<std::string> { "Error retrieving Field Desciptions : Event Table" });
            CloseFamilyDatabase();
            // The index catalog is removed before the comparison, which is about the table itself:
            // reading a wrong layout must not alter it. The next case also starts without an index
            // made for this one.
            std::filesystem::remove(Db() / "_event.db.zzindex");
            EXPECT_EQ(TableFiles(Db()), before);
        }
    }

    TEST_F(TableReaderTest, AnEmptyTableGivesNoRowsWithoutALine)
    {
        WriteTable(Db() / "_event.db", kinloomdb::EventFields(), {});
        ASSERT_TRUE(Open());
        EventTableReader reader;
        ASSERT_TRUE(reader.OrderByField(EventTableReader::kTitleField));
        EventRecord record;
        // An empty table returns false as a wrong layout does, but the log stays empty, which is
        // how the two are told apart.
        EXPECT_FALSE(reader.ReadFirst(record));
        EXPECT_FALSE(reader.FilterEquals(EventTableReader::kTitleField, "a", canEQ));
        EXPECT_TRUE(LogLines().empty());
    }

    TEST_F(TableReaderTest, ARowWiderThanTheRecordStopsAtItsEnd)
    {
        // Twelve wide fields after the names: far more than an IndividualRecord holds.
        std::vector<pxwriter::FieldSpec> fields
            = { { "IndividualId", 'I', 4 }, { "FirstName", 'A', 30 }, { "LastName", 'A', 60 } };
        Row values = { int64_t { 5 }, Bytes { "Karin" }, Bytes { "Sandberg-Nystr\xF6m" } };
        // The wide fields add 12 * 255 = 3060 characters to the row, so the copy into the record
        // has to be cut off at the record's size.
        for (int i = 0; i < 12; ++i) {
            fields.push_back({ "Wide" + std::to_string(i), 'A', 255 });
            values.push_back(Bytes { std::string(255, static_cast<char>('a' + i)) });
        }
        WriteTable(Db() / "_ind.db", fields, { values });
        ASSERT_TRUE(Open());

        IndividualTableReader people;
        // The last name has 16 characters, which fit the record's 31 bytes although the table's
        // field is 60 wide.
        EXPECT_EQ(NamesOf(people, 5), Names("Karin", "Sandberg-Nystr\xF6m"));

        // Name events with two extra fields still arrive in their four slots.
        std::vector<pxwriter::FieldSpec> linkFields = kinloomdb::NameEventFields();
        linkFields.push_back({ "Role", 'A', 100 });
        linkFields.push_back({ "Since", 'D', 4 });
        WriteTable(Db() / "_nmevt.db", linkFields,
            { { int64_t { 9 }, int64_t { 4 }, int64_t { 5 }, true, Bytes { "host" }, int64_t { 700000 } } });
        // The people reader still exists here, but its cursor is closed along with the database,
        // so it must not be used from this point on.
        CloseFamilyDatabase();
        ASSERT_TRUE(Open());
        NameEventTableReader links;
        NameEventRecord link;
        ASSERT_TRUE(links.ReadFirst(link));
        EXPECT_EQ(PACKED(link.NameEventId), 9);
        EXPECT_EQ(PACKED(link.LinkedEventId), 4);
        EXPECT_EQ(PACKED(link.MemberId), 5);
        EXPECT_EQ(PACKED(link.MemberIsFamily), 1);
        EXPECT_TRUE(LogLines().empty());
    }

    TEST_F(TableReaderTest, AReaderOutlivingTheConnectionFailsHarmlessly)
    {
        ASSERT_TRUE(Open());
        EventTableReader reader;
        EventRecord record;
        ASSERT_TRUE(reader.ReadFirst(record));
        // Closing the database closes every cursor on it, the reader's too.
        CloseFamilyDatabase();
        const EventRecord before = record;
        // The cursor is gone, so the read must fail and leave the previous row intact in the
        // record.
        EXPECT_FALSE(reader.ReadNext(record));
        EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
        EXPECT_FALSE(reader.OrderByField(EventTableReader::kTitleField));
        reader.Close();
        // There is one line in total, so the failed ReadNext and OrderByField add none. The log is
        // compared before the late reader is made, because a reader that finds no database writes
        // a line of its own.
        EXPECT_EQ(LogLines(), std::vector<std::string> { "Error Closing File" });
        // And a reader created afterwards finds no table.
        EventTableReader late;
        EXPECT_FALSE(late.IsUsable());
    }

    TEST_F(TableReaderTest, AReaderWithoutADatabaseAnswersFalse)
    {
        EventTableReader reader;
        EXPECT_FALSE(reader.IsUsable());
        EventRecord record;
        EXPECT_FALSE(reader.ReadFirst(record));
        EXPECT_FALSE(reader.ReadNext(record));
        EXPECT_FALSE(reader.OrderByField(EventTableReader::kTitleField));
        EXPECT_FALSE(reader.FilterEquals(EventTableReader::kTitleField, "a", canEQ));
        EXPECT_FALSE(reader.Refresh());
        reader.ClearFilter();
        // One line results from the whole sequence: the constructor's failure is logged, and the
        // later calls fail silently. The table's file name follows the message with no space
        // between.
        EXPECT_EQ(LogLines(), std::vector<std::string> { "Error Opening Kinloom Database_event.db" });
    }

} // namespace
} // namespace fdbtest
