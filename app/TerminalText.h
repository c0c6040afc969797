#pragma once

#include "zizoridev/wording/ReminderDetails.h"

#include <cstddef>
#include <string>
#include <string_view>

// Texts from the family database made safe for a terminal: every control character (C0, DEL
// and, in UTF-8, C1) is written visibly as \xHH (\u00HH for C1), so that a line break in a
// title cannot pose as a row of its own and no escape sequence reaches the terminal. With
// keepBreaks, the text's own CR LF breaks become line feeds and only stray controls are
// escaped (the details text).
std::string TerminalText(std::string_view text, bool keepBreaks = false);
// The same, added to the end of `out`: a listing gathers its lines without a string for each.
void AppendTerminalText(std::string &out, std::string_view text, bool keepBreaks = false);
// The same for the text already at the end of `out`, from `from` on, rewritten in place: text
// with nothing to show differently (nearly all of it) is only looked at.
void MakeTerminalText(std::string &out, std::size_t from, bool keepBreaks = false);

// Details as a listing writes them straight into its output: line feeds for breaks, and each
// text between two breaks made safe with MakeTerminalText, keeping its own breaks. The result
// is TerminalText(ReminderDetails(...), true).
extern const DetailsForm kTerminalDetails;
