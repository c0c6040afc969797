// Code is loaded only from files that nobody but their user and root could have put there: the
// window module, the engine library and the registry store that names the engine's folder. A
// planted file is refused with a clear message, never run.
#include "StagedProgramTest.h"

#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class LoadingCode : public StagedProgramTest {
protected:
    std::string At(const char *name) const { return (stage.Folder() / name).string(); }
};

TEST_F(LoadingCode, CodeOthersCouldHavePlantedIsRefusedWithItsReason)
{
    const std::string folder = std::filesystem::canonical(stage.Folder()).string();
    const struct {
        const char *name;
        std::function<void()> plant;
        bool listing; // else the window's run
        std::string message;
    } cases[] = {
        { "a window module anyone may write", [&] { ::chmod(At("libzizoridev-window.so").c_str(), 0777); },
            false,
            "Unable to Load libzizoridev-window.so: " + folder
                + "/libzizoridev-window.so is writable by other users" },
        { "a program folder its group may write", [&] { ::chmod(folder.c_str(), 0775); }, false,
            "Unable to Load libzizoridev-window.so: " + folder + " is writable by other users" },
        { "an engine anyone may write", [&] { ::chmod(At("libidapi32.so").c_str(), 0757); }, true,
            "Unable to Load libidapi32.so: " + folder + "/libidapi32.so is writable by other users" },
        { "a registry store anyone may write", [&] { ::chmod(At("registry.reg").c_str(), 0666); }, true,
            "Unable to Load libidapi32.so: the registry store is not used: " + folder
                + "/registry.reg is writable by other users" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ::chmod(folder.c_str(), 0755);
        ::chmod(At("libzizoridev-window.so").c_str(), 0755);
        ::chmod(At("libidapi32.so").c_str(), 0755);
        ::chmod(At("registry.reg").c_str(), 0644);
        c.plant();
        const zztest::ProgramResult result
            = Run(c.listing ? std::vector<std::string> { "--list" } : std::vector<std::string> {});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_NE(zztest::ReadFile(stage.Folder() / "vkllog.txt").find(c.message), std::string::npos);
    }
}

// Root runs no module that belongs to another user, whatever its mode.
TEST_F(LoadingCode, RootRefusesAModuleOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    const std::string module = std::filesystem::canonical(At("libzizoridev-window.so")).string();
    ASSERT_EQ(::chown(module.c_str(), 5000, 5000), 0);
    const zztest::ProgramResult result = Run({});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(
                  "Unable to Load libzizoridev-window.so: " + module + " belongs to another user (5000)"),
        std::string::npos)
        << result.err;
}

} // namespace
