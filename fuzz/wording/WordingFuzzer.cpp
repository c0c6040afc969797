// Runs every text of the reminder wording over outside input: the user's date patterns, the
// Windows-1252 fields of an event record as the table reader packs it, and the names linked to
// it. Whatever the input, each text must be valid UTF-8 and each date part must fit its field.
//
// Input, in this order; whatever is missing counts as zero bytes:
//   long pattern NUL short pattern NUL linked names NUL
//   day, month, year of the row's date (three little-endian int32)
//   the 393 bytes of an EventRecord
// The linked names are one member a line: "F<family>", "P<first>\t<last>", or anything else
// for a member found in neither table. Names are Windows-1252 bytes, as the tables hold them.
#include "familydb/EventMembers.h"
#include "platform/Windows1252.h"
#include "reminder/EventRecord.h"
#include "reminder/TableDate.h"
#include "res/NameTables.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "res/TextFormat.h"
#include "zizoridev/wording/DatePatterns.h"
#include "zizoridev/wording/LinkedNames.h"
#include "zizoridev/wording/LocaleDateParts.h"
#include "zizoridev/wording/OrdinalText.h"
#include "zizoridev/wording/ReminderDetails.h"
#include "zizoridev/wording/ReminderSentences.h"
#include "zizoridev/wording/ReminderTitle.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

static_assert(std::is_trivially_copyable_v<EventRecord>, "the record is filled by copying bytes in");

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// The number of code points in text when it is well-formed UTF-8 (shortest form, no surrogates,
// nothing above U+10FFFF), or -1 when it is not.
long Utf8Length(std::string_view text)
{
    long count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            cp = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            cp = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            cp = lead & 0x07u;
        } else {
            return -1; // a stray continuation byte, an overlong two-byte lead or past U+10FFFF
        }
        if (text.size() - i - 1 < extra)
            return -1;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return -1;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return -1; // overlong, or beyond Unicode
        if (cp >= 0xD800 && cp <= 0xDFFF)
            return -1; // a surrogate is never a character of its own
        i += extra + 1;
        ++count;
    }
    return count;
}

void RequireUtf8(std::string_view text) { Require(Utf8Length(text) >= 0); }

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Takes the text up to the next NUL (or the end) off the front of rest.
std::string_view TakeText(std::string_view &rest)
{
    const std::size_t nul = rest.find('\0');
    const std::string_view text = rest.substr(0, nul);
    rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
    return text;
}

// Copies up to size bytes off the front of rest into out, leaving the remainder zero.
void TakeBytes(std::string_view &rest, void *out, std::size_t size)
{
    std::memset(out, 0, size);
    const std::size_t n = std::min(size, rest.size());
    if (n != 0) // the empty input comes as a null pointer
        std::memcpy(out, rest.data(), n);
    rest.remove_prefix(n);
}

std::vector<EventMember> MembersFromText(std::string_view text)
{
    std::vector<EventMember> members;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        EventMember member;
        if (!line.empty() && line[0] == 'F') {
            member.found = true;
            member.isFamily = true;
            member.familyName = line.substr(1);
        } else if (!line.empty() && line[0] == 'P') {
            const std::string_view names = line.substr(1);
            const std::size_t tab = names.find('\t');
            member.found = true;
            member.firstName = names.substr(0, tab);
            if (tab != std::string_view::npos)
                member.lastName = names.substr(tab + 1);
        }
        members.push_back(std::move(member));
    }
    return members;
}

// A fixed-size record field decoded from a heap copy of exactly its size, so that the address
// sanitizer sees any read past its end when the field has no terminator.
std::string DecodeFieldAlone(const char *field, std::size_t capacity)
{
    const auto copy = std::make_unique<char[]>(capacity);
    std::memcpy(copy.get(), field, capacity);
    const std::string text = Utf8FromAnsiField(copy.get(), capacity);
    Require(Utf8Length(text) == static_cast<long>(strnlen(copy.get(), capacity)));
    return text;
}

// Each byte gives exactly one character, and none of them is a C1 control: 0x80-0x9F are
// Windows' printable characters (or the replacement mark), never the Latin-1 controls.
void CheckDecoded(std::string_view ansi, const std::string &utf8)
{
    Require(Utf8Length(utf8) == static_cast<long>(ansi.size()));
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const auto next = static_cast<unsigned char>(utf8[i + 1]);
        Require(!(lead == 0xC2 && next >= 0x80 && next <= 0x9F));
    }
}

void CheckOrdinal(int n)
{
    const std::string text = OrdinalText(n);
    const std::string number = std::to_string(n);
    Require(text.size() == number.size() + 2 && StartsWith(text, number));
    const std::string_view suffix = std::string_view(text).substr(number.size());
    Require(suffix == "st" || suffix == "nd" || suffix == "rd" || suffix == "th");
}

