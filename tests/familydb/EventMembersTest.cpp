#include "FamilyDbFixture.h"

#include "familydb/EventMembers.h"
#include "familydb/FamilyDatabase.h"
#include "tools/kinloomdb/KinloomDatabase.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace fdbtest
