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

std::unordered_map<int32_t, std::vector<EventMember>> EventMembersLookup::MembersOfEach(
    std::vector<int32_t> eventIds)
{
    Readers &r = OpenReaders();
    std::sort(eventIds.begin(), eventIds.end());
    eventIds.erase(std::unique(eventIds.begin(), eventIds.end()), eventIds.end());

    struct Link {
        int32_t eventId;
        int32_t memberId;
        bool isFamily;
    };
    std::vector<Link> links;
    for (const int32_t eventId : eventIds) {
        NameEventRecord link;
        for (bool more = r.links.FindFirstLinkOf(eventId, link); more;
             link = {}, more = r.links.ReadNextLinkOf(eventId, link))
            links.push_back({ eventId, link.MemberId, link.MemberIsFamily == 1 });
    }

    // Every person and family once, in identifier order.
    std::vector<int32_t> people;
    std::vector<int32_t> families;
    for (const Link &link : links)
        (link.isFamily ? families : people).push_back(link.memberId);
    for (std::vector<int32_t> *ids : { &people, &families }) {
        std::sort(ids->begin(), ids->end());
        ids->erase(std::unique(ids->begin(), ids->end()), ids->end());
    }
    std::unordered_map<int32_t, EventMember> personById;
    for (const int32_t id : people) {
        EventMember member;
        IndividualRecord person;
        person.IndividualId = id;
        member.found = r.people.FindById(person);
        if (member.found) {
            member.firstName = person.FirstNameText();
            member.lastName = person.LastNameText();
        }
        personById.emplace(id, std::move(member));
    }
    std::unordered_map<int32_t, EventMember> familyById;
    for (const int32_t id : families) {
        EventMember member;
        member.isFamily = true;
        FamilyRecord family;
        family.FamilyId = id;
        member.found = r.families.FindById(family);
        if (member.found)
            member.familyName = family.FamilyNameText();
        familyById.emplace(id, std::move(member));
    }

    std::unordered_map<int32_t, std::vector<EventMember>> members;
    for (const int32_t eventId : eventIds)
        members[eventId];
    for (const Link &link : links)
        members[link.eventId].push_back((link.isFamily ? familyById : personById).at(link.memberId));
    return members;
}

std::vector<EventMember> MembersOfEvent(int32_t eventId)
{
    EventMembersLookup lookup;
    return lookup.MembersOf(eventId);
}
