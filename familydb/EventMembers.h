#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One person or family linked to an event, as the name-event table lists them.
struct EventMember {
    bool isFamily = false;
    bool found = false; // false: the identifier is in neither table, and the names are empty
    std::string firstName; // Windows-1252 bytes as read
    std::string lastName; // Windows-1252 bytes as read
    std::string familyName; // Windows-1252 bytes as read
};

// The members linked to an event, in the name-event table's order under the filter. Empty when
// the event has no links or the tables cannot be read.
std::vector<EventMember> MembersOfEvent(int32_t eventId);
