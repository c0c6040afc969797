/*
 * Exercises the process's one error log through real files in temporary folders: what a report
 * looks like on disk, and when opening must fail. Each test opens the shared log itself, reports
 * through ReportError and reads the file back. Tests that succeed in opening it close it again,
 * since the log object lives on into the next test.
 */
#include "familydb/ErrorLog.h"
#include "res/StringIds.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

TEST(ErrorLog, ReportsAreMessageAndDetailOnOneLine)
{
    zztest::TempFolder folder;
    const auto path = folder / "vkllog.txt";
    // Old content that must be gone afterwards: opening starts the log afresh instead of
    // appending.
    zztest::WriteFile(path, "an old run's line\n");

    ASSERT_TRUE(ProcessErrorLog().Open(path.string()));
    // The detail is appended as it stands. This message already ends in " : ", so a detail with
    // its own " : " gives two colons, and an empty detail leaves the trailing space.
    ReportError(sid::ErrorOpeningFile, " : Event Table");
    ReportError(sid::ErrorOpeningDatabase);
    ReportError(sid::UnableToOpenDirectory, "/opt/kinloom/custom");
    ReportError(sid::ErrorOpeningFile, "");
    // The log is complete while the program still runs.
    EXPECT_EQ(zztest::ReadFile(path),
        "Error opening File :  : Event Table\n"
        "Error Opening Kinloom Database\n"
        "Unable to Open database Directory : /opt/kinloom/custom\n"
        "Error opening File : \n");
    ProcessErrorLog().Close();
}

TEST(ErrorLog, ALogThatCannotBeCreatedDropsReports)
{
    zztest::TempFolder folder;
    EXPECT_FALSE(ProcessErrorLog().Open((folder / "no such folder" / "vkllog.txt").string()));
    EXPECT_FALSE(ProcessErrorLog().IsOpen());
    ReportError(sid::ErrorClosingFile, "detail");
    ReportError(sid::ErrorClosingFile);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(ErrorLog, ProcessLogIsCreatedEmptyInTheCurrentDirectory)
{
    zztest::TempFolder folder;
    zztest::WriteFile(folder / "vkllog.txt", "stale\n");
    {
        zztest::CurrentDirectory here(folder.Path());
        ASSERT_TRUE(OpenProcessErrorLog());
    }
    EXPECT_EQ(zztest::ReadFile(folder / "vkllog.txt"), "");
    // The working directory guard has ended by now, yet the line must still land in the log opened
    // under it.
    ReportError(sid::ErrorRetrievingFieldDescs);
    ProcessErrorLog().Close();
    EXPECT_EQ(zztest::ReadFile(folder / "vkllog.txt"), "Error retrieving Field Desciptions\n");
}

// A log name that is a link or a special file must never cost the user the file behind it: it is
// left exactly as it is, and the run keeps no log.
TEST(ErrorLog, ALinkOrASpecialFileUnderTheLogsNameIsLeftAlone)
{
    zztest::TempFolder folder;
    const auto precious = folder / "family-notes.txt";
    const auto log = folder / "vkllog.txt";
    // A hard link has the type of a regular file, so the type alone cannot tell it from the
    // ordinary old log that Open accepts.
    const struct {
        const char *name;
        void (*make)(const std::filesystem::path &log, const std::filesystem::path &precious);
    } cases[] = {
        { "symbolic link", [](auto &l, auto &p) { std::filesystem::create_symlink(p, l); } },
        { "hard link", [](auto &l, auto &p) { std::filesystem::create_hard_link(p, l); } },
        { "dangling link",
            [](auto &l, auto &p) { std::filesystem::create_symlink(p.parent_path() / "gone.txt", l); } },
        { "FIFO", [](auto &l, auto &) { ASSERT_EQ(mkfifo(l.c_str(), 0600), 0); } },
        { "folder", [](auto &l, auto &) { std::filesystem::create_directory(l); } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        zztest::WriteFile(precious, "born 1901\n");
        c.make(log, precious);
        // symlink_status looks at the name itself, not at what a link points to.
        const auto type = std::filesystem::symlink_status(log).type();

        EXPECT_FALSE(ProcessErrorLog().Open(log.string()));
        ReportError(sid::ErrorClosingFile);
        ProcessErrorLog().Close();
        EXPECT_EQ(zztest::ReadFile(precious), "born 1901\n");
        EXPECT_EQ(std::filesystem::symlink_status(log).type(), type);
        // Opening the dangling link for creation would have made its target.
        EXPECT_FALSE(std::filesystem::exists(folder / "gone.txt"));
        // Frees the name for the next case; for a link this removes the link and not the notes.
        std::filesystem::remove(log);
    }
}

} // namespace
