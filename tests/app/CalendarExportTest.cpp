// `zizoridev --ics`: the calendar is read back with libical and every event's instances are
// expanded with libical's own recurrence iterator (RRULE, RDATE, instances by RECURRENCE-ID).
// Over eight years of a database with every repeat rule, series that end by a date, a count, a
// month or a year, 29 February and the 29th to the 31st, the days and titles it yields must be
// the listing's own event rows of each day (advance notices are alarms, not events).

#include "StagedProgramTest.h"

#include <libical/ical.h>
#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Every repeat rule with the days and ends where the program's rules and RFC 5545 part ways.
json EveryRuleDatabase()
{
    json events = json::array();
    // Ids are given out from 1 in the order of the calls below. A new event belongs after the
    // first one, because the dismissed notice in the settings names event 1.
    int id = 0;
    auto event = [&](const std::string &title, const std::string &type, const std::string &date,
                     const json &repeat, json extra = json::object()) {
        json e = { { "id", ++id }, { "title", title }, { "type", type }, { "date", date },
            { "repeat", repeat } };
        // Adds the extra keys, and would replace a key of the same name set above.
        e.update(extra);
        events.push_back(e);
        return id;
    };
    // The two notices, 14 days and 3 days, show that a unit is turned into the right number of
    // days. The longer one also decides from which day alarms can be compared.
    const json weeks2 = { { "notice", { { "count", 2 }, { "unit", "weeks" } } } };
    const json days3 = { { "notice", { { "count", 3 }, { "unit", "days" } } } };

    // Born on 29 February, so most years need another day. With its two-week notice this is event
    // 1, the one whose notice the first test dismisses up to 28 February 2029.
    event("Leap Birthday", "birthday", "1992-02-29", "yearly", weeks2);
    event("Leap Plain", "plain", "2024-02-29", "yearly");
    event("Month End Anniversary", "anniversary", "1999-12-31", "yearly", days3);
    event("March 31", "plain", "1985-03-31", "yearly");
    // A date without a year, so the series has no first occurrence of its own to start from.
    event("No Year Birthday", "birthday", "--07-04", "yearly");
    event("Yearly Ends After", "plain", "2025-05-30", "yearly",
        { { "end", { { "after", 3 }, { "unit", "years" } } } });
    event("Yearly Ends Year", "plain", "2024-10-10", "yearly",
        { { "end", { { "on", "2028-01-05" }, { "unit", "year" } } } });
    // Begins in the middle of the exported span, so no row or instance may appear before 2029.
    event("Planned Later", "plain", "2029-04-10", "yearly", days3);
    event("Mothers Day", "plain", "2000-05-14", "yearlyNthWeekday",
        { { "weekday", "Sunday" }, { "weekNumber", 2 } });
    // January 2000 has Fridays on the 7th, 14th, 21st and 28th only. The series thus starts in a
    // year without a fifth Friday.
    event("Fifth Friday Jan", "plain", "2000-01-28", "yearlyNthWeekday",
        { { "weekday", "Friday" }, { "weekNumber", 5 } });
    event("Labour Ends", "plain", "2024-09-02", "yearlyNthWeekday",
        { { "weekday", "Monday" }, { "weekNumber", 1 }, { "end", { { "after", 4 }, { "unit", "years" } } } });
    event("Last Monday May", "plain", "2020-05-25", "yearlyLastWeekday", { { "weekday", "Monday" } });
    event("Last Thursday Nov", "anniversary", "2010-11-25", "yearlyLastWeekday",
        { { "weekday", "Thursday" }, { "end", { { "on", "2029-06-15" }, { "unit", "month" } } } });
    // One series for each critical day of the month. The 29th to the 31st are missing from some
    // months, and the 30th also carries a notice.
    for (const int day : { 1, 15, 28, 29, 30, 31 }) {
        const std::string d = (day < 10 ? "0" : "") + std::to_string(day);
        event("Monthly " + d, "plain", "2023-01-" + d, "monthly", day == 30 ? days3 : json::object());
    }
    event("Monthly Ends Months", "plain", "2024-03-31", "monthly",
        { { "end", { { "after", 18 }, { "unit", "months" } } } });
    // An end in weeks does not fall in step with the months: 40 weeks are 280 days, which leads
    // from 2025-01-29 to 2025-11-05, between two occurrences.
    event("Monthly Ends Weeks", "plain", "2025-01-29", "monthly",
        { { "end", { { "after", 40 }, { "unit", "weeks" } } } });
    event("Monthly Ends Day", "plain", "2024-01-30", "monthly",
        { { "end", { { "on", "2027-03-10" }, { "unit", "day" } } } });
    event("Second Tuesday", "plain", "2023-06-13", "monthlyNthWeekday",
        { { "weekday", "Tuesday" }, { "weekNumber", 2 } });
    // The start date is the first Saturday of June 2023, a month with only four of them, so date
    // and week number disagree from the outset.
    event("Fifth Saturday", "plain", "2023-06-03", "monthlyNthWeekday",
        { { "weekday", "Saturday" }, { "weekNumber", 5 } });
    event("Last Friday", "plain", "2023-06-30", "monthlyLastWeekday", { { "weekday", "Friday" } });
    event("Month Last Day", "plain", "2024-01-31", "monthlyLastDay", days3);
    event("Weekly Ends", "plain", "2024-01-01", "weekly",
        { { "weekday", "Monday" }, { "end", { { "after", 100 }, { "unit", "weeks" } } } });
    // Its members are one person and one family, to compare the titles when names of both kinds
    // are involved.
    event("Weekly", "people", "2026-03-04", "weekly",
        { { "weekday", "Wednesday" }, { "members", { { { "individual", 1 } }, { { "family", 1 } } } } });
    event("Fortnight In Step", "plain", "2024-01-05", "fortnightly", { { "weekday", "Friday" } });
    // 2024-01-01 is a Monday but the rule asks for Thursday, so the date itself is not an
    // occurrence. The event above starts on its own weekday.
    event("Fortnight Off Step", "plain", "2024-01-01", "fortnightly",
        { { "weekday", "Thursday" }, { "end", { { "on", "2030-12-31" }, { "unit", "year" } } } });
    event("Once", "people", "2025-06-15", "once", { { "members", { { { "individual", 2 } } } } });
    // Lies after the span's last day, 2031-12-31, and must show up in neither output. That leaves
    // "Once" and "Once Fallback" as the two events without a rule.
    event("Once Outside", "plain", "2033-01-01", "once");
    event("Once Fallback", "plain", "--03-03", "once", { { "fallbackDate", "2027-01-01" } });

    return { { "events", events },
        { "individuals",
            { { { "id", 1 }, { "firstName", "Anna" }, { "lastName", "Berg" } },
                { { "id", 2 }, { "firstName", "Erik" }, { "lastName", "Holm" } } } },
        { "families", { { { "id", 1 }, { "name", "Lind" } } } } };
}

