#pragma once

#include "familydb/EventMembers.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The people and families linked to an event, as one UTF-8 text: "First Last" for a person,
// "Name Family" for a family, joined by ", " in the given order. A member found in neither
// table is left out rather than shown as a blank name.
std::string ComposeLinkedNames(const std::vector<EventMember> &members);

// ComposeLinkedNames over the members the family database lists for the event; empty when it
// lists none or cannot be read.
std::string LinkedNames(int32_t eventId);

// The names of many events through one set of readers (an EventMembersLookup), which it keeps
// from one event to the next, with the names it found, for as long as it or a copy of it lives:
// for a caller that asks about many events. Prepare looks the events up in one batch (see
// EventMembersLookup::MembersOfEach) before their names are asked for one by one; NamesOf gives
// what LinkedNames would. Drop it before the database is closed.
struct KeptLinkedNames {
    std::function<std::string(int32_t eventId)> NamesOf;
    // NamesOf added to the end of `out`, without a string of its own.
    std::function<void(std::string &out, int32_t eventId)> AppendNamesOf;
    std::function<void(const std::vector<int32_t> &eventIds)> Prepare;
};
KeptLinkedNames KeptReadersLinkedNames();
