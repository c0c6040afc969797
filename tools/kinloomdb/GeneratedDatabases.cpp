/*
 * Builds a sample database tied to a given day, and random databases of chosen size.
 * SampleDescription gives JSON for BuildTables, with event and birth dates counted from that day.
 * For random data, RandomDraws produces rows from one seeded engine and hands each to a callback:
 * RandomDescription turns them into JSON, WriteRandomDatabase into table rows that go straight to
 * the files. Both must draw events, people, families and links in that order from a single
 * RandomDraws, because one extra or missing draw changes what follows it.
 */
#include "GeneratedDatabases.h"

#include "CodePageText.h"
#include "KinloomDatabase.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace kinloomdb {

using nlohmann::json;
using namespace std::chrono;

namespace {

    std::string Iso(year_month_day date)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
            static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
        return text;
    }

    std::string WithoutYear(year_month_day date)
    {
        char text[16];
        std::snprintf(text, sizeof text, "--%02u-%02u", static_cast<unsigned>(date.month()),
            static_cast<unsigned>(date.day()));
        return text;
    }

    year_month_day Plus(year_month_day date, int days)
    {
        // Going through sys_days counts real days, so month and year ends carry over: 30 December
        // 2024 plus 3 is 2 January 2025. A negative count goes back.
        return year_month_day { sys_days { date } + std::chrono::days { days } };
    }

    // The same month and day `years` earlier; 29 February moves back to a leap year.
    year_month_day YearsBefore(year_month_day date, int years)
    {
        // Subtracting years keeps month and day, so 29 February 2024 less 34 gives 29 February
        // 1990, which is not a date; the loop then passes 1989 and stops at 1988. The input has to
        // be a real date, since the loop ends only at a year that has the day.
        year_month_day earlier = date - std::chrono::years { years };
        while (!earlier.ok())
            earlier -= std::chrono::years { 1 };
        return earlier;
    }

    // 1 = Sunday ... 7 = Saturday, as the event table stores weekdays.
    int TableWeekday(year_month_day date)
    {
        // c_encoding counts from Sunday = 0, so Wednesday is 3 and becomes 4, the number kWeekdays
        // gives it.
        return static_cast<int>(weekday { sys_days { date } }.c_encoding()) + 1;
    }

    json Person(int id, const char *first, const char *last, const char *sex, const std::string &born,
        const char *place)
    {
        return { { "id", id }, { "firstName", first }, { "lastName", last }, { "sex", sex },
            { "birthDate", born }, { "birthPlace", place } };
    }

} // namespace

