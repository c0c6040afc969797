#include "LocaleDateParts.h"

#include "MonthAndDayNames.h"
#include "OrdinalText.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>
#include <utility>

namespace {

enum Component { Day, Month, Year };

// What each byte of a pattern is to FirstLetters: a quote, one of the three letters, or text.
enum PatternByte : unsigned char { Text, Quote, LetterD, LetterM, LetterY };
constexpr std::array<PatternByte, 256> kPatternBytes = [] {
    std::array<PatternByte, 256> kinds {};
    kinds['\''] = Quote;
    kinds['d'] = LetterD;
    kinds['M'] = LetterM;
    kinds['y'] = LetterY;
    return kinds;
}();

// Positions of the first unquoted d, M and y, each -1 when the pattern has none, in one pass.
std::array<int, 3> FirstLetters(std::string_view pattern)
{
    std::array<int, 3> position = { -1, -1, -1 };
    bool quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const PatternByte kind = kPatternBytes[static_cast<unsigned char>(pattern[i])];
        if (kind == Text)
            continue;
        if (kind == Quote) {
            quoted = !quoted; // '' inside or outside quotes toggles twice: no change
            continue;
        }
        const std::size_t component = kind - LetterD; // Day, Month, Year
        if (!quoted && position[component] < 0)
            position[component] = static_cast<int>(i);
    }
    return position;
}

// Cuts text to at most `capacity` UTF-8 characters.
void CutToCapacity(std::string &text, std::size_t capacity)
{
    if (text.size() <= capacity)
        return; // no more characters than bytes
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue; // continuation byte
        if (chars == capacity) {
            text.resize(i);
            return;
        }
        ++chars;
    }
}

} // namespace

DateParts LocaleDateParts(int day, int month, int year, DateStyle style, const DatePatterns &patterns)
{
    const std::string_view pattern = style == DateStyle::MonthDayNumbers ? patterns.Short() : patterns.Long();

    std::array<Component, 3> order = { Day, Month, Year };
    const std::array<int, 3> position = FirstLetters(pattern);
    // Stable, so that ties keep the order day, month, year: an insertion sort of three, which
    // needs none of the buffer std::stable_sort asks the heap for on every date.
    for (std::size_t i = 1; i < order.size(); ++i) {
        for (std::size_t k = i; k > 0 && position[order[k]] < position[order[k - 1]]; --k)
            std::swap(order[k], order[k - 1]);
    }

    DateParts result;
    if (style == DateStyle::MonthDayNumbers) {
        const bool monthFirst = position[Month] < position[Day];
        result.parts[0] = std::to_string(monthFirst ? month : day);
        result.parts[1] = std::to_string(monthFirst ? day : month);
    } else {
        for (std::size_t i = 0; i < order.size(); ++i) {
            std::string &part = result.parts[i];
            switch (order[i]) {
            case Day:
                // "the %s of" round a leading day of the header
                if (style == DateStyle::HeaderDate && i == 0) {
                    part = "the ";
                    AppendOrdinalText(part, day);
                    part += " of";
                } else {
                    AppendOrdinalText(part, day);
                }
                break;
            case Month:
                part = MonthName(month);
                break;
            case Year:
                if (year != 0)
                    part = std::to_string(year);
                break;
            }
        }
    }
    for (std::size_t i = 0; i < result.parts.size(); ++i)
        CutToCapacity(result.parts[i], DateParts::Capacity[i]);
    return result;
}

void AppendMonthDayNumbers(std::string &out, int day, int month, const DatePatterns &patterns)
{
    const std::array<int, 3> position = FirstLetters(patterns.Short());
    const bool monthFirst = position[Month] < position[Day];
    // Decimal digits and a sign are one byte each, so a part's cut is a cut of bytes.
    const auto appendPart = [&out](int n, std::size_t capacity) {
        char digits[std::numeric_limits<int>::digits10 + 2];
        const auto written = std::to_chars(digits, digits + sizeof digits, n);
        out.append(digits, std::min(static_cast<std::size_t>(written.ptr - digits), capacity));
    };
    appendPart(monthFirst ? month : day, DateParts::Capacity[0]);
    out += '/';
    appendPart(monthFirst ? day : month, DateParts::Capacity[1]);
}
