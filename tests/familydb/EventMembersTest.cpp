/*
 * Checks the lookup from an event to its people and families, against databases written for each
 * test. An event's rows in the link table _nmevt.db give member identifiers and a family flag, and
 * the flag decides whether the name comes from _family.db or _ind.db. The tests cover link order,
 * unknown members, blank flags, missing or mistyped tables, and agreement between the batch and
 * the single lookup. They also read the error log, because an unknown member is a normal answer
 * while a table of the wrong shape is reported.
 */
#include "FamilyDbFixture.h"

#include "familydb/ErrorLog.h"
#include "familydb/EventMembers.h"
#include "familydb/FamilyDatabase.h"
#include "tools/kinloomdb/GeneratedDatabases.h"
#include "tools/kinloomdb/KinloomDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace fdbtest {
namespace {

    using EventMembers = FamilyDbTest;

    TEST_F(EventMembers, TwoPeopleAndAFamilyInLinkOrder)
    {
        WriteDatabase(SmallDatabase());
        const auto before = TableFiles(Db());
        ASSERT_TRUE(Open());

        // Event 1 links individual 2, family 7 and individual 3. The result must keep that order
        // although the individuals are written with 3 before 2.
        const std::vector<EventMember> members = MembersOfEvent(1);
        ASSERT_EQ(members.size(), 3u);
        EXPECT_FALSE(members[0].isFamily);
        EXPECT_TRUE(members[0].found);
        EXPECT_EQ(members[0].firstName, "Nils");
        EXPECT_EQ(members[0].lastName, "Holm");
        EXPECT_TRUE(members[1].isFamily);
        EXPECT_TRUE(members[1].found);
        EXPECT_EQ(members[1].familyName, "Lind");
        EXPECT_EQ(members[1].firstName, "");
        EXPECT_EQ(members[2].firstName, "\xC5sa");
        // The literal is split because b and e are hexadecimal digits: unsplit, the escape would
        // run on into "berg". The names come back with one byte for each accented letter, although
        // the description is UTF-8.
        EXPECT_EQ(members[2].lastName,
            "\xD6"
            "berg");

        // The same again: nothing of the first walk (filters, positions) is left over.
        EXPECT_EQ(MembersOfEvent(1).size(), 3u);
        CloseFamilyDatabase();
        // Compared after the close, so that anything written while closing would show up too.
        EXPECT_EQ(TableFiles(Db()), before);
        EXPECT_TRUE(LogLines().empty());
    }

    TEST_F(EventMembers, UnlinkedEventsAndUnknownMembers)
    {
        WriteDatabase(SmallDatabase());
        ASSERT_TRUE(Open());
        // Event 4 exists but has no links, and no event has the identifier -1. Both give an empty
        // list.
        EXPECT_TRUE(MembersOfEvent(4).empty());
        EXPECT_TRUE(MembersOfEvent(-1).empty());

        // Event 5 links individual 99, who is not in the table. The member stays in the list with
        // found false and empty names, so callers must test found before showing a name.
        const std::vector<EventMember> members = MembersOfEvent(5);
        ASSERT_EQ(members.size(), 1u);
        EXPECT_FALSE(members[0].isFamily);
        EXPECT_FALSE(members[0].found);
        EXPECT_EQ(members[0].firstName + members[0].lastName + members[0].familyName, "");
        EXPECT_TRUE(LogLines().empty());
    }

    TEST_F(EventMembers, ABlankFamilyFlagMeansAnIndividual)
    {
        WriteDatabase(SmallDatabase());
        // Replaces the link table. The cells of a row are the link's identifier, the event, the
        // member and the family flag, so the first row links family 7 and the second individual 2.
        // Event 10 has no row in the event table, and the lookup does not need one.
        WriteTable(Db() / "_nmevt.db", kinloomdb::NameEventFields(),
            { { int64_t { 1 }, int64_t { 10 }, int64_t { 7 }, true },
                { int64_t { 2 }, int64_t { 10 }, int64_t { 2 }, pxwriter::Blank {} } });
        ASSERT_TRUE(Open());
        const std::vector<EventMember> members = MembersOfEvent(10);
        ASSERT_EQ(members.size(), 2u);
        EXPECT_TRUE(members[0].isFamily);
        EXPECT_EQ(members[0].familyName, "Lind");
        EXPECT_FALSE(members[1].isFamily);
        EXPECT_EQ(members[1].firstName, "Nils");
    }

    // A member as one text, so that a difference shows which member and which part.
    std::vector<std::string> Described(const std::vector<EventMember> &members)
    {
        std::vector<std::string> out;
        for (const EventMember &m : members)
            out.push_back(std::string(m.isFamily ? "family " : "person ") + (m.found ? "found " : "missing ")
                + m.firstName + "/" + m.lastName + "/" + m.familyName);
        return out;
    }

