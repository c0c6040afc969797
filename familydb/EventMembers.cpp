#include "EventMembers.h"

#include "familydb/FamilyDatabase.h"
#include "familydb/FamilyTableReader.h"
#include "familydb/IndividualTableReader.h"
#include "familydb/NameDigest.h"
#include "familydb/NameEventTableReader.h"

#include <algorithm>
#include <cstring>
#include <limits>

// Declared in the reverse of their closing order: family, individual, name event.
struct EventMembersLookup::Readers {
    NameEventTableReader links;
    IndividualTableReader people;
    FamilyTableReader families;
    // The saved names of the people, once looked for: valid only when `namesValid`.
    bool namesLookedFor = false;
    bool namesValid = false;
    bool namesSaved = false; // read from the saved file, not from the table
    NameDigest names;
};

EventMembersLookup::EventMembersLookup() = default;
EventMembersLookup::~EventMembersLookup() = default;

EventMembersLookup::Readers &EventMembersLookup::OpenReaders()
{
    if (!m_readers) {
        m_readers = std::make_unique<Readers>();
        // The names are all a member gives: the rest of a person's row is not copied.
        m_readers->people.CopyLeadingFieldsOnly();
        m_readers->families.CopyLeadingFieldsOnly();
    }
    return *m_readers;
}

std::vector<EventMember> EventMembersLookup::MembersOf(int32_t eventId)
{
    Readers &r = OpenReaders();
    std::vector<EventMember> members;
    // A fresh record for every row: a blank logical keeps its slot, and a blank MemberIsFamily
    // must not inherit the previous row's value.
    NameEventRecord link;
    for (bool more = r.links.FindFirstLinkOf(eventId, link); more;
         link = {}, more = r.links.ReadNextLinkOf(eventId, link)) {
        EventMember member;
        member.isFamily = link.MemberIsFamily == 1;
        if (member.isFamily) {
            FamilyRecord family;
            family.FamilyId = link.MemberId;
            member.found = r.families.FindById(family);
            if (member.found)
                member.familyName = family.FamilyNameText();
        } else {
            IndividualRecord person;
            person.IndividualId = link.MemberId;
            member.found = r.people.FindById(person);
            if (member.found) {
                member.firstName = person.FirstNameText();
                member.lastName = person.LastNameText();
            }
        }
        members.push_back(std::move(member));
    }
    return members;
}

namespace {

// The names of every person and family of a batch in one text, each member as where its names
// lie in it: a few bytes a member, where a member with strings of its own costs a hundred and a
// fresh page for every forty.
class BatchNames {
public:
    explicit BatchNames(std::size_t members)
        : m_members(members)
    {
    }

    void Keep(std::size_t place, std::string_view first, std::string_view second)
    {
        m_members[place] = { m_text.size(), static_cast<uint32_t>(first.size()),
            static_cast<uint32_t>(second.size()), true };
        m_text.append(first);
        m_text.append(second);
    }
    void Forget(std::size_t place) { m_members[place] = {}; }

    // Views into the kept text: valid until the next Keep.
    EventMemberNames PersonAt(std::size_t place) const
    {
        const Member &m = m_members[place];
        EventMemberNames names;
        names.found = m.found;
        names.firstName = Text(m.from, m.firstLength);
        names.lastName = Text(m.from + m.firstLength, m.secondLength);
        return names;
    }
    EventMemberNames FamilyAt(std::size_t place) const
    {
        const Member &m = m_members[place];
        EventMemberNames names;
        names.isFamily = true;
        names.found = m.found;
        names.familyName = Text(m.from, m.firstLength);
        return names;
    }

private:
    struct Member {
        std::size_t from = 0;
        uint32_t firstLength = 0;
        uint32_t secondLength = 0;
        bool found = false;
    };
    std::string_view Text(std::size_t from, std::size_t length) const
    {
        return std::string_view(m_text).substr(from, length);
    }

