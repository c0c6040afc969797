#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <string>

namespace kinloomdb {

// The description of the sample database: events that fall on `today` or near it (a birthday
// today, an anniversary and a birthday with a notice due, a monthly and a weekly event, an event
// linked to two people and a family, a date without a year, an ended series, a later event).
nlohmann::json SampleDescription(std::chrono::year_month_day today);

struct RandomCounts {
    int events = 0;
    int individuals = 0;
    int families = 0;
    int links = 0;
    uint32_t seed = 1;
};

// A large random database for benchmarks: yearly, monthly and weekly events, about half of them
// with a notice of 1 to 14 days or 1 to 3 weeks, and links between events and members.
nlohmann::json RandomDescription(const RandomCounts &counts);

// Writes the database of RandomDescription(counts) into `folder` (created when missing), the same
// tables WriteDatabase writes of it, each row written as it is drawn: memory stays flat however
// many rows there are. False with `error` when a file cannot be written.
bool WriteRandomDatabase(const RandomCounts &counts, const std::string &folder, std::string &error);

} // namespace kinloomdb
