#include "EventMembers.h"

#include "familydb/FamilyTableReader.h"
#include "familydb/IndividualTableReader.h"
#include "familydb/NameEventTableReader.h"

#include <optional>

std::vector<EventMember> MembersOfEvent(int32_t eventId)
{
    std::vector<EventMember> members;
    // Declared in the reverse of their closing order: family, individual, name event.
    std::optional<NameEventTableReader> links(std::in_place);
    std::optional<IndividualTableReader> people(std::in_place);
    std::optional<FamilyTableReader> families(std::in_place);

    if (links->FilterEquals(NameEventTableReader::kLinkedEventField, eventId, canEQ)) {
        NameEventRecord link;
        // A fresh record for every row: a blank logical keeps its slot, and a blank
        // MemberIsFamily must not inherit the previous row's value.
        for (bool more = links->ReadFirst(link); more; link = {}, more = links->ReadNext(link)) {
            EventMember member;
            member.isFamily = link.MemberIsFamily == 1;
            if (member.isFamily) {
                FamilyRecord family;
                family.FamilyId = link.MemberId;
                member.found = families->FindById(family);
                if (member.found)
                    member.familyName = family.FamilyNameText();
            } else {
                IndividualRecord person;
                person.IndividualId = link.MemberId;
                member.found = people->FindById(person);
                if (member.found) {
                    member.firstName = person.FirstNameText();
                    member.lastName = person.LastNameText();
                }
            }
            members.push_back(std::move(member));
        }
    }
    // Also after a filter that was set but reported a failed refresh.
    links->ClearFilter();
    families.reset();
    people.reset();
    links.reset();
    return members;
}
