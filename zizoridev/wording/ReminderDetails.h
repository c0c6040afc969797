#pragma once

#include "WordingSources.h"
#include "reminder/EventRecord.h"
#include "reminder/TableDate.h"

#include <string>

// The details text of a list row, lines ended by "\r\n" for the details box:
//   Don't forget: <title>
//   (empty line)
//   <date line>, e.g. "10th March, 1999"; events dated before 1971 show the date without its
//                year, as "10th March" or "March 10th"
//   (empty line) <note> (empty line) <notice sentence> (empty line) <repeat sentence>
//   (empty line) <linked names>
std::string ReminderDetails(
    const EventRecord &record, const TableDate &rowDate, const WordingSources &sources = {});
