#pragma once

#include "app/settings/SettingsFile.h"

// The key-name table as the string table fills it (texts 10093 to 10107).
inline SettingsFile::KeyNames TestKeyNames()
{
    return { "ShowAnniv", "ShowBday", "ShowReminder", "ShowCustom", "NumHolidays", "Holidays", "ViewType",
        "ShowMembers", "CustomLists", "DBPath", "Size", "Launch", "NoRem", "SizeRem", "LaunchExe" };
}
