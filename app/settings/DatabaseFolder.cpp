#include "DatabaseFolder.h"

#include "SettingsFile.h"
#include "platform/StoredPath.h"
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
    // An absolute path names its folder as it stands; a drive ("C:\kinloom", as a Windows
    // program writes it) is that drive of the Wine prefix the program folder lies in, where
    // Kinloom itself runs, and the root elsewhere.
    dbPath = PathFromStored(dbPath, WinePrefixOf(folder));
    if (dbPath.front() == '/')
        return dbPath;
    return folder + "/" + dbPath;
}
