/*
 * Tests the way from a registry value to the configuration folder, its INI file and the path keys
 * in it. A box file may choose the registry key, ConfigDir under that key names the folder, and
 * the folder must hold valmorapp.ini before the lookup succeeds. A fixture supplies all three
 * sources and collects the warnings, so tests can change a source between two calls and see what
 * is read again and what is kept. A table covers path resolution alone, and the last test runs the
 * process-wide functions.
 */
#include "utl/ConfigLookup.h"
#include "tests/support/TempFolder.h"
#include "utl/BoxFileFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using zztest::TempFolder;
using zztest::WriteFile;

struct Warning {
    std::string caption;
    std::string text;
};

// Builds a registry file with a single value. Backslashes are doubled in the quoted value, as the
// REGEDIT4 format wants, but not in the key; C:\Valmor is written as C:\\Valmor. Quotes are not
// escaped, so the value must not contain any.
std::string RegistryWithConfigDir(const std::string &key, const std::string &value)
{
    std::string escaped;
    for (char c : value)
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\" + key + "]\r\n\"ConfigDir\"=\"" + escaped + "\"\r\n";
}

// The key that applies when the program folder holds no box file.
const std::string DefaultKey = "SOFTWARE\\Valmor\\Sketchery\\7.0";

// A program folder (box files), a configuration folder with its INI file, and a registry store
// that the test may change between lookups, as a user could while the program runs.
class ConfigLookupTest : public testing::Test {
protected:
    ConfigLookupTest()
        : m_config(m_root.Path().string() + "/valmor/config")
    {
        // The folder exists from the start but holds no INI file until WriteIni is called, so a
        // test can have a valid registry value and still fail the lookup.
        std::filesystem::create_directories(m_config);
        std::filesystem::create_directories(m_program.Path());
    }

    // Each lookup starts with nothing kept. The registry is parsed from m_registry on every call
    // of the reader, so later changes are seen. The callbacks hold the fixture's pointer, so a
    // lookup must not outlive its test.
    ConfigLookup MakeLookup()
    {
        return ConfigLookup(ConfigLookup::Sources {
            m_program.Path().string() + "/",
            [this] { return RegistryStore::Parse(m_registry); },
            [this](const std::string &caption, const std::string &text) {
                m_warnings.push_back({ caption, text });
            },
        });
    }

    void WriteIni(const std::string &text) { WriteFile(m_config + "/valmorapp.ini", text); }
    // Replaces the whole registry text, so only the last key and value set exist.
    void SetConfigDir(const std::string &value, const std::string &key = DefaultKey)
    {
        m_registry = RegistryWithConfigDir(key, value);
    }

    // Must be declared before m_config, which the constructor builds from its path.
    TempFolder m_root;
    TempFolder m_program;
    std::string m_config; // without a trailing "/"
    // Only the format's header: a registry without keys.
    std::string m_registry = "REGEDIT4\r\n";
    std::vector<Warning> m_warnings;
};

TEST_F(ConfigLookupTest, FolderGetsOneTrailingSeparatorAndBackslashesReadAsSlashes)
{
    WriteIni("[Config]\r\n");
    std::string withBackslashes = m_config;
    for (char &c : withBackslashes)
        c = c == '/' ? '\\' : c;
    const std::string values[] = { m_config, m_config + "/", m_config + "\\", withBackslashes };
    for (const std::string &value : values) {
        SetConfigDir(value);
        // A new lookup for each value, since one that has succeeded would keep its first folder.
        ConfigLookup lookup = MakeLookup();
        EXPECT_TRUE(lookup.FindConfig(true)) << value;
        EXPECT_EQ(lookup.ConfigDir(), m_config + "/") << value;
        EXPECT_EQ(lookup.IniPath(), m_config + "/valmorapp.ini") << value;
    }
    EXPECT_TRUE(m_warnings.empty());
}

