#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the build's install rules into `prefix`, with `home` as the home folder.
zztest::ProgramResult Install(const fs::path &prefix, const fs::path &home)
{
    zztest::RunOptions options;
    options.setEnv = { { "HOME", home.string() } };
    options.unsetEnv = { "XDG_CONFIG_HOME", "DESTDIR" };
    return zztest::RunProgram(
        ZZ_CMAKE_COMMAND, { "--install", ZZ_BUILD_DIR, "--prefix", prefix.string() }, options);
}

std::string DesktopValue(const fs::path &entry, const std::string &key)
{
    const std::string text = zztest::ReadFile(entry);
    const std::size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + key.size() + 2;
    return text.substr(start, text.find('\n', start) - start);
}

fs::path DesktopFileValidate()
{
    for (const char *folder : { "/usr/bin", "/usr/local/bin", "/bin" }) {
        const fs::path tool = fs::path(folder) / "desktop-file-validate";
        if (fs::exists(tool))
            return tool;
    }
    return {};
}

zztest::ProgramResult List(const fs::path &program, const fs::path &cwd)
{
    zztest::RunOptions options;
    options.workingDirectory = cwd;
    options.setEnv = { { "LC_ALL", "en_US.UTF-8" } };
    options.unsetEnv = { "VALMOR_REGISTRY", "DISPLAY", "WAYLAND_DISPLAY" };
    return zztest::RunProgram(program, { "--list", "--date", "2026-06-15", "--details" }, options);
}

// A per-user installation, the documented default: everything where the README says, the
// entries valid, and the installed program lists the reminders of a database put beside it.
TEST(InstallTest, PerUserInstallationWorksWithNoFurtherStep)
{
    zztest::TempFolder root;
    const fs::path home = root / "home";
    const fs::path prefix = home / ".local";
    const zztest::ProgramResult installed = Install(prefix, home);
    ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;

    const fs::path programDir = prefix / "lib/zizoridev";
    for (const char *file :
        { "zizoridev", "libzizoridev-window.so", "libzizoridev-print.so", "libzizoridev-qtcore.so",
            "libidapi32.so", "vkl.hlp", "registry.reg", "box.id", "config/valmorapp.ini" })
        EXPECT_TRUE(fs::is_regular_file(programDir / file)) << file;
    EXPECT_TRUE(fs::is_symlink(prefix / "bin/zizoridev"));
    EXPECT_EQ(fs::canonical(prefix / "bin/zizoridev"), fs::canonical(programDir / "zizoridev"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/man/man1/zizoridev.1"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/bash-completion/completions/zizoridev"));
    for (const char *size : { "16x16", "32x32", "48x48", "128x128", "256x256" })
        EXPECT_TRUE(fs::is_regular_file(prefix / "share/icons/hicolor" / size / "apps/zizoridev.png"))
            << size;
    const fs::path menuEntry = prefix / "share/applications/org.zizoridev.Zizoridev.desktop";
    const fs::path autostart = home / ".config/autostart/org.zizoridev.Zizoridev.desktop";
    ASSERT_TRUE(fs::is_regular_file(menuEntry));
    ASSERT_TRUE(fs::is_regular_file(autostart));

    // Both entries start the installed program in its own folder, where the error log can go.
    // The menu's start is the user's own and says when nothing is due; the autostart stays silent.
    const std::string program = "\"" + (programDir / "zizoridev").string() + "\"";
    EXPECT_EQ(DesktopValue(menuEntry, "Exec"), program + " --interactive");
    EXPECT_EQ(DesktopValue(autostart, "Exec"), program);
    for (const fs::path &entry : { menuEntry, autostart }) {
        EXPECT_EQ(DesktopValue(entry, "Path"), programDir.string()) << entry;
        EXPECT_EQ(DesktopValue(entry, "Icon"), "zizoridev") << entry;
    }
    const fs::path validate = DesktopFileValidate();
    ASSERT_FALSE(validate.empty()) << "desktop-file-validate is missing: scripts/install-deps.sh --tests";
    const zztest::ProgramResult valid
        = zztest::RunProgram(validate, { menuEntry.string(), autostart.string() });
    EXPECT_EQ(valid.exitCode, 0) << valid.out << valid.err;
    EXPECT_EQ(valid.out + valid.err, "");
    // Startup-applications settings list only entries that are displayed.
    EXPECT_EQ(zztest::ReadFile(autostart).find("NoDisplay"), std::string::npos);

    // What software centres read of the program passes the AppStream validator (offline: the
    // screenshot's address is not fetched).
    const fs::path metainfo = prefix / "share/metainfo/org.zizoridev.Zizoridev.metainfo.xml";
    ASSERT_TRUE(fs::is_regular_file(metainfo));
    const zztest::ProgramResult metadata
        = zztest::RunProgram("/usr/bin/appstreamcli", { "validate", "--no-net", metainfo.string() });
    EXPECT_EQ(metadata.exitCode, 0) << metadata.out << metadata.err;

    // The registry store names the installed engine folder.
    EXPECT_NE(
        zztest::ReadFile(programDir / "registry.reg").find("\"DLLPATH\"=\"" + programDir.string() + "\""),
        std::string::npos);

    // The installed window module is found through the link in bin/: with no database yet the
    // window has nothing to show and the run ends quietly.
    zztest::RunOptions windowRun;
    windowRun.workingDirectory = home;
    windowRun.setEnv = { { "QT_QPA_PLATFORM", "offscreen" } };
    windowRun.timeout = std::chrono::seconds(60);
    windowRun.unsetEnv = { "VALMOR_REGISTRY", "DISPLAY", "WAYLAND_DISPLAY" };
    const zztest::ProgramResult window = zztest::RunProgram(prefix / "bin/zizoridev", {}, windowRun);
    EXPECT_EQ(window.exitCode, 0) << window.err;
    EXPECT_EQ(window.err.find("Unable to Load"), std::string::npos) << window.err;

    // The installed program finds its engine and lists a database put beside it, started
    // through the link in bin/ from another working directory.
    const zztest::ProgramResult sample = zztest::RunProgram(
        zztest::KinloomDbTool(), { "sample", "--date", "2026-06-15", (programDir / "custom").string() });
    ASSERT_EQ(sample.exitCode, 0) << sample.err;
    const zztest::ProgramResult listing = List(prefix / "bin/zizoridev", root.Path());
    EXPECT_EQ(listing.exitCode, 0) << listing.err;
    EXPECT_NE(listing.out.find("Birthday"), std::string::npos) << listing.out;
    EXPECT_EQ(zztest::ReadFile(root / "vkllog.txt"), "");
}

