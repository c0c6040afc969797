#include "LinkedNames.h"

#include "platform/Windows1252.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <memory>
#include <unordered_map>

std::string ComposeLinkedNames(const std::vector<EventMember> &members)
{
    const std::string_view familySuffix = LoadStringView(sid::FamilySuffix); // " Family, "
    std::size_t room = 0;
    for (const EventMember &member : members)
        room += member.firstName.size() + member.lastName.size() + member.familyName.size()
            + familySuffix.size();
    std::string names;
    names.reserve(room);
    for (const EventMember &member : members) {
        if (!member.found)
            continue;
        if (member.isFamily) {
            AppendUtf8FromWindows1252(names, member.familyName);
            names += familySuffix;
        } else {
            AppendUtf8FromWindows1252(names, member.firstName);
            names += ' ';
            AppendUtf8FromWindows1252(names, member.lastName);
            names += ", ";
        }
    }
    // Every member ends in ", " (the family suffix too), so the last one's goes.
    if (names.size() >= 2)
        names.resize(names.size() - 2);
    return names;
}

std::string LinkedNames(int32_t eventId) { return ComposeLinkedNames(MembersOfEvent(eventId)); }

KeptLinkedNames KeptReadersLinkedNames()
{
    // The names of an event are asked for twice (its title, its details): the second time they
    // come from memory. The readers keep the version of the tables they were opened on, so the
    // names kept are those the readers would give again.
    struct Kept {
        EventMembersLookup lookup;
        std::unordered_map<int32_t, std::string> names;
    };
    auto kept = std::make_shared<Kept>();
    KeptLinkedNames source;
    source.NamesOf = [kept](int32_t eventId) {
        const auto found = kept->names.find(eventId);
        if (found != kept->names.end())
            return found->second;
        std::string names = ComposeLinkedNames(kept->lookup.MembersOf(eventId));
        kept->names.emplace(eventId, names);
        return names;
    };
    source.Prepare = [kept](const std::vector<int32_t> &eventIds) {
        std::vector<int32_t> unknown;
        for (const int32_t eventId : eventIds) {
            if (kept->names.find(eventId) == kept->names.end())
                unknown.push_back(eventId);
        }
        if (unknown.empty())
            return;
        kept->names.reserve(kept->names.size() + unknown.size());
        for (auto &[eventId, members] : kept->lookup.MembersOfEach(std::move(unknown)))
            kept->names.emplace(eventId, ComposeLinkedNames(members));
    };
    return source;
}
