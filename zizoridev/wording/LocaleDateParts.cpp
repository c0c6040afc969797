#include "LocaleDateParts.h"

#include "MonthAndDayNames.h"
#include "OrdinalText.h"
#include "res/TextFormat.h"

#include <string_view>
#include <utility>

namespace {

enum Component { Day, Month, Year };

// Position of the first unquoted occurrence of letter, or -1 when it has none.
int FirstLetter(std::string_view pattern, char letter)
{
    bool quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '\'')
            quoted = !quoted; // '' inside or outside quotes toggles twice: no change
        else if (!quoted && pattern[i] == letter)
            return static_cast<int>(i);
    }
    return -1;
}

// Cuts text to at most `capacity` UTF-8 characters.
void CutToCapacity(std::string &text, std::size_t capacity)
{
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
    const std::string_view pattern
        = style == DateStyle::MonthDayNumbers ? patterns.shortPattern : patterns.longPattern;

    std::array<Component, 3> order = { Day, Month, Year };
    std::array<int, 3> position
        = { FirstLetter(pattern, 'd'), FirstLetter(pattern, 'M'), FirstLetter(pattern, 'y') };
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
                part = OrdinalText(day);
                if (style == DateStyle::HeaderDate && i == 0)
                    part = FormatText("the %s of", { part });
                break;
            case Month:
                part = MonthName(month);
                break;
            case Year:
                part = year == 0 ? std::string() : std::to_string(year);
                break;
            }
        }
    }
    for (std::size_t i = 0; i < result.parts.size(); ++i)
        CutToCapacity(result.parts[i], DateParts::Capacity[i]);
    return result;
}
