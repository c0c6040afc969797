#include "EventMembers.h"

#include "familydb/FamilyTableReader.h"
#include "familydb/IndividualTableReader.h"
#include "familydb/NameEventTableReader.h"

// Declared in the reverse of their closing order: family, individual, name event.
struct EventMembersLookup::Readers {
    NameEventTableReader links;
    IndividualTableReader people;
    FamilyTableReader families;
};

EventMembersLookup::EventMembersLookup() = default;
EventMembersLookup::~EventMembersLookup() = default;

std::vector<EventMember> EventMembersLookup::MembersOf(int32_t eventId)
{
    if (!m_readers) {
        m_readers = std::make_unique<Readers>();
        // The names are all a member gives: the rest of a person's row is not copied.
        m_readers->people.CopyLeadingFieldsOnly();
        m_readers->families.CopyLeadingFieldsOnly();
    }
    Readers &r = *m_readers;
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

std::vector<EventMember> MembersOfEvent(int32_t eventId)
{
    EventMembersLookup lookup;
    return lookup.MembersOf(eventId);
}