TEST_F(ConfigLookupTest, MissingKeyWarnsWithTheDefaultProductKey)
{
    ConfigLookup lookup = MakeLookup();
    // Without reporting the failure is silent, but the key path is known afterwards. ConfigDir()
    // below repeats the lookup and does report.
    EXPECT_FALSE(lookup.FindConfig(false));
    EXPECT_TRUE(m_warnings.empty());
    EXPECT_EQ(lookup.KeyPath(), DefaultKey);

    EXPECT_EQ(lookup.ConfigDir(), "");
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_EQ(m_warnings[0].caption, "Valmor");
    EXPECT_EQ(m_warnings[0].text,
        "Key: \"HKEY_LOCAL_MACHINE\\SOFTWARE\\Valmor\\Sketchery\\7.0\"  Value: \"ConfigDir\"  not found in "
        "the "
        "Registry.");
}

TEST_F(ConfigLookupTest, TheBoxFileNamesTheProductKey)
{
    BoxFile::Contents box;
    box.registrySubkey = "Zizoridev\\1.0";
    box.record4 = ",,,";
    WriteFile(m_program / "box.id", *BoxFile::Write(box));
    WriteIni("[Config]\r\n");
    // The value exists only under the box file's subkey, so finding the folder proves that the key
    // was taken from there.
    SetConfigDir(m_config, "SOFTWARE\\Valmor\\Zizoridev\\1.0");
    ConfigLookup lookup = MakeLookup();
    EXPECT_TRUE(lookup.FindConfig(true));
    EXPECT_EQ(lookup.KeyPath(), "SOFTWARE\\Valmor\\Zizoridev\\1.0");
}

TEST_F(ConfigLookupTest, WindowsValueNamesTheFolderBelowTheRoot)
{
    // The drive letter is dropped and the backslashes turn into slashes, which gives
    // /Valmor/Config.
    SetConfigDir("C:\\Valmor\\Config");
    ConfigLookup lookup = MakeLookup();
    EXPECT_FALSE(lookup.FindConfig(true));
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_TRUE(m_warnings[0].text.starts_with("Could not open /Valmor/Config/valmorapp.ini.\n"))
        << m_warnings[0].text;
}

TEST_F(ConfigLookupTest, EmptyValueIsTheRootWhoseIniFileIsMissing)
{
    // An empty value is not a missing one: the folder is "", the INI path becomes /valmorapp.ini,
    // and the warning is about opening that file instead of the key.
    SetConfigDir("");
    ConfigLookup lookup = MakeLookup();
    EXPECT_FALSE(lookup.FindConfig(true));
    EXPECT_EQ(lookup.Folder(), "");
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_EQ(m_warnings[0].caption, "Valmor");
    EXPECT_EQ(m_warnings[0].text,
        "Could not open /valmorapp.ini.\n\nPlease check Key: "
        "\"HKEY_LOCAL_MACHINE\\SOFTWARE\\Valmor\\Sketchery\\7.0\""
        "  Value: \"ConfigDir\"  in the Registry.");
}

TEST_F(ConfigLookupTest, FailedLookupIsRepeatedWithItsWarningsUntilItSucceeds)
{
    SetConfigDir(m_config); // no INI file yet
    ConfigLookup lookup = MakeLookup();
    // Each of the three getters runs the failed lookup again and adds one warning, which makes the
    // three counted below.
    EXPECT_EQ(lookup.ConfigDir(), "");
    EXPECT_EQ(lookup.ConfigDir(), "");
    EXPECT_EQ(lookup.ProgramsDir(), "");
    ASSERT_EQ(m_warnings.size(), 3u);
    EXPECT_TRUE(m_warnings[2].text.starts_with("Could not open " + m_config + "/valmorapp.ini."));

    // The folder is found on the next call. The programs folder was already asked for, and its
    // empty answer counts as read.
    WriteIni("[Config]\r\nProgramsDir=Programs\r\n");
    EXPECT_EQ(lookup.ConfigDir(), m_config + "/");
    EXPECT_EQ(lookup.ConfigDir(), m_config + "/");
    EXPECT_EQ(m_warnings.size(), 3u);
    // The programs folder read during the failure stays empty for the run.
    EXPECT_EQ(lookup.ProgramsDir(), "");
}

