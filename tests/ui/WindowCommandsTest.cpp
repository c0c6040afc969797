/*
 * Checks how a command becomes a running program, in two layers. The launcher tests look at the
 * plan made from a list of words: which file is run, with which arguments, and through wine or
 * not. The command tests put that launcher behind the window's commands and record the database,
 * dialog, help and log calls in order. Programs are small scripts in temporary folders that write
 * down their arguments, so a start is proved by the file it leaves.
 */
#include "ui/WindowCommands.h"
#include "ui/ButtonTables.h"
#include "ui/ProgramLauncher.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// A stand-in program: writes its arguments, one per line, to "<its own path>.args".
void WriteRecorder(const fs::path &path)
{
    // The arguments go to a temporary name that is renamed at the end, so once ".args" exists it
    // is complete. One line per argument keeps "a b" apart from two arguments.
    zztest::WriteFile(path,
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
        "mv \"$0.args.tmp\" \"$0.args\"\n");
    // Without the execute permission the launcher would not take the script for a program.
    fs::permissions(path, fs::perms::owner_all);
}

// A Windows program as far as anyone can tell from its first bytes (not executable here).
void WriteWindowsProgram(const fs::path &path) { zztest::WriteFile(path, "MZ\x90\x00 not really"); }

// Whether a stand-in was started (it has written its record within five seconds).
bool WasStarted(const fs::path &program)
{
    const fs::path record = program.string() + ".args";
    // 500 rounds of 10 ms make the five seconds; the loop ends as soon as the record appears.
    for (int i = 0; i < 500 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(record);
}

// The arguments a stand-in was started with, once it has written them.
std::string RecordedArguments(const fs::path &program)
{
    // Only the waiting matters here; a program that never ran shows up as text that does not
    // match.
    WasStarted(program);
    return zztest::ReadFile(program.string() + ".args");
}

// A program folder and a folder on the search path.
struct Folders {
    // The paths are set from `root` by the member initialisers, in the order of declaration,
    // before this body creates the folders.
    Folders()
    {
        fs::create_directories(program);
        fs::create_directories(path);
    }
    // The search path is this one folder, so a wine or a tool installed on the test machine cannot
    // change a result.
    ProgramLauncher Launcher() const { return ProgramLauncher(program.string() + "/", path.string()); }

    zztest::TempFolder root;
    fs::path program = root / "program";
    fs::path path = root / "bin";
};

TEST(ProgramLauncherTest, FindsProgramsAsTheFamilysPlatformWould)
{
    Folders f;
    // "Beside.exe" is put in both folders, and the one beside the program has to win.
    WriteRecorder(f.program / "Beside.exe");
    WriteRecorder(f.program / "beside-only");
    WriteRecorder(f.path / "tool");
    WriteWindowsProgram(f.path / "Windows.exe");
    zztest::WriteFile(f.path / "text.exe", "not a program");
    WriteRecorder(f.path / "Beside.exe");
    const ProgramLauncher launcher = f.Launcher();

    struct Case {
        Words words;
        std::optional<LaunchPlan> plan;
    };
    // A name without a folder is looked up: beside the program if it ends in ".exe", then on the
    // search path, where the file must be executable or begin like a Windows program. A full path
    // is taken as it stands, without a look at the disk: nothing is created at
    // /opt/somewhere/prog. No words, or an empty first word, give no plan.
    const Case cases[] = {
        { { "Beside.exe", "x" }, LaunchPlan { (f.program / "Beside.exe").string(), { "x" } } },
        { { "tool", "a b" }, LaunchPlan { (f.path / "tool").string(), { "a b" } } },
        { { "Windows.exe" }, LaunchPlan { (f.path / "Windows.exe").string(), {} } }, // no wine: as it is
        { { "beside-only" }, std::nullopt }, // only ".exe" names are looked for beside the program
        { { "text.exe" }, std::nullopt }, // neither executable nor a Windows program
        { { "missing.exe" }, std::nullopt },
        { { "/opt/somewhere/prog", "-n" }, LaunchPlan { "/opt/somewhere/prog", { "-n" } } },
        { {}, std::nullopt },
        { { "" }, std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(launcher.Plan(c.words), c.plan) << (c.words.empty() ? "(none)" : c.words.front());

    // Added after the launcher was made: wine is looked for at each plan, not once at
    // construction. The Windows program then becomes wine's first argument, ahead of its own.
    WriteRecorder(f.path / "wine");
    EXPECT_EQ(launcher.Plan({ "Windows.exe", "/n" }),
        (LaunchPlan { (f.path / "wine").string(), { (f.path / "Windows.exe").string(), "/n" } }));
    // A program that can run by itself is not handed to wine.
    EXPECT_EQ(launcher.Plan({ "tool" }), (LaunchPlan { (f.path / "tool").string(), {} }));
}

// Beside Kinloom in a Wine prefix, a Windows program runs in that prefix, unless the
// environment chose one.
TEST(ProgramLauncherTest, AWindowsProgramRunsInThePrefixItsFolderLiesIn)
{
    zztest::TempFolder root;
    // The prefix is the folder that holds "drive_c", here several levels above the program.
    const fs::path program = root / "wine/drive_c/Program Files/Kinloom";
    fs::create_directories(program);
    fs::create_directories(root / "wine/dosdevices");
    fs::create_directories(root / "bin");
    WriteWindowsProgram(program / "vkl.exe");
    WriteRecorder(root / "bin/wine");
    const ProgramLauncher launcher(program.string() + "/", (root / "bin").string());

    const char *saved = std::getenv("WINEPREFIX");
    // Copied, because the text getenv() points to may change once the variable is set or removed.
    const std::string savedPrefix = saved != nullptr ? saved : "";
    unsetenv("WINEPREFIX");
    const std::optional<LaunchPlan> plan = launcher.Plan({ "vkl.exe" });
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->program, (root / "bin/wine").string());
    EXPECT_EQ(plan->winePrefix, (root / "wine").string());
    // With the variable set, the plan names no prefix and the environment's choice stands.
    setenv("WINEPREFIX", "/home/me/.wine-kinloom", 1);
    EXPECT_EQ(launcher.Plan({ "vkl.exe" })->winePrefix, "");
    // The environment belongs to the whole process, so later tests need the old state back,
    // including "not set".
    if (saved != nullptr)
        setenv("WINEPREFIX", savedPrefix.c_str(), 1);
    else
        unsetenv("WINEPREFIX");
    // Outside a prefix nothing is chosen for wine.
    Folders f;
    WriteWindowsProgram(f.program / "Cardloft.exe");
    WriteRecorder(f.path / "wine");
    EXPECT_EQ(f.Launcher().Plan({ "Cardloft.exe" })->winePrefix, "");
}

// The window's launcher searches this process's PATH, or the usual folders when there is none.
TEST(ProgramLauncherTest, TheProcessSearchPathIsTheEnvironmentsOrTheUsualOne)
{
    Folders f;
    WriteRecorder(f.path / "tool");
    const char *saved = std::getenv("PATH");
    const std::string savedPath = saved != nullptr ? saved : "";
    setenv("PATH", f.path.c_str(), 1);
    EXPECT_EQ(ProgramLauncher::WithProcessSearchPath(f.program.string()).Plan({ "tool" }),
        (LaunchPlan { (f.path / "tool").string(), {} }));
    unsetenv("PATH");
    // Without a PATH the shell is expected at /usr/bin/sh, so this check relies on the machine
    // having it there.
    EXPECT_EQ(ProgramLauncher::WithProcessSearchPath(f.program.string()).Plan({ "sh" }),
        (LaunchPlan { "/usr/bin/sh", {} }));
    if (saved != nullptr)
        setenv("PATH", savedPath.c_str(), 1);
}

TEST(ProgramLauncherTest, SplitsCommandLinesAsAShellSplitsWords)
{
    // Double quotes group words and are removed; single quotes are ordinary characters and stay.
    EXPECT_EQ(ProgramLauncher::SplitCommandLine(R"(prog "two words" 'x' plain)"),
        (Words { "prog", "two words", "'x'", "plain" }));
    // The line is only cut at blanks: substitutions and separators of a shell come out as plain
    // words.
    EXPECT_EQ(ProgramLauncher::SplitCommandLine("prog $(rm -rf /) ; echo"),
        (Words { "prog", "$(rm", "-rf", "/)", ";", "echo" }));
    EXPECT_TRUE(ProgramLauncher::SplitCommandLine("   ").empty());
}

// The window's commands with the real launcher and stand-in programs; the database and the
// dialog are recorded.
struct Window {
    // The callbacks note each call in `events` before acting, so a failed start leaves "start"
    // followed by "not started". The launcher takes its paths from `folders`, which therefore has
    // to be declared before it. The callbacks hold `this`, so an object of this type must stay
    // where it was built.
    explicit Window(std::string launchExe = {})
        : launcher(folders.Launcher())
        , commands({ folders.program.string() + "/", [launchExe] { return launchExe; },
              [this] { events.push_back("close database"); },
              [this](const Words &words) {
                  events.push_back("start " + words.front());
                  const bool started = launcher.Start(words);
                  if (!started)
                      events.push_back("not started");
                  return started;
              },
              [this](unsigned context) { events.push_back("help " + std::to_string(context)); },
              [this] { events.push_back("end dialog"); },
              [this](const std::string &line) { log.push_back(line); } })
    {
    }

    Folders folders;
    ProgramLauncher launcher;
    WindowCommands commands;
    std::vector<std::string> events;
    std::vector<std::string> log;
};

TEST(WindowCommandsTest, CompanionButtonsRunLaunchExeOrTheirOwnProgram)
{
    {
        Window window("recorder \"first argument\" second");
        WriteRecorder(window.folders.path / "recorder");
        for (const int id : { command::StartCardloft, command::StartStemvale }) {
            // Removes the record of the first round; otherwise the wait would end at once on the
            // old file.
            fs::remove(window.folders.path / "recorder.args");
            EXPECT_TRUE(window.commands.Run(id));
            EXPECT_EQ(RecordedArguments(window.folders.path / "recorder"), "first argument\nsecond\n") << id;
        }
        EXPECT_EQ(window.events, (Words { "start recorder", "start recorder" }));
    }
    {
        // Without "LaunchExe" each command has its own program. One lies beside the program and
        // the other on the search path, so both lookups are used.
        Window window;
        WriteRecorder(window.folders.program / "Cardloft.exe");
        WriteRecorder(window.folders.path / "ValmorFtm.exe");
        EXPECT_TRUE(window.commands.Run(command::StartCardloft));
        EXPECT_TRUE(window.commands.Run(command::StartStemvale));
        EXPECT_TRUE(WasStarted(window.folders.program / "Cardloft.exe"));
        EXPECT_TRUE(WasStarted(window.folders.path / "ValmorFtm.exe"));
        EXPECT_EQ(window.events, (Words { "start Cardloft.exe", "start ValmorFtm.exe" }));
    }
}

TEST(WindowCommandsTest, ALaunchExeWrittenOnWindowsNamesItsProgramAsAStoredPath)
{
    // The program's word loses its drive letter and gets forward slashes, with or without quotes
    // around it. The arguments stay as written, so C:\x is passed on unchanged.
    const struct {
        const char *launchExe;
        Words words;
    } cases[] = {
        { R"(C:\Valmor\Cardloft.exe /new C:\x)", { "/Valmor/Cardloft.exe", "/new", R"(C:\x)" } },
        { R"("D:\My Programs\card.exe")", { "/My Programs/card.exe" } },
        { R"(tools\card.exe)", { "tools/card.exe" } },
        { "Cardloft.exe", { "Cardloft.exe" } },
    };
    for (const auto &c : cases) {
        // Only the words are worked out here and nothing is run, so the other callbacks can be
        // left empty.
        const WindowCommands commands({ "/p/", [&c] { return std::string(c.launchExe); }, {}, {}, {}, {} });
        EXPECT_EQ(commands.CompanionCommand(command::StartCardloft), c.words) << c.launchExe;
    }
}

// An unquoted "LaunchExe" whose program path holds spaces, as Windows users write it: the longest
// part before a space that is an existing file is the program.
TEST(WindowCommandsTest, AnUnquotedLaunchExeWithSpacesRunsTheLongestExistingProgram)
{
    Folders folders;
    const fs::path program = folders.root / "Program Files" / "Cardloft" / "Cardloft.exe";
    fs::create_directories(program.parent_path());
    WriteRecorder(program);
    // Gives the same file as a Windows user would write it, with a drive letter and backslashes;
    // the conversion has to lead back to the real path.
    std::string windowsForm = "C:" + program.string();
    std::replace(windowsForm.begin(), windowsForm.end(), '/', '\\');
    const struct {
        std::string launchExe;
        Words words;
    } cases[] = {
        { program.string(), { program.string() } },
        { windowsForm + " /new  two", { program.string(), "/new", "two" } },
        // A shorter existing prefix loses to the longer one.
        { (folders.root / "Program").string() + " Files/Cardloft/Cardloft.exe", { program.string() } },
    };
    // This file's path is exactly what stands before the space in "Program Files". Taking the
    // first part that exists would pick it, with "Files/Cardloft/Cardloft.exe" as an argument.
    zztest::WriteFile(folders.root / "Program", "a file that is not the program");
    for (const auto &c : cases) {
        Window window(c.launchExe);
        EXPECT_EQ(window.commands.CompanionCommand(command::StartCardloft), c.words) << c.launchExe;
    }
    // The same line once more through a real start, to show that the words found are those the
    // program receives.
    Window window(windowsForm + " /new");
    EXPECT_TRUE(window.commands.Run(command::StartCardloft));
    EXPECT_EQ(RecordedArguments(program), "/new\n");
    EXPECT_TRUE(window.log.empty());
}

// A program that cannot be started (missing, or a Windows program without wine) leaves one line
// in the log, for the family-tree program as for the companion.
TEST(WindowCommandsTest, AProgramThatCannotBeStartedIsLogged)
{
    {
        Window window("/nowhere/Cardloft.exe /new");
        // Run() tells whether the command was one of its own, not whether the program started, so
        // it is true here as well.
        EXPECT_TRUE(window.commands.Run(command::StartCardloft));
        EXPECT_EQ(window.log, (Words { "Unable to start /nowhere/Cardloft.exe" }));
    }
    {
        Window window("Cardloft.exe");
        // The file is found, but it is not executable and there is no wine on the search path, so
        // the start itself fails.
        WriteWindowsProgram(window.folders.program / "Cardloft.exe");
        EXPECT_TRUE(window.commands.Run(command::StartCardloft));
        EXPECT_EQ(window.log, (Words { "Unable to start Cardloft.exe" }));
    }
    {
        Window window;
        EXPECT_TRUE(window.commands.Run(command::StartFamilyTree));
        // The next line reads the first entry, so an empty log has to stop the test here.
        ASSERT_EQ(window.log.size(), 1u);
        EXPECT_EQ(window.log[0], "Unable to start " + window.commands.FamilyTreeProgram());
    }
}

TEST(WindowCommandsTest, WindowsProgramsStartThroughWine)
{
    Window window;
    WriteWindowsProgram(window.folders.program / "Cardloft.exe");
    WriteRecorder(window.folders.path / "wine");
    EXPECT_TRUE(window.commands.Run(command::StartCardloft));
    // Wine gets the full path of the program it should run, not the bare name from the command.
    EXPECT_EQ(RecordedArguments(window.folders.path / "wine"),
        (window.folders.program / "Cardloft.exe").string() + "\n");
}

TEST(WindowCommandsTest, StartingTheFamilyTreeProgramClosesTheDatabaseFirstAndEndsTheWindow)
{
    Window window;
    WriteRecorder(window.folders.program / "vkl.exe");
    const std::string program = (window.folders.program / "vkl.exe").string();
    EXPECT_EQ(window.commands.FamilyTreeProgram(), program);
    EXPECT_TRUE(window.commands.Run(command::StartFamilyTree));
    // The order matters: the database is closed before the other program starts, and the dialog
    // ends last.
    EXPECT_EQ(window.events, (Words { "close database", "start " + program, "end dialog" }));
    EXPECT_TRUE(WasStarted(program));
}

TEST(WindowCommandsTest, AProgramThatCannotStartChangesNothing)
{
    Window window;
    EXPECT_TRUE(window.commands.Run(command::StartCardloft));
    // A companion that fails to start neither closes the database nor ends the dialog.
    EXPECT_EQ(window.events, (Words { "start Cardloft.exe", "not started" }));

    // The family-tree program missing: the database was closed and the window ends anyway.
    window.events.clear();
    EXPECT_TRUE(window.commands.Run(command::StartFamilyTree));
    const std::string program = (window.folders.program / "vkl.exe").string();
    EXPECT_EQ(window.events, (Words { "close database", "start " + program, "not started", "end dialog" }));
}

TEST(WindowCommandsTest, HelpOpensItsTopicAndExitIsLeftToTheWindow)
{
    Window window;
    EXPECT_TRUE(window.commands.Run(command::Help));
    // False means that the command was not handled here and the caller has to deal with it. Exit
    // and an unknown number such as 16 both give it, and neither leaves an event.
    EXPECT_FALSE(window.commands.Run(command::Exit));
    EXPECT_FALSE(window.commands.Run(16));
    // The help topic is the command's own number.
    EXPECT_EQ(window.events, (Words { "help 10085" }));
}

} // namespace
