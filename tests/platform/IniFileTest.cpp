#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A settings file as the family-tree program leaves it on Windows: CR LF, its own sections
// and comments, keys this program never touches, odd spacing, ANSI bytes, no final break.
const std::string SharedFile = "; Kinloom settings\r\n"
                               "[Display]\r\n"
                               "Font=Arial\r\n"
                               "\r\n"
                               "[Main]\r\n"
                               "ShowAnniv=1\r\n"
                               "  ShowBday =  0\r\n"
                               "Holidays=Ostern;Pfingsten;No\xEBl\r\n"
                               "NoRem=7,5,3,1998;\r\n"
                               "DBPath = custom\\Familie M\xFCller\r\n"
                               "\r\n"
                               "; printer\r\n"
                               "[Print]\r\n"
                               "Margins=10,10,10,10";

std::string Replaced(const std::string &text, const std::string &oldLine, const std::string &newLine)
{
    const std::size_t at = text.find(oldLine);
    EXPECT_NE(at, std::string::npos);
    std::string out = text;
    out.replace(at, oldLine.size(), newLine);
    return out;
}

class SettingsIniFile : public testing::Test {
protected:
    zztest::TempFolder folder;
    std::string path = (folder / "vkl.INI").string();
};

TEST_F(SettingsIniFile, WriteKeepsEveryOtherByteOfASharedFile)
{
    zztest::WriteFile(path, SharedFile);
    const IniFile ini(path);
    EXPECT_EQ(ini.ReadString("main", "dbpath"), "custom\\Familie M\xFCller");

    ASSERT_TRUE(ini.WriteString("Main", "NoRem", "12,6,3,1998;"));
    EXPECT_EQ(zztest::ReadFile(path), Replaced(SharedFile, "NoRem=7,5,3,1998;", "NoRem=12,6,3,1998;"));

    // A key that is missing goes after the section's last key, with the file's CR LF.
    std::string expected = Replaced(zztest::ReadFile(path), "custom\\Familie M\xFCller\r\n",
        "custom\\Familie M\xFCller\r\nSizeRem=10,20,710,514,0\r\n");
    ASSERT_TRUE(ini.WriteString("Main", "SizeRem", "10,20,710,514,0"));
    EXPECT_EQ(zztest::ReadFile(path), expected);

    // A section that is missing goes at the end; the file still ends without a break.
    expected = zztest::ReadFile(path) + "\r\n\r\n[Zizoridev]\r\nSeen=1";
    ASSERT_TRUE(ini.WriteString("Zizoridev", "Seen", "1"));
    EXPECT_EQ(zztest::ReadFile(path), expected);

    EXPECT_EQ(ini.ReadString("Main", "ShowBday"), "0");
    EXPECT_EQ(ini.ReadString("Print", "Margins"), "10,10,10,10");
    EXPECT_EQ(ini.ReadString("Main", "NoRem"), "12,6,3,1998;");
}

// A file with CR-only line ends (an old Mac's) is read line by line; a write changes the one
// line and adds lines with CR too.
TEST_F(SettingsIniFile, CrOnlyLineEndsAreLinesAndAreKept)
{
    zztest::WriteFile(path, "[Main]\rShowBday=1\rDBPath=\rNoRem=\r[Print]\rMargins=1\r");
    const IniFile ini(path);
    EXPECT_EQ(ini.ReadString("Main", "ShowBday"), "1");
    ASSERT_TRUE(ini.WriteString("Main", "DBPath", "custom"));
    ASSERT_TRUE(ini.WriteString("Main", "SizeRem", "1,2,3,4,0"));
    EXPECT_EQ(zztest::ReadFile(path),
        "[Main]\rShowBday=1\rDBPath=custom\rNoRem=\rSizeRem=1,2,3,4,0\r[Print]\rMargins=1\r");
    EXPECT_EQ(ini.ReadString("Main", "DBPath"), "custom");
}