    std::vector<Member> m_members;
    std::string m_text;
};

void KeepPerson(BatchNames &names, std::size_t place, const IndividualRecord &person)
{
    names.Keep(place, person.FirstNameText(), person.LastNameText());
}

void KeepFamily(BatchNames &names, std::size_t place, const FamilyRecord &family)
{
    names.Keep(place, family.FamilyNameText(), {});
}

std::string NameDigestPath()
{
    std::string path = DatabaseDirectory();
    if (!path.empty() && path.back() != '/')
        path += '/';
    return NameDigestFile::PathFor(path + TableFileName(FamilyTable::Individual));
}

// Every person of the table read front to back into `digest`; false when the table cannot be
// read whole, holds another number of rows than `rowCount`, or an identifier twice.
bool GatherNames(IndividualTableReader &people, uint32_t rowCount, NameDigest &digest)
{
    struct Person {
        int32_t id;
        uint32_t from;
        uint32_t firstLength;
        uint32_t lastLength;
    };
    std::vector<Person> read;
    read.reserve(rowCount);
    std::string text;
    // Only the names' slots need blanking before a read: nothing else of the record is copied.
    FLDDesc lastName {};
    const std::size_t lastWidth = people.FieldDescription(3, lastName)
        ? std::min<std::size_t>(
            static_cast<std::size_t>(lastName.iLen) + 1, sizeof(IndividualRecord::LastName))
        : sizeof(IndividualRecord::LastName);
    IndividualRecord person;
    for (bool more = people.ReadFirst(person); more; more = people.ReadNext(person)) {
        const std::string_view first = person.FirstNameText();
        const std::string_view last = person.LastNameText();
        if (text.size() + first.size() + last.size() > std::numeric_limits<uint32_t>::max())
            return false;
        read.push_back({ person.IndividualId, static_cast<uint32_t>(text.size()),
            static_cast<uint32_t>(first.size()), static_cast<uint32_t>(last.size()) });
        text.append(first);
        text.append(last);
        std::memset(person.FirstName, 0, sizeof person.FirstName);
        std::memset(person.LastName, 0, lastWidth);
    }
    if (people.LastReadResult() != DBIERR_EOF || read.size() != rowCount)
        return false;
    const auto byId = [](const Person &a, const Person &b) { return a.id < b.id; };
    if (!std::is_sorted(read.begin(), read.end(), byId))
        std::sort(read.begin(), read.end(), byId);
    digest.text.reserve(text.size());
    digest.ids.reserve(read.size());
    digest.ends.reserve(2 * read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (i > 0 && read[i].id == read[i - 1].id)
            return false;
        const std::string_view all(text);
        digest.Add(read[i].id, all.substr(read[i].from, read[i].firstLength),
            all.substr(read[i].from + read[i].firstLength, read[i].lastLength));
    }
    return true;
}

} // namespace

const NameDigest *EventMembersLookup::NamesFor(std::size_t people)
{
    Readers &r = *m_readers;
    if (r.namesLookedFor)
        return r.namesValid ? &r.names : nullptr;
    uint32_t rowCount = 0;
    TBLVersion version {};
    if (!r.people.RowCount(rowCount) || !r.people.TableVersion(version))
        return nullptr; // an engine that cannot name the version it reads
    // A few people are found faster by key than by reading every person's names; a batch of
    // one person in kSharePerPerson rows or more reads the digest.
    constexpr std::size_t kSharePerPerson = 256;
    if (people == 0 || people * kSharePerPerson < rowCount)
        return nullptr;
    r.namesLookedFor = true;
    const std::string path = NameDigestPath();
    if (NameDigestFile::Read(path, version, rowCount, r.names)) {
        r.namesValid = true;
        r.namesSaved = true;
        return &r.names;
    }
    // Only a version that later changes cannot hide from is worth a digest; the table is then
    // read whole once, and the names of this batch come from what was read.
    NameDigest gathered;
    if (!version.bSettled || !GatherNames(r.people, rowCount, gathered))
        return nullptr;
    gathered.version = version;
    NameDigestFile::Write(path, gathered); // a folder that cannot be written keeps none
    r.names = std::move(gathered);
    r.namesValid = true;
    return &r.names;
}

