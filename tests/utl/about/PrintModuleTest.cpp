// The print module in a process that, like the window's, links neither Qt's print support nor
// CUPS: both are mapped only once a print dialog or the printer list is asked for, and a module
// that cannot be trusted or loaded is refused with its reason.
#include "utl/PrintModule.h"
#include "utl/about/PrintRun.h"
#include "utl/about/WCopyrightsDlg.h"
#include "utl/sysinfo/InstalledPrinters.h"
#include "utl/sysinfo/LinuxFactSource.h"

#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <sys/stat.h>

namespace {

// Whether a library whose file name starts with `name` is mapped into this process.
bool IsMapped(const std::string &name)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const std::size_t slash = line.rfind('/');
        if (slash != std::string::npos && line.compare(slash + 1, name.size(), name) == 0)
            return true;
    }
    return false;
}

// A program folder of its own holding a copy of the build's print module; each its own, as the
// loader keeps a module it has loaded under its path.
struct StagedPrintModule {
    StagedPrintModule()
    {
        std::filesystem::copy_file(ZZ_PRINT_MODULE_PATH, Module());
        ::chmod(folder.Path().c_str(), 0755);
    }
    std::string Folder() const { return folder.Path().string() + "/"; }
    std::string Module() const { return (folder / kPrintModuleFile).string(); }

    zztest::TempFolder folder { "zz-print-module" };
};

// One test for the whole sequence: once mapped, a library stays mapped for the process.
TEST(PrintModule, PrintSupportAndCupsAreMappedOnlyWhenAPrintDialogOrThePrintersAreAskedFor)
{
    ASSERT_FALSE(IsMapped("libQt6PrintSupport.so")) << "the test itself must not link it";
    ASSERT_FALSE(IsMapped("libcups.so"));

    WCopyrightsDlg dialog;
    dialog.SetText(QStringLiteral("Notice"));
    dialog.OnInitDialog();
    dialog.show();
    QApplication::processEvents();
    EXPECT_FALSE(IsMapped("libQt6PrintSupport.so")) << "a notices dialog that has not printed";
    EXPECT_FALSE(IsMapped("libcups.so"));

    // The printer list comes from the module beside the executable, whole even where the
    // machine has no printer (its heading is added).
    const sysinfo::PrinterList printers = sysinfo::LinuxFactSource().Printers();
    EXPECT_TRUE(printers.complete);
    EXPECT_TRUE(IsMapped("libQt6PrintSupport.so"));
    EXPECT_TRUE(IsMapped("libcups.so"));
    EXPECT_TRUE(IsMapped(kPrintModuleFile));

    // "&Print..." shows the system's print dialog from the module.
    bool sawPrintDialog = false;
    QTimer::singleShot(0, [&] {
        // By its class name: the test has no print support of its own to cast with.
        QWidget *open = QApplication::activeModalWidget();
        if (open != nullptr && open->inherits("QPrintDialog")) {
            sawPrintDialog = true;
            open->close();
        }
    });
    dialog.PrintButton()->click();
    EXPECT_TRUE(sawPrintDialog);
}

TEST(PrintModule, AJobWithAnOutputFileIsPrintedByTheModulesEntryWithoutADialog)
{
    const StagedPrintModule staged;
    std::string why;
    PrintJobEntry *print = PrintModuleEntry<PrintJobEntry>(kPrintJobEntryName, why, staged.Folder());
    ASSERT_NE(print, nullptr) << why;
    PrintJob job;
    job.body = QStringLiteral("Body");
    job.output = QString::fromStdString((staged.folder / "job.pdf").string());
    EXPECT_EQ(print(&job), QDialog::Accepted);
    EXPECT_EQ(zztest::ReadFile(staged.folder / "job.pdf").rfind("%PDF-", 0), 0u);
}

TEST(PrintModule, AModuleThatCannotBeTrustedOrLoadedIsRefusedWithItsReason)
{
    using Module = const std::string &;
    const struct {
        const char *name;
        std::function<void(Module module)> make;
        const char *entry;
        std::function<std::string(Module module)> why;
    } cases[] = {
        { "no module", [](Module module) { std::filesystem::remove(module); }, kPrintJobEntryName,
            [](Module module) { return "missing or damaged: " + module; } },
        { "a module anyone may write", [](Module module) { ::chmod(module.c_str(), 0666); },
            kPrintJobEntryName, [](Module module) { return module + " is writable by other users"; } },
        // Its headers whole, its segments past the end.
        { "a module cut short", [](Module module) { std::filesystem::resize_file(module, 8192); },
            kInstalledPrintersEntryName, [](Module module) { return "missing or damaged: " + module; } },
        { "a library without the entry",
            [](Module module) {
                std::filesystem::copy_file(
                    zztest::EngineLibrary(), module, std::filesystem::copy_options::overwrite_existing);
            },
            kInstalledPrintersEntryName,
            [](Module module) { return "no ZizoridevInstalledPrinters in " + module; } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const StagedPrintModule staged;
        c.make(staged.Module());
        std::string why;
        EXPECT_EQ(PrintModuleFunction(c.entry, why, staged.Folder()), nullptr);
        EXPECT_EQ(why, "Unable to Load libzizoridev-print.so: " + c.why(staged.Module()));
    }
}

} // namespace