// UTF-16 (with its mark, as a Windows program may write it) in either byte order, and its
// UTF-8 equivalent with a mark: read, and written back in the file's own encoding and breaks.
TEST_F(SettingsIniFile, UnicodeFilesAreReadAndWrittenInTheirOwnEncoding)
{
    const std::u16string before = u"[Main]\r\nDBPath=Familie M\u00fcller \U0001F333\r\nNoRem=7,5,3,1998;\r\n";
    const std::u16string after
        = u"[Main]\r\nDBPath=Familie M\u00fcller \U0001F333\r\nNoRem=\r\nSizeRem=1,2,3,4,0\r\n";
    const auto utf16 = [](const std::u16string &text, bool bigEndian) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char16_t unit : text) {
            const char high = static_cast<char>(unit >> 8);
            const char low = static_cast<char>(unit & 0xFF);
            bytes += bigEndian ? std::string { high, low } : std::string { low, high };
        }
        return bytes;
    };
    const struct {
        const char *name;
        std::string before, after;
    } cases[] = {
        { "UTF-16LE", utf16(before, false), utf16(after, false) },
        { "UTF-16BE", utf16(before, true), utf16(after, true) },
        { "UTF-8 with a mark",
            "\xEF\xBB\xBF[Main]\r\nDBPath=Familie M\xC3\xBCller \xF0\x9F\x8C\xB3\r\nNoRem=7,5,3,1998;\r\n",
            "\xEF\xBB\xBF[Main]\r\nDBPath=Familie M\xC3\xBCller "
            "\xF0\x9F\x8C\xB3\r\nNoRem=\r\nSizeRem=1,2,3,4,0\r\n" },
    };
    const IniFile ini(path);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        zztest::WriteFile(path, c.before);
        EXPECT_EQ(ini.ReadString("Main", "DBPath"), "Familie M\xC3\xBCller \xF0\x9F\x8C\xB3");
        EXPECT_EQ(ini.ReadString("Main", "NoRem"), "7,5,3,1998;");
        ASSERT_TRUE(ini.WriteString("Main", "NoRem", ""));
        ASSERT_TRUE(ini.WriteString("Main", "SizeRem", "1,2,3,4,0"));
        EXPECT_EQ(zztest::ReadFile(path), c.after);
    }
}

// A file whose encoding a write could not keep is never written: mixing encodings would garble
// it for the family-tree program.
TEST_F(SettingsIniFile, AFileWhoseEncodingCannotBeKeptIsNeverWritten)
{
    const struct {
        const char *name;
        std::string bytes;
        const char *value; // what is written
    } cases[] = {
        { "UTF-16 cut in a character", std::string("\xFF\xFE[\0M\0", 6) + "a", "1" },
        { "UTF-16 with a lone surrogate", std::string("\xFF\xFE[\0\x00\xD8]\0", 8), "1" },
        { "UTF-16 without a mark", std::string("[\0M\0a\0i\0n\0]\0\r\0\n\0", 16), "1" },
        { "a value that is not UTF-8 for a UTF-16 file", std::string("\xFF\xFE[\0M\0a\0i\0n\0]\0", 14),
            "M\xFCller" },
    };
    const IniFile ini(path);
    for (const auto &c : cases) {
        zztest::WriteFile(path, c.bytes);
        EXPECT_FALSE(ini.WriteString("Main", "DBPath", c.value)) << c.name;
        EXPECT_EQ(zztest::ReadFile(path), c.bytes) << c.name;
    }
}

TEST_F(SettingsIniFile, MissingFileReadsEmptyAndIsCreatedByAWrite)
{
    const IniFile ini(path);
    EXPECT_EQ(ini.ReadString("Main", "DBPath"), "");
    ASSERT_TRUE(ini.WriteString("Main", "DBPath", "custom"));
    EXPECT_EQ(zztest::ReadFile(path), "[Main]\nDBPath=custom\n");
    EXPECT_EQ(ini.ReadString("Main", "DBPath"), "custom");
    EXPECT_EQ(ini.ReadString("Main", "Launch"), "");
    EXPECT_EQ(ini.ReadString("Other", "DBPath"), "");
}

TEST_F(SettingsIniFile, ValuesAreReadThroughA4096CharacterBuffer)
{
    const std::string longValue(5000, 'x');
    const IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("Main", "NoRem", longValue));
    EXPECT_EQ(ini.ReadString("Main", "NoRem"), std::string(4095, 'x'));
    ASSERT_TRUE(ini.WriteString("Main", "NoRem", std::string(4095, 'y')));
    EXPECT_EQ(ini.ReadString("Main", "NoRem"), std::string(4095, 'y'));

    // In a UTF-16 file the cut falls before a character it would split ("\u00e9" is two bytes of
    // UTF-8, the 4095th and 4096th); an 8-bit file is cut at its bytes, as it holds no UTF-8.
    zztest::WriteFile(path, std::string("\xFF\xFE", 2));
    ASSERT_TRUE(ini.WriteString("Main", "NoRem", std::string(4094, 'z') + "\xC3\xA9z"));
    EXPECT_EQ(ini.ReadString("Main", "NoRem"), std::string(4094, 'z'));
    ASSERT_TRUE(ini.WriteString("Main", "NoRem", std::string(4093, 'z') + "\xC3\xA9z"));
    EXPECT_EQ(ini.ReadString("Main", "NoRem"), std::string(4093, 'z') + "\xC3\xA9");
    zztest::WriteFile(path, "[Main]\r\nNoRem=" + std::string(4094, 'z') + "\xC3\xA9z\r\n");
    EXPECT_EQ(ini.ReadString("Main", "NoRem"), std::string(4094, 'z') + "\xC3");
}