// libical hands over the parsed tree to the caller. Freeing its root frees the components inside
// too, so pointers taken from the tree must not be used after the owner is gone.
struct ComponentFree {
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// Year first and padded with zeros, so comparing two of these texts also compares the dates. The
// map keys and the alarmsFrom check depend on that.
std::string Iso(const icaltimetype &time)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", time.year, time.month, time.day);
    return text;
}

// What is shown on one day. The seconds count from the start of the event and are negative for an
// alarm ahead of it: three days ahead is -259200.
struct Instance {
    std::string title;
    bool alarm = false;
    int alarmSeconds = 0;
};

// The instances of every event of the calendar: by UID and day, with the title and alarm that
// a calendar program shows for each.
std::map<std::string, std::map<std::string, Instance>> Expand(
    icalcomponent *calendar, std::set<std::string> &rules, std::set<std::string> &dates)
{
    // Used for masters and for single changed instances alike, so an override without an alarm
    // really removes the alarm of its day.
    auto instanceOf = [](icalcomponent *vevent) {
        Instance instance;
        instance.title = icalcomponent_get_summary(vevent);
        if (icalcomponent *alarm = icalcomponent_get_first_component(vevent, ICAL_VALARM_COMPONENT)) {
            instance.alarm = true;
            const icalproperty *trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
            instance.alarmSeconds = icaldurationtype_as_int(icalproperty_get_trigger(trigger).duration);
        }
        return instance;
    };
    std::map<std::string, std::map<std::string, Instance>> events;
    // Kept apart until the end, because a changed instance can be read before its master has been
    // expanded.
    std::map<std::string, std::map<std::string, Instance>> overrides;
    for (icalcomponent *vevent = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); vevent;
         vevent = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const std::string uid = icalcomponent_get_uid(vevent);
        const icaltimetype start = icalcomponent_get_dtstart(vevent);
        EXPECT_TRUE(start.is_date) << uid << ": not an all-day event";
        // The end of an all-day event is exclusive in iCalendar: one that lasts a single day ends
        // on the day after its start.
        EXPECT_EQ(icaltime_compare(
                      icalcomponent_get_dtend(vevent), icaltime_add(start, icaldurationtype_from_int(86400))),
            0)
            << uid;
        // A RECURRENCE-ID marks a changed instance of a series. It may alter title or alarm but
        // not the day, and it must not be counted as a second event with the same UID.
        if (icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY)) {
            const std::string day = Iso(icalcomponent_get_recurrenceid(vevent));
            EXPECT_EQ(Iso(start), day) << uid << ": an instance moved";
            overrides[uid][day] = instanceOf(vevent);
            continue;
        }
        EXPECT_FALSE(events.count(uid)) << uid << ": two events of one UID";
        std::map<std::string, Instance> &days = events[uid];
        const Instance master = instanceOf(vevent);
        // The start is an occurrence even without a rule. If the rule yields it again, the map
        // keeps one entry for the day.
        days[Iso(start)] = master;
        for (icalproperty *p = icalcomponent_get_first_property(vevent, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(vevent, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype rule = icalproperty_get_rrule(p);
            rules.insert(uid);
            icalrecur_iterator *iterator = icalrecur_iterator_new(rule, start);
            EXPECT_NE(iterator, nullptr) << uid;
            if (iterator == nullptr)
                continue;
            // A null time means that the rule is used up. A rule that ran past the exported span
            // would add days here that the comparison then reports as not in the listing.
            for (icaltimetype next = icalrecur_iterator_next(iterator); !icaltime_is_null_time(next);
                 next = icalrecur_iterator_next(iterator))
                days[Iso(next)] = master;
            icalrecur_iterator_free(iterator);
        }
        for (icalproperty *p = icalcomponent_get_first_property(vevent, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(vevent, ICAL_RDATE_PROPERTY)) {
            dates.insert(uid);
            // Extra dates look like the master, just as those from a rule do, and a day that both
            // give is stored once.
            days[Iso(icalproperty_get_rdate(p).time)] = master;
        }
    }
    // Overrides go in last so that they win over the master's title and alarm. Each must hit a day
    // the series already has. One that does not is reported but still stored, so the comparison
    // shows it as well.
    for (const auto &[uid, days] : overrides) {
        for (const auto &[day, instance] : days) {
            EXPECT_TRUE(events[uid].count(day)) << uid << " " << day << ": an instance of no occurrence";
            events[uid][day] = instance;
        }
    }
    return events;
}

// Lets a test check how the series were written, not only which days come out: the same days could
// be had from a rule or from a list of dates.
struct ExpandedCalendar {
    std::size_t events = 0;
    std::size_t withRule = 0;
    std::size_t withDates = 0;
};

class CalendarExport : public StagedProgramTest {
protected:
    // Exports the span and lists it as JSON, and compares what a calendar program makes of the
    // one with the other. `alarmsFrom`: the first day whose notices all lie in the span.
    void ExpectCalendarOfSpanIsTheListing(const std::string &from, const std::string &to,
        const std::string &alarmsFrom, ExpandedCalendar &counts)
    {
        // Both runs must get the same span, otherwise the days at its edges would differ for no
        // real reason.
        const zztest::ProgramResult listed = Run({ "--list", "--json", "--from", from, "--to", to });
        ASSERT_EQ(listed.exitCode, 0) << listed.err;
        const zztest::ProgramResult exported = Run({ "--ics", "-", "--from", from, "--to", to });
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        EXPECT_EQ(exported.err, "");

        // What the listing shows: "id day" -> title, and the days of the notices of each.
        std::map<std::string, std::string> listedRows;
        // The key holds the day of the occurrence, while the set collects the days on which its
        // notices are shown. Three notice rows for event 8 on 2029-04-10 make three entries under
        // "8 2029-04-10".
        std::map<std::string, std::set<std::string>> noticeDays;
        for (const QJsonValue row : QJsonDocument::fromJson(QByteArray::fromStdString(listed.out)).array()) {
            const std::string key
                = std::to_string(row["eventId"].toInt()) + " " + row["date"].toString().toStdString();
            if (row["kind"].toString() == "today")
                listedRows[key] = row["title"].toString().toStdString();
            else
                noticeDays[key].insert(row["day"].toString().toStdString());
        }
        // Guards against two nearly empty outputs that would agree with each other.
        ASSERT_GT(listedRows.size(), 500u);

        Component calendar(icalparser_parse_string(exported.out.c_str()));
        ASSERT_TRUE(calendar);
        EXPECT_EQ(icalcomponent_isa(calendar.get()), ICAL_VCALENDAR_COMPONENT);
        // The parser carries on after a bad line and notes the error in the tree, so getting a
        // calendar back does not prove that it was read without errors.
        EXPECT_EQ(icalcomponent_count_errors(calendar.get()), 0);
        std::set<std::string> withRule;
        std::set<std::string> withDates;
        const auto events = Expand(calendar.get(), withRule, withDates);
        counts = { events.size(), withRule.size(), withDates.size() };

        std::map<std::string, std::string> calendarRows;
        for (const auto &[uid, days] : events) {
            // The event's id is the part of the UID before the first '-'. This is what ties an
            // exported event to its rows in the listing.
            const std::string id = uid.substr(0, uid.find('-'));
            for (const auto &[day, instance] : days) {
                calendarRows[id + " " + day] = instance.title;
                // An alarm where the listing shows notices for the occurrence, as many days
                // ahead as it shows them; the dismissed ones have none.
                if (day < alarmsFrom)
                    continue;
                const auto notices = noticeDays.find(id + " " + day);
                // The number of notice days is the expected lead: 3 days require a trigger of
                // -259200 seconds and 14 days one of -1209600. No entry means 0 and so no alarm,
                // which covers dismissed notices.
                const int shown = notices == noticeDays.end() ? 0 : static_cast<int>(notices->second.size());
                EXPECT_EQ(instance.alarm, shown > 0) << uid << " " << day;
                if (instance.alarm) {
                    EXPECT_EQ(instance.alarmSeconds, -shown * 86400) << uid << " " << day;
                }
            }
        }
        // The comparison runs in both directions, since either side alone would miss the extra
        // rows of the other. Failures are added without stopping, so one run lists all the
        // differences.
        for (const auto &[key, title] : listedRows) {
            if (!calendarRows.count(key))
                ADD_FAILURE() << "missing from the calendar: " << key << " " << title;
        }
        for (const auto &[key, title] : calendarRows) {
            if (!listedRows.count(key))
                ADD_FAILURE() << "not in the listing: " << key << " " << title;
            else if (listedRows[key] != title)
                ADD_FAILURE() << key << ": " << title << " in the calendar, " << listedRows[key]
                              << " in the listing";
        }
    }
};

} // namespace