void CheckDateParts(int day, int month, int year, DateStyle style, const DatePatterns &patterns)
{
    const DateParts dp = LocaleDateParts(day, month, year, style, patterns);
    int empty = 0;
    for (std::size_t i = 0; i < dp.parts.size(); ++i) {
        const long chars = Utf8Length(dp.parts[i]);
        Require(chars >= 0 && static_cast<std::size_t>(chars) <= DateParts::Capacity[i]);
        // The names are ASCII, so a part also fits the fixed field it models byte for byte.
        Require(dp.parts[i].size() <= DateParts::Capacity[i]);
        empty += dp.parts[i].empty() ? 1 : 0;
    }
    if (style == DateStyle::MonthDayNumbers) {
        // The two numbers in either order, each cut to the field it lands in.
        const std::string d = std::to_string(day);
        const std::string m = std::to_string(month);
        const auto fits = [&](const std::string &number, std::size_t i) {
            return dp.parts[i] == number.substr(0, DateParts::Capacity[i]);
        };
        Require(dp.parts[2].empty());
        Require((fits(d, 0) && fits(m, 1)) || (fits(m, 0) && fits(d, 1)));
    } else if (month >= 1 && month <= 12) {
        // The day's ordinal and a real month's name are never empty; only a missing year is.
        Require(empty == (year == 0 ? 1 : 0));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool tablesLoaded = [] {
        LoadNameTables(ProcessNameTables());
        return true;
    }();
    (void)tablesLoaded;

    std::string_view rest(reinterpret_cast<const char *>(data), size);
    DatePatterns patterns;
    patterns.longPattern = std::string(TakeText(rest));
    patterns.shortPattern = std::string(TakeText(rest));
    const std::string_view namesText = TakeText(rest);
    std::array<int32_t, 3> dmy {};
    TakeBytes(rest, dmy.data(), sizeof dmy);
    const int32_t day = dmy[0];
    const int32_t month = dmy[1];
    const int32_t year = dmy[2];
    std::array<unsigned char, sizeof(EventRecord)> recordBytes {};
    TakeBytes(rest, recordBytes.data(), recordBytes.size());
    // One record for the whole run: a fresh one would read the clock for its dates first.
    static EventRecord record;
    std::memcpy(&record, recordBytes.data(), sizeof record);

    for (const DateStyle style :
        { DateStyle::DetailsDate, DateStyle::MonthDayNumbers, DateStyle::HeaderDate })
        CheckDateParts(day, month, year, style, patterns);

    // The format parser on the user's pattern: it never adds bytes of its own beyond the
    // arguments, and valid UTF-8 in gives valid UTF-8 out.
    {
        const std::string a = std::to_string(day);
        const std::string b = std::to_string(month);
        const std::string formatted = FormatText(patterns.longPattern, { a, b });
        Require(formatted.size() <= patterns.longPattern.size() + a.size() + b.size());
        if (patterns.longPattern.find('%') == std::string::npos)
            Require(formatted == patterns.longPattern);
        if (Utf8Length(patterns.longPattern) >= 0)
            RequireUtf8(formatted);
    }

    CheckDecoded(namesText, Utf8FromWindows1252(namesText));
    CheckDecoded(patterns.shortPattern, Utf8FromWindows1252(patterns.shortPattern));
    const std::string title = DecodeFieldAlone(record.Title, sizeof record.Title);
    const std::string note = DecodeFieldAlone(record.Note, sizeof record.Note);

    for (const int n : { day, month, year, int { record.WeekNumber }, int { record.RemindCount },
             int { record.EventDate.Year() } })
        CheckOrdinal(n);

    const std::string repeat = RepeatText(record.EventDate.Day(), record.EventDate.Month(), record.WeekNumber,
        record.WeekDay, record.RepeatKind);
    Require(!repeat.empty());
    RequireUtf8(repeat);
    const std::string notice = AdvanceNoticeText(record);
    Require(!notice.empty());
    RequireUtf8(notice);

    const std::string names = ComposeLinkedNames(MembersFromText(namesText));
    RequireUtf8(names);
    // Built whole, so that the system locale and the database defaults are never consulted.
    const WordingSources sources { patterns, [&](int32_t eventId) {
                                      Require(eventId == record.EventId);
                                      return names;
                                  } };

    const TableDate rowDate(year, month, day);
    const int codes[]
        = { record.EventType, EventAnniversary, EventBirthday, EventPlain, EventWithPeople, EventNoticeRow };
    for (const int code : codes) {
        const std::string text = ReminderTitle(record, code, rowDate, sources);
        RequireUtf8(text);
        if (code == EventNoticeRow) {
            const int own
                = record.EventType == EventNoticeRow ? int { EventWithPeople } : int { record.EventType };
            Require(StartsWith(text, "(") && EndsWith(text, ReminderTitle(record, own, rowDate, sources)));
        } else {
            Require(StartsWith(text, title));
        }
        if (code == EventPlain || (code == EventWithPeople && names.empty()))
            Require(text == title);
    }

    const std::string details = ReminderDetails(record, rowDate, sources);
    RequireUtf8(details);
    Require(StartsWith(details, LoadString(sid::DontForget) + title + "\r\n\r\n"));
    Require(details.find("\r\n\r\n" + note + "\r\n\r\n" + notice + "\r\n\r\n" + repeat + "\r\n\r\n")
        != std::string::npos);
    Require(EndsWith(details, "\r\n\r\n" + names));
    return 0;
}
