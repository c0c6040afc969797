// The saved names of the individual table: written by a batch that read the settled table
// whole, used by later batches on that very version, and refused for anything else, so that a
// listing never shows a name the table no longer holds.
#include "FamilyDbFixture.h"

#include "engine/OwnFile.h"
#include "familydb/EventMembers.h"
#include "familydb/FamilyDatabase.h"
#include "familydb/NameDigest.h"
#include "tests/support/OwnFileDamages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fdbtest {
namespace {

    namespace fs = std::filesystem;
    using nlohmann::json;

    constexpr int kPeople = 900;
    constexpr int kEvents = 300;

    // kPeople people whose names start with `prefix` (of the same length for every prefix, so
    // that tables of two prefixes have the same size), a few with blank or accented names, and
    // events linking each person; event 1 also links a person who does not exist.
    json People(const std::string &prefix)
    {
        json people = json::array();
        for (int id = 1; id <= kPeople; ++id) {
            const std::string n = std::to_string(1000 + id);
            json person
                = { { "id", id * 3 }, { "firstName", prefix + n }, { "lastName", prefix + "\xC3\x96" + n } };
            if (id % 150 == 0)
                person["firstName"] = "";
            if (id % 210 == 0)
                person.erase("lastName");
            people.push_back(person);
        }
        json events = json::array();
        for (int id = 1; id <= kEvents; ++id) {
            json members = json::array();
            for (int k = 0; k < kPeople / kEvents; ++k)
                members.push_back({ { "individual", 3 * (1 + (id - 1 + k * kEvents) % kPeople) } });
            if (id == 1)
                members.push_back({ { "individual", 4 } });
            events.push_back({ { "id", id }, { "title", "e" + std::to_string(id) }, { "type", "people" },
                { "date", "1990-03-10" }, { "repeat", "yearly" }, { "members", members } });
        }
        return { { "events", events }, { "individuals", people } };
    }

    std::vector<int32_t> AllEvents()
    {
        std::vector<int32_t> ids;
        for (int id = 1; id <= kEvents; ++id)
            ids.push_back(id);
        return ids;
    }

    // Every member of every event as one text, from one batch.
    std::vector<std::string> Batch(bool &fromSaved)
    {
        EventMembersLookup lookup;
        std::vector<std::string> out;
        lookup.ForMembersOfEach(AllEvents(), [&](int32_t event, std::span<const EventMemberNames> members) {
            for (const EventMemberNames &m : members)
                out.push_back(std::to_string(event) + (m.found ? " found " : " missing ")
                    + std::string(m.firstName) + "/" + std::string(m.lastName));
        });
        fromSaved = lookup.NamesFromSavedDigest();
        return out;
    }

    // The same members looked up event by event by key: what the table holds.
    std::vector<std::string> FromTable()
    {
        EventMembersLookup lookup;
        std::vector<std::string> out;
        for (const int32_t event : AllEvents()) {
            for (const EventMember &m : lookup.MembersOf(event))
                out.push_back(std::to_string(event) + (m.found ? " found " : " missing ") + m.firstName + "/"
                    + m.lastName);
        }
        return out;
    }

    std::vector<uint8_t> BytesOf(const fs::path &path)
    {
        const std::string text = zztest::ReadFile(path);
        return { text.begin(), text.end() };
    }

    void PutBytes(const fs::path &path, const std::vector<uint8_t> &bytes)
    {
        fs::remove(path);
        zztest::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    }

    class NameDigestTest : public FamilyDbTest {
    protected:
        fs::path Table() const { return Db() / "_ind.db"; }
        fs::path DigestPath() const { return Db() / "_ind.db.zznames"; }

        // The engine takes a table changed moments before it was opened as unsettled.
        static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