TEST_F(CalendarExport, ExpandsToTheListingsEventRowsOfEveryDay)
{
    ASSERT_TRUE(stage.WriteDatabase(EveryRuleDatabase().dump()));
    // One notice dismissed up to its occurrence of 2029: the program's rule silences that one and
    // every earlier one of the event.
    stage.WriteSettings("[Main]\r\nDBPath=custom\r\nNoRem=1,28,2,2029;\r\n");

    // An ASSERT that fails in the helper leaves only the helper. The test goes on with these
    // counts, still zero, and its own checks fail as well.
    ExpandedCalendar counts;
    // The longest notice is 14 days, so 15 January is the first day whose notices, from 1 January
    // on, all lie in the span.
    ExpectCalendarOfSpanIsTheListing("2024-01-01", "2031-12-31", "2024-01-15", counts);
    // RFC 5545 states every rule of these years, the moved 31st and 29 February included; only
    // the two one-off events of the span have none.
    EXPECT_EQ(counts.withRule, counts.events - 2);
    EXPECT_EQ(counts.withDates, 0u);
}

TEST_F(CalendarExport, UidsStayAcrossRunsAndDifferBetweenDatabases)
{
    // The two databases are staged with the same arguments except for the name, so differing UIDs
    // cannot come from a different choice of events.
    ASSERT_TRUE(stage.WriteSampleDatabase("2026-12-21", "first"));
    ASSERT_TRUE(stage.WriteSampleDatabase("2026-12-21", "second"));
    // Points the settings at one database, exports it and gathers the UIDs. A set is used because
    // a changed instance repeats the UID of its series.
    auto uids = [&](const std::string &dbPath) {
        stage.WriteSettings("[Main]\r\nDBPath=" + dbPath + "\r\n");
        const zztest::ProgramResult result = Run({ "--ics", "-", "--from", "2026-12-01", "--days", "60" });
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::set<std::string> found;
        Component calendar(icalparser_parse_string(result.out.c_str()));
        // If the text could not be parsed, the loop has nothing to go through and the size check
        // below fails, rather than the test crashing.
        for (icalcomponent *e
             = calendar ? icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT) : nullptr;
             e; e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT))
            found.insert(icalcomponent_get_uid(e));
        return found;
    };
    const std::set<std::string> first = uids("first");
    // Makes sure the comparisons below are not made between empty sets.
    EXPECT_GE(first.size(), 5u);
    // A second run of the program, with its settings written afresh, must give the same UIDs, so
    // that importing again can match the events already there.
    EXPECT_EQ(uids("first"), first);
    const std::set<std::string> second = uids("second");
    EXPECT_EQ(second.size(), first.size());
    for (const std::string &uid : second)
        EXPECT_FALSE(first.count(uid)) << uid;
}