TEST(InstallTest, SystemWideInstallationAutostartsFromTheSystemFolderAndKeepsAChangedStore)
{
    zztest::TempFolder root;
    const fs::path prefix = root / "opt/valmor";
    ASSERT_EQ(Install(prefix, root / "home").exitCode, 0);
    EXPECT_TRUE(fs::is_regular_file(prefix / "etc/xdg/autostart/org.zizoridev.Zizoridev.desktop"));
    EXPECT_FALSE(fs::exists(root / "home/.config/autostart/org.zizoridev.Zizoridev.desktop"));

    // A store the user has added to is the user's: installing again keeps it.
    const fs::path store = prefix / "lib/zizoridev/registry.reg";
    const std::string changed
        = zztest::ReadFile(store) + "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Mine]\r\n\"A\"=\"b\"\r\n";
    zztest::WriteFile(store, changed);
    const zztest::ProgramResult again = Install(prefix, root / "home");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(zztest::ReadFile(store), changed);
    EXPECT_NE(again.out.find("Keeping the changed registry store"), std::string::npos) << again.out;
}

// Installed into Kinloom's own folder (its Wine prefix's, where vkl.INI is Kinloom's), the
// program goes beside vkl.exe and leaves Kinloom's files as they are: its settings, its help
// file and its box file.
TEST(InstallTest, BesideKinloomItsOwnFilesAreKept)
{
    zztest::TempFolder root;
    const fs::path prefix = root / "home/.local";
    const fs::path programDir = prefix / "lib/zizoridev";
    fs::create_directories(programDir);
    const std::map<std::string, std::string> kinloomFiles
        = { { "vkl.exe", "MZ kinloom" }, { "vkl.hlp", "?_\x03 Kinloom's help" },
              { "box.id", "Kinloom's box" }, { "vkl.INI", "[Main]\r\nDBPath=C:\\Kinloom\r\n" } };
    for (const auto &[name, bytes] : kinloomFiles)
        zztest::WriteFile(programDir / name, bytes);
    const zztest::ProgramResult installed = Install(prefix, root / "home");
    ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
    for (const auto &[name, bytes] : kinloomFiles)
        EXPECT_EQ(zztest::ReadFile(programDir / name), bytes) << name;
    EXPECT_TRUE(fs::is_regular_file(programDir / "zizoridev"));
    EXPECT_NE(installed.out.find("Keeping Kinloom's"), std::string::npos) << installed.out;

    // Elsewhere an installation brings its own help file, over an older one.
    zztest::TempFolder other;
    fs::create_directories(other / "home/.local/lib/zizoridev");
    zztest::WriteFile(other / "home/.local/lib/zizoridev/vkl.hlp", "old");
    ASSERT_EQ(Install(other / "home/.local", other / "home").exitCode, 0);
    EXPECT_NE(zztest::ReadFile(other / "home/.local/lib/zizoridev/vkl.hlp"), "old");
}

} // namespace
