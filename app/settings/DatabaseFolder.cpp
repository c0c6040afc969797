#include "DatabaseFolder.h"

#include "SettingsFile.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

std::string DatabaseFolder(SettingsFile &settings, const std::string &programFolder)
{
    std::string folder = programFolder;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder == "/")
        folder.clear();

    std::string dbPath = settings.GetMainSetting(SettingKey::DBPath);
    if (dbPath.empty()) {
        dbPath = LoadString(sid::DefaultDatabaseFolder);
        settings.PutMainSetting(SettingKey::DBPath, dbPath);
    }
    for (char &c : dbPath) {
        if (c == '\\')
            c = '/';
    }
    return folder + "/" + dbPath;
}
