/*
 * Checks how the text of a registry export becomes a store that is asked by key and value name.
 * Parse takes the text itself, Load takes a file's path, and StorePath and Locate take the program
 * folder and an optional chosen path. The first three tests read one common export, so a changed
 * line in it can affect several of them. The file tests build their own folder and depend on the
 * order in which files appear in it.
 */
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

#include "platform/RegistryStore.h"

#include <gtest/gtest.h>

namespace {

// Spelled "Software" where the export has "SOFTWARE", so each lookup through it also needs keys to
// match without regard to case.
constexpr const char *Engine = "HKEY_LOCAL_MACHINE\\Software\\Borland\\Database Engine";

// An export as a user might leave it: CR LF, comments, odd case, escapes, other value types,
// a key of its own for another program, and a few lines that cannot be read.
const std::string Export = "REGEDIT4\r\n"
                           "\r\n"
                           "; engine\r\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Borland\\Database Engine]\r\n"
                           "\"DLLPATH\"=\"/opt/valmor/engine;/usr/lib/valmor\"\r\n"
                           "\"CONFIGFILE01\"=\"C:\\\\Program Files\\\\IDAPI.CFG\"\r\n"
                           "\"Quoted\"=\"say \\\"hi\\\"\"  ; a comment\r\n"
                           "\"Hand written\"=\"C:\\BDE\"\r\n"
                           "@=\"the default\"\r\n"
                           "\"Count\"=dword:0000001F\r\n"
                           "\"Bytes\"=hex:01,02,\\\r\n"
                           "  03,04\r\n"
                           "\"Broken\"=\"no end\\\r\n"
                           "\"After\"=\"still read\"\r\n"
                           "Garbage line\r\n"
                           "\"NoEquals\" \"x\"\r\n"
                           "\"Junk\"=\"x\" y\r\n"
                           "\"Deleted\"=\"x\"\r\n"
                           "\"Deleted\"=-\r\n"
                           "\"Twice\"=\"first\"\r\n"
                           "\"twice\"=\"second\"\r\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Valmor\\Zizoridev\\]\r\n"
                           "\"ConfigDir\"=\"/home/me/.valmor\"\r\n"
                           "[Broken key\r\n"
                           "\"Orphan\"=\"x\"\r\n";

TEST(SettingsRegistry, ReadsStringValuesWithoutRegardToCase)
{
    const RegistryStore store = RegistryStore::Parse(Export);
    EXPECT_EQ(store.ReadString(Engine, "DLLPATH"), "/opt/valmor/engine;/usr/lib/valmor");
    EXPECT_EQ(store.ReadString("hkey_local_machine\\software\\BORLAND\\database engine", "dllpath"),
        "/opt/valmor/engine;/usr/lib/valmor");
    // The export holds doubled backslashes here, and each pair is read as one.
    EXPECT_EQ(store.ReadString(Engine, "CONFIGFILE01"), "C:\\Program Files\\IDAPI.CFG");
    // Text after the closing quote is accepted here because it starts with a semicolon; the plain
    // "y" after "Junk" costs that line its value.
    EXPECT_EQ(store.ReadString(Engine, "Quoted"), "say \"hi\"");
    // A single backslash before an ordinary letter is no escape and stays, so C:\BDE comes back
    // unchanged.
    EXPECT_EQ(store.ReadString(Engine, "Hand written"), "C:\\BDE");
    // The export's @ line is stored under the empty name.
    EXPECT_EQ(store.ReadString(Engine, ""), "the default");
    EXPECT_EQ(store.ReadString(Engine, "Twice"), "second"); // as an import would leave it
    // The key's header ends in a backslash, which is not part of the name looked up.
    EXPECT_EQ(
        store.ReadString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Valmor\\Zizoridev", "ConfigDir"), "/home/me/.valmor");
}

TEST(SettingsRegistry, OtherTypesAreKeptButAreNoStrings)
{
    const RegistryStore store = RegistryStore::Parse(Export);
    EXPECT_EQ(store.ReadString(Engine, "Count"), std::nullopt);
    const auto count = store.ReadValue(Engine, "Count");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->type, RegistryStore::ValueType::Dword);
    // The digits stay text as written and are not turned into the number 31.
    EXPECT_EQ(count->data, "0000001F");
    const auto bytes = store.ReadValue(Engine, "Bytes");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->type, RegistryStore::ValueType::Binary);
    // A backslash at the line's end joins the next line, whose leading spaces are dropped:
    // "01,02," and "  03,04" give "01,02,03,04".
    EXPECT_EQ(bytes->data, "01,02,03,04");
}

