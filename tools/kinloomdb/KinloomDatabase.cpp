/*
 * Turns a JSON description into the rows of five tables and writes them as files. BuildTables
 * wraps each JSON object in a Reader, which checks and converts one field at a time, and lines the
 * values up in the column order of the matching field list. WriteDatabase converts the whole
 * description before it creates the folder or a file. Mistakes in the description leave as
 * DescriptionError with the place in the text, while folder and file failures come back as false
 * with a message.
 */
#include "KinloomDatabase.h"

#include "CodePageText.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <set>

namespace kinloomdb {

using nlohmann::json;
using pxwriter::Blank;
using pxwriter::Bytes;
using pxwriter::FieldSpec;
using pxwriter::Row;
using pxwriter::Value;

// The column order is also the order of the values in each Row for this table, in BuildTables and
// in EventRow, so a column added or moved needs the same change in both. The widths of 'A' columns
// count bytes and are repeated in the Reader::Text calls, 60 for Title and 255 for Note.
const std::vector<FieldSpec> &EventFields()
{
    static const std::vector<FieldSpec> fields = {
        { "EventId", 'I', 4 },
        { "Title", 'A', 60 },
        { "EventType", 'S', 2 },
        { "EventDate", 'D', 4 },
        { "Note", 'A', 255 },
        { "Flag", 'L', 1 },
        { "RemindOn", 'L', 1 },
        { "RemindUnit", 'S', 2 },
        { "FallbackDate", 'D', 4 },
        { "RemindCount", 'S', 2 },
        { "RepeatKind", 'S', 2 },
        { "EndKind", 'S', 2 },
        { "EndUnit", 'S', 2 },
        { "EndCount", 'S', 2 },
        { "EndDate", 'D', 4 },
        { "WeekDay", 'S', 2 },
        { "Reserved1", 'S', 2 },
        { "Reserved2", 'S', 2 },
        { "Reserved3", 'S', 2 },
        { "WeekNumber", 'S', 2 },
        { "Reserved4", 'I', 4 },
    };
    return fields;
}

const std::vector<FieldSpec> &NameEventFields()
{
    static const std::vector<FieldSpec> fields = { { "NameEventId", 'I', 4 }, { "EventId", 'I', 4 },
        { "MemberId", 'I', 4 }, { "IsFamily", 'L', 1 } };
    return fields;
}

const std::vector<FieldSpec> &IndividualFields()
{
    static const std::vector<FieldSpec> fields = {
        { "IndividualId", 'I', 4 },
        { "FirstName", 'A', 30 },
        { "LastName", 'A', 30 },
        { "Sex", 'A', 1 },
        { "BirthDate", 'D', 4 },
        { "BirthPlace", 'A', 60 },
        { "DeathDate", 'D', 4 },
        { "DeathPlace", 'A', 60 },
        { "FatherId", 'I', 4 },
        { "MotherId", 'I', 4 },
        { "Note", 'A', 255 },
    };
    return fields;
}

const std::vector<FieldSpec> &FamilyFields()
{
    static const std::vector<FieldSpec> fields = {
        { "FamilyId", 'I', 4 },
        { "FamilyName", 'A', 40 },
        { "HusbandId", 'I', 4 },
        { "WifeId", 'I', 4 },
        { "MarriageDate", 'D', 4 },
        { "MarriagePlace", 'A', 60 },
        { "DivorceDate", 'D', 4 },
        { "Note", 'A', 255 },
    };
    return fields;
}

const std::vector<FieldSpec> &HolidayFields()
{
    static const std::vector<FieldSpec> fields = { { "HolidayId", 'I', 4 }, { "HolidayName", 'A', 40 },
        { "HolidayDate", 'D', 4 }, { "Observed", 'L', 1 } };
    return fields;
}

// Day 1 is 1 January of year 1, so 1 January 2000 is 730120. Year 0 serves dates without a year
// and gives numbers from -365 to 0: 24 December becomes -7. It is a leap year in this calendar, so
// --02-29 is accepted.
int32_t EngineDay(int year, unsigned month, unsigned day)
{
    using namespace std::chrono;
    const year_month_day date { std::chrono::year { year }, std::chrono::month { month },
        std::chrono::day { day } };
    // ok() must be asked before the conversion: sys_days would carry 30 February over into March
    // instead of failing.
    if (!date.ok() || year < 0 || year > 9999)
        throw DescriptionError("no such date");
    const year_month_day first { std::chrono::year { 1 }, January, std::chrono::day { 1 } };
    return static_cast<int32_t>((sys_days { date } - sys_days { first }).count() + 1);
}

int32_t ParseDate(const std::string &text)
{
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    char tail = 0;
    // The count from sscanf must be exactly two; three means that a character was left over for
    // tail. "--6-231" has seven characters but reads as month 6 and day 23 with the 1 as tail, so
    // it is refused.
    if (text.size() == 7 && std::sscanf(text.c_str(), "--%2u-%2u%c", &month, &day, &tail) == 2)
        return EngineDay(0, month, day);
    // The hyphens are tested by position because %u skips spaces and takes short numbers: "2024-1-
    // 01" has ten characters and scans as three numbers, but has a space at index 7.
    if (text.size() == 10 && std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &year, &month, &day, &tail) == 3
        && text[4] == '-' && text[7] == '-')
        return EngineDay(year, month, day);
    throw DescriptionError("not a date (YYYY-MM-DD or --MM-DD): \"" + text + "\"");
}

