#include "ListOptions.h"

#include "reminder/Calendar.h"

#include <charconv>

namespace {

// A calendar date in ISO form, years 1 to 9999; anything else is refused rather than guessed.
std::optional<TableDate> ParseIsoDate(const std::string &text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    auto number = [&](std::size_t from, std::size_t length, int &out) {
        const char *first = text.data() + from;
        const auto [end, error] = std::from_chars(first, first + length, out);
        return error == std::errc() && end == first + length;
    };
    int year = 0, month = 0, day = 0;
    if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day))
        return std::nullopt;
    if (year < 1 || MonthLength(day, month, year) == 0)
        return std::nullopt;
    return TableDate(year, month, day);
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string> &arguments)
{
    CommandLine result;
    if (arguments.empty())
        return result;
    if (arguments.front() != "--list") {
        result.error = "unknown argument: " + arguments.front();
        return result;
    }
    result.listing = true;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (argument == "--details") {
            result.options.details = true;
        } else if (argument == "--date" && i + 1 == arguments.size()) {
            result.error = "--date needs a date";
        } else if (argument == "--date") {
            result.options.date = ParseIsoDate(arguments[++i]);
            if (!result.options.date)
                result.error = "not a date: " + arguments[i];
        } else {
            result.error = "unknown argument: " + argument;
        }
        if (!result.error.empty())
            break;
    }
    return result;
}

std::string UsageText() { return "usage: zizoridev [--list [--date YYYY-MM-DD] [--details]]"; }
