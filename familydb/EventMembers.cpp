#include "EventMembers.h"

#include "familydb/FamilyTableReader.h"
#include "familydb/IndividualTableReader.h"
#include "familydb/NameEventTableReader.h"

#include <algorithm>

// Declared in the reverse of their closing order: family, individual, name event.
struct EventMembersLookup::Readers {
    NameEventTableReader links;
    IndividualTableReader people;
    FamilyTableReader families;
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

// Filled in place: a batch fills one member per person or family, and a temporary member moved
// into its slot would cost a construction and a destruction of three strings each time.
void FillPerson(EventMember &member, const IndividualRecord &person)
{
    member.found = true;
    member.firstName.assign(person.FirstNameText());
    member.lastName.assign(person.LastNameText());
}

void FillFamily(EventMember &member, const FamilyRecord &family)
{
    member.isFamily = true;
    member.found = true;
    member.familyName.assign(family.FamilyNameText());
}

} // namespace

void EventMembersLookup::ForMembersOfEach(std::vector<int32_t> eventIds,
    const std::function<void(int32_t eventId, std::span<const EventMember *const> members)> &found)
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
    // By place in `people` and `families`; a member not found keeps the empty names of a member
    // found in neither table.
    std::vector<EventMember> personAt(people.size());
    const bool peopleInBatch = r.people.FindEachById(people,
        [&](std::size_t place, const IndividualRecord &person) { FillPerson(personAt[place], person); });
    if (!peopleInBatch) {
        for (std::size_t place = 0; place < people.size(); ++place) {
            IndividualRecord person;
            person.IndividualId = people[place];
            // A row the failed batch handed over counts no more than one it did not.
            if (r.people.FindById(person))
                FillPerson(personAt[place], person);
            else
                personAt[place] = EventMember {};
        }
    }
    std::vector<EventMember> familyAt(families.size());
    const bool familiesInBatch = r.families.FindEachById(families,
        [&](std::size_t place, const FamilyRecord &family) { FillFamily(familyAt[place], family); });
    for (std::size_t place = 0; place < families.size(); ++place) {
        if (!familiesInBatch) {
            FamilyRecord family;
            family.FamilyId = families[place];
            if (r.families.FindById(family))
                FillFamily(familyAt[place], family);
            else
                familyAt[place] = EventMember {};
        }
        familyAt[place].isFamily = true;
    }

    std::vector<const EventMember *> list;
    std::size_t link = 0;
    for (const int32_t eventId : eventIds) {
        list.clear();
        for (; link < links.size() && links[link].eventId == eventId; ++link)
            list.push_back(&(links[link].isFamily ? familyAt : personAt)[placeOf[link]]);
        found(eventId, list);
    }
}

std::unordered_map<int32_t, std::vector<EventMember>> EventMembersLookup::MembersOfEach(
    std::vector<int32_t> eventIds)
{
    std::unordered_map<int32_t, std::vector<EventMember>> members;
    members.reserve(eventIds.size());
    ForMembersOfEach(std::move(eventIds), [&](int32_t eventId, std::span<const EventMember *const> found) {
        std::vector<EventMember> &list = members[eventId];
        list.reserve(found.size());
        for (const EventMember *member : found)
            list.push_back(*member);
    });
    return members;
}

std::vector<EventMember> MembersOfEvent(int32_t eventId)
{
    EventMembersLookup lookup;
    return lookup.MembersOf(eventId);
}
