#include "LinkedNames.h"

#include "Windows1252.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <memory>

std::string ComposeLinkedNames(const std::vector<EventMember> &members)
{
    const std::string familySuffix = LoadString(sid::FamilySuffix); // " Family, "
    std::string names;
    for (const EventMember &member : members) {
        if (!member.found)
            continue;
        if (member.isFamily) {
            names += Utf8FromWindows1252(member.familyName);
            names += familySuffix;
        } else {
            names += Utf8FromWindows1252(member.firstName);
            names += ' ';
            names += Utf8FromWindows1252(member.lastName);
            names += ", ";
        }
    }
    // Every member ends in ", " (the family suffix too), so the last one's goes.
    if (names.size() >= 2)
        names.resize(names.size() - 2);
    return names;
}

std::string LinkedNames(int32_t eventId) { return ComposeLinkedNames(MembersOfEvent(eventId)); }

std::function<std::string(int32_t eventId)> KeptReadersLinkedNames()
{
    auto lookup = std::make_shared<EventMembersLookup>();
    return [lookup](int32_t eventId) { return ComposeLinkedNames(lookup->MembersOf(eventId)); };
}
