#pragma once

#include "WordingSources.h"
#include "reminder/EventRecord.h"
#include "reminder/TableDate.h"

#include <cstddef>
#include <string>
#include <string_view>

// The details text of a list row, lines ended by "\r\n" for the details box:
//   Don't forget: <title>
//   (empty line)
//   <date line>, e.g. "10th March, 1999"; events dated before 1971 show the date without its
//                year, as "10th March" or "March 10th"
//   (empty line) <note> (empty line) <notice sentence> (empty line) <repeat sentence>
//   (empty line) <linked names>
std::string ReminderDetails(
    const EventRecord &record, const TableDate &rowDate, const WordingSources &sources = {});

// How AppendReminderDetails writes the text: the break that ends its lines, and what the text
// between two breaks goes through once it is written (a terminal shows control characters
// visibly). finishText rewrites `out` from `from` to its end; none leaves the text as it is.
struct DetailsForm {
    std::string_view lineBreak = "\r\n";
    void (*finishText)(std::string &out, std::size_t from) = nullptr;
};

// The details text added to the end of `out` in the given form: a listing writes every row's
// details into its output without a string for each. With a finishText that treats the text's
// own "\r\n" as a break, the result is finishText over the whole ReminderDetails text.
void AppendReminderDetails(std::string &out, const EventRecord &record, const TableDate &rowDate,
    const WordingSources &sources, const DetailsForm &form = {});
