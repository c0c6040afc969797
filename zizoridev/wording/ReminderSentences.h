#pragma once

#include "reminder/EventRecord.h"

#include <string>

// "Remind me 2 weeks in advance", "Remind me 1 day in advance", or "No Reminder Set" when the
// record asks for no notice or names a unit other than weeks (1) or days (2).
std::string AdvanceNoticeText(const EventRecord &record);
void AppendAdvanceNoticeText(std::string &out, const EventRecord &record);

// The sentence for a repeat rule, e.g. "Repeats yearly on the 10th of March"; weekDay counts
// 1 = Sunday. Kinds outside 2..10 read "Does Not Repeat".
std::string RepeatText(int day, int month, int weekNumber, int weekDay, int repeatKind);
void AppendRepeatText(std::string &out, int day, int month, int weekNumber, int weekDay, int repeatKind);