json SampleDescription(year_month_day today)
{
    const int weekday = TableWeekday(today);
    const year_month_day in3 = Plus(today, 3);
    const year_month_day in5 = Plus(today, 5);

    json events = json::array();
    // Type, repeat and unit names must be keys of the maps in KinloomDatabase.cpp, or BuildTables
    // throws. In members the innermost braces make a key with its value, the next an object and
    // the outer ones the array, which BuildTables insists on.
    events.push_back({ { "id", 1 }, { "title", "Anna Berg" }, { "type", "birthday" },
        { "date", Iso(YearsBefore(today, 34)) }, { "repeat", "yearly" },
        { "note", "Call her in the morning; she likes tulips." },
        { "notice", { { "count", 1 }, { "unit", "weeks" } } }, { "members", { { { "individual", 1 } } } } });
    // The date lies 25 years before a day 5 days ahead, so the coming anniversary falls inside the
    // one-week notice.
    events.push_back({ { "id", 2 }, { "title", "Jonas & Maria Lind" }, { "type", "anniversary" },
        { "date", Iso(YearsBefore(in5, 25)) }, { "repeat", "yearly" },
        { "note", "Silver wedding: book the table at Café Öresund." },
        { "notice", { { "count", 1 }, { "unit", "weeks" } } }, { "members", { { { "family", 1 } } } } });
    events.push_back({ { "id", 3 }, { "title", "Book club at the library" }, { "type", "plain" },
        { "date", Iso(YearsBefore(today, 1)) }, { "repeat", "monthly" } });
    // 28 days is four whole weeks, so the first lesson has the same weekday as today and agrees
    // with the weekday field.
    events.push_back(
        { { "id", 4 }, { "title", "Piano lesson" }, { "type", "people" }, { "date", Iso(Plus(today, -28)) },
            { "repeat", "weekly" }, { "weekday", weekday }, { "note", "Bring the new sheet music." },
            { "members", { { { "individual", 2 } }, { { "individual", 3 } }, { { "family", 1 } } } } });
    events.push_back({ { "id", 5 }, { "title", "Erik Öberg" }, { "type", "birthday" },
        { "date", Iso(YearsBefore(in3, 8)) }, { "repeat", "yearly" },
        { "notice", { { "count", 5 }, { "unit", "days" } } }, { "members", { { { "individual", 5 } } } } });
    // The date has no year and is stored under year 0; fallbackDate is a separate column that
    // holds a full date.
    events.push_back(
        { { "id", 6 }, { "title", "Name day" }, { "type", "people" }, { "date", WithoutYear(today) },
            { "fallbackDate",
                Iso(year_month_day { today.year() - std::chrono::years { 60 }, January, day { 1 } }) },
            { "repeat", "yearly" }, { "members", { { { "individual", 4 } } } } });
    events.push_back({ { "id", 7 }, { "title", "Summer party at the lake" }, { "type", "plain" },
        { "date", Iso(Plus(today, 40)) }, { "repeat", "once" },
        { "notice", { { "count", 2 }, { "unit", "weeks" } } } });
    // The weekday matches today, but the end date lies 30 days back, so today is past the end of
    // the series.
    events.push_back({ { "id", 8 }, { "title", "Swimming course" }, { "type", "people" },
        { "date", Iso(Plus(today, -100)) }, { "repeat", "weekly" }, { "weekday", weekday },
        { "end", { { "on", Iso(Plus(today, -30)) }, { "unit", "day" } } },
        { "members", { { { "individual", 2 } } } } });
    events.push_back({ { "id", 9 }, { "title", "Pay the rent" }, { "type", "plain" },
        { "date", Iso(year_month_day { today.year() - std::chrono::years { 2 }, January, day { 31 } }) },
        { "repeat", "monthlyLastDay" }, { "notice", { { "count", 2 }, { "unit", "days" } } } });

    // The same expression as the date of event 2: both have to change together, or the anniversary
    // and the marriage date drift apart. The birth dates of persons 1 and 5 are tied to events 1
    // and 5 in the same way.
    const std::string lindWedding = Iso(YearsBefore(in5, 25));
    json people = json::array({
        Person(1, "Anna", "Berg", "F", Iso(YearsBefore(today, 34)), "Uppsala"),
        Person(2, "Lukas", "Lind", "M", Iso(YearsBefore(Plus(today, 120), 12)), "Göteborg"),
        Person(3, "Sofie", "Lind", "F", Iso(YearsBefore(Plus(today, -75), 9)), "Göteborg"),
        Person(4, "Ingrid", "Öberg", "F", Iso(YearsBefore(Plus(today, 200), 61)), "Malmö"),
        Person(5, "Erik", "Öberg", "M", Iso(YearsBefore(in3, 8)), "Lund"),
        Person(6, "Jonas", "Lind", "M", Iso(YearsBefore(Plus(today, 30), 52)), "Borås"),
        Person(7, "Maria", "Lind", "F", Iso(YearsBefore(Plus(today, -160), 50)), "Uppsala"),
    });
    // The index is the identifier less one, while the value is an identifier: people[1] has id 2
    // and its father id 6. Inserting a person earlier in the list shifts these indexes.
    people[1]["fatherId"] = 6;
    people[1]["motherId"] = 7;
    people[2]["fatherId"] = 6;
    people[2]["motherId"] = 7;
    people[6]["note"] = "Née Berg.";

    json families = json::array({
        { { "id", 1 }, { "name", "Lind" }, { "husbandId", 6 }, { "wifeId", 7 },
            { "marriageDate", lindWedding }, { "marriagePlace", "Uppsala Cathedral" } },
        { { "id", 2 }, { "name", "Öberg" }, { "wifeId", 4 } },
    });

    json holidays = json::array({
        { { "id", 1 }, { "name", "New Year's Day" }, { "date", "--01-01" }, { "observed", true } },
        { { "id", 2 }, { "name", "Midsummer Eve" }, { "date", "--06-23" }, { "observed", true } },
        { { "id", 3 }, { "name", "Christmas Eve" }, { "date", "--12-24" }, { "observed", true } },
        { { "id", 4 }, { "name", "Boxing Day" }, { "date", "--12-26" }, { "observed", false } },
    });

    // There is no links key, so BuildTables numbers the links from the members lists itself, here
    // 1 to 8 in event order, with event 4 taking 3, 4 and 5.
    return { { "codePage", 1252 }, { "events", events }, { "individuals", people }, { "families", families },
        { "holidays", holidays } };
}