TEST_F(ConfigLookupTest, TooLongValuesAreNotUsed)
{
    // The slash and 259 letters make 260 characters, one more than is accepted.
    SetConfigDir("/" + std::string(259, 'x'));
    ConfigLookup lookup = MakeLookup();
    EXPECT_FALSE(lookup.FindConfig(true));
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_TRUE(m_warnings[0].text.starts_with("Key: ")); // read as missing, as through a 260-byte buffer

    // A programs folder whose resolved path passes 259 characters is empty, never cut.
    SetConfigDir(m_config);
    // The folder, a slash and the name come to exactly 259 characters, and the closing separator
    // makes it 260. With a folder of 40 characters the name has 218: 40 + 1 + 218 + 1 = 260. Short
    // shows that the other keys of the same file still work.
    WriteIni("[Config]\r\nProgramsDir=" + std::string(259 - m_config.size() - 1, 'p') + "\r\nShort=s\r\n");
    ConfigLookup second = MakeLookup();
    EXPECT_EQ(second.ProgramsDir(), "");
    EXPECT_EQ(second.ConfigPath("Short"), m_config + "/s/");

    // A stored value over 259 characters is not used even where it resolves to a short path:
    // cut at 259, this one would name /elsewhere instead of /programs.
    std::string dotted = "/elsewhere";
    // Grows the 10 characters by two at a time to 256; the 12 of "/../programs" then make a value
    // of 268.
    while (dotted.size() < 256)
        dotted += "/.";
    WriteIni("[Config]\r\nProgramsDir=" + dotted + "/../programs\r\n");
    EXPECT_EQ(MakeLookup().ProgramsDir(), "");
}

TEST_F(ConfigLookupTest, PathKeysResolveAgainstTheIniFolderAndEndWithASeparator)
{
    SetConfigDir(m_config);
    // Climbing has more steps up than the temporary folder is deep, so it cannot be resolved and
    // is kept as written, with a separator added. Quotes around a value are removed.
    WriteIni("[Config]\r\n"
             "ProgramsDir=Programs\r\n"
             "Up=..\\Programs\r\n"
             "Absolute=/apps/Valmor\r\n"
             "Quoted=\"My Programs\"\r\n"
             "Climbing=../../../../../../../../../../../../../../../../../../x\r\n"
             "Empty=\r\n");
    ConfigLookup lookup = MakeLookup();
    const std::string parent = std::filesystem::path(m_config).parent_path().string();
    EXPECT_EQ(lookup.ProgramsDir(), m_config + "/Programs/");
    EXPECT_EQ(lookup.ConfigPath("Up"), parent + "/Programs/");
    EXPECT_EQ(lookup.ConfigPath("Absolute"), "/apps/Valmor/");
    EXPECT_EQ(lookup.ConfigPath("Quoted"), m_config + "/My Programs/");
    EXPECT_EQ(lookup.ConfigPath("Climbing"), "../../../../../../../../../../../../../../../../../../x/");
    EXPECT_EQ(lookup.ConfigPath("Empty"), m_config + "/");
    EXPECT_EQ(lookup.ConfigPath("Missing"), m_config + "/"); // the configuration folder itself
    EXPECT_TRUE(m_warnings.empty());
}

TEST_F(ConfigLookupTest, PathKeysAreReadOnceAndKept)
{
    SetConfigDir(m_config);
    WriteIni("[Config]\r\nProgramsDir=First\r\n");
    ConfigLookup lookup = MakeLookup();
    EXPECT_EQ(lookup.ProgramsDir(), m_config + "/First/");
    // Other is asked for only after this change and gets the new text, so it is the single answers
    // that are kept, not the INI file.
    WriteIni("[Config]\r\nProgramsDir=Second\r\nOther=Second\r\n");
    EXPECT_EQ(lookup.ProgramsDir(), m_config + "/First/");
    EXPECT_EQ(lookup.ConfigPath("Other"), m_config + "/Second/");
}

