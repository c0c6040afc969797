/*
 * Turns the program's arguments into a CommandLine, and the date options in it into a concrete
 * span of days. Parsing runs in two stages: a loop reads one option at a time through
 * ArgumentReader and stops at the first error, then a chain of checks refuses options that do not
 * belong together. SpanOfOptions() is a separate step because it needs today's date for its
 * defaults. Failures travel as text, in the error member or the error parameter, and nothing here
 * prints or exits. The usage and help texts at the end describe the same options and must be
 * changed along with the parser.
 */
#include "ListOptions.h"

#include "reminder/Calendar.h"

#include <charconv>
#include <cstdio>

namespace {

// A calendar date in ISO form, years 1 to 9999; anything else is refused rather than guessed.
std::optional<TableDate> ParseIsoDate(const std::string &text)
{
    // The length is tested first, which keeps the fixed positions below inside the string. Fields
    // need their leading zeros: "2024-2-5" has 8 characters and is refused.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    // Reads one fixed-width field. from_chars() stops at the first character that is no digit
    // without calling it an error, so the end is compared too: the month "1x" reads as 1 but ends
    // one character early and is refused.
    auto number = [&](std::size_t from, std::size_t length, int &out) {
        const char *first = text.data() + from;
        const auto [end, error] = std::from_chars(first, first + length, out);
        return error == std::errc() && end == first + length;
    };
    int year = 0, month = 0, day = 0;
    if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day))
        return std::nullopt;
    // The year is tested first, so "0000-01-01" is refused before MonthLength() is asked. A zero
    // from MonthLength() refuses the date.
    if (year < 1 || MonthLength(day, month, year) == 0)
        return std::nullopt;
    return TableDate(year, month, day);
}

// A count of days from 1 to the longest span, in decimal digits only.
std::optional<int> ParseDayCount(const std::string &text)
{
    int days = 0;
    const char *first = text.data();
    const auto [end, error] = std::from_chars(first, first + text.size(), days);
    // The empty test must precede front(). "12a" parses as 12 but leaves a character over, and a
    // number too large for int comes back as an error; leading zeros pass, so "007" is 7.
    if (text.empty() || text.front() == '-' || error != std::errc() || end != first + text.size())
        return std::nullopt;
    // This bounds the day-by-day walk in SpanOfOptions() as well.
    if (days < 1 || days > DaySpan::MaxDays)
        return std::nullopt;
    return days;
}

std::string IsoText(const TableDate &date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.Year(), date.Month(), date.Day());
    return text;
}

// Walks the arguments; an option's value is the rest of "--name=value" or the next argument.
class ArgumentReader {
public:
    // Keeps a reference, not a copy: the vector must outlive the reader.
    explicit ArgumentReader(const std::vector<std::string> &arguments)
        : m_arguments(arguments)
    {
    }

    bool Next()
    {
        if (m_next == m_arguments.size())
            return false;
        const std::string &argument = m_arguments[m_next++];
        // Only the first equals sign splits, so "--ics=a=b.ics" gives the name "--ics" and the
        // value "a=b.ics". An argument without the leading "--" is kept whole as the name.
        const std::size_t equals = argument.find('=');
        m_hasInlineValue = argument.starts_with("--") && equals != std::string::npos;
        m_name = m_hasInlineValue ? argument.substr(0, equals) : argument;
        m_inlineValue = m_hasInlineValue ? argument.substr(equals + 1) : std::string();
        return true;
    }
    const std::string &Name() const { return m_name; }
    // A value given to an option that takes none.
    bool HasInlineValue() const { return m_hasInlineValue; }
    // Call it at most once per option: without an inline value it consumes the next argument,
    // whatever that looks like, so "--date --json" takes "--json" as the date. "--date=" gives an
    // empty string; no value at all is reported only at the end of the arguments.
    std::optional<std::string> Value()
    {
        if (m_hasInlineValue)
            return m_inlineValue;
        if (m_next == m_arguments.size())
            return std::nullopt;
        return m_arguments[m_next++];
    }

private:
    const std::vector<std::string> &m_arguments;
    std::size_t m_next = 0;
    std::string m_name;
    std::string m_inlineValue;
    bool m_hasInlineValue = false;
};

} // namespace