namespace {

    // The Pick calls below spell out the last index of each array, 15 for these 16 names, so a
    // change of length needs a change there. It also alters what a seed produces.
    constexpr std::array<const char *, 16> kFirst = { "Anna", "Erik", "Maria", "Jonas", "Sofie", "Lukas",
        "Ingrid", "Olof", "Karin", "Nils", "Elsa", "Hugo", "Astrid", "Gustav", "Märta", "Åke" };
    constexpr std::array<const char *, 12> kLast = { "Berg", "Lind", "Öberg", "Holm", "Dahl", "Sandberg",
        "Ek", "Fors", "Strand", "Björk", "Nyström", "Åberg" };
    constexpr std::array<const char *, 8> kWhat
        = { "Dinner", "Visit", "Concert", "Birthday", "Wedding", "Trip", "Choir", "Meeting" };
    constexpr std::array<int, 4> kTypes = { 137, 138, 160, 161 };
    // Yearly, monthly and weekly in kRepeatKinds; 6 is the one that makes Events draw a weekday.
    constexpr std::array<int, 3> kRepeats = { 2, 4, 6 };
    constexpr const char *kNote = "Remember to bring photographs.";

    // One drawn row of each table, before it becomes a description or a table row.
    struct RandomEvent {
        int id = 0;
        std::string title;
        int type = 0;
        year_month_day date;
        int repeat = 0;
        int weekday = 0; // 0: none
        int noticeCount = 0; // 0: no notice
        bool noticeInWeeks = false;
        bool withNote = false;
    };
    struct RandomPerson {
        int id = 0;
        const char *first = "";
        const char *last = "";
        bool female = false;
        year_month_day born;
    };
    struct RandomFamily {
        int id = 0;
        const char *name = "";
    };
    struct RandomLink {
        int id = 0;
        int event = 0;
        int member = 0;
        bool family = false;
    };

    // The draws of a random database, in the one order that a seed fixes: every event, then every
    // person, family and link. Each `take` returns false to stop.
    class RandomDraws {
    public:
        // Copies the counts and seeds the engine that the drawing methods share. Call each of them
        // once per object: skipping or repeating one moves the engine and changes the rows that
        // follow.
        explicit RandomDraws(const RandomCounts &counts)
            : m_counts(counts)
            , m_random(counts.seed)
        {
        }

        template <typename Take> bool Events(Take take)
        {
            for (int i = 1; i <= m_counts.events; ++i) {
                RandomEvent event;
                event.id = i;
                // Braces evaluate left to right, so year, month and day are drawn in that order;
                // as arguments in parentheses the order would be unspecified and a seed could give
                // other dates. Stopping at day 28 keeps the date valid in every month, February
                // included.
                event.date = { year { Pick(1930, 2025) }, month { static_cast<unsigned>(Pick(1, 12)) },
                    day { static_cast<unsigned>(Pick(1, 28)) } };
                event.repeat = kRepeats[static_cast<std::size_t>(Pick(0, 2))];
                // The name is drawn before the word: the order in which databases of every seed
                // were first generated, which the listing's stored outputs hold.
                const char *last = kLast[static_cast<std::size_t>(Pick(0, 11))];
                const char *what = kWhat[static_cast<std::size_t>(Pick(0, 7))];
                event.title = std::string(what) + " " + last + " " + std::to_string(i);
                event.type = kTypes[static_cast<std::size_t>(Pick(0, 3))];
                if (event.repeat == 6)
                    event.weekday = Pick(1, 7);
                if (Pick(0, 1) == 1) {
                    // A 0 picks weeks and a 1 picks days. Without a notice neither draw happens
                    // and noticeCount stays 0, which the consumers read as no notice.
                    event.noticeInWeeks = Pick(0, 1) != 1;
                    event.noticeCount = event.noticeInWeeks ? Pick(1, 3) : Pick(1, 14);
                }
                event.withNote = Pick(0, 9) == 0;
                if (!take(event))
                    return false;
            }
            return true;
        }