namespace {

    // Reads one description object field by field, naming the place in every error.
    class Reader {
    public:
        // Keeps a reference to the object, so the description must outlive the Reader. Fail can be
        // used in the body because m_place is already set by then.
        Reader(const json &object, std::string place, uint16_t codePage)
            : m_object(object)
            , m_place(std::move(place))
            , m_codePage(codePage)
        {
            if (!m_object.is_object())
                Fail("", "must be an object");
        }

        // Joins place, key and reason, so an impossible date in the fourth event reads
        // "events[3].date: no such date". An empty key blames the object as a whole.
        [[noreturn]] void Fail(const std::string &key, const std::string &what) const
        {
            throw DescriptionError(m_place + (key.empty() ? "" : "." + key) + ": " + what);
        }

        // A null value counts as absent, so an optional field becomes blank and a required integer
        // is reported as missing.
        bool Has(const std::string &key) const
        {
            return m_object.contains(key) && !m_object.at(key).is_null();
        }
        const json &At(const std::string &key) const { return m_object.at(key); }

        int64_t Integer(const std::string &key, int64_t low, int64_t high) const
        {
            if (!Has(key))
                Fail(key, "is missing");
            const json &v = At(key);
            // The test is on the JSON type, not the value, so 3.0 is refused although it is a
            // whole number.
            if (!v.is_number_integer())
                Fail(key, "must be an integer");
            const auto n = v.get<int64_t>();
            if (n < low || n > high)
                Fail(key, "must be between " + std::to_string(low) + " and " + std::to_string(high));
            return n;
        }

        Value OptionalInteger(const std::string &key, int64_t low, int64_t high) const
        {
            return Has(key) ? Value { Integer(key, low, high) } : Value { Blank {} };
        }

        Value Text(const std::string &key, std::size_t width) const
        {
            if (!Has(key))
                return Blank {};
            if (!At(key).is_string())
                Fail(key, "must be a text");
            // Conversion comes before the cut because width counts bytes of the code page: "Öberg"
            // is six bytes in UTF-8 and five in 1252. Cutting the UTF-8 first could also split a
            // character in two.
            std::string bytes = FromUtf8(At(key).get<std::string>(), m_codePage);
            // A text longer than its field is cut to it; an empty text is a blank field.
            if (bytes.size() > width)
                bytes.resize(width);
            if (bytes.empty())
                return Blank {};
            return Bytes { bytes };
        }

        Value Date(const std::string &key) const
        {
            if (!Has(key))
                return Blank {};
            if (!At(key).is_string())
                Fail(key, "must be a date text");
            // ParseDate does not know where the text came from, so its error is caught and thrown
            // again with place and key in front.
            try {
                return int64_t { ParseDate(At(key).get<std::string>()) };
            } catch (const DescriptionError &error) {
                Fail(key, error.what());
            }
        }

