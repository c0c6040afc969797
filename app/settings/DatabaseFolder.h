#pragma once

#include <string>

class SettingsFile;

// The family database's folder: the program folder, "/", and "DBPath" of the settings file. An
// empty DBPath reads as "custom", which is then written back, as the family-tree program expects
// to find it. Backslashes of a DBPath written on Windows separate folders here too. An absolute
// DBPath ("/home/me/kinloom") is used as it stands, with a drive ("C:\kinloom") read as the root.
std::string DatabaseFolder(SettingsFile &settings, const std::string &programFolder);
