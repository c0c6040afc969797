#include "familydb/ErrorLog.h"
#include "res/StringIds.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorLog, ReportsAreMessageAndDetailOnOneLine)
{
    zztest::TempFolder folder;
    const auto path = folder / "vkllog.txt";
    zztest::WriteFile(path, "an old run's line\n");

    ASSERT_TRUE(ProcessErrorLog().Open(path.string()));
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
    ReportError(sid::ErrorRetrievingFieldDescs);
    ProcessErrorLog().Close();
    EXPECT_EQ(zztest::ReadFile(folder / "vkllog.txt"), "Error retrieving Field Desciptions\n");
}

} // namespace