TEST_F(CalendarExport, WritesTheFileWholeOrNotAtAll)
{
    ASSERT_TRUE(stage.WriteSampleDatabase("2026-12-21"));
    stage.WriteSettings("[Main]\r\nDBPath=custom\r\n");
    const std::filesystem::path file = stage / "family.ics";
    // An existing file has to be replaced: remains of this text at either end would break the
    // checks on the first and last line.
    zztest::WriteFile(file, "old calendar");
    const zztest::ProgramResult written
        = Run({ "--ics", file.string(), "--from", "2026-12-01", "--days", "31" });
    ASSERT_EQ(written.exitCode, 0) << written.err;
    // With a file name given, nothing of the calendar may go to standard output, where "-" sends
    // it in the other tests.
    EXPECT_EQ(written.out, "");
    const std::string text = zztest::ReadFile(file);
    EXPECT_TRUE(text.starts_with("BEGIN:VCALENDAR\r\n")) << text.substr(0, 40);
    EXPECT_TRUE(text.ends_with("END:VCALENDAR\r\n"));

    // A folder that is not there: an error, and nothing written anywhere.
    const zztest::ProgramResult failed = Run({ "--ics", (stage / "no-such-folder" / "x.ics").string() });
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("cannot write the calendar"), std::string::npos) << failed.err;
    // The program must not create the missing folder to make the export succeed.
    EXPECT_FALSE(std::filesystem::exists(stage / "no-such-folder"));
}