    // The batch reads the tables in file order, in pieces or whole; event by event is the key
    // search. Both must give the same members: a small database with unknown members and a
    // blank flag, and one large enough to be read on demand, for a few events and for all.
    TEST_F(EventMembers, ABatchGivesWhatEachEventGivesAlone)
    {
        kinloomdb::RandomCounts counts;
        counts.events = 600;
        counts.individuals = 3000;
        counts.families = 800;
        counts.links = 3000;
        counts.seed = 7;
        nlohmann::json small = SmallDatabase();
        small["events"].push_back(nlohmann::json::parse(R"({"id": 10, "title": "flags", "type": "people",
            "date": "2001-01-01", "members": [{"family": 7}, {"individual": 2}, {"family": 99}]})"));
        const nlohmann::json databases[] = { small, kinloomdb::RandomDescription(counts) };
        for (const nlohmann::json &database : databases) {
            WriteDatabase(database);
            ASSERT_TRUE(Open());
            // Adds identifiers without an event and repeats event 1. The reversal below makes the
            // request order differ from the order in the description.
            std::vector<int32_t> all = { -1, 0, 1, 1 };
            for (const auto &event : database["events"])
                all.push_back(event["id"].get<int32_t>());
            std::reverse(all.begin(), all.end());
            std::vector<int32_t> few;
            // Takes each 25th entry. The small database has 11 entries, so few is just event 10;
            // 600 events give 604 entries, of which 25 are taken.
            for (std::size_t i = 0; i < all.size(); i += 25)
                few.push_back(all[i]);
            for (const std::vector<int32_t> &events : { few, all }) {
                SCOPED_TRACE(events.size());
                EventMembersLookup batch;
                const auto each = batch.MembersOfEach(events);
                // A lookup object of its own, so that the single searches cannot draw on anything
                // the batch has loaded.
                EventMembersLookup single;
                std::size_t found = 0;
                for (const int32_t event : events) {
                    SCOPED_TRACE(event);
                    const std::vector<EventMember> alone = single.MembersOf(event);
                    // A requested event has exactly one entry, even if it was asked for several
                    // times or has no members.
                    ASSERT_EQ(each.count(event), 1u);
                    EXPECT_EQ(Described(each.at(event)), Described(alone));
                    found += static_cast<std::size_t>(std::count_if(
                        alone.begin(), alone.end(), [](const EventMember &m) { return m.found; }));
                }
                // Guards against an empty success: two lookups that both found nothing would also
                // agree.
                EXPECT_GT(found, 0u);
            }
            CloseFamilyDatabase();
            EXPECT_EQ(LogLines(), std::vector<std::string> {});
        }
    }

    TEST_F(EventMembers, WithoutTheTablesThereAreNoMembers)
    {
        WriteDatabase(SmallDatabase());
        std::filesystem::remove(Db() / "_nmevt.db");
        // Opening must succeed without the link table; its absence shows as an empty member list.
        ASSERT_TRUE(Open());
        EXPECT_TRUE(MembersOfEvent(1).empty());
        CloseFamilyDatabase();
        EXPECT_TRUE(MembersOfEvent(1).empty());
    }

    // The engine reads a key value as wide as the key field is: a table whose identifier is not
    // a 32-bit integer must be refused before any key is handed over, not searched with four
    // bytes of it (the sanitizer build sees the read past them).
    TEST_F(EventMembers, ATableWhoseIdentifierIsOfAnotherTypeIsRefusedWithOneLine)
    {
        struct Swap {
            pxwriter::FieldSpec field;
            pxwriter::Value key;
        };
        // The fields are 2, 8 or 60 bytes wide, never four. Each key is the value 2 in the form of
        // its type, and individual 2 is one that event 1 links.
        const Swap swaps[] = {
            { { "Id", 'N', 8 }, 2.0 },
            { { "Id", '#', 2 }, pxwriter::Bytes { "2" } },
            { { "Id", 'A', 60 }, pxwriter::Bytes { "2" } },
            { { "Id", '@', 8 }, 2.0 },
            { { "Id", 'S', 2 }, int64_t { 2 } },
        };
        struct Table {
            const char *file;
            const std::vector<pxwriter::FieldSpec> &fields;
            const char *line;
        };
        const Table tables[] = {
            { "_ind.db", kinloomdb::IndividualFields(),
                "Error retrieving Field Desciptions : Individual.db" },
            { "_family.db", kinloomdb::FamilyFields(), "Error retrieving Field Desciptions : Family Table" },
            { "_nmevt.db", kinloomdb::NameEventFields(),
                "Error retrieving Field Desciptions : Name Event table" },
        };
        for (const Table &table : tables) {
            for (const Swap &swap : swaps) {
                SCOPED_TRACE(std::string(table.file) + " with identifier type " + swap.field.type);
                // A fresh database for each pair, so that the table replaced below is the only one
                // with a wrong identifier.
                WriteDatabase(SmallDatabase());
                std::vector<pxwriter::FieldSpec> fields = table.fields;
                fields[0] = swap.field;
                pxwriter::Row row(fields.size(), pxwriter::Blank {});
                row[0] = swap.key;
                WriteTable(Db() / table.file, fields, { row });
                // Reopening empties the log, so the single line expected below belongs to this
                // pair alone.
                ASSERT_TRUE(ProcessErrorLog().Open((Program() / "vkllog.txt").string()));
                ASSERT_TRUE(Open());

                const std::vector<EventMember> members = MembersOfEvent(1);
                // Looks at the kind of member the replaced table serves. With _family.db refused
                // no family may be found, but people still may; for the other two tables no person
                // may be found.
                EXPECT_TRUE(std::none_of(members.begin(), members.end(), [&](const EventMember &m) {
                    return m.isFamily == (std::string(table.file) == "_family.db") && m.found;
                }));
                // Event 1 links two individuals, so a refused individual table is wanted twice and
                // must still be reported once.
                EXPECT_EQ(LogLines(), std::vector<std::string> { table.line });
                CloseFamilyDatabase();
            }
        }
    }

} // namespace
} // namespace fdbtest