        Value Logical(const std::string &key) const
        {
            if (!Has(key))
                return Blank {};
            if (!At(key).is_boolean())
                Fail(key, "must be true or false");
            return At(key).get<bool>();
        }

        // A number, or one of the names (values from 1 on, in order), or blank.
        Value Code(
            const std::string &key, const std::map<std::string, int> &names, int64_t low, int64_t high) const
        {
            if (!Has(key))
                return Blank {};
            // A name must be in the map, while a number has only to lie between low and high:
            // event type 200 passes though no name stands for it.
            if (At(key).is_string()) {
                const auto it = names.find(At(key).get<std::string>());
                if (it == names.end())
                    Fail(key, "unknown name \"" + At(key).get<std::string>() + "\"");
                return int64_t { it->second };
            }
            return Integer(key, low, high);
        }

        const std::string &Place() const { return m_place; }

    private:
        const json &m_object;
        std::string m_place;
        uint16_t m_codePage;
    };

    const std::map<std::string, int> kEventTypes
        = { { "anniversary", 137 }, { "birthday", 138 }, { "plain", 160 }, { "people", 161 } };
    const std::map<std::string, int> kRepeatKinds
        = { { "once", 1 }, { "yearly", 2 }, { "yearlyNthWeekday", 3 }, { "monthly", 4 },
              { "monthlyNthWeekday", 5 }, { "weekly", 6 }, { "fortnightly", 7 }, { "yearlyLastWeekday", 8 },
              { "monthlyLastWeekday", 9 }, { "monthlyLastDay", 10 } };
    const std::map<std::string, int> kWeekdays = { { "Sunday", 1 }, { "Monday", 2 }, { "Tuesday", 3 },
        { "Wednesday", 4 }, { "Thursday", 5 }, { "Friday", 6 }, { "Saturday", 7 } };
    // The same word has different numbers from map to map: weeks is 1 for a notice and 3 for a
    // duration. Each call to Code has to pass the map that belongs to its column.
    const std::map<std::string, int> kNoticeUnits = { { "weeks", 1 }, { "days", 2 } };
    const std::map<std::string, int> kDurationUnits = { { "years", 1 }, { "months", 2 }, { "weeks", 3 } };
    const std::map<std::string, int> kEndDateUnits = { { "year", 1 }, { "month", 2 }, { "day", 3 } };

    constexpr int64_t kInt32Max = 2147483647;
    constexpr int64_t kInt16Max = 32767;

    const json &List(const json &description, const std::string &key)
    {
        // Static, since the function returns a reference and the empty list must outlive the call.
        // Only a missing key leads to it; a null, unlike in Reader::Has, is refused as not a list.
        static const json empty = json::array();
        if (!description.contains(key))
            return empty;
        const json &list = description.at(key);
        if (!list.is_array())
            throw DescriptionError(key + ": must be a list");
        return list;
    }

    // Rejects a second row with the same identifier: the program looks rows up by it.
    void CheckUnique(std::set<int64_t> &seen, int64_t id, const Reader &reader)
    {
        if (!seen.insert(id).second)
            reader.Fail("id", "identifier " + std::to_string(id) + " used twice");
    }

} // namespace

