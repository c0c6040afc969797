#include "CalendarExport.h"

#include "CalendarRule.h"
#include "IcalDate.h"

#include "platform/Windows1252.h"
#include "reminder/Calendar.h"

#include "IcalLibrary.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

// One event of the table with the days it falls on in the span and its title on each.
struct CalendarEvent {
    EventRecord record;
    std::vector<TableDate> days;
    std::vector<std::string> titles;
};

struct ComponentFree {
    void operator()(icalcomponent *component) const { Ical().icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

std::vector<CalendarEvent> EventsOfSpan(
    const DaySpan &span, const SuppressionList &suppressions, const WordingSources &sources, ScanEnd &end)
{
    std::vector<CalendarEvent> events;
    std::unordered_map<int32_t, std::size_t> indexOfId;
    end = BuildListsOverSpan(
        span, suppressions, sources, [&](const TableDate &day, const ReminderRowModel &rows) {
            const RowCollections &collections = rows.Collections();
            for (int i = 0; i < rows.Count(); ++i) {
                const EventRecord *record = collections.RecordAt(i);
                if (record == nullptr || collections.IsNoticeAt(i))
                    continue;
                const int32_t id = record->EventId; // a copy: the record is packed
                const auto [found, added] = indexOfId.emplace(id, events.size());
                if (added)
                    events.push_back({ *record, {}, {} });
                CalendarEvent &event = events[found->second];
                event.days.push_back(day);
                event.titles.push_back(rows.TextAt(i));
            }
        });
    return events;
}

// RFC 5545 text may hold no control characters but the tab and the line break.
std::string CalendarText(std::string text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f)
            out += c;
        else if (c == '\t' || c == '\n')
            out += c;
    }
    return out;
}

template <std::size_t N> std::string FieldText(const char (&field)[N])
{
    std::size_t length = 0;
    while (length < N && field[length] != '\0')
        ++length;
    return Utf8FromWindows1252(std::string_view(field, length));
}

void AddDateProperty(icalcomponent *component, icalproperty *property)
{
    Ical().icalproperty_add_parameter(property, Ical().icalparameter_new_value(ICAL_VALUE_DATE));
    Ical().icalcomponent_add_property(component, property);
}

// The parts every instance of the event has: its day, its title, its note and its alarm.
void AddInstanceParts(icalcomponent *vevent, const CalendarEvent &event, std::size_t index, bool withAlarm)
{
    const TableDate &day = event.days[index];
    AddDateProperty(vevent, Ical().icalproperty_new_dtstart(IcalDate(day)));
    AddDateProperty(vevent, Ical().icalproperty_new_dtend(IcalDate(DayAfter(day))));
    const std::string summary = CalendarText(event.titles[index]);
    Ical().icalcomponent_add_property(vevent, Ical().icalproperty_new_summary(summary.c_str()));
    const std::string note = CalendarText(FieldText(event.record.Note));
    if (!note.empty())
        Ical().icalcomponent_add_property(vevent, Ical().icalproperty_new_description(note.c_str()));
    Ical().icalcomponent_add_property(vevent, Ical().icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    if (!withAlarm)
        return;
    // The same lead as the date rules': weeks of seven days, any other unit in days.
    const int lead
        = event.record.RemindUnit == NoticeWeeks ? event.record.RemindCount * 7 : event.record.RemindCount;
    icalcomponent *alarm = Ical().icalcomponent_new_valarm();
    Ical().icalcomponent_add_property(alarm, Ical().icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icaltriggertype trigger = Ical().icaltriggertype_from_int(0);
    // In whole days: a lead of many weeks in seconds would not fit an int.
    trigger.duration = Ical().icaldurationtype_null_duration();
    trigger.duration.is_neg = 1;
    trigger.duration.days = static_cast<unsigned int>(lead);
    Ical().icalcomponent_add_property(alarm, Ical().icalproperty_new_trigger(trigger));
    Ical().icalcomponent_add_property(alarm, Ical().icalproperty_new_description(summary.c_str()));
    Ical().icalcomponent_add_component(vevent, alarm);
}

std::string DatabaseDigest(const std::string &databaseFolder, const QtCoreServices &qt)
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::weakly_canonical(databaseFolder, error);
    if (error)
        folder = databaseFolder;
    return qt.sha256Hex(folder.string()).substr(0, 16);
}

// libical's text of a component, freed with it: the calendar is written one event at a time, so
// that no more than one event's components are ever held (a calendar of a million events held
// whole took gigabytes).
void AppendText(std::string &out, Component component)
{
    char *text = Ical().icalcomponent_as_ical_string_r(component.get());
    if (text != nullptr)
        out += text;
    Ical().icalmemory_free_buffer(text);
}

} // namespace

