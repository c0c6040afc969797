#include "StoredSuppressions.h"

#include "SettingsFile.h"
#include "StoredNumber.h"
#include "platform/IniText.h"

#include "reminder/Calendar.h"
#include "reminder/SuppressionList.h"
#include "reminder/TableDate.h"

#include <array>
#include <limits>

namespace {

// One record's text without its ";": id, day, month, and the rest as the year.
std::array<std::string_view, 4> SplitRecord(std::string_view record)
{
    std::array<std::string_view, 4> fields {};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t comma = record.find(',');
        if (comma == std::string_view::npos) {
            fields[i] = record;
            return fields;
        }
        fields[i] = record.substr(0, comma);
        record.remove_prefix(comma + 1);
    }
    fields[3] = record;
    return fields;
}

} // namespace

std::vector<SuppressionEntry> ParseNoRem(std::string_view text)
{
    std::vector<SuppressionEntry> entries;
    for (std::size_t semicolon = text.find(';'); semicolon != std::string_view::npos;
         semicolon = text.find(';')) {
        const std::string_view record = text.substr(0, semicolon);
        const std::array<std::string_view, 4> fields = SplitRecord(record);
        text.remove_prefix(semicolon + 1);

        bool overflowed = false;
        const int64_t id = ReadStoredInt64(fields[0], overflowed);
        if (overflowed || id < std::numeric_limits<int32_t>::min()
            || id > std::numeric_limits<uint32_t>::max())
            continue;
        SuppressionEntry entry;
        entry.eventId = static_cast<uint32_t>(id); // a negative id wraps, as "%u" wrote it
        entry.date = TableDate(ReadStoredInt(fields[3]), ReadStoredInt(fields[2]), ReadStoredInt(fields[1]));
        // Kept as read, so that a record that does not survive the numbers unchanged (a year
        // too large, leading zeros, blanks) is written back as the user's file had it. A record
        // that could not be written on the key's line at all is written in the standard form.
        if (IniText::IsValidValue(record))
            entry.storedForm = record;
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string FormatNoRem(const std::vector<SuppressionEntry> &entries)
{
    std::string text;
    for (const SuppressionEntry &entry : entries) {
        if (!entry.storedForm.empty()) {
            text += entry.storedForm;
            text += ';';
            continue;
        }
        text += std::to_string(entry.eventId);
        text += ',';
        text += std::to_string(entry.date.Day());
        text += ',';
        text += std::to_string(entry.date.Month());
        text += ',';
        text += std::to_string(entry.date.Year());
        text += ';';
    }
    return text;
}

void LoadSuppressions(const SettingsFile &settings, SuppressionList &list, const TableDate &today)
{
    const int64_t todayNumber = DayNumber(today.Day(), today.Month(), today.Year());
    for (const SuppressionEntry &entry : ParseNoRem(settings.GetMainSetting(SettingKey::NoRem))) {
        if (DayNumber(entry.date.Day(), entry.date.Month(), entry.date.Year()) >= todayNumber)
            list.AddSuppression(entry);
    }
}

bool SaveSuppressions(SettingsFile &settings, SuppressionList &list)
{
    const bool written = settings.PutMainSetting(SettingKey::NoRem, FormatNoRem(list.Entries()));
    list.Clear();
    return written;
}