TEST(SettingsRegistry, BrokenLinesAreSkipped)
{
    const RegistryStore store = RegistryStore::Parse(Export);
    // "Deleted" differs from the rest: its first line is well formed, and the later "=-" takes the
    // value away again.
    for (const char *name : { "Broken", "NoEquals", "Junk", "Deleted", "Garbage line" })
        EXPECT_EQ(store.ReadValue(Engine, name), std::nullopt) << name;
    // The line after a broken one is read on its own.
    EXPECT_EQ(store.ReadString(Engine, "After"), "still read");
    // A header without its closing bracket opens no key of that name.
    EXPECT_EQ(store.ReadString("Broken key", "Orphan"), std::nullopt);
    EXPECT_EQ(store.ReadString(Engine, "Orphan"), std::nullopt);
    // A parent key does not answer with the values of the key below it.
    EXPECT_EQ(store.ReadString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Borland", "DLLPATH"), std::nullopt);
}

TEST(SettingsRegistry, WithoutTheHeaderNothingIsRead)
{
    // The header must come first: the last text has it, but only after a key line.
    for (const std::string &text : { std::string(""), std::string("\"a\"=\"b\"\n"),
             std::string("Windows Registry Editor Version 5.00\n[HKEY_X]\n\"a\"=\"b\"\n"),
             std::string("[HKEY_X]\nREGEDIT4\n\"a\"=\"b\"\n") }) {
        EXPECT_TRUE(RegistryStore::Parse(text).Empty()) << text;
    }
    // A UTF-8 byte order mark may precede the header, and the last line needs no line end.
    EXPECT_EQ(
        RegistryStore::Parse("\xEF\xBB\xBFREGEDIT4\n[HKEY_X]\n\"a\"=\"b\"").ReadString("HKEY_X", "a"), "b");
}

TEST(SettingsRegistry, MissingOrUnreadableStoreHasNoKeys)
{
    zztest::TempFolder folder;
    EXPECT_TRUE(RegistryStore::Load((folder / "none.reg").string()).Empty());
    EXPECT_TRUE(RegistryStore::Load(folder.Path().string()).Empty());
    const std::string path = (folder / "registry.reg").string();
    zztest::WriteFile(path, "REGEDIT4\n[HKEY_X]\n\"a\"=\"b\"\n");
    // Proves the file loads while readable, so the empty store below can only come from the
    // changed mode.
    ASSERT_FALSE(RegistryStore::Load(path).Empty());
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    // Root may read a file of mode 0, so the load has to run without root's rights.
    EXPECT_TRUE(zztest::RunUnprivileged([&] { return RegistryStore::Load(path).Empty(); }));
}

TEST(SettingsRegistry, IsLookedForInThreePlaces)
{
    zztest::TempFolder folder;
    const std::string programFolder = folder.Path().string() + "/";
    const std::string local = (folder / "registry.reg").string();
    const std::string chosen = (folder / "chosen.reg").string();

    // Must run before the local file is written: the system-wide path is the answer only while the
    // program folder has none.
    EXPECT_EQ(RegistryStore::StorePath(programFolder, nullptr), "/etc/valmor/registry.reg");
    zztest::WriteFile(local, "REGEDIT4\n[HKEY_X]\n\"where\"=\"local\"\n");
    EXPECT_EQ(RegistryStore::StorePath(programFolder, nullptr), local);
    // The folder is also given without its trailing slash here and yields the same path.
    EXPECT_EQ(RegistryStore::StorePath(folder.Path().string(), ""), local); // empty counts as unset
    // Set, it wins even when its file is missing: the store is then empty.
    EXPECT_EQ(RegistryStore::StorePath(programFolder, chosen.c_str()), chosen);
    // The local file exists and has a key by now, so an empty store shows there is no falling back
    // to it.
    EXPECT_TRUE(RegistryStore::Locate(programFolder, chosen.c_str()).Empty());

    zztest::WriteFile(chosen, "REGEDIT4\n[HKEY_X]\n\"where\"=\"chosen\"\n");
    EXPECT_EQ(RegistryStore::Locate(programFolder, chosen.c_str()).ReadString("HKEY_X", "where"), "chosen");
    // Both files exist now, and their differing "where" values tell which one was read.
    EXPECT_EQ(RegistryStore::Locate(programFolder, nullptr).ReadString("HKEY_X", "where"), "local");
}

} // namespace