void EventMembersLookup::ForMembersOfEach(std::vector<int32_t> eventIds,
    const std::function<void(int32_t eventId, std::span<const EventMemberNames> members)> &found)
{
    Readers &r = OpenReaders();
    std::sort(eventIds.begin(), eventIds.end());
    eventIds.erase(std::unique(eventIds.begin(), eventIds.end()), eventIds.end());

    struct Link {
        int32_t eventId;
        int32_t memberId;
        bool isFamily;
    };
    // The links of all the events in one batch; an engine that cannot, event by event.
    std::vector<Link> links;
    const bool linksInBatch
        = r.links.ReadLinksOfEach(eventIds, [&](std::size_t place, const NameEventRecord &link) {
              links.push_back({ eventIds[place], link.MemberId, link.MemberIsFamily == 1 });
          });
    if (!linksInBatch) {
        links.clear();
        for (const int32_t eventId : eventIds) {
            NameEventRecord link;
            for (bool more = r.links.FindFirstLinkOf(eventId, link); more;
                 link = {}, more = r.links.ReadNextLinkOf(eventId, link))
                links.push_back({ eventId, link.MemberId, link.MemberIsFamily == 1 });
        }
    }

    // Event by event, in the order of their identifiers; a stable sort keeps each event's links
    // in the table's order (the batch mostly delivers them so already).
    const auto byEvent = [](const Link &a, const Link &b) { return a.eventId < b.eventId; };
    if (!std::is_sorted(links.begin(), links.end(), byEvent))
        std::stable_sort(links.begin(), links.end(), byEvent);

    // Every person and family once, in identifier order: the order of their tables' own keys,
    // so that the batch reads each table from front to back. Each link learns its member's place
    // among them on the way, instead of a search for every link afterwards.
    std::vector<int32_t> people;
    std::vector<int32_t> families;
    std::vector<uint32_t> placeOf(links.size());
    std::vector<uint64_t> members; // identifier (as an unsigned order) above, link below
    for (const bool ofFamilies : { false, true }) {
        // One 64-bit number a link sorts as fast as plain integers, where a pair compares twice.
        members.clear();
        for (std::size_t i = 0; i < links.size(); ++i) {
            if (links[i].isFamily == ofFamilies) {
                const uint32_t order = static_cast<uint32_t>(links[i].memberId) ^ 0x80000000u;
                members.push_back((uint64_t { order } << 32) | i);
            }
        }
        std::sort(members.begin(), members.end());
        std::vector<int32_t> &ids = ofFamilies ? families : people;
        for (const uint64_t member : members) {
            const auto memberId = static_cast<int32_t>(static_cast<uint32_t>(member >> 32) ^ 0x80000000u);
            if (ids.empty() || ids.back() != memberId)
                ids.push_back(memberId);
            placeOf[static_cast<uint32_t>(member)] = static_cast<uint32_t>(ids.size() - 1);
        }
    }
    members = {};
    // By place in `people` and `families`; a member not found keeps the empty names of a member
    // found in neither table.
    BatchNames personAt(people.size());
    // The places of the people to look up in the table: those the saved names lack (the
    // table's answer for them is the one that counts), or all of them without saved names.
    std::vector<uint32_t> fromTable;
    const NameDigest *names = NamesFor(people.size());
    m_namesFromSavedDigest = names != nullptr && m_readers->namesSaved;
    for (std::size_t place = 0; place < people.size(); ++place) {
        std::string_view first;
        std::string_view last;
        if (names != nullptr && names->Find(people[place], first, last))
            personAt.Keep(place, first, last);
        else
            fromTable.push_back(static_cast<uint32_t>(place));
    }
    std::vector<int32_t> tableIds;
    tableIds.reserve(fromTable.size());
    for (const uint32_t place : fromTable)
        tableIds.push_back(people[place]);
    const bool peopleInBatch = tableIds.empty()
        || r.people.FindEachById(tableIds, [&](std::size_t place, const IndividualRecord &person) {
               KeepPerson(personAt, fromTable[place], person);
           });
    if (!peopleInBatch) {
        for (const uint32_t place : fromTable) {
            IndividualRecord person;
            person.IndividualId = people[place];
            // A row the failed batch handed over counts no more than one it did not.
            if (r.people.FindById(person))
                KeepPerson(personAt, place, person);
            else
                personAt.Forget(place);
        }
    }
    BatchNames familyAt(families.size());
    const bool familiesInBatch = r.families.FindEachById(families,
        [&](std::size_t place, const FamilyRecord &family) { KeepFamily(familyAt, place, family); });
    if (!familiesInBatch) {
        for (std::size_t place = 0; place < families.size(); ++place) {
            FamilyRecord family;
            family.FamilyId = families[place];
            if (r.families.FindById(family))
                KeepFamily(familyAt, place, family);
            else
                familyAt.Forget(place);
        }
    }

    std::vector<EventMemberNames> list;
    std::size_t link = 0;
    for (const int32_t eventId : eventIds) {
        list.clear();
        for (; link < links.size() && links[link].eventId == eventId; ++link) {
            const std::size_t place = placeOf[link];
            list.push_back(links[link].isFamily ? familyAt.FamilyAt(place) : personAt.PersonAt(place));
        }
        found(eventId, list);
    }
}

std::unordered_map<int32_t, std::vector<EventMember>> EventMembersLookup::MembersOfEach(
    std::vector<int32_t> eventIds)
{
    std::unordered_map<int32_t, std::vector<EventMember>> members;
    members.reserve(eventIds.size());
    ForMembersOfEach(std::move(eventIds), [&](int32_t eventId, std::span<const EventMemberNames> found) {
        std::vector<EventMember> &list = members[eventId];
        list.reserve(found.size());
        for (const EventMemberNames &member : found)
            list.push_back({ member.isFamily, member.found, std::string(member.firstName),
                std::string(member.lastName), std::string(member.familyName) });
    });
    return members;
}

std::vector<EventMember> MembersOfEvent(int32_t eventId)
{
    EventMembersLookup lookup;
    return lookup.MembersOf(eventId);
}