        // A settled database of `prefix` names, opened, whose first batch saves the names and
        // whose second uses them.
        void OpenWithSavedNames(const std::string &prefix)
        {
            fs::remove_all(DigestPath());
            WriteDatabase(People(prefix));
            Settle();
            ASSERT_TRUE(Open());
            bool fromSaved = true;
            const std::vector<std::string> first = Batch(fromSaved);
            EXPECT_FALSE(fromSaved);
            ASSERT_TRUE(fs::is_regular_file(DigestPath()));
            EXPECT_EQ(Batch(fromSaved), first);
            ASSERT_TRUE(fromSaved);
        }
    };

    // The saved names give byte for byte what the table gives, blank and accented names and a
    // missing person included; a batch of a few people among many reads the table by key.
    TEST_F(NameDigestTest, GivesWhatTheTableGives)
    {
        OpenWithSavedNames("old");
        const std::vector<std::string> table = FromTable();
        bool fromSaved = false;
        EXPECT_EQ(Batch(fromSaved), table);
        EXPECT_TRUE(fromSaved);
        EXPECT_NE(std::find(table.begin(), table.end(), "1 missing /"), table.end());

        EventMembersLookup few;
        few.ForMembersOfEach({ 2 }, [](int32_t, std::span<const EventMemberNames>) {});
        EXPECT_FALSE(few.NamesFromSavedDigest());
        CloseFamilyDatabase();
        EXPECT_TRUE(LogLines().empty());
    }

