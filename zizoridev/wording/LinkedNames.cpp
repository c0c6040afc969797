#include "LinkedNames.h"

#include "platform/Windows1252.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <memory>
#include <unordered_map>

namespace {

const EventMember &MemberOf(const EventMember &member) { return member; }
const EventMember &MemberOf(const EventMember *member) { return *member; }

// The names of the members of a list or of a batch's view of one, without a copy of either.
template <typename Members> std::string Compose(const Members &members)
{
    const std::string_view familySuffix = LoadStringView(sid::FamilySuffix); // " Family, "
    std::size_t room = 0;
    for (const auto &each : members) {
        const EventMember &member = MemberOf(each);
        room += member.firstName.size() + member.lastName.size() + member.familyName.size()
            + familySuffix.size();
    }
    std::string names;
    names.reserve(room);
    for (const auto &each : members) {
        const EventMember &member = MemberOf(each);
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

} // namespace

std::string ComposeLinkedNames(const std::vector<EventMember> &members) { return Compose(members); }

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
        kept->lookup.ForMembersOfEach(
            std::move(unknown), [&](int32_t eventId, std::span<const EventMember *const> members) {
                kept->names.emplace(eventId, Compose(members));
            });
    };
    return source;
}
