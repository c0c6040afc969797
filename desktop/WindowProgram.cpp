// The window module's entry: the desktop run of the program, which the executable hands over to
// before it has run anything of its own.

#include "ReminderWindowRun.h"

#include "app/CZizoridevApp.h"
#include "app/ListOptions.h"
#include "app/WindowModule.h"
#include "familydb/ErrorLog.h"
#include "platform/ProgramFolder.h"
#include "utl/ConfigLookup.h"
#include "utl/dialog/WarningBox.h"

#include <string>
#include <type_traits>
#include <vector>

extern "C" __attribute__((visibility("default"))) int ZizoridevWindowMain(int argc, char *argv[])
{
    static_assert(std::is_same_v<decltype(&ZizoridevWindowMain), WindowEntry>);
    // The error log exists before anything else of the program runs.
    OpenProcessErrorLog();
    // The maker's configuration folder is looked up by the utility dialogs; its warnings are
    // message boxes the user acknowledges.
    SetConfigWarningSink(UtlShowWarningBox);
    // The executable has read the command line already: only a good one reaches the window.
    const CommandLine command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    ReminderWindowRun run(argc, argv, command.window);
    CZizoridevApp app(ExecutableFolder());
    run.Use(app);
    app.InitInstance();
    // The window's run ends quietly, unless what was due could not be shown.
    return app.WindowStatus();
}
