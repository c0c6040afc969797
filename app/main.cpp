#include "app/CZizoridevApp.h"
#include "app/ListOptions.h"
#include "app/settings/ProgramFolder.h"
#include "familydb/ErrorLog.h"
#include "utl/ConfigLookup.h"
#include "utl/dialog/WarningBox.h"

#include <QApplication>
#include <QCoreApplication>

#include <iostream>
#include <memory>

int main(int argc, char *argv[])
{
    // The error log exists before anything else of the program runs.
    OpenProcessErrorLog();

    const CommandLine command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!command.error.empty()) {
        // What was wrong first, then how it is done right.
        std::cerr << "zizoridev: " << command.error << '\n' << UsageText() << '\n';
        return 2;
    }

    CZizoridevApp app(ExecutableFolder());
    std::unique_ptr<QCoreApplication> qt;
    if (command.listing) {
        // No display is needed for the listing; messages go to standard error.
        qt = std::make_unique<QCoreApplication>(argc, argv);
        app.SetListing(command.options, std::cout);
        app.SetMessageSink([](const std::string &, const std::string &text) { std::cerr << text << '\n'; });
    } else {
        qt = std::make_unique<QApplication>(argc, argv);
        // The maker's configuration folder is looked up by the utility dialogs; its warnings
        // are message boxes the user acknowledges.
        SetConfigWarningSink(UtlShowWarningBox);
    }
    app.InitInstance();
    // A listing that could not look tells its caller so; the window's run always ends quietly.
    return command.listing && !app.EngineFound() ? 1 : 0;
}
