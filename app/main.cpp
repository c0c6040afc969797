#include "app/CZizoridevApp.h"
#include "app/ListOptions.h"
#include "app/ProgramVersion.h"
#include "app/WindowModule.h"
#include "familydb/ErrorLog.h"
#include "platform/ProgramFolder.h"
#include "reminder/Clock.h"

#include <iostream>

int main(int argc, char *argv[])
{
    CommandLine command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    // Asking how to use the program touches nothing, not even the error log of the last run; output
    // that could not be written is a failure, as for every GNU program.
    if (command.help) {
        std::cout << HelpText() << std::flush;
        return std::cout ? 0 : 1;
    }
    if (command.version) {
        std::cout << VersionText(ExecutableFolder()) << std::flush;
        return std::cout ? 0 : 1;
    }
    // The window's run is handed to its module before anything of the program runs here, so
    // that the module's start-up state is the only one in the process.
    if (command.error.empty() && !command.listing)
        return RunWindowModule(ExecutableFolder(), argc, argv);

    // The error log exists before anything else of the program runs.
    OpenProcessErrorLog();
    if (command.error.empty() && (command.options.IsSpan() || command.options.calendarFile))
        command.options.span = SpanOfOptions(command.options, Clock::Local().Today(), command.error);
    if (!command.error.empty()) {
        // What was wrong first, then how it is done right.
        std::cerr << "zizoridev: " << command.error << '\n' << TryHelpText() << '\n';
        return 2;
    }

    // No display is needed for the listing; messages go to standard error. Nor is Qt: the
    // locale's date patterns come from the Qt Core module or the user's cache of its answer, and
    // only when a date is worded, so that the dynamic loader's work for Qt Core and ICU (about
    // as long as a short listing's whole run) is left out of most starts.
    CZizoridevApp app(ExecutableFolder());
    app.SetListing(command.options, std::cout);
    app.InitInstance();
    // A listing that could not look tells its caller so.
    return app.EngineFound() && !app.ListingFailed() ? 0 : 1;
}
