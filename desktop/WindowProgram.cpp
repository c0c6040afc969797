// The window module's entry: the desktop run of the program, which the executable hands over to
// before it has run anything of its own.

#include "ReminderWindowRun.h"

#include "app/CZizoridevApp.h"
#include "app/WindowModule.h"
#include "familydb/ErrorLog.h"
#include "platform/ProgramFolder.h"
#include "utl/ConfigLookup.h"
#include "utl/dialog/WarningBox.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) int ZizoridevWindowMain(int argc, char *argv[])
{
    static_assert(std::is_same_v<decltype(&ZizoridevWindowMain), WindowEntry>);
    // The error log exists before anything else of the program runs.
    OpenProcessErrorLog();
    // The maker's configuration folder is looked up by the utility dialogs; its warnings are
    // message boxes the user acknowledges.
    SetConfigWarningSink(UtlShowWarningBox);
    ReminderWindowRun run(argc, argv);
    CZizoridevApp app(ExecutableFolder());
    run.Use(app);
    app.InitInstance();
    // The window's run ends quietly, unless what was due could not be shown.
    return app.WindowStatus();
}
