#include "DatabaseFolder.h"

#include "SettingsFile.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <algorithm>
#include <cctype>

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
    // An absolute path names its folder as it stands; a drive ("C:/kinloom", as a Windows
    // program writes it) is the root here.
    if (dbPath.size() >= 2 && dbPath[1] == ':' && std::isalpha(static_cast<unsigned char>(dbPath[0]))
        && (dbPath.size() == 2 || dbPath[2] == '/'))
        return "/" + dbPath.substr(std::min<std::size_t>(dbPath.size(), 3));
    if (dbPath.front() == '/')
        return dbPath;
    return folder + "/" + dbPath;
}
