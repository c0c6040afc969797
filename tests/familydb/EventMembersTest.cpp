#include "FamilyDbFixture.h"

#include "familydb/ErrorLog.h"
#include "familydb/EventMembers.h"
#include "familydb/FamilyDatabase.h"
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
        EXPECT_EQ(members[2].lastName,
            "\xD6"
            "berg");

        // The same again: nothing of the first walk (filters, positions) is left over.
        EXPECT_EQ(MembersOfEvent(1).size(), 3u);
        CloseFamilyDatabase();
        EXPECT_EQ(TableFiles(Db()), before);
        EXPECT_TRUE(LogLines().empty());
    }

    TEST_F(EventMembers, UnlinkedEventsAndUnknownMembers)
    {
        WriteDatabase(SmallDatabase());
        ASSERT_TRUE(Open());
        EXPECT_TRUE(MembersOfEvent(4).empty());
        EXPECT_TRUE(MembersOfEvent(-1).empty());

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

    TEST_F(EventMembers, WithoutTheTablesThereAreNoMembers)
    {
        WriteDatabase(SmallDatabase());
        std::filesystem::remove(Db() / "_nmevt.db");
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
                WriteDatabase(SmallDatabase());
                std::vector<pxwriter::FieldSpec> fields = table.fields;
                fields[0] = swap.field;
                pxwriter::Row row(fields.size(), pxwriter::Blank {});
                row[0] = swap.key;
                WriteTable(Db() / table.file, fields, { row });
                ASSERT_TRUE(ProcessErrorLog().Open((Program() / "vkllog.txt").string()));
                ASSERT_TRUE(Open());

                const std::vector<EventMember> members = MembersOfEvent(1);
                EXPECT_TRUE(std::none_of(members.begin(), members.end(), [&](const EventMember &m) {
                    return m.isFamily == (std::string(table.file) == "_family.db") && m.found;
                }));
                EXPECT_EQ(LogLines(), std::vector<std::string> { table.line });
                CloseFamilyDatabase();
            }
        }
    }

} // namespace
} // namespace fdbtest
