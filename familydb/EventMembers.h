#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct NameDigest;

// One person or family linked to an event, as the name-event table lists them.
struct EventMember {
    bool isFamily = false;
    bool found = false; // false: the identifier is in neither table, and the names are empty
    std::string firstName; // Windows-1252 bytes as read
    std::string lastName; // Windows-1252 bytes as read
    std::string familyName; // Windows-1252 bytes as read
};

// A member as a batch hands it over: the same facts as an EventMember, with views of names the
// batch keeps, valid until the batch's callback returns.
struct EventMemberNames {
    bool isFamily = false;
    bool found = false;
    std::string_view firstName;
    std::string_view lastName;
    std::string_view familyName;
};

// Finds the members of one event after another with the same three readers, which it keeps
// until it is destroyed: the links by a key search on their event field, each person and family
// by a key search on its identifier. Destroy it before the database is closed.
class EventMembersLookup {
public:
    EventMembersLookup();
    ~EventMembersLookup();
    EventMembersLookup(const EventMembersLookup &) = delete;
    EventMembersLookup &operator=(const EventMembersLookup &) = delete;

    // The members linked to the event, in the name-event table's order among its links. Empty
    // when the event has no links or the tables cannot be read.
    std::vector<EventMember> MembersOf(int32_t eventId);

    // The members of many events at once, with what MembersOf would give for each: the links
    // event by event, then every person and every family once, in the order of their
    // identifiers, so that rows lying side by side in their tables are read one after another.
    std::unordered_map<int32_t, std::vector<EventMember>> MembersOfEach(std::vector<int32_t> eventIds);
    // The same batch without a copy of each member: found(eventId, members) once for every
    // event asked for, in the order of their identifiers, with what MembersOf would give for it.
    // The members' names are kept once for the whole batch and last until found returns.
    void ForMembersOfEach(std::vector<int32_t> eventIds,
        const std::function<void(int32_t eventId, std::span<const EventMemberNames> members)> &found);

    // Whether the last batch took the people's names from the saved names of the individual
    // table (familydb/NameDigest.h) rather than from the table (by key, or read whole to save
    // them).
    bool NamesFromSavedDigest() const { return m_namesFromSavedDigest; }

private:
    struct Readers;
    Readers &OpenReaders();
    const NameDigest *NamesFor(std::size_t people);
    bool m_namesFromSavedDigest = false;
    std::unique_ptr<Readers> m_readers; // opened at the first lookup
};

// The same for one event, with readers of its own.
std::vector<EventMember> MembersOfEvent(int32_t eventId);