// A repeated option overwrites its earlier value, so the last one counts. When error is set, the
// other members may be only partly filled.
CommandLine ParseCommandLine(const std::vector<std::string> &arguments)
{
    CommandLine result;
    ListOptions &options = result.options;
    bool list = false;
    // The first option of the listing alone, and the first of a listing or an export, for the
    // message when --list (or --ics) is missing.
    std::string listingOption;
    std::string spanOption;
    // The first window-only option, for the message when it is given to a listing or an export.
    std::string windowOption;
    ArgumentReader reader(arguments);
    // Reports through result.error, which ends the loop below at its next test. The name stays
    // valid for the message because Value() moves past an argument without changing Name().
    auto takeDate = [&](std::optional<TableDate> &out) {
        const std::optional<std::string> value = reader.Value();
        if (!value) {
            result.error = reader.Name() + " needs a date";
            return;
        }
        out = ParseIsoDate(*value);
        if (!out)
            result.error = "not a date: " + *value;
    };
    while (result.error.empty() && reader.Next()) {
        const std::string &name = reader.Name();
        const bool isFlag = name == "--help" || name == "--version" || name == "--list" || name == "--details"
            || name == "--json" || name == "--notify" || name == "--interactive";
        const bool isListingOption = name == "--details" || name == "--json" || name == "--date";
        const bool isSpanOption = name == "--from" || name == "--to" || name == "--days";
        if (isListingOption && listingOption.empty())
            listingOption = name;
        if (isSpanOption && spanOption.empty())
            spanOption = name;
        // Tested before the single options, so "--help=x" is an error and does not show the help.
        if (isFlag && reader.HasInlineValue()) {
            result.error = name + " takes no value";
        } else if (name == "--help") {
            // Returning here skips the checks after the loop: "--list --ics=x --help" shows the
            // help, although the first two exclude each other. An error found earlier has already
            // ended the loop.
            result.help = true;
            return result;
        } else if (name == "--version") {
            result.version = true;
            return result;
        } else if (name == "--list") {
            list = true;
        } else if (name == "--details") {
            options.details = true;
        } else if (name == "--json") {
            options.json = true;
        } else if (name == "--notify" || name == "--interactive") {
            (name == "--notify" ? result.window.notify : result.window.interactive) = true;
            windowOption = windowOption.empty() ? name : windowOption;
        } else if (name == "--date") {
            takeDate(options.date);
        } else if (name == "--from") {
            takeDate(options.from);
        } else if (name == "--to") {
            takeDate(options.to);
        } else if (name == "--days") {
            const std::optional<std::string> value = reader.Value();
            if (!value) {
                result.error = "--days needs a number of days";
                break;
            }
            options.days = ParseDayCount(*value);
            if (!options.days)
                result.error
                    = "not a number of days from 1 to " + std::to_string(DaySpan::MaxDays) + ": " + *value;
        } else if (name == "--ics") {
            const std::optional<std::string> value = reader.Value();
            // Catches both a missing value and the empty one of "--ics=".
            if (!value || value->empty()) {
                result.error = "--ics needs a file name, or - for standard output";
                break;
            }
            options.calendarFile = *value;
        } else {
            result.error = "unknown argument: " + name;
        }
    }
    if (!result.error.empty())
        return result;
    // Combinations are judged only now, when everything has been read, so the order of the options
    // does not matter: "--json --list" is as good as "--list --json".
    const bool exporting = options.calendarFile.has_value();
    result.listing = list || exporting;
    // The first match decides the one message given. "--from 2024-01-01 --json" without --list
    // therefore names --json, although --from came first.
    if (list && exporting)
        result.error = "--list and --ics cannot be combined";
    else if (exporting && !listingOption.empty())
        result.error = listingOption + " is an option of --list, not of --ics";
    else if (!result.listing && !listingOption.empty())
        result.error = listingOption + " is an option of --list";
    else if (!result.listing && !spanOption.empty())
        result.error = spanOption + " is an option of --list or --ics";
    else if (options.date && options.from)
        result.error = "--date and --from both name the first day";
    else if (options.to && options.days)
        result.error = "--to and --days both name the last day";
    else if (result.listing && !windowOption.empty())
        result.error = windowOption + " is an option of the window, not of --list or --ics";
    return result;
}

