#include "desktop/DisplayPlatform.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace {

// Sets and removes environment variables for one test, and puts them back afterwards.
class ScopedEnvironment {
public:
    ~ScopedEnvironment()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void Set(const std::string &name, const std::string &value)
    {
        Save(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    void Unset(const std::string &name)
    {
        Save(name);
        unsetenv(name.c_str());
    }

private:
    void Save(const std::string &name)
    {
        if (m_saved.count(name) != 0)
            return;
        const char *value = std::getenv(name.c_str());
        m_saved[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> m_saved;
};

} // namespace

// Qt's own order of platforms, each tried for a display that answers; the first that does is
// the one Qt is given, and none means no display (where Qt would end the process).
TEST(DisplayPlatform, TheFirstPlatformWithADisplayIsChosen)
{
    zztest::TempFolder runtime("zzruntime"); // no Wayland compositor in it
    ScopedEnvironment environment;
    environment.Set("XDG_RUNTIME_DIR", runtime.Path().string());
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_SESSION_TYPE" })
        environment.Unset(name);

    environment.Set("QT_QPA_PLATFORM", "xcb;offscreen");
    EXPECT_EQ(ChooseDisplayPlatform().platform, "offscreen");
    environment.Set("QT_QPA_PLATFORM", "xcb");
    DisplayChoice none = ChooseDisplayPlatform();
    EXPECT_EQ(none.platform, "");
    EXPECT_EQ(none.reason, "DISPLAY is not set");

    environment.Unset("QT_QPA_PLATFORM");
    environment.Set("DISPLAY", ":98765");
    none = ChooseDisplayPlatform();
    EXPECT_EQ(none.platform, "");
    EXPECT_EQ(none.reason, "cannot open X display :98765, no Wayland compositor at wayland-0");

    // A socket handed over is Qt's to take, and is not tried first.
    environment.Set("WAYLAND_SOCKET", "9");
    EXPECT_EQ(ChooseDisplayPlatform().platform, "wayland");
    environment.Unset("WAYLAND_SOCKET");

    zztest::VirtualDisplay display;
    ASSERT_TRUE(display.IsRunning()) << display.Error();
    environment.Set("DISPLAY", display.Name());
    const DisplayChoice x11 = ChooseDisplayPlatform();
    EXPECT_EQ(x11.platform, "xcb");
    EXPECT_TRUE(x11.probe);

    // Qt is handed the choice only while it starts.
    {
        DisplayPlatformOverride platform(x11);
        EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "xcb");
    }
    EXPECT_EQ(std::getenv("QT_QPA_PLATFORM"), nullptr);
}

// A Wayland session: the compositor of WAYLAND_DISPLAY answers (a headless weston of the test's
// own), and the session's platform comes first.
TEST(DisplayPlatform, AWaylandSessionsCompositorIsFound)
{
    zztest::TempFolder runtime("zzruntime");
    QProcess weston;
    QProcessEnvironment westonEnvironment = QProcessEnvironment::systemEnvironment();
    westonEnvironment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path().string()));
    weston.setProcessEnvironment(westonEnvironment);
    weston.start("weston", { "--backend=headless-backend.so", "--socket=zz-wayland", "--idle-time=0" });
    ASSERT_TRUE(weston.waitForStarted(5000)) << "scripts/install-deps.sh --tests installs weston";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(runtime / "zz-wayland") && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(std::filesystem::exists(runtime / "zz-wayland")) << "weston did not start";

    ScopedEnvironment environment;
    environment.Set("XDG_RUNTIME_DIR", runtime.Path().string());
    environment.Set("WAYLAND_DISPLAY", "zz-wayland");
    environment.Set("XDG_SESSION_TYPE", "wayland");
    environment.Set("DISPLAY", ":98765");
    for (const char *name : { "WAYLAND_SOCKET", "QT_QPA_PLATFORM" })
        environment.Unset(name);
    const DisplayChoice choice = ChooseDisplayPlatform();
    EXPECT_EQ(choice.platform, "wayland") << choice.reason;
    EXPECT_TRUE(choice.probe);

    weston.terminate();
    weston.waitForFinished(5000);
}