    // Each change leaves in place a digest whose identifiers are all the new table's: only the
    // identity tells them apart. The names are the new table's.
    TEST_F(NameDigestTest, IsRefusedForAnyOtherVersionOfTheTable)
    {
        struct Change {
            const char *name;
            std::function<void()> apply;
        };
        const std::vector<Change> changes = {
            { "rewritten",
                [this]() {
                    WriteDatabase(People("new"), "other");
                    fs::copy_file(Program() / "other" / "_ind.db", Db() / "new.db");
                    fs::rename(Db() / "new.db", Table());
                } },
            { "rewritten in place with the same size and modification time",
                [this]() {
                    WriteDatabase(People("new"), "other");
                    const std::string bytes = zztest::ReadFile(Program() / "other" / "_ind.db");
                    struct stat before { };
                    ASSERT_EQ(stat(Table().c_str(), &before), 0);
                    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(before.st_size));
                    const int fd = open(Table().c_str(), O_WRONLY);
                    ASSERT_GE(fd, 0);
                    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
                    close(fd);
                    const struct timespec times[2] = { before.st_atim, before.st_mtim };
                    ASSERT_EQ(utimensat(AT_FDCWD, Table().c_str(), times, 0), 0);
                } },
            { "the digest of another table copied into place",
                [this]() {
                    // The other table's names are the old ones: the table in place gets new ones.
                    WriteDatabase(People("old"), "second");
                    Settle();
                    CloseFamilyDatabase();
                    ASSERT_TRUE(OpenFamilyDatabase((Program() / "second").string() + "/"));
                    bool fromSaved = false;
                    Batch(fromSaved);
                    ASSERT_TRUE(fs::is_regular_file(Program() / "second" / "_ind.db.zznames"));
                    CloseFamilyDatabase();
                    ASSERT_TRUE(Open());
                    WriteDatabase(People("new"), "other");
                    fs::remove(Table());
                    fs::copy_file(Program() / "other" / "_ind.db", Table());
                    fs::copy_file(Program() / "second" / "_ind.db.zznames", DigestPath(),
                        fs::copy_options::overwrite_existing);
                } },
        };
        for (const Change &change : changes) {
            SCOPED_TRACE(change.name);
            OpenWithSavedNames("old");
            change.apply();
            if (HasFatalFailure())
                return;
            ASSERT_TRUE(ReopenFamilyTable(FamilyTable::Individual));
            bool fromSaved = true;
            const std::vector<std::string> names = Batch(fromSaved);
            EXPECT_FALSE(fromSaved);
            EXPECT_EQ(names, FromTable());
            ASSERT_GT(names.size(), 2u);
            EXPECT_EQ(names[0].substr(0, 11), "1 found new");
            TearDown();
            SetUp();
        }
    }

    // Whatever else holds the digest's name, or a digest whose contents cannot be trusted, is
    // ignored and the table answers; a damaged file is replaced by a good one, anything that is
    // not a regular file is left as it is.
    TEST_F(NameDigestTest, ADamagedFileOrSomethingElseUnderItsNameIsIgnored)
    {
        const auto reformat = [](const fs::path &d, const std::function<void(NameDigest &)> &edit) {
            NameDigest digest;
            ASSERT_TRUE(NameDigestFile::Parse(BytesOf(d), digest));
            edit(digest);
            PutBytes(d, NameDigestFile::Format(digest));
        };
        // The common damages, and contents that pass the checksum but cannot be this table's.
        std::vector<zztest::OwnFileDamage> damages = zztest::CommonOwnFileDamages();
        damages.insert(damages.end(),
            { { "an identifier twice",
                  [&](const fs::path &d, const fs::path &) {
                      reformat(d, [](NameDigest &digest) { digest.ids[5] = digest.ids[4]; });
                  },
                  true },
                { "identifiers out of order",
                    [&](const fs::path &d, const fs::path &) {
                        reformat(d, [](NameDigest &digest) { std::swap(digest.ids[5], digest.ids[6]); });
                    },
                    true },
                { "a name running past the text",
                    [&](const fs::path &d, const fs::path &) {
                        reformat(d, [](NameDigest &digest) { digest.ends[3] = 1u << 30; });
                    },
                    true } });
        for (const zztest::OwnFileDamage &damage : damages) {
            SCOPED_TRACE(damage.name);
            OpenWithSavedNames("old");
            const std::vector<std::string> table = FromTable();
            damage.apply(DigestPath(), Program());
            if (HasFatalFailure())
                return;
            const fs::file_status status = fs::symlink_status(DigestPath());
            bool fromSaved = true;
            EXPECT_EQ(Batch(fromSaved), table);
            EXPECT_FALSE(fromSaved);
            EXPECT_EQ(Batch(fromSaved), table);
            EXPECT_EQ(fromSaved, damage.replaced);
            if (!damage.replaced) {
                EXPECT_EQ(fs::symlink_status(DigestPath()).type(), status.type()) << "left as it was";
            }
            TearDown();
            SetUp();
        }
    }

    // The saved names copy the table's: whoever may not read the table may not read them either.
    TEST_F(NameDigestTest, IsNoMoreReadableThanTheTable)
    {
        using fs::perms;
        const perms others = perms::group_all | perms::others_all;
        for (const perms mode : { perms::owner_read | perms::owner_write,
                 perms::owner_read | perms::owner_write | perms::group_read }) {
            fs::remove_all(DigestPath());
            WriteDatabase(People("old"));
            fs::permissions(Table(), mode);
            Settle();
            ASSERT_TRUE(Open());
            bool fromSaved = true;
            Batch(fromSaved);
            ASSERT_TRUE(fs::is_regular_file(DigestPath()));
            EXPECT_EQ(fs::status(DigestPath()).permissions() & others, mode & others);
            TearDown();
            SetUp();
        }
    }

    // A digest of the very table that lacks a person (here: one whose identifier was changed)
    // gives that person's names from the table.
    TEST_F(NameDigestTest, APersonTheDigestLacksIsLookedUpInTheTable)
    {
        OpenWithSavedNames("old");
        const std::vector<std::string> table = FromTable();
        NameDigest digest;
        ASSERT_TRUE(NameDigestFile::Parse(BytesOf(DigestPath()), digest));
        ASSERT_EQ(digest.ids[0], 3);
        digest.ids[0] = 1; // still ascending; person 3 is now missing
        PutBytes(DigestPath(), NameDigestFile::Format(digest));
        bool fromSaved = false;
        EXPECT_EQ(Batch(fromSaved), table);
        EXPECT_TRUE(fromSaved);
    }

} // namespace
} // namespace fdbtest
