/*
 * Builds the help file's path from string-table text; nothing here checks that the file exists.
 */
#include "utl/ProgramHelpFile.h"

#include "platform/ProgramFolder.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

std::string HelpFileIn(const std::string &programFolder)
{
    return programFolder + LoadString(sid::HelpFileName);
}

std::string ProgramHelpFile() { return HelpFileIn(ExecutableFolder()); }