        template <typename Take> bool People(Take take)
        {
            for (int i = 1; i <= m_counts.individuals; ++i) {
                RandomPerson person;
                person.id = i;
                person.born = { year { Pick(1900, 2020) }, month { static_cast<unsigned>(Pick(1, 12)) },
                    day { static_cast<unsigned>(Pick(1, 28)) } };
                person.first = kFirst[static_cast<std::size_t>(Pick(0, 15))];
                person.last = kLast[static_cast<std::size_t>(Pick(0, 11))];
                person.female = Pick(0, 1) != 0;
                if (!take(person))
                    return false;
            }
            return true;
        }

        template <typename Take> bool Families(Take take)
        {
            for (int i = 1; i <= m_counts.families; ++i) {
                if (!take(RandomFamily { i, kLast[static_cast<std::size_t>(Pick(0, 11))] }))
                    return false;
            }
            return true;
        }

        template <typename Take> bool Links(Take take)
        {
            for (int i = 1; i <= m_counts.links && m_counts.events > 0; ++i) {
                // The tests short-circuit: when only one kind of member exists, it is taken
                // without a draw; with both, a family comes up one time in three.
                const bool family = m_counts.families > 0 && (m_counts.individuals == 0 || Pick(0, 2) == 0);
                const int members = family ? m_counts.families : m_counts.individuals;
                // Both counts are zero, so there is nothing to link to, and Pick(1, 0) would be an
                // invalid range. The loop condition guards the event count for the same reason.
                // Ending early still returns true.
                if (members == 0)
                    break;
                RandomLink link { i, 0, 0, family };
                link.event = Pick(1, m_counts.events);
                link.member = Pick(1, members);
                if (!take(link))
                    return false;
            }
            return true;
        }

    private:
        // Both ends are included, and low must not exceed high. The standard fixes the engine's
        // numbers but not how the distribution maps them, so one seed may give different databases
        // under different standard libraries.
        int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

        RandomCounts m_counts;
        std::mt19937 m_random;
    };

    // The rows as WriteDatabase makes them of the description's fields: text in code page 1252,
    // absent fields blank.
    constexpr uint16_t kCodePage = 1252;
    using pxwriter::Blank;
    using pxwriter::Bytes;
    using pxwriter::Row;
    using pxwriter::Value;

    // Unlike Reader::Text this neither cuts a text nor turns an empty one blank, which the drawn
    // texts do not need: a title as long as "Birthday Sandberg 2147483647" is 28 bytes against a
    // column of 60.
    Value TableText(const char *text) { return Bytes { FromUtf8(text, kCodePage) }; }
    Value TableDate(year_month_day date)
    {
        return int64_t { EngineDay(static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
            static_cast<unsigned>(date.day())) };
    }

    // The values stand in the order of EventFields, so the unit and the count of a notice are
    // separated by the blank FallbackDate. A notice of 2 weeks gives true, 1, blank, 2; without a
    // notice all four are blank.
    Row EventRow(const RandomEvent &e)
    {
        const bool notice = e.noticeCount > 0;
        return Row { int64_t { e.id }, TableText(e.title.c_str()), int64_t { e.type }, TableDate(e.date),
            e.withNote ? TableText(kNote) : Blank {}, Blank {}, notice ? Value { true } : Blank {},
            notice ? Value { int64_t { e.noticeInWeeks ? 1 : 2 } } : Blank {}, Blank {},
            notice ? Value { int64_t { e.noticeCount } } : Blank {}, int64_t { e.repeat }, Blank {}, Blank {},
            Blank {}, Blank {}, e.weekday != 0 ? Value { int64_t { e.weekday } } : Blank {}, Blank {},
            Blank {}, Blank {}, Blank {}, Blank {} };
    }

