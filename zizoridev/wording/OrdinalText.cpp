/*
 * Writes a number's digits through a stack buffer, then adds a suffix from the string table chosen
 * by the last digit.
 */
#include "OrdinalText.h"

#include "res/StringIds.h"
#include "res/StringTable.h"

#include <charconv>
#include <limits>

namespace {

int SuffixId(int64_t n)
{
    const int64_t last = n % 10; // [-9, 9]
    if (last == 1 && n != 11)
        return sid::OrdinalSt;
    if (last == 2 && n != 12)
        return sid::OrdinalNd;
    if (last == 3 && n != 13)
        return sid::OrdinalRd;
    return sid::OrdinalTh;
}

} // namespace

void AppendOrdinalText(std::string &out, int64_t n)
{
    // Room for every int64_t, its sign included.
    char digits[std::numeric_limits<int64_t>::digits10 + 2];
    // 19 digits and a sign just fit the 20 bytes; no terminator is written, so the append stops at
    // written.ptr.
    const auto written = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, written.ptr);
    out += LoadStringView(SuffixId(n));
}

std::string OrdinalText(int64_t n)
{
    std::string text;
    AppendOrdinalText(text, n);
    return text;
}
