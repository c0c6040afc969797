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

// The same as one function that keeps its readers (an EventMembersLookup) from one event to the
// next, and the names it found, for as long as the function or a copy of it lives: for a caller
// that asks about many events. Drop it before the database is closed.
std::function<std::string(int32_t eventId)> KeptReadersLinkedNames();