    Row PersonRow(const RandomPerson &p)
    {
        return Row { int64_t { p.id }, TableText(p.first), TableText(p.last), TableText(p.female ? "F" : "M"),
            TableDate(p.born), Blank {}, Blank {}, Blank {}, Blank {}, Blank {}, Blank {} };
    }

    Row FamilyRow(const RandomFamily &f)
    {
        return Row { int64_t { f.id }, TableText(f.name), Blank {}, Blank {}, Blank {}, Blank {}, Blank {},
            Blank {} };
    }

    Row LinkRow(const RandomLink &l)
    {
        return Row { int64_t { l.id }, int64_t { l.event }, int64_t { l.member }, l.family };
    }

} // namespace

json RandomDescription(const RandomCounts &counts)
{
    RandomDraws draws(counts);
    json events = json::array();
    // type and repeat go in as numbers, which Reader::Code accepts besides names. An absent
    // weekday, notice or note ends as blank fields, matching what EventRow writes.
    draws.Events([&events](const RandomEvent &e) {
        json event = { { "id", e.id }, { "title", e.title }, { "type", e.type }, { "date", Iso(e.date) },
            { "repeat", e.repeat } };
        if (e.weekday != 0)
            event["weekday"] = e.weekday;
        if (e.noticeCount > 0)
            event["notice"] = { { "count", e.noticeCount }, { "unit", e.noticeInWeeks ? "weeks" : "days" } };
        if (e.withNote)
            event["note"] = kNote;
        events.push_back(std::move(event));
        return true;
    });
    json people = json::array();
    draws.People([&people](const RandomPerson &p) {
        people.push_back({ { "id", p.id }, { "firstName", p.first }, { "lastName", p.last },
            { "sex", p.female ? "F" : "M" }, { "birthDate", Iso(p.born) } });
        return true;
    });
    json families = json::array();
    draws.Families([&families](const RandomFamily &f) {
        families.push_back({ { "id", f.id }, { "name", f.name } });
        return true;
    });
    json links = json::array();
    draws.Links([&links](const RandomLink &l) {
        links.push_back(
            { { "id", l.id }, { "event", l.event }, { "member", l.member }, { "family", l.family } });
        return true;
    });
    // With no holidays key, List supplies an empty list and the holiday table gets no rows, as in
    // WriteRandomDatabase.
    return { { "codePage", kCodePage }, { "events", events }, { "individuals", people },
        { "families", families }, { "links", links } };
}

bool WriteRandomDatabase(const RandomCounts &counts, const std::string &folder, std::string &error)
{
    if (!CreateDatabaseFolder(folder, error))
        return false;
    pxwriter::TableOptions options;
    options.codePage = kCodePage;
    // Each table is written as its rows are drawn, so that no table is ever held whole.
    RandomDraws draws(counts);
    auto table = [&](const char *fileName, const std::vector<pxwriter::FieldSpec> &fields, auto drawAll,
                     auto toRow) {
        const std::string path = (std::filesystem::path(folder) / fileName).string();
        pxwriter::PxTableWriter writer;
        // A failed Append returns false through take, which stops the drawing at once.
        bool ok = writer.Create(path, fields, options)
            && drawAll([&writer, &toRow](const auto &drawn) { return writer.Append(toRow(drawn)); });
        // Finish stands on the left so that it runs even after a failed Create or Append; with ok
        // first, the && would skip it.
        ok = writer.Finish() && ok;
        if (!ok)
            error = path + ": " + writer.Error();
        return ok;
    };
    // The && chain stops at the first table that fails and keeps the order of the draws, people
    // before families. The lambdas capture draws by reference, so the engine's state carries on
    // from table to table. The holiday table draws nothing but is still written; its row function
    // is never called.
    return table(
               "_event.db", EventFields(), [&draws](auto take) { return draws.Events(take); }, EventRow)
        && table(
            "_ind.db", IndividualFields(), [&draws](auto take) { return draws.People(take); }, PersonRow)
        && table(
            "_family.db", FamilyFields(), [&draws](auto take) { return draws.Families(take); }, FamilyRow)
        && table(
            "_nmevt.db", NameEventFields(), [&draws](auto take) { return draws.Links(take); }, LinkRow)
        && table(
            "_holiday.db", HolidayFields(), [](auto) { return true; },
            [](const RandomLink &) { return Row {}; });
}

} // namespace kinloomdb
