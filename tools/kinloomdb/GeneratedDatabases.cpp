#include "GeneratedDatabases.h"

#include <array>
#include <cstdio>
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
        return year_month_day { sys_days { date } + std::chrono::days { days } };
    }

    // The same month and day `years` earlier; 29 February moves back to a leap year.
    year_month_day YearsBefore(year_month_day date, int years)
    {
        year_month_day earlier = date - std::chrono::years { years };
        while (!earlier.ok())
            earlier -= std::chrono::years { 1 };
        return earlier;
    }

    // 1 = Sunday ... 7 = Saturday, as the event table stores weekdays.
    int TableWeekday(year_month_day date)
    {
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
    events.push_back({ { "id", 1 }, { "title", "Anna Berg" }, { "type", "birthday" },
        { "date", Iso(YearsBefore(today, 34)) }, { "repeat", "yearly" },
        { "note", "Call her in the morning; she likes tulips." },
        { "notice", { { "count", 1 }, { "unit", "weeks" } } }, { "members", { { { "individual", 1 } } } } });
    events.push_back({ { "id", 2 }, { "title", "Jonas & Maria Lind" }, { "type", "anniversary" },
        { "date", Iso(YearsBefore(in5, 25)) }, { "repeat", "yearly" },
        { "note", "Silver wedding: book the table at Café Öresund." },
        { "notice", { { "count", 1 }, { "unit", "weeks" } } }, { "members", { { { "family", 1 } } } } });
    events.push_back({ { "id", 3 }, { "title", "Book club at the library" }, { "type", "plain" },
        { "date", Iso(YearsBefore(today, 1)) }, { "repeat", "monthly" } });
    events.push_back(
        { { "id", 4 }, { "title", "Piano lesson" }, { "type", "people" }, { "date", Iso(Plus(today, -28)) },
            { "repeat", "weekly" }, { "weekday", weekday }, { "note", "Bring the new sheet music." },
            { "members", { { { "individual", 2 } }, { { "individual", 3 } }, { { "family", 1 } } } } });
    events.push_back({ { "id", 5 }, { "title", "Erik Öberg" }, { "type", "birthday" },
        { "date", Iso(YearsBefore(in3, 8)) }, { "repeat", "yearly" },
        { "notice", { { "count", 5 }, { "unit", "days" } } }, { "members", { { { "individual", 5 } } } } });
    events.push_back(
        { { "id", 6 }, { "title", "Name day" }, { "type", "people" }, { "date", WithoutYear(today) },
            { "fallbackDate",
                Iso(year_month_day { today.year() - std::chrono::years { 60 }, January, day { 1 } }) },
            { "repeat", "yearly" }, { "members", { { { "individual", 4 } } } } });
    events.push_back({ { "id", 7 }, { "title", "Summer party at the lake" }, { "type", "plain" },
        { "date", Iso(Plus(today, 40)) }, { "repeat", "once" },
        { "notice", { { "count", 2 }, { "unit", "weeks" } } } });
    events.push_back({ { "id", 8 }, { "title", "Swimming course" }, { "type", "people" },
        { "date", Iso(Plus(today, -100)) }, { "repeat", "weekly" }, { "weekday", weekday },
        { "end", { { "on", Iso(Plus(today, -30)) }, { "unit", "day" } } },
        { "members", { { { "individual", 2 } } } } });
    events.push_back({ { "id", 9 }, { "title", "Pay the rent" }, { "type", "plain" },
        { "date", Iso(year_month_day { today.year() - std::chrono::years { 2 }, January, day { 31 } }) },
        { "repeat", "monthlyLastDay" }, { "notice", { { "count", 2 }, { "unit", "days" } } } });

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

    return { { "codePage", 1252 }, { "events", events }, { "individuals", people }, { "families", families },
        { "holidays", holidays } };
}

json RandomDescription(const RandomCounts &counts)
{
    static constexpr std::array<const char *, 16> kFirst = { "Anna", "Erik", "Maria", "Jonas", "Sofie",
        "Lukas", "Ingrid", "Olof", "Karin", "Nils", "Elsa", "Hugo", "Astrid", "Gustav", "Märta", "Åke" };
    static constexpr std::array<const char *, 12> kLast = { "Berg", "Lind", "Öberg", "Holm", "Dahl",
        "Sandberg", "Ek", "Fors", "Strand", "Björk", "Nyström", "Åberg" };
    static constexpr std::array<const char *, 8> kWhat
        = { "Dinner", "Visit", "Concert", "Birthday", "Wedding", "Trip", "Choir", "Meeting" };
    static constexpr std::array<int, 4> kTypes = { 137, 138, 160, 161 };
    static constexpr std::array<int, 3> kRepeats = { 2, 4, 6 };

    std::mt19937 random(counts.seed);
    auto pick
        = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    json events = json::array();
    for (int i = 1; i <= counts.events; ++i) {
        const year_month_day date { year { pick(1930, 2025) }, month { static_cast<unsigned>(pick(1, 12)) },
            day { static_cast<unsigned>(pick(1, 28)) } };
        const int repeat = kRepeats[static_cast<std::size_t>(pick(0, 2))];
        json event = { { "id", i },
            { "title",
                std::string(kWhat[static_cast<std::size_t>(pick(0, 7))]) + " "
                    + kLast[static_cast<std::size_t>(pick(0, 11))] + " " + std::to_string(i) },
            { "type", kTypes[static_cast<std::size_t>(pick(0, 3))] }, { "date", Iso(date) },
            { "repeat", repeat } };
        if (repeat == 6)
            event["weekday"] = pick(1, 7);
        if (pick(0, 1) == 1) {
            if (pick(0, 1) == 1)
                event["notice"] = { { "count", pick(1, 14) }, { "unit", "days" } };
            else
                event["notice"] = { { "count", pick(1, 3) }, { "unit", "weeks" } };
        }
        if (pick(0, 9) == 0)
            event["note"] = "Remember to bring photographs.";
        events.push_back(std::move(event));
    }

    json people = json::array();
    for (int i = 1; i <= counts.individuals; ++i) {
        const year_month_day born { year { pick(1900, 2020) }, month { static_cast<unsigned>(pick(1, 12)) },
            day { static_cast<unsigned>(pick(1, 28)) } };
        people.push_back({ { "id", i }, { "firstName", kFirst[static_cast<std::size_t>(pick(0, 15))] },
            { "lastName", kLast[static_cast<std::size_t>(pick(0, 11))] }, { "sex", pick(0, 1) ? "F" : "M" },
            { "birthDate", Iso(born) } });
    }

    json families = json::array();
    for (int i = 1; i <= counts.families; ++i)
        families.push_back({ { "id", i }, { "name", kLast[static_cast<std::size_t>(pick(0, 11))] } });

    json links = json::array();
    for (int i = 1; i <= counts.links && counts.events > 0; ++i) {
        const bool family = counts.families > 0 && (counts.individuals == 0 || pick(0, 2) == 0);
        const int members = family ? counts.families : counts.individuals;
        if (members == 0)
            break;
        links.push_back({ { "id", i }, { "event", pick(1, counts.events) }, { "member", pick(1, members) },
            { "family", family } });
    }

    return { { "codePage", 1252 }, { "events", events }, { "individuals", people }, { "families", families },
        { "links", links } };
}

} // namespace kinloomdb
