#pragma once

#include "familydb/EventMembers.h"

#include <cstdint>
#include <string>
#include <vector>

// The people and families linked to an event, as one UTF-8 text: "First Last" for a person,
// "Name Family" for a family, joined by ", " in the given order. A member found in neither
// table is left out rather than shown as a blank name.
std::string ComposeLinkedNames(const std::vector<EventMember> &members);

// ComposeLinkedNames over the members the family database lists for the event; empty when it
// lists none or cannot be read.
std::string LinkedNames(int32_t eventId);
