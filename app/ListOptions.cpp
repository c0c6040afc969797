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

// Walks the arguments; an option's value is the rest of "--name=value" or the next argument.
class ArgumentReader {
public:
    explicit ArgumentReader(const std::vector<std::string> &arguments)
        : m_arguments(arguments)
    {
    }

    bool Next()
    {
        if (m_next == m_arguments.size())
            return false;
        const std::string &argument = m_arguments[m_next++];
        const std::size_t equals = argument.find('=');
        m_hasInlineValue = argument.starts_with("--") && equals != std::string::npos;
        m_name = m_hasInlineValue ? argument.substr(0, equals) : argument;
        m_inlineValue = m_hasInlineValue ? argument.substr(equals + 1) : std::string();
        return true;
    }
    const std::string &Name() const { return m_name; }
    // A value given to an option that takes none.
    bool HasInlineValue() const { return m_hasInlineValue; }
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

CommandLine ParseCommandLine(const std::vector<std::string> &arguments)
{
    CommandLine result;
    // The first listing-only option seen, for the message when --list is missing.
    std::string listingOption;
    ArgumentReader reader(arguments);
    while (result.error.empty() && reader.Next()) {
        const std::string &name = reader.Name();
        const bool isFlag
            = name == "--help" || name == "--version" || name == "--list" || name == "--details";
        if (isFlag && reader.HasInlineValue()) {
            result.error = name + " takes no value";
        } else if (name == "--help") {
            result.help = true;
            return result;
        } else if (name == "--version") {
            result.version = true;
            return result;
        } else if (name == "--list") {
            result.listing = true;
        } else if (name == "--details") {
            result.options.details = true;
            listingOption = listingOption.empty() ? name : listingOption;
        } else if (name == "--date") {
            const std::optional<std::string> value = reader.Value();
            if (!value) {
                result.error = "--date needs a date";
                break;
            }
            result.options.date = ParseIsoDate(*value);
            if (!result.options.date)
                result.error = "not a date: " + *value;
            listingOption = listingOption.empty() ? name : listingOption;
        } else {
            result.error = "unknown argument: " + name;
        }
    }
    if (result.error.empty() && !result.listing && !listingOption.empty())
        result.error = listingOption + " is an option of --list";
    return result;
}

std::string UsageText()
{
    return "Usage: zizoridev\n"
           "  or:  zizoridev --list [--date YYYY-MM-DD] [--details]";
}

std::string HelpText()
{
    return UsageText()
        + "\n"
          "Shows today's birthdays, anniversaries and other events from the Kinloom family\n"
          "database in a window; on a day with nothing due it ends without showing anything.\n"
          "\n"
          "Listing:\n"
          "      --list               print the rows the window would show on standard\n"
          "                             output, one per line, instead of showing the window\n"
          "      --date=YYYY-MM-DD    the day to list (default today)\n"
          "      --details            each row's details text follows it\n"
          "\n"
          "      --help               display this help and exit\n"
          "      --version            output version information and exit\n"
          "\n"
          "The settings file vkl.INI lies beside the executable (shared with Kinloom); its key\n"
          "DBPath names the folder of the family database.\n"
          "\n"
          "Exit status:\n"
          " 0  if OK (also on a day with nothing due),\n"
          " 1  if the database engine or the window module could not be loaded, or\n"
          "    reminders are due and there is no display to show them on,\n"
          " 2  if the command line was wrong.\n"
          "\n"
          "Manual page: man zizoridev\n";
}

std::string TryHelpText() { return "Try 'zizoridev --help' for more information."; }
