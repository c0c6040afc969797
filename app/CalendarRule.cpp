#include "CalendarRule.h"

#include "IcalDate.h"
#include "IcalLibrary.h"

namespace {

const char *WeekdayCode(int weekDay)
{
    static const char *const codes[] = { "SU", "MO", "TU", "WE", "TH", "FR", "SA" };
    return weekDay >= 1 && weekDay <= 7 ? codes[weekDay - 1] : nullptr;
}

// The rules that may state the event's repeat, the likeliest first. Each is only a guess until
// its expansion has been compared with the program's own days.
std::vector<std::string> RuleCandidates(const EventRecord &record)
{
    const int day = record.EventDate.Day();
    const int month = record.EventDate.Month();
    const char *weekday = WeekdayCode(record.WeekDay);
    const std::string n = std::to_string(record.WeekNumber);
    const std::string m = std::to_string(month);
    const std::string d = std::to_string(day);
    std::vector<std::string> rules;
    switch (record.RepeatKind) {
    case RepeatYearlyOnDate:
        rules.push_back("FREQ=YEARLY;BYMONTH=" + m + ";BYMONTHDAY=" + d);
        // 29 February falls on the 28th in common years: the month's last day.
        if (day >= 28)
            rules.push_back("FREQ=YEARLY;BYMONTH=" + m + ";BYMONTHDAY=-1");
        break;
    case RepeatMonthlyOnDate:
        rules.push_back("FREQ=MONTHLY;BYMONTHDAY=" + d);
        // A day past a month's end falls on its last day: the 31st is every month's last day,
        // the 29th or 30th the earlier of that day and the last.
        if (day >= 29) {
            rules.push_back("FREQ=MONTHLY;BYMONTHDAY=-1");
            rules.push_back("FREQ=MONTHLY;BYMONTHDAY=" + d + ",-1;BYSETPOS=1");
        }
        break;
    case RepeatMonthlyLastDay:
        rules.push_back("FREQ=MONTHLY;BYMONTHDAY=-1");
        break;
    default:
        break;
    }
    if (weekday == nullptr)
        return rules;
    const std::string w = weekday;
    switch (record.RepeatKind) {
    case RepeatYearlyNthWeekday:
        rules.push_back("FREQ=YEARLY;BYMONTH=" + m + ";BYDAY=" + n + w);
        break;
    case RepeatYearlyLastWeekday:
        rules.push_back("FREQ=YEARLY;BYMONTH=" + m + ";BYDAY=-1" + w);
        break;
    case RepeatMonthlyNthWeekday:
        rules.push_back("FREQ=MONTHLY;BYDAY=" + n + w);
        break;
    case RepeatMonthlyLastWeekday:
        rules.push_back("FREQ=MONTHLY;BYDAY=-1" + w);
        break;
    case RepeatWeekly:
        rules.push_back("FREQ=WEEKLY;BYDAY=" + w);
        break;
    case RepeatFortnightly:
        // In step with the event's date the weeks alternate, but each month starts the count
        // again: a plain fortnight only holds while no month has a fifth such weekday in step.
        rules.push_back("FREQ=WEEKLY;INTERVAL=2;BYDAY=" + w);
        rules.push_back("FREQ=MONTHLY;BYDAY=2" + w + ",4" + w);
        rules.push_back("FREQ=MONTHLY;BYDAY=1" + w + ",3" + w + ",5" + w);
        break;
    default:
        break;
    }
    return rules;
}

// Whether libical's expansion of `rule` from the first day gives exactly `days`.
bool RuleGivesDays(const icalrecurrencetype &rule, const std::vector<TableDate> &days)
{
    icalrecur_iterator *iterator = Ical().icalrecur_iterator_new(rule, IcalDate(days.front()));
    if (iterator == nullptr)
        return false;
    bool same = true;
    std::size_t i = 0;
    for (icaltimetype next = Ical().icalrecur_iterator_next(iterator); !Ical().icaltime_is_null_time(next);
         next = Ical().icalrecur_iterator_next(iterator), ++i) {
        if (i >= days.size() || !(FromIcal(next) == days[i])) {
            same = false;
            break;
        }
    }
    Ical().icalrecur_iterator_free(iterator);
    return same && i == days.size();
}

} // namespace

std::optional<std::string> RecurrenceRuleOfDays(const EventRecord &record, const std::vector<TableDate> &days)
{
    if (days.size() < 2 || LoadedIcal() == nullptr)
        return std::nullopt;
    for (const std::string &candidate : RuleCandidates(record)) {
        const std::string text = candidate + ";UNTIL=" + CompactDate(days.back());
        const icalrecurrencetype rule = Ical().icalrecurrencetype_from_string(text.c_str());
        Ical().icalerror_clear_errno();
        if (rule.freq != ICAL_NO_RECURRENCE && RuleGivesDays(rule, days))
            return text;
    }
    return std::nullopt;
}