TEST_F(SettingsIniFile, ValueWithALineBreakIsRefusedAndTheFileKept)
{
    zztest::WriteFile(path, SharedFile);
    const IniFile ini(path);
    EXPECT_FALSE(ini.WriteString("Main", "LaunchExe", "run\r\nDBPath=/etc"));
    EXPECT_EQ(zztest::ReadFile(path), SharedFile);
}

TEST_F(SettingsIniFile, ReplaceLeavesNoTemporaryFileAndKeepsPermissions)
{
    zztest::WriteFile(path, SharedFile);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("Main", "NoRem", ""));
    EXPECT_EQ(zztest::FolderListing(folder.Path()), "vkl.INI\n");
    struct stat st { };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(SettingsIniFile, ALinkedFileStaysLinked)
{
    const std::string target = (folder / "real.ini").string();
    zztest::WriteFile(target, "[Main]\nA=1\n");
    std::filesystem::create_symlink("real.ini", path);
    ASSERT_TRUE(IniFile(path).WriteString("Main", "A", "2"));
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(zztest::ReadFile(target), "[Main]\nA=2\n");
}

// Paths where a write cannot be made safely: the write is refused and nothing changes. A read
// gives what the file holds, or nothing.
TEST_F(SettingsIniFile, UnsafeWritesAreRefusedAndLeaveEverythingAsItWas)
{
    using Kind = std::filesystem::file_type;
    struct Case {
        const char *name;
        const char *file; // within the case's folder
        std::function<void(const std::filesystem::path &caseFolder, const std::string &casePath)> arrange;
        bool unprivileged; // for the cases that rely on permissions, which root passes
        std::string read; // what NoRem reads
        Kind kindAfter;
        bool fileKept; // the file still holds every byte it had
    };
    const auto sharedFile = [](mode_t fileMode, mode_t folderMode) {
        return [=](const std::filesystem::path &caseFolder, const std::string &casePath) {
            zztest::WriteFile(casePath, SharedFile);
            ASSERT_EQ(::chmod(casePath.c_str(), fileMode), 0);
            ASSERT_EQ(::chmod(caseFolder.c_str(), folderMode), 0);
        };
    };
    const Case cases[] = {
        { "a folder at the path", "vkl.INI",
            [](const auto &, const std::string &casePath) { std::filesystem::create_directory(casePath); },
            false, "", Kind::directory, false },
        { "a missing folder", "gone/vkl.INI", [](const auto &, const std::string &) {}, false, "",
            Kind::not_found, false },
        { "a read-only folder", "vkl.INI", sharedFile(0644, 0555), true, "7,5,3,1998;", Kind::regular, true },
        // The folder is writable: a writer that took the unreadable file for an empty one could
        // replace it and lose every key.
        { "an unreadable file", "vkl.INI", sharedFile(0, 0777), true, "", Kind::regular, true },
        // The folder is writable, so a rename could replace the file despite its protection.
        { "a write-protected file", "vkl.INI", sharedFile(0444, 0777), true, "7,5,3,1998;", Kind::regular,
            true },
        { "a FIFO at the path, which must not hang", "vkl.INI",
            [](const auto &, const std::string &casePath) { ASSERT_EQ(::mkfifo(casePath.c_str(), 0644), 0); },
            false, "", Kind::fifo, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const zztest::TempFolder caseFolder;
        const std::string file = (caseFolder / c.file).string();
        c.arrange(caseFolder.Path(), file);
        const std::string listing = zztest::FolderListing(caseFolder.Path());
        const auto refused = [&] {
            const IniFile ini(file);
            return ini.ReadString("Main", "NoRem") == c.read
                && !ini.WriteString("Main", "NoRem", "12,6,3,1998;");
        };
        EXPECT_TRUE(c.unprivileged ? zztest::RunUnprivileged(refused) : refused());
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), c.kindAfter);
        EXPECT_EQ(zztest::FolderListing(caseFolder.Path()), listing) << "no file left behind";
        if (c.fileKept) {
            ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
            EXPECT_EQ(zztest::ReadFile(file), SharedFile);
        }
    }
}

} // namespace