TEST(ResolvePath, ComponentsAgainstTheBase)
{
    struct Case {
        const char *base;
        const char *value;
        const char *resolved;
    };
    // Unlike the path keys above, a result gets no separator added: "Programs" ends without one,
    // and one that the value brings stays. Each ".." removes a component of the base, so
    // "../Programs" on /valmor/config/ gives /valmor/Programs. The base /a/ has one component for
    // three steps up, so that value comes back unresolved, with only its backslashes turned.
    const Case cases[] = {
        { "/valmor/config/", "Programs", "/valmor/config/Programs" },
        { "/valmor/config/", "MiXed/Case", "/valmor/config/MiXed/Case" },
        { "/valmor/config/", "../Programs", "/valmor/Programs" },
        { "/valmor/config/", "..\\Programs\\", "/valmor/Programs/" },
        { "/valmor/config/", "/apps/Valmor", "/apps/Valmor" },
        { "/valmor/config/", "D:\\Apps\\Valmor", "/Apps/Valmor" }, // a drive is the root
        { "/valmor/config/", "\\apps\\..\\Valmor", "/apps/../Valmor" }, // absolute: as written
        { "/valmor/config/", "./a/./b", "/valmor/config/a/b" },
        { "/valmor/config/", "a/..", "/valmor/config/" },
        { "/valmor/config/", ".", "/valmor/config/" },
        { "/valmor/config/", ".hidden/.d", "/valmor/config/.hidden/.d" },
        { "/valmor/config/", "", "/valmor/config/" },
        { "/a/", "../../../x", "../../../x" }, // above the root: as written
        { "/a/", "..\\..\\..\\x", "../../../x" },
        { "/", "..", ".." },
        { "relative/", "x", "x" }, // no root to resolve against
        { "", "x", "x" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(UtlResolvePath(c.base, c.value), c.resolved) << c.base << " + " << c.value;
}

} // namespace

// The process-wide entry points: the lookup beside the test's own executable, through the
// registry store that $VALMOR_REGISTRY names, read afresh until a lookup succeeds.
TEST_F(ConfigLookupTest, TheProcessEntryPointsFindTheFolderAndItsPathKeys)
{
    // Relies on no earlier lookup of this process having succeeded, because a success is kept and
    // the first call below must fail.
    const std::string registryFile = m_root.Path().string() + "/registry.reg";
    WriteFile(registryFile, "REGEDIT4\r\n");
    setenv("VALMOR_REGISTRY", registryFile.c_str(), 1);
    std::vector<Warning> warnings;
    SetConfigWarningSink([&warnings](const std::string &caption, const std::string &text) {
        warnings.push_back({ caption, text });
    });
    EXPECT_FALSE(UtlFindConfig(false));
    EXPECT_TRUE(warnings.empty()) << "no warning without report";
    // Whatever box file lies beside the test executable chooses the key.
    const std::string key = ProcessConfigLookup().KeyPath();
    ASSERT_FALSE(key.empty());

    // Writes the same file again; the failed lookup was not kept, so the next call reads the new
    // text.
    WriteFile(registryFile, RegistryWithConfigDir(key, m_config));
    WriteIni("[Config]\r\nProgramsDir=Programs\r\nShared=../shared\r\n");
    EXPECT_TRUE(UtlFindConfig(true));
    EXPECT_EQ(UtlGetConfigDir(), m_config + "/");
    EXPECT_EQ(UtlGetConfigPath("Shared"), m_root.Path().string() + "/valmor/shared/");
    EXPECT_EQ(UtlGetProgramsDir(), m_config + "/Programs/");
    EXPECT_TRUE(warnings.empty());
    // The sink refers to the local warnings vector, so it has to be taken out before the test
    // returns.
    SetConfigWarningSink({});
    // Keeps the variable from reaching tests that run later in this process.
    unsetenv("VALMOR_REGISTRY");
}