std::string CalendarOfSpan(const DaySpan &span, const SuppressionList &suppressions,
    const WordingSources &sources, const std::string &databaseFolder, const QtCoreServices &qt, ScanEnd *end)
{
    if (LoadedIcal() == nullptr)
        return {}; // the caller has said why (CalendarLibraryMissing)
    ScanEnd scanEnd = ScanEnd::Whole;
    Component calendar(Ical().icalcomponent_new_vcalendar());
    Ical().icalcomponent_add_property(calendar.get(), Ical().icalproperty_new_version("2.0"));
    Ical().icalcomponent_add_property(
        calendar.get(), Ical().icalproperty_new_prodid("-//Valmor//Zizoridev//EN"));
    Ical().icalcomponent_add_property(calendar.get(), Ical().icalproperty_new_calscale("GREGORIAN"));
    // The calendar's own lines come from libical as they would around its components: its text
    // without components, the events' texts set in before its last line.
    std::string result;
    AppendText(result, std::move(calendar));
    const std::size_t closing = result.rfind("END:VCALENDAR");
    const std::string tail = closing == std::string::npos ? std::string() : result.substr(closing);
    result.resize(closing == std::string::npos ? result.size() : closing);

    const std::string digest = DatabaseDigest(databaseFolder, qt);
    const icaltimetype stamp
        = Ical().icaltime_from_timet_with_zone(std::time(nullptr), 0, Ical().icaltimezone_get_utc_timezone());
    for (const CalendarEvent &event : EventsOfSpan(span, suppressions, sources, scanEnd)) {
        const std::string uid = std::to_string(event.record.EventId) + "-" + digest + "@zizoridev";
        const bool hasNotice = event.record.RemindOn != 0
            && (event.record.RemindUnit == NoticeWeeks ? event.record.RemindCount * 7
                                                       : event.record.RemindCount)
                > 0;
        auto noticeDismissed = [&](std::size_t i) {
            return suppressions.IsSuppressed(static_cast<uint32_t>(event.record.EventId), event.days[i]);
        };

        Component master(Ical().icalcomponent_new_vevent());
        Ical().icalcomponent_add_property(master.get(), Ical().icalproperty_new_uid(uid.c_str()));
        Ical().icalcomponent_add_property(master.get(), Ical().icalproperty_new_dtstamp(stamp));
        AddInstanceParts(master.get(), event, 0, hasNotice);
        if (event.days.size() > 1) {
            if (const std::optional<std::string> rule = RecurrenceRuleOfDays(event.record, event.days)) {
                Ical().icalcomponent_add_property(master.get(),
                    Ical().icalproperty_new_rrule(Ical().icalrecurrencetype_from_string(rule->c_str())));
            } else {
                for (std::size_t i = 1; i < event.days.size(); ++i) {
                    icaldatetimeperiodtype date {};
                    date.time = IcalDate(event.days[i]);
                    date.period = Ical().icalperiodtype_null_period();
                    AddDateProperty(master.get(), Ical().icalproperty_new_rdate(date));
                }
            }
        }
        AppendText(result, std::move(master));

        // Instances that differ from the first: another title, or a notice the user dismissed.
        for (std::size_t i = 0; i < event.days.size(); ++i) {
            const bool dismissed = hasNotice && noticeDismissed(i);
            if (!dismissed && (i == 0 || event.titles[i] == event.titles[0]))
                continue;
            Component instance(Ical().icalcomponent_new_vevent());
            Ical().icalcomponent_add_property(instance.get(), Ical().icalproperty_new_uid(uid.c_str()));
            Ical().icalcomponent_add_property(instance.get(), Ical().icalproperty_new_dtstamp(stamp));
            AddDateProperty(instance.get(), Ical().icalproperty_new_recurrenceid(IcalDate(event.days[i])));
            AddInstanceParts(instance.get(), event, i, hasNotice && !dismissed);
            AppendText(result, std::move(instance));
        }
    }
    if (end != nullptr)
        *end = scanEnd;
    result += tail;
    return result;
}

std::optional<std::string> CalendarLibraryMissing()
{
    std::string error;
    if (LoadedIcal(&error) != nullptr)
        return std::nullopt;
    return error;
}
