/*
 * Joins the executable's folder and the help file's name as they stand.
 */
#include "utl/about/ProgramHelpFile.h"

#include "platform/ProgramFolder.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

QString ProgramHelpFile()
{
    return QString::fromStdString(ExecutableFolder() + LoadString(sid::HelpFileName));
}
