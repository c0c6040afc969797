#include "LinkedNames.h"

#include "platform/Windows1252.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

namespace {

// The names of the members of a list or of a batch's view of one added to `names`, without a
// copy of either.
template <typename Members> void AppendNames(std::string &names, const Members &members)
{
    const std::string_view familySuffix = LoadStringView(sid::FamilySuffix); // " Family, "
    std::size_t room = 0;
    for (const auto &member : members) {
        room += member.firstName.size() + member.lastName.size() + member.familyName.size()
            + familySuffix.size();
    }
    names.reserve(names.size() + room);
    const std::size_t start = names.size();
    for (const auto &member : members) {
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
    if (names.size() >= start + 2)
        names.resize(names.size() - 2);
}

// The names of the events looked up so far: one text holding them all and, sorted by event,
// where each one lies in it. A search over one compact array finds them, where a map's node per
// event would cost a cache miss or more for every row.
class NameStore {
public:
    // The names of the event, valid until the next Add; none for an event not added.
    std::optional<std::string_view> Find(int32_t eventId) const
    {
        const auto at = LowerBound(eventId);
        if (at == m_entries.end() || at->eventId != eventId)
            return std::nullopt;
        return std::string_view(m_text).substr(at->from, at->length);
    }

    // Adds one event's names, written by `write` to the end of the text it is given.
    template <typename Write> std::string_view Add(int32_t eventId, Write &&write)
    {
        const std::size_t from = m_text.size();
        write(m_text);
        const Entry entry { eventId, m_text.size() - from, from };
        m_entries.insert(LowerBound(eventId), entry);
        return std::string_view(m_text).substr(from);
    }

    // Adds the names of many events at once, as the batch hands them over in the order of their
    // identifiers: `each` gets a function that adds one event and its names.
    template <typename Each> void AddSorted(Each &&each)
    {
        const std::size_t known = m_entries.size();
        each([&](int32_t eventId, const auto &write) {
            const std::size_t from = m_text.size();
            write(m_text);
            m_entries.push_back({ eventId, m_text.size() - from, from });
        });
        const auto newFrom = m_entries.begin() + static_cast<std::ptrdiff_t>(known);
        const auto byEvent = [](const Entry &a, const Entry &b) { return a.eventId < b.eventId; };
        // A later day's batch mostly comes after the earlier ones; each batch is in order itself.
        if (!std::is_sorted(newFrom, m_entries.end(), byEvent))
            std::stable_sort(newFrom, m_entries.end(), byEvent);
        std::inplace_merge(m_entries.begin(), newFrom, m_entries.end(), byEvent);
    }

private:
    struct Entry {
        int32_t eventId;
        std::size_t length;
        std::size_t from;
    };

    std::vector<Entry>::const_iterator LowerBound(int32_t eventId) const
    {
        return std::lower_bound(m_entries.begin(), m_entries.end(), eventId,
            [](const Entry &entry, int32_t id) { return entry.eventId < id; });
    }

    std::string m_text;
    std::vector<Entry> m_entries; // sorted by eventId, each event once
};

} // namespace

std::string ComposeLinkedNames(const std::vector<EventMember> &members)
{
    std::string names;
    AppendNames(names, members);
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
        NameStore names;
    };
    auto kept = std::make_shared<Kept>();
    KeptLinkedNames source;
    // A view of the kept text, valid until the next event is added.
    const auto namesOf = [kept](int32_t eventId) {
        if (const std::optional<std::string_view> names = kept->names.Find(eventId))
            return *names;
        const std::vector<EventMember> members = kept->lookup.MembersOf(eventId);
        return kept->names.Add(eventId, [&](std::string &text) { AppendNames(text, members); });
    };
    source.NamesOf = [namesOf](int32_t eventId) { return std::string(namesOf(eventId)); };
    source.AppendNamesOf = [namesOf](std::string &out, int32_t eventId) { out += namesOf(eventId); };
    source.Prepare = [kept](const std::vector<int32_t> &eventIds) {
        std::vector<int32_t> unknown;
        for (const int32_t eventId : eventIds) {
            if (!kept->names.Find(eventId))
                unknown.push_back(eventId);
        }
        if (unknown.empty())
            return;
        kept->names.AddSorted([&](const auto &add) {
            kept->lookup.ForMembersOfEach(
                std::move(unknown), [&](int32_t eventId, std::span<const EventMemberNames> members) {
                    add(eventId, [&](std::string &text) { AppendNames(text, members); });
                });
        });
    };
    return source;
}
