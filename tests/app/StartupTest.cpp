/*
 * Checks start-up in two ways: by calling InitInstance on an app object whose folder is a
 * temporary one, and by running the real program in a staged folder. In process, the registry
 * variable is cleared first, so the only store that can be found is one the test wrote beside the
 * settings. Where a message box is expected, a timer closes it from inside the box's own event
 * loop and leaves its words in a ShownMessage for the checks that follow. The staged run is judged
 * from outside, by its exit code, its rewritten settings and its log.
 */
#include "StagedProgramTest.h"
#include "app/CZizoridevApp.h"
#include "desktop/ReminderWindowRun.h"
#include "tests/support/StagedProgramFolder.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Removes $VALMOR_REGISTRY for the test, so that the store is looked for beside the program.
class WithoutRegistryVariable {
public:
    WithoutRegistryVariable()
    {
        // Copied before unsetenv, which may invalidate the pointer getenv returned.
        if (const char *value = std::getenv("VALMOR_REGISTRY"))
            m_saved = value;
        unsetenv("VALMOR_REGISTRY");
    }
    ~WithoutRegistryVariable()
    {
        if (m_saved)
            setenv("VALMOR_REGISTRY", m_saved->c_str(), 1);
    }

private:
    // Empty when the variable was not set at all, in which case the destructor leaves it unset; a
    // variable set to empty text is restored as such.
    std::optional<std::string> m_saved;
};

struct ShownMessage {
    std::string caption;
    std::string text;
    int boxes = 0;
};

// Answers every message box that start-up shows, as the user would, and notes what it said.
void AnswerMessageBoxes(ShownMessage &shown, QObject &context)
{
    // The context owns the timer, so polling ends with it. The handler keeps a reference to shown,
    // so no event loop may run once shown is gone.
    auto *timer = new QTimer(&context);
    QObject::connect(timer, &QTimer::timeout, [&shown] {
        // Null on ticks with no modal window, or with one that is not a message box; those ticks
        // do nothing.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown.caption = box->windowTitle().toStdString();
            shown.text = box->text().toStdString();
            ++shown.boxes;
            box->accept();
        }
    });
    timer->start(10);
}

// Day, month and year without padding, as a NoRem record has them after its number: 5 March 1998
// gives "5,3,1998".
std::string DateText(std::chrono::sys_days day)
{
    const std::chrono::year_month_day ymd(day);
    return std::to_string(static_cast<unsigned>(ymd.day())) + ","
        + std::to_string(static_cast<unsigned>(ymd.month())) + ","
        + std::to_string(static_cast<int>(ymd.year()));
}

std::chrono::sys_days LocalToday()
{
    // A day count lets the tests add and subtract days across month and year ends.
    const TableDate today = Clock::Local().Today();
    return std::chrono::sys_days(std::chrono::year(today.Year()) / today.Month() / today.Day());
}

} // namespace

TEST(Startup, WithoutEngineShowsTheMessageAndLeavesTheSettingsAlone)
{
    const struct {
        const char *name;
        const char *registry; // nullptr: no store at all
    } cases[] = {
        { "no registry store", nullptr },
        { "no engine key",
            "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n\"DLLPATH\"=\"/usr\"\r\n" },
        { "spaces only",
            "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Borland\\Database Engine]\r\n\"DLLPATH\"=\"   "
            "\"\r\n" },
        { "no folder holds it",
            "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Borland\\Database Engine]\r\n"
            "\"DLLPATH\"=\"/nonexistent;/tmp\"\r\n" },
    };
    WithoutRegistryVariable noVariable;
    for (const auto &c : cases) {
        zztest::TempFolder folder;
        // The record is dated 5 March 1998, which ageing would drop, so an unchanged file shows
        // that nothing was written back.
        const std::string settings = "[Main]\r\nNoRem=7,5,3,1998;\r\nDBPath=\r\n";
        zztest::WriteFile(folder / "vkl.INI", settings);
        if (c.registry)
            zztest::WriteFile(folder / "registry.reg", c.registry);

        QObject context;
        ShownMessage shown;
        AnswerMessageBoxes(shown, context);
        CZizoridevApp app(folder.Path().string() + "/");
        int argc = 1;
        char name[] = "zizoridev";
        char *argv[] = { name, nullptr };
        ReminderWindowRun run(argc, argv);
        run.Use(app);
        EXPECT_FALSE(app.InitInstance()) << c.name;

        EXPECT_EQ(shown.boxes, 1) << c.name;
        EXPECT_EQ(shown.caption, "Valmor Kinloom") << c.name;
        EXPECT_EQ(shown.text, "Unable to Load libidapi32.so") << c.name;
        // Nothing is opened, loaded or saved: the old record and the empty DBPath stay.
        EXPECT_EQ(zztest::ReadFile(folder / "vkl.INI"), settings) << c.name;
    }
}

TEST(Startup, FormsItsPathsBesideTheExecutable)
{
    WithoutRegistryVariable noVariable;
    zztest::TempFolder folder;
    CZizoridevApp app(folder.Path().string() + "/");
    // Swallows any message, since no timer answers a box here. The result of InitInstance is
    // ignored because the paths must hold either way.
    app.SetMessageSink([](const std::string &, const std::string &) {});
    app.InitInstance();
    EXPECT_EQ(app.SettingsPath(), folder.Path().string() + "/vkl.INI");
    EXPECT_EQ(app.HelpPath(), folder.Path().string() + "/vkl.hlp");
}

// The real program in a staged folder: the engine is found in the second listed folder, the
// stored dismissals dated before today are dropped and the others written back at the end.
TEST(Startup, LoadsTheEngineAndAgesTheStoredDismissals)
{
    zztest::StagedProgramFolder stage;
    ASSERT_FALSE(zztest::EngineLibrary().empty());
    CopyInProgram(stage);
    std::filesystem::create_directory(stage / "engine");
    std::filesystem::copy_file(zztest::EngineLibrary(), stage / "engine" / "libidapi32.so");
    stage.WriteRegistry((stage / "nothing-here").string() + ";" + (stage / "engine").string());

    const auto today = LocalToday();
    const std::string yesterday = "9," + DateText(today - std::chrono::days(1)) + ";";
    // Today is the boundary and must survive. 4000000000 is above 2147483647, so the number has to
    // pass through unharmed by a signed 32-bit limit.
    const std::string kept
        = "7," + DateText(today) + ";" + "4000000000," + DateText(today + std::chrono::days(400)) + ";";
    stage.WriteSettings("; shared with the family-tree program\r\n[Main]\r\nShowBday=1\r\nNoRem=" + yesterday
        + kept + "\r\nSize = 1,2,3,4\r\n\r\n[Printing]\r\nMargins=10\r\n");

    zztest::RunOptions options;
    options.setEnv = { { "QT_QPA_PLATFORM", "offscreen" } };
    options.unsetEnv = { "VALMOR_REGISTRY" };
    const zztest::ProgramResult result = stage.Run("zizoridev", {}, options);
    ASSERT_EQ(result.exitCode, 0) << result.err;

    // Only NoRem changes and DBPath is added at the end of [Main]; the comment, the spacing in
    // "Size = " and the other section come back byte for byte.
    EXPECT_EQ(stage.ReadSettings(),
        "; shared with the family-tree program\r\n[Main]\r\nShowBday=1\r\nNoRem=" + kept
            + "\r\nSize = 1,2,3,4\r\nDBPath=custom\r\n\r\n[Printing]\r\nMargins=10\r\n");
    // No database yet: the connection reports it in the log and the program carries on.
    EXPECT_TRUE(std::filesystem::exists(stage / "vkllog.txt"));
}