// Expects options that passed ParseCommandLine(), which rules out --date with --from and --to with
// --days. `error` is written only on refusal.
std::optional<DaySpan> SpanOfOptions(const ListOptions &options, const TableDate &today, std::string &error)
{
    DaySpan span;
    // Each default counts from today, not from the other end. With today in 2025,
    // --from=2015-01-01 alone still ends in 2030 and is refused as too long.
    if (options.calendarFile) {
        span.first = options.from.value_or(SameDayYearsLater(today, -1));
        span.last = options.to.value_or(SameDayYearsLater(today, 5));
    } else {
        span.first = options.from.value_or(options.date.value_or(today));
        span.last = options.to.value_or(span.first);
    }
    // Replaces the end chosen above. The first day counts as day one, so N days take N - 1 steps:
    // three days from 2024-02-28 end on 2024-03-01, and --days=1 stays on the first day. The walk
    // stops once it enters the year 10000, which the next check refuses.
    if (options.days) {
        span.last = span.first;
        for (int day = 1; day < *options.days && span.last.Year() <= 9999; ++day)
            span.last = DayAfter(span.last);
    }
    if (span.last.Year() > 9999) {
        error = "the span runs past the year 9999";
        return std::nullopt;
    }
    // Zero stands for an end before the start; a span of a single day, with both ends equal,
    // passes.
    const int64_t days = span.Days();
    if (days == 0) {
        error = "the span ends (" + IsoText(span.last) + ") before it starts (" + IsoText(span.first) + ")";
        return std::nullopt;
    }
    // Concerns spans set by their ends, since ParseDayCount() has already limited --days.
    if (days > DaySpan::MaxDays) {
        error = "a span of " + std::to_string(days) + " days is too long: at most "
            + std::to_string(DaySpan::MaxDays) + " days (ten years)";
        return std::nullopt;
    }
    return span;
}

// Ends without a line feed; HelpText() adds its own before going on.
std::string UsageText()
{
    return "Usage: zizoridev [--notify] [--interactive]\n"
           "  or:  zizoridev --list [--date YYYY-MM-DD] [--details] [--json]\n"
           "  or:  zizoridev --list [--from YYYY-MM-DD] [--to YYYY-MM-DD | --days N] [--details] [--json]\n"
           "  or:  zizoridev --ics FILE|- [--from YYYY-MM-DD] [--to YYYY-MM-DD | --days N]";
}

// The longest span is written out here as 3653 days, while the parser's messages take it from
// DaySpan::MaxDays: change both together.
std::string HelpText()
{
    return UsageText()
        + "\n"
          "Shows today's birthdays, anniversaries and other events from the Kinloom family\n"
          "database in a window; on a day with nothing due it ends without showing anything.\n"
          "\n"
          "Window:\n"
          "      --notify             a desktop notification of today's reminders in place\n"
          "                             of the window; its Show action opens the window\n"
          "                             (the window at once where there is no service)\n"
          "      --interactive        started by the user: a day with nothing due says so\n"
          "                             instead of ending silently (the menu entry's way)\n"
          "A second start while the window is shown brings that window forward.\n"
          "\n"
          "Listing:\n"
          "      --list               print the rows the window would show on standard\n"
          "                             output, one per line, instead of showing the window\n"
          "      --date=YYYY-MM-DD    the day to list (default today)\n"
          "      --details            each row's details text follows it\n"
          "      --json               the rows as a JSON array of objects (fields in the\n"
          "                             manual page)\n"
          "      --from=YYYY-MM-DD    list every day from this one (default: --date or today),\n"
          "                             each day with rows under a heading of its date\n"
          "      --to=YYYY-MM-DD      ... up to and including this day\n"
          "      --days=N             ... for N days (a span is at most 3653 days)\n"
          "\n"
          "Calendar:\n"
          "      --ics=FILE           write the events of a span as an iCalendar file (- for\n"
          "                             standard output), replacing FILE whole; the span is\n"
          "                             --from, --to or --days, by default from a year ago\n"
          "                             to five years ahead; advance notices become alarms\n"
          "\n"
          "      --help               display this help and exit\n"
          "      --version            output version information and exit\n"
          "\n"
          "The settings file vkl.INI lies beside the executable (shared with Kinloom); its key\n"
          "DBPath names the folder of the family database.\n"
          "\n"
          "Exit status:\n"
          " 0  if OK (also on a day with nothing due),\n"
          " 1  if the database engine or the window module could not be loaded,\n"
          "    reminders are due and there is no display to show them on, or the\n"
          "    calendar file could not be written,\n"
          " 2  if the command line was wrong.\n"
          "\n"
          "Manual page: man zizoridev\n";
}

std::string TryHelpText() { return "Try 'zizoridev --help' for more information."; }