std::vector<KinloomTable> BuildTables(const json &description, uint16_t &codePage)
{
    if (!description.is_object())
        throw DescriptionError("the description must be a JSON object");
    codePage = 1252;
    if (description.contains("codePage")) {
        const json &value = description.at("codePage");
        // The range is tested before the cast to 16 bits, or 66788 would wrap round to 1252 and
        // pass.
        if (!value.is_number_integer() || value.get<int64_t>() < 0 || value.get<int64_t>() > 0xFFFF
            || !IsKnownCodePage(static_cast<uint16_t>(value.get<int64_t>())))
            throw DescriptionError("codePage: must be 1252 or 437");
        codePage = static_cast<uint16_t>(value.get<int64_t>());
    }

    KinloomTable events { "_event.db", EventFields(), {} };
    KinloomTable links { "_nmevt.db", NameEventFields(), {} };
    KinloomTable people { "_ind.db", IndividualFields(), {} };
    KinloomTable families { "_family.db", FamilyFields(), {} };
    KinloomTable holidays { "_holiday.db", HolidayFields(), {} };

    // Links given with the events are numbered after the explicit ones.
    struct PendingLink {
        int64_t eventId;
        int64_t memberId;
        bool family;
    };
    std::vector<PendingLink> eventMembers;
    // Shared by the lists and cleared between them, so an identifier must be unique within its
    // table but may recur in another.
    std::set<int64_t> ids;

    const json &eventList = List(description, "events");
    for (std::size_t i = 0; i < eventList.size(); ++i) {
        const Reader e(eventList[i], "events[" + std::to_string(i) + "]", codePage);
        const int64_t id = e.Integer("id", 1, kInt32Max);
        CheckUnique(ids, id, e);
        Value remindOn = Blank {};
        Value remindUnit = Blank {};
        Value remindCount = Blank {};
        if (e.Has("notice")) {
            const Reader n(e.At("notice"), e.Place() + ".notice", codePage);
            // "on": false leaves RemindOn blank beside a count and unit, as a table written by
            // another program may hold them.
            if (!n.Has("on") || n.At("on") != false)
                remindOn = true;
            // The count is required once there is a notice, while a missing unit falls back to 2,
            // days.
            remindCount = n.Integer("count", 0, kInt16Max);
            remindUnit = n.Code("unit", kNoticeUnits, 1, 2);
            if (std::holds_alternative<Blank>(remindUnit))
                remindUnit = int64_t { 2 };
        }
        Value endKind = Blank {};
        Value endUnit = Blank {};
        Value endCount = Blank {};
        Value endDate = Blank {};
        if (e.Has("end")) {
            const Reader n(e.At("end"), e.Place() + ".end", codePage);
            // "after" wins when both keys are given. After 10 weeks gives kind 2, count 10, unit 3
            // and a blank date; "on" gives kind 3 with a date and a blank count. A missing unit
            // stays blank here, unlike that of a notice.
            if (n.Has("after")) {
                endKind = int64_t { 2 };
                endCount = n.Integer("after", 0, kInt16Max);
                endUnit = n.Code("unit", kDurationUnits, 1, 3);
            } else if (n.Has("on")) {
                endKind = int64_t { 3 };
                endDate = n.Date("on");
                endUnit = n.Code("unit", kEndDateUnits, 1, 3);
            } else {
                n.Fail("", "needs \"after\" or \"on\"");
            }
        }
        // Braces evaluate left to right, so of several bad fields in this row the first in column
        // order is the one reported. The plain Blank entries fill the Reserved columns.
        events.rows.push_back(Row {
            id,
            e.Text("title", 60),
            e.Code("type", kEventTypes, -kInt16Max, kInt16Max),
            e.Date("date"),
            e.Text("note", 255),
            e.Logical("flag"),
            remindOn,
            remindUnit,
            e.Date("fallbackDate"),
            remindCount,
            e.Code("repeat", kRepeatKinds, -kInt16Max, kInt16Max),
            endKind,
            endUnit,
            endCount,
            endDate,
            e.Code("weekday", kWeekdays, -kInt16Max, kInt16Max),
            Blank {},
            Blank {},
            Blank {},
            e.OptionalInteger("weekNumber", -kInt16Max, kInt16Max),
            Blank {},
        });
        if (e.Has("members")) {
            if (!e.At("members").is_array())
                e.Fail("members", "must be a list");
            const json &members = e.At("members");
            for (std::size_t k = 0; k < members.size(); ++k) {
                const Reader m(members[k], e.Place() + ".members[" + std::to_string(k) + "]", codePage);
                if (m.Has("individual"))
                    eventMembers.push_back({ id, m.Integer("individual", 1, kInt32Max), false });
                else if (m.Has("family"))
                    eventMembers.push_back({ id, m.Integer("family", 1, kInt32Max), true });
                else
                    m.Fail("", "needs \"individual\" or \"family\"");
            }
        }
    }

    ids.clear();
    int64_t lastLinkId = 0;
    const json &linkList = List(description, "links");
    for (std::size_t i = 0; i < linkList.size(); ++i) {
        const Reader l(linkList[i], "links[" + std::to_string(i) + "]", codePage);
        // Without an id a link takes the highest so far plus one: links with 5, none and 3 become
        // 5, 6 and 3. An explicit id that an earlier link received this way is refused as used
        // twice.
        const int64_t id = l.Has("id") ? l.Integer("id", 1, kInt32Max) : lastLinkId + 1;
        CheckUnique(ids, id, l);
        lastLinkId = std::max(lastLinkId, id);
        links.rows.push_back(Row {
            id, l.Integer("event", 1, kInt32Max), l.Integer("member", 1, kInt32Max), l.Logical("family") });
    }
    // lastLinkId is now the highest in use, so counting on from it cannot repeat an id and
    // CheckUnique is not needed.
    for (const PendingLink &link : eventMembers) {
        ++lastLinkId;
        links.rows.push_back(Row { lastLinkId, link.eventId, link.memberId, link.family });
    }

    ids.clear();
    const json &peopleList = List(description, "individuals");
    for (std::size_t i = 0; i < peopleList.size(); ++i) {
        const Reader p(peopleList[i], "individuals[" + std::to_string(i) + "]", codePage);
        const int64_t id = p.Integer("id", 1, kInt32Max);
        CheckUnique(ids, id, p);
        // The widths must equal those in IndividualFields, since Text cuts to the number it is
        // given and does not look at the column.
        people.rows.push_back(Row { id, p.Text("firstName", 30), p.Text("lastName", 30), p.Text("sex", 1),
            p.Date("birthDate"), p.Text("birthPlace", 60), p.Date("deathDate"), p.Text("deathPlace", 60),
            p.OptionalInteger("fatherId", 1, kInt32Max), p.OptionalInteger("motherId", 1, kInt32Max),
            p.Text("note", 255) });
    }

    ids.clear();
    const json &familyList = List(description, "families");
    for (std::size_t i = 0; i < familyList.size(); ++i) {
        const Reader f(familyList[i], "families[" + std::to_string(i) + "]", codePage);
        const int64_t id = f.Integer("id", 1, kInt32Max);
        CheckUnique(ids, id, f);
        families.rows.push_back(Row { id, f.Text("name", 40), f.OptionalInteger("husbandId", 1, kInt32Max),
            f.OptionalInteger("wifeId", 1, kInt32Max), f.Date("marriageDate"), f.Text("marriagePlace", 60),
            f.Date("divorceDate"), f.Text("note", 255) });
    }

    ids.clear();
    const json &holidayList = List(description, "holidays");
    for (std::size_t i = 0; i < holidayList.size(); ++i) {
        const Reader h(holidayList[i], "holidays[" + std::to_string(i) + "]", codePage);
        const int64_t id = h.Integer("id", 1, kInt32Max);
        CheckUnique(ids, id, h);
        holidays.rows.push_back(Row { id, h.Text("name", 40), h.Date("date"), h.Logical("observed") });
    }

    // In the connection's open order.
    return { std::move(events), std::move(families), std::move(people), std::move(links),
        std::move(holidays) };
}

bool CreateDatabaseFolder(const std::string &folder, std::string &error)
{
    std::error_code made;
    // This overload reports failure through the error code instead of throwing. Its bool result is
    // no use as a test, because it is also false when the folder already exists.
    std::filesystem::create_directories(folder, made);
    if (made) {
        error = "cannot create " + folder + ": " + made.message();
        return false;
    }
    return true;
}

bool WriteDatabase(const json &description, const std::string &folder, std::string &error)
{
    uint16_t codePage = 1252;
    // A bad description throws here, before anything has been created on disk.
    const std::vector<KinloomTable> tables = BuildTables(description, codePage);
    if (!CreateDatabaseFolder(folder, error))
        return false;
    pxwriter::TableOptions options;
    options.codePage = codePage;
    for (const KinloomTable &table : tables) {
        const std::string path = (std::filesystem::path(folder) / table.fileName).string();
        std::string failure;
        // The first failure ends the call; tables written before it stay in the folder.
        if (!pxwriter::PxTableWriter::WriteTable(path, table.fields, table.rows, options, &failure)) {
            error = path + ": " + failure;
            return false;
        }
    }
    return true;
}

} // namespace kinloomdb
