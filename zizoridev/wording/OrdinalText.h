#pragma once

#include <cstdint>
#include <string>

// n in decimal followed by "st", "nd", "rd" or "th". The suffix follows n mod 10 with the sign
// of n, and only 11, 12 and 13 themselves are exceptions: 21st, 111st, 112nd, 0th, -1th.
std::string OrdinalText(int64_t n);
// The same, added to the end of `out`.
void AppendOrdinalText(std::string &out, int64_t n);
