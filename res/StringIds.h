#pragma once

// Numbers of the program's string resources, so that code names a text instead of a bare
// number. The texts themselves are in StringTable.cpp.
namespace sid {

// Files beside the executable.
constexpr int SettingsFileName = 10011; // "vkl.INI"
constexpr int HelpFileName = 10012; // "vkl.hlp"

// Name tables: first id of each; entry i is first id + i.
constexpr int FirstMonthName = 10013; // "January" ... "December" (12)
constexpr int FirstDayName = 10025; // "Sunday" ... "Saturday" (7)
constexpr int FirstKeyName = 10093; // "ShowAnniv" ... "LaunchExe" (15)
constexpr int MonthNameCount = 12;
constexpr int DayNameCount = 7;
constexpr int KeyNameCount = 15;

// Locating and loading the engine library.
constexpr int EngineLibraryName = 10032; // "libidapi32.so"
constexpr int EngineRegistryKey = 10033; // "Software\Borland\Database Engine"
constexpr int EngineLibraryMissing = 10034; // "Unable to Load libidapi32.so"
constexpr int EngineRegistryValue = 10035; // "DLLPATH"
constexpr int MessageCaption = 10036; // "Valmor Kinloom"

// Main window.
constexpr int AboutMenuItem = 10037; // "&About Valmor Zizoridev..."
constexpr int LaunchFamilyTree = 10038; // "FamilyTree"
constexpr int HeaderFontFace = 10039; // "Humanist 521 Bold Condensed BT"
constexpr int TodayIsFormat = 10040; // "Today is %s %s %s, %s"
constexpr int HeaderProgramName = 10041; // "ZIZORIDEV"
constexpr int FamilyTreeExe = 10042; // "\vkl.exe"
constexpr int CardloftExe = 10043; // "Cardloft.exe"
constexpr int StemvaleExe = 10044; // "ValmorFtm.exe"

// Error log messages.
constexpr int ErrorClosingFile = 10045; // "Error Closing File"
constexpr int ErrorOpeningFile = 10046; // "Error opening File : "
constexpr int ErrorOpeningDatabase = 10078; // "Error Opening Kinloom Database"
constexpr int ErrorRetrievingTableProps = 10079; // "Error retrieving Table properties"
constexpr int ErrorRetrievingFieldDescs = 10080; // "Error retrieving Field Desciptions"
constexpr int UnableToOpenDirectory = 10090; // "Unable to Open database Directory : "

// Reminder wording.
constexpr int OrdinalSt = 10048; // "st"
constexpr int OrdinalTh = 10049; // "th"
constexpr int OrdinalNd = 10050; // "nd"
constexpr int OrdinalRd = 10051; // "rd"
constexpr int AnniversaryTitle = 10052; // " Anniversary"
constexpr int BirthdayTitle = 10053; // " Birthday"
constexpr int FamilySuffix = 10054; // " Family, "
constexpr int RemindWeeks = 10055; // "Remind me %d weeks in advance"
constexpr int RemindWeek = 10056; // "Remind me %d week in advance"
constexpr int RemindDays = 10057; // "Remind me %d days in advance"
constexpr int RemindDay = 10058; // "Remind me %d day in advance"
constexpr int NoReminderSet = 10059; // "No Reminder Set"
constexpr int RepeatNone = 10060; // "Does Not Repeat"
constexpr int RepeatYearlyDate = 10061; // "Repeats yearly on the %s of %s"
constexpr int RepeatYearlyNth = 10062; // "Repeats yearly on the %s %s in %s"
constexpr int RepeatMonthlyDate = 10063; // "Repeats on the %s of every month"
constexpr int RepeatMonthlyNth = 10064; // "Repeats on the %s %s of every month"
constexpr int RepeatWeeklyOn = 10065; // "Repeats every %s"
constexpr int RepeatFortnightlyOn = 10066; // "Repeats every other %s"
constexpr int DontForget = 10092; // "Don't forget: "

// About box.
constexpr int ProductName = 10074; // "Valmor Kinloom Zizoridev"
constexpr int VersionText = 10109; // "Version 1.00.076"
constexpr int BuildText = 10110; // no such text: the build line stays empty

// Utility dialogs.
constexpr int ConfigMessageCaption = 20648; // "Valmor"
constexpr int ConfigIniMissing = 20775; // "Could not open %s.\n\nPlease check Key: ..."
constexpr int ConfigKeyMissing = 20776; // "Key: \"HKEY_LOCAL_MACHINE\\%s\" ... not found in the Registry."
constexpr int NoticeFontFace = 20784; // "Arial"
constexpr int ExpectedBoxName = 20785; // no such text: the expected box name is empty
constexpr int CopyrightHeader = 20786; // "Copyright Text"
constexpr int PrintFooter = 20787; // "Page: #p"
constexpr int PrintDocumentName = 20788; // "%s - %s"
constexpr int LicenseTitle = 20789; // "License"
constexpr int FirstSysInfoCategory = 20919; // "System" ... "System DLLs" (5)
constexpr int SysInfoCategoryCount = 5;
constexpr int SysInfoSaved = 20971; // "System info was saved to %s."
constexpr int SysInfoNotSaved = 20972; // "Unable to save system info to %s."

// The program's own range, 10200 and up: fixed texts that the numbers above leave without one.

// The five family tables, in open order: file name, then the description used in log lines.
constexpr int EventTableFile = 10200; // "_event.db"
constexpr int EventTableDescription = 10201; // " : Event Table"
constexpr int FamilyTableFile = 10202; // "_family.db"
constexpr int FamilyTableDescription = 10203; // " : Family Table"
constexpr int IndividualTableFile = 10204; // "_ind.db"
constexpr int IndividualTableDescription = 10205; // " : Individual.db"
constexpr int NameEventTableFile = 10206; // "_nmevt.db"
constexpr int NameEventTableDescription = 10207; // " : Name Event table"
constexpr int HolidayTableFile = 10208; // "_holiday.db"
constexpr int HolidayTableDescription = 10209; // " : Holday table"

// Database folder, engine private folder, log file and settings section.
constexpr int DefaultDatabaseFolder = 10210; // "custom"
constexpr int EnginePrivateDir = 10211; // "temprem"
constexpr int ErrorLogFileName = 10212; // "vkllog.txt"
constexpr int SettingsSection = 10213; // "Main"

// Repeat sentences for the "last" rules, worded like 10061 to 10066.
constexpr int RepeatYearlyLast = 10300; // "Repeats yearly on the last %s in %s"
constexpr int RepeatMonthlyLast = 10301; // "Repeats on the last %s of every month"
constexpr int RepeatMonthlyLastDay = 10302; // "Repeats on the last day of every month"

} // namespace sid
