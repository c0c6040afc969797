// The real program in a staged folder, showing its window on a virtual X display of the test's
// own, as a user at a desktop would see it and close it.
#include "StagedProgramTest.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/StagedProgramFolder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

const std::string Title = "Valmor Zizoridev";

std::string IsoDate(std::chrono::year_month_day day)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
        static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

std::chrono::sys_days LocalToday()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return std::chrono::year(local.tm_year + 1900) / (local.tm_mon + 1) / local.tm_mday;
}

// The same day and month in another year (28 February for 29 February).
std::string InYear(std::chrono::sys_days day, int year)
{
    std::chrono::year_month_day ymd(day);
    std::chrono::year_month_day moved = std::chrono::year(year) / ymd.month() / ymd.day();
    if (!moved.ok())
        moved = std::chrono::year(year) / ymd.month() / std::chrono::day(28);
    return IsoDate(moved);
}

// How often the picture appears in the image: every pixel that is not its white background
// matches there.
// Whether the process has a handler of its own for `signal` (the caught mask of /proc/PID/status).
bool CatchesSignal(qint64 pid, int signal)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
    }
    return false;
}

int CountPicture(const QImage &image, const QImage &picture)
{
    int found = 0;
    for (int y = 0; y + picture.height() <= image.height(); ++y) {
        for (int x = 0; x + picture.width() <= image.width(); ++x) {
            bool match = true;
            for (int py = 0; py < picture.height() && match; ++py) {
                for (int px = 0; px < picture.width() && match; ++px) {
                    const QRgb p = picture.pixel(px, py) | 0xff000000;
                    if (p != qRgb(255, 255, 255) && (image.pixel(x + px, y + py) | 0xff000000) != p)
                        match = false;
                }
            }
            found += match ? 1 : 0;
        }
    }
    return found;
}

class WindowEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.IsRunning())
            << display.Error() << " (scripts/install-deps.sh --tests installs Xvfb)";
        StageProgram(stage);
    }

    // Starts the program with `arguments`; on the session bus at `busAddress`, or with no bus
    // at all (a bus of the machine's would let parallel tests see each other's window).
    void Start(const QStringList &arguments = {}, const QString &busAddress = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", QString::fromStdString(display.Name()));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("VALMOR_REGISTRY");
        environment.remove("QT_SCALE_FACTOR");
        environment.insert("LC_ALL", "en_US.UTF-8");
        environment.insert("DBUS_SESSION_BUS_ADDRESS",
            busAddress.isEmpty() ? QStringLiteral("unix:path=/nonexistent/zizoridev-test-bus") : busAddress);
        // A sanitized build reports what the system's D-Bus library keeps to the end as a leak.
        environment.insert("LSAN_OPTIONS", "suppressions=" ZZ_X11_LEAK_SUPPRESSIONS);
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(QString::fromStdString(stage.Folder().string()));
        program.start(QString::fromStdString((stage / "zizoridev").string()), arguments);
        ASSERT_TRUE(program.waitForStarted(5000));
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    zztest::VirtualDisplay display;
    zztest::StagedProgramFolder stage;
    QProcess program;
};

} // namespace

TEST_F(WindowEndToEnd, ShowsTodaysRowsAndClosingStoresItsPlaceAndTheTickedNotice)
{
    const auto today = LocalToday();
    const std::string events = R"({"events": [
        {"id": 1, "title": "Anna Berg", "type": "birthday", "date": ")"
        + InYear(today, 1990) + R"(", "repeat": "yearly"},
        {"id": 2, "title": "Book club", "type": "plain", "date": ")"
        + InYear(today, 2020) + R"(", "repeat": "yearly"},
        {"id": 3, "title": "Lind wedding", "type": "anniversary", "date": ")"
        + InYear(today + std::chrono::days(5), 2001) + R"(", "repeat": "yearly",
         "notice": {"count": 7, "unit": "days"}}
    ]})";
    ASSERT_TRUE(stage.WriteDatabase(events));
    stage.WriteSettings("[Main]\r\nDBPath=custom\r\nNoRem=99,1,1,2100;\r\n");
    Start();

    const zztest::VirtualDisplay::Window window = display.FindWindow(Title, 15s);
    ASSERT_NE(window, 0u) << "no window; the program said: " << program.readAllStandardError().toStdString();
    // After its first paint the window is 2 pixels smaller than its default 700 by 494.
    const auto settled = std::chrono::steady_clock::now() + 10s;
    while (display.Geometry(window).size() != QSize(698, 492) && std::chrono::steady_clock::now() < settled)
        std::this_thread::sleep_for(20ms);
    const QRect geometry = display.Geometry(window);
    ASSERT_EQ(geometry.size(), QSize(698, 492));
    std::this_thread::sleep_for(300ms);

    // Each row shows its picture, and the details show the first row's once more.
    const QImage shot = display.Grab(window);
    ASSERT_FALSE(shot.isNull());
    const std::map<int, int> expected { { 137, 0 }, { 138, 2 }, { 160, 1 }, { 161, 0 }, { 162, 1 } };
    for (const auto &[number, count] : expected) {
        const QImage picture(QString(":/pictures/%1.png").arg(number));
        ASSERT_FALSE(picture.isNull()) << number;
        EXPECT_EQ(CountPicture(shot, picture), count) << "picture " << number;
    }
    EXPECT_EQ(shot.pixelColor(3, shot.height() - 3), QColor(226, 209, 184));

    // The keyboard goes to the last row (the wedding's advance notice), ticks "Don't remind me
    // again", and the close box records it.
    for (const char *key : { "End", "Tab", "space" }) {
        display.PressKey(window, key);
        std::this_thread::sleep_for(100ms);
    }
    display.Close(window);
    ASSERT_TRUE(program.waitForFinished(10000)) << "the close box did not end the program";
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const std::chrono::year_month_day wedding(today + std::chrono::days(5));
    const std::string dismissed = "3," + std::to_string(static_cast<unsigned>(wedding.day())) + ","
        + std::to_string(static_cast<unsigned>(wedding.month())) + ","
        + std::to_string(static_cast<int>(wedding.year())) + ";";
    EXPECT_EQ(stage.ReadSettings(),
        "[Main]\r\nDBPath=custom\r\nNoRem=99,1,1,2100;" + dismissed
            + "\r\nSizeRem=" + std::to_string(geometry.x()) + "," + std::to_string(geometry.y()) + ","
            + std::to_string(geometry.x() + 698) + "," + std::to_string(geometry.y() + 492) + ",0\r\n");
}

namespace {

// Sets an environment variable of this process (which the programs it starts inherit) for the
// life of the object.
class EnvironmentSetting {
public:
    EnvironmentSetting(const char *name, const std::string &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, QByteArray::fromStdString(value));
    }
    ~EnvironmentSetting()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

// The window's font sizes are measured at the first start and kept in the user's cache: the
// next start takes them from there and draws the same window. Sizes in the cache that are not
// what the faces measure are drawn with, and the run's check puts the measured ones back.
TEST_F(WindowEndToEnd, LaterStartsDrawWithTheFontSizesTheFirstMeasuredAndTheCheckMendsWrongOnes)
{
    const zztest::TempFolder cacheHome;
    const EnvironmentSetting cache("XDG_CACHE_HOME", cacheHome.Path().string());
    ASSERT_TRUE(stage.WriteSampleDatabase(IsoDate(LocalToday())));
    const auto drawn = [this] {
        Start();
        const zztest::VirtualDisplay::Window window = display.FindWindow(Title, 15s);
        EXPECT_NE(window, 0u) << "no window; the program said: "
                              << program.readAllStandardError().toStdString();
        const auto settled = std::chrono::steady_clock::now() + 10s;
        while (
            display.Geometry(window).size() != QSize(698, 492) && std::chrono::steady_clock::now() < settled)
            std::this_thread::sleep_for(20ms);
        std::this_thread::sleep_for(300ms);
        const QImage shot = display.Grab(window);
        display.Close(window);
        EXPECT_TRUE(program.waitForFinished(10000)) << "the close box did not end the program";
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        return shot;
    };

    const QImage measured = drawn();
    ASSERT_FALSE(measured.isNull());
    const std::filesystem::path file = cacheHome / "zizoridev/window-fonts";
    const std::string saved = zztest::ReadFile(file);
    const std::size_t sizes = saved.find("\nsizes ");
    ASSERT_NE(sizes, std::string::npos) << saved;
    EXPECT_EQ(drawn(), measured);

    zztest::WriteFile(file, saved.substr(0, sizes) + "\nsizes 30 30 30\nend\n");
    EXPECT_NE(drawn(), measured) << "the saved sizes were not drawn with";
    EXPECT_EQ(zztest::ReadFile(file), saved);
}

// Qt's print support and CUPS (with the TLS, Kerberos and service-discovery libraries CUPS
// brings) wait in the print module until a print dialog or the printer list needs them.
TEST_F(WindowEndToEnd, TheWindowShowsWithoutMappingPrintSupportOrCups)
{
    ASSERT_TRUE(stage.WriteSampleDatabase(IsoDate(LocalToday())));
    Start();
    const zztest::VirtualDisplay::Window window = display.FindWindow(Title, 15s);
    ASSERT_NE(window, 0u) << "no window; the program said: " << program.readAllStandardError().toStdString();
    const std::string maps = zztest::ReadFile("/proc/" + std::to_string(program.processId()) + "/maps");
    EXPECT_NE(maps.find("/libQt6Widgets.so"), std::string::npos) << "the window's own libraries are listed";
    for (const char *library : { "/libQt6PrintSupport.so", "/libcups.so", "/libzizoridev-print.so" })
        EXPECT_EQ(maps.find(library), std::string::npos) << library;
    display.Close(window);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(WindowEndToEnd, WithNothingDueTheProgramEndsWithoutAWindow)
{
    const auto today = LocalToday();
    ASSERT_TRUE(stage.WriteDatabase(R"({"events": [{"id": 1, "title": "Later", "type": "plain", "date": ")"
        + InYear(today + std::chrono::days(40), 2001) + R"(", "repeat": "yearly"}]})"));
    stage.WriteSettings("[Main]\r\nDBPath=custom\r\n");
    Start();
    bool shown = false;
    const auto end = std::chrono::steady_clock::now() + 15s;
    while (program.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < end) {
        shown = shown || display.IsShown(Title);
        program.waitForFinished(5);
    }
    ASSERT_EQ(program.state(), QProcess::NotRunning) << "the program did not end by itself";
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_FALSE(shown);
    EXPECT_EQ(stage.ReadSettings(), "[Main]\r\nDBPath=custom\r\nNoRem=\r\n");
}

namespace {

// A day whose one reminder is an advance notice, with the "NoRem" text that dismissing it adds.
std::string WriteOneNoticeDue(zztest::StagedProgramFolder &stage)
{
    const auto day = LocalToday() + std::chrono::days(5);
    EXPECT_TRUE(stage.WriteDatabase(R"({"events": [{"id": 3, "title": "Lind wedding", "type": "anniversary",
        "date": ")"
        + InYear(day, 2001) + R"(", "repeat": "yearly", "notice": {"count": 7, "unit": "days"}}]})"));
    const std::chrono::year_month_day wedding(day);
    return "3," + std::to_string(static_cast<unsigned>(wedding.day())) + ","
        + std::to_string(static_cast<unsigned>(wedding.month())) + ","
        + std::to_string(static_cast<int>(wedding.year())) + ";";
}

} // namespace

// Logging out ends the program with SIGTERM (or the session manager's end-of-session request):
// what the user ticked and where the window was are kept, as the close box keeps them.
TEST_F(WindowEndToEnd, TheSessionsEndRecordsTheTickAndThePlacementLikeTheCloseBox)
{
    const std::string dismissed = WriteOneNoticeDue(stage);
    stage.WriteSettings("[Main]\r\nDBPath=custom\r\n");
    Start();
    const zztest::VirtualDisplay::Window window = display.FindWindow(Title, 15s);
    ASSERT_NE(window, 0u) << program.readAllStandardError().toStdString();
    const auto settled = std::chrono::steady_clock::now() + 10s;
    while (display.Geometry(window).size() != QSize(698, 492) && std::chrono::steady_clock::now() < settled)
        std::this_thread::sleep_for(20ms);
    const QRect geometry = display.Geometry(window);
    for (const char *key : { "Tab", "space" }) {
        display.PressKey(window, key);
        std::this_thread::sleep_for(100ms);
    }
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000)) << "SIGTERM did not end the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_EQ(stage.ReadSettings(),
        "[Main]\r\nDBPath=custom\r\nSizeRem=" + std::to_string(geometry.x()) + ","
            + std::to_string(geometry.y()) + "," + std::to_string(geometry.x() + geometry.width()) + ","
            + std::to_string(geometry.y() + geometry.height()) + ",0\r\nNoRem=" + dismissed + "\r\n");
}

// A stored placement is shown as stored and stored back unchanged, start after start, on a bare
// X server and under a window manager (whose frame must not creep into the stored value).
TEST_F(WindowEndToEnd, AStoredPlacementSurvivesEveryStartWithAndWithoutAWindowManager)
{
    WriteOneNoticeDue(stage);
    const std::string stored = "40,60,740,554,0";
    for (const bool windowManager : { false, true }) {
        const char *run = windowManager ? "under openbox" : "without a window manager";
        if (windowManager) {
            ASSERT_TRUE(display.StartWindowManager()) << display.Error();
        }
        stage.WriteSettings("[Main]\r\nDBPath=custom\r\nSizeRem=" + stored + "\r\n");
        for (int start = 1; start <= 3; ++start) {
            Start();
            const zztest::VirtualDisplay::Window window = display.FindWindow(Title, 15s);
            ASSERT_NE(window, 0u) << run << ": " << program.readAllStandardError().toStdString();
            const QRect expected(40, 60, 700, 494);
            const auto settled = std::chrono::steady_clock::now() + 5s;
            while (display.Geometry(window) != expected && std::chrono::steady_clock::now() < settled)
                std::this_thread::sleep_for(20ms);
            std::this_thread::sleep_for(300ms); // past the first paint's layout
            EXPECT_EQ(display.Geometry(window), expected) << run << ", start " << start;
            display.Close(window);
            ASSERT_TRUE(program.waitForFinished(10000)) << run;
            EXPECT_NE(stage.ReadSettings().find("SizeRem=" + stored + "\r\n"), std::string::npos)
                << run << ", start " << start << ":\n"
                << stage.ReadSettings();
        }
    }
}

// A Wayland compositor tells a client nothing of where its window is (Qt reads 0,0): the
// placement stored at the end keeps the stored position and takes the window's size and state.
TEST_F(WindowEndToEnd, OnWaylandTheStoredPositionIsKept)
{
    WriteOneNoticeDue(stage);
    stage.WriteSettings("[Main]\r\nDBPath=custom\r\nSizeRem=40,60,740,554,0\r\n");
    zztest::TempFolder runtime("zzwayland");
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
    QProcess compositor;
    QProcessEnvironment compositorEnvironment = QProcessEnvironment::systemEnvironment();
    compositorEnvironment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path().string()));
    compositor.setProcessEnvironment(compositorEnvironment);
    compositor.start("weston", { "--backend=headless-backend.so", "--socket=zz-wayland", "--idle-time=0" });
    ASSERT_TRUE(compositor.waitForStarted(5000)) << "weston is needed: scripts/install-deps.sh --tests";
    const auto socketUp = std::chrono::steady_clock::now() + 10s;
    while (!std::filesystem::exists(runtime / "zz-wayland") && std::chrono::steady_clock::now() < socketUp)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(std::filesystem::exists(runtime / "zz-wayland"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("QT_SCALE_FACTOR");
    environment.remove("VALMOR_REGISTRY");
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path().string()));
    environment.insert("WAYLAND_DISPLAY", "zz-wayland");
    environment.insert("QT_QPA_PLATFORM", "wayland");
    // A sanitized build: the Wayland client library and the graphics drivers it loads and
    // unloads keep allocations to the end of the process, out of the leak checker's reach by
    // name. The program's own leaks are checked by the runs on X11.
    const QString sanitizerOptions = environment.value("ASAN_OPTIONS");
    environment.insert(
        "ASAN_OPTIONS", sanitizerOptions + (sanitizerOptions.isEmpty() ? "" : ":") + "detect_leaks=0");
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QString::fromStdString(stage.Folder().string()));
    program.start(QString::fromStdString((stage / "zizoridev").string()), {});
    ASSERT_TRUE(program.waitForStarted(5000));
    // Nothing outside the compositor sees the window. The program takes SIGTERM as the session's
    // end from right before the window is shown (and handles it once it is), and then stores the
    // placement as the close box would; a slow start (a sanitized build on a busy machine) is
    // waited for, as a SIGTERM before that ends the program as it ends any other.
    const auto ready = std::chrono::steady_clock::now() + 60s;
    while (program.state() == QProcess::Running && !CatchesSignal(program.processId(), SIGTERM)
        && std::chrono::steady_clock::now() < ready)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(CatchesSignal(program.processId(), SIGTERM)) << program.readAllStandardError().toStdString();
    EXPECT_FALSE(program.waitForFinished(500)) << program.readAllStandardError().toStdString();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    compositor.terminate();
    compositor.waitForFinished(5000);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_NE(stage.ReadSettings().find("SizeRem=40,60,740,554,0\r\n"), std::string::npos)
        << stage.ReadSettings();
}

// What is due is known before a display is needed: a day with nothing due ends as always, and
// reminders that cannot be shown are one line on standard error and in the log, status 1, and
// nothing stored.
TEST_F(WindowEndToEnd, WithoutADisplayOnlyDueRemindersFailAndNothingIsStored)
{
    zztest::TempFolder runtime("zzruntime"); // no Wayland compositor in it
    zztest::RunOptions noDisplay;
    noDisplay.setEnv = { { "XDG_RUNTIME_DIR", runtime.Path().string() }, { "LC_ALL", "en_US.UTF-8" } };
    noDisplay.unsetEnv
        = { "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "VALMOR_REGISTRY" };
    noDisplay.timeout = 30s;

    ASSERT_TRUE(stage.WriteDatabase(R"({"events": [{"id": 1, "title": "Later", "type": "plain", "date": ")"
        + InYear(LocalToday() + std::chrono::days(40), 2001) + R"(", "repeat": "yearly"}]})"));
    stage.WriteSettings("[Main]\r\nDBPath=custom\r\nNoRem=99,1,1,2100;\r\n");
    const zztest::ProgramResult nothingDue = stage.Run("zizoridev", {}, noDisplay);
    EXPECT_EQ(nothingDue.exitCode, 0) << nothingDue.err;
    EXPECT_EQ(nothingDue.err, "");
    EXPECT_EQ(stage.ReadSettings(), "[Main]\r\nDBPath=custom\r\nNoRem=99,1,1,2100;\r\n");

    std::filesystem::remove_all(stage / "custom");
    WriteOneNoticeDue(stage);
    const std::string settings
        = "[Main]\r\nDBPath=custom\r\nNoRem=99,1,1,2100;\r\nSizeRem=10,20,710,514,0\r\n";
    stage.WriteSettings(settings);
    const zztest::ProgramResult due = stage.Run("zizoridev", {}, noDisplay);
    EXPECT_EQ(due.exitCode, 1);
    const std::string line
        = "1 reminder is due today, but there is no display to show them on (DISPLAY is not "
          "set, no Wayland compositor at wayland-0); zizoridev --list prints them";
    EXPECT_EQ(due.err, "zizoridev: " + line + "\n");
    EXPECT_EQ(stage.ReadLogLines(), std::vector<std::string> { line });
    EXPECT_EQ(stage.ReadSettings(), settings);
}

namespace {

// The program with the desktop's services on a session bus of the test's own.
class DesktopServices : public WindowEndToEnd {
protected:
    void SetUp() override
    {
        WindowEndToEnd::SetUp();
        ASSERT_TRUE(bus.IsRunning()) << bus.Error();
    }

    // Today's rows as the listing prints them, one a line.
    QStringList ListedRows()
    {
        zztest::RunOptions options;
        options.setEnv = { { "LC_ALL", "en_US.UTF-8" } };
        options.unsetEnv = { "VALMOR_REGISTRY" };
        const zztest::ProgramResult listed = stage.Run("zizoridev", { "--list" }, options);
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        return QString::fromStdString(listed.out).split('\n', Qt::SkipEmptyParts);
    }

    bool EndsWithin(std::chrono::milliseconds timeout)
    {
        return program.waitForFinished(static_cast<int>(timeout.count()))
            && program.exitStatus() == QProcess::NormalExit;
    }

    zztest::PrivateSessionBus bus;
};

} // namespace

TEST_F(DesktopServices, NotifyTellsTodaysRowsAndItsShowActionOpensTheWindow)
{
    ASSERT_TRUE(stage.WriteSampleDatabase(IsoDate(LocalToday())));
    stage.WriteSettings("[Main]\r\nDBPath=custom\r\n");
    const QStringList rows = ListedRows();
    ASSERT_GT(rows.size(), 4);
    zztest::FakeNotificationServer server(bus, "actions body body-markup");
    ASSERT_TRUE(server.IsRunning()) << server.Error();

    Start({ "--notify" }, bus.Address());
    const std::vector<QVariantList> calls = server.WaitForCalls("Notify", 1, 15s);
    ASSERT_EQ(calls.size(), 1u) << program.readAllStandardError().toStdString();
    const QVariantList &call = calls.front();
    ASSERT_EQ(call.size(), 8);
    EXPECT_EQ(call[0].toString(), "Valmor Zizoridev");
    EXPECT_EQ(call[2].toString(), "zizoridev");
    EXPECT_EQ(call[3].toString(), QString("%1 reminders today").arg(rows.size()));
    // The first four rows, escaped for a server that reads markup, and how many more there are.
    QStringList body;
    for (int i = 0; i < 4; ++i)
        body << rows[i].toHtmlEscaped();
    body << QString("and %1 more").arg(rows.size() - 4);
    EXPECT_EQ(call[4].toString().toStdString(), body.join('\n').toStdString());
    EXPECT_EQ(
        call[5].toStringList(), QStringList({ "default", "Show", "show", "Show", "dismiss", "Dismiss" }));
    EXPECT_FALSE(display.IsShown(Title));

    server.EmitSignal("ActionInvoked", "us", { 1u, QStringLiteral("show") });
    const zztest::VirtualDisplay::Window window = display.FindWindow(Title, 15s);
    ASSERT_NE(window, 0u) << program.readAllStandardError().toStdString();
    EXPECT_EQ(server.WaitForCalls("CloseNotification", 1, 5s).size(), 1u);
    std::this_thread::sleep_for(300ms);
    display.Close(window);
    ASSERT_TRUE(EndsWithin(10s));
    EXPECT_EQ(program.exitCode(), 0);
    // The window behaved as always: its close stored its placement.
    EXPECT_NE(stage.ReadSettings().find("SizeRem="), std::string::npos) << stage.ReadSettings();
}

TEST_F(DesktopServices, DismissEndsWithoutAWindowAndADayWithNothingDueNotifiesOnlyWhenAskedTo)
{
    ASSERT_TRUE(stage.WriteSampleDatabase(IsoDate(LocalToday())));
    stage.WriteSettings("[Main]\r\nDBPath=custom\r\n");
    zztest::FakeNotificationServer server(bus, "actions body");
    ASSERT_TRUE(server.IsRunning()) << server.Error();
    Start({ "--notify" }, bus.Address());
    ASSERT_EQ(server.WaitForCalls("Notify", 1, 15s).size(), 1u);
    server.EmitSignal("ActionInvoked", "us", { 1u, QStringLiteral("dismiss") });
    ASSERT_TRUE(EndsWithin(10s)) << "Dismiss did not end the program";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(display.IsShown(Title));

    std::filesystem::remove_all(stage / "custom");
    ASSERT_TRUE(stage.WriteDatabase(R"({"events": [{"id": 1, "title": "Later", "type": "plain", "date": ")"
        + InYear(LocalToday() + std::chrono::days(40), 2001) + R"(", "repeat": "yearly"}]})"));
    Start({ "--notify" }, bus.Address());
    ASSERT_TRUE(EndsWithin(10s));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(server.Calls("Notify").size(), 1u) << "a notification for a day with nothing due";

    // A start from the menu says so.
    Start({ "--interactive" }, bus.Address());
    ASSERT_TRUE(EndsWithin(10s));
    EXPECT_EQ(program.exitCode(), 0);
    const std::vector<QVariantList> calls = server.Calls("Notify");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls.back()[3].toString(), "Nothing to remind you of today");
    EXPECT_EQ(calls.back()[5].toStringList(), QStringList());
}

TEST_F(DesktopServices, WithoutANotificationServiceNotifyShowsTheWindow)
{
    ASSERT_TRUE(stage.WriteSampleDatabase(IsoDate(LocalToday())));
    stage.WriteSettings("[Main]\r\nDBPath=custom\r\n");
    Start({ "--notify" }, bus.Address());
    const zztest::VirtualDisplay::Window window = display.FindWindow(Title, 15s);
    ASSERT_NE(window, 0u) << program.readAllStandardError().toStdString();
    std::this_thread::sleep_for(300ms);
    display.Close(window);
    ASSERT_TRUE(EndsWithin(10s));
    EXPECT_EQ(program.exitCode(), 0);
}

// One window per session: a second start hands over to the first and stores nothing, and once
// the first has ended a start shows its own window again.
TEST_F(DesktopServices, ASecondStartRaisesTheFirstWindowAndEnds)
{
    ASSERT_TRUE(stage.WriteSampleDatabase(IsoDate(LocalToday())));
    const std::string settings = "[Main]\r\nDBPath=custom\r\nNoRem=99,1,1,2100;\r\n";
    stage.WriteSettings(settings);
    Start({}, bus.Address());
    const zztest::VirtualDisplay::Window window = display.FindWindow(Title, 15s);
    ASSERT_NE(window, 0u) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(bus.HasName("org.zizoridev.Zizoridev"));

    zztest::RunOptions second;
    second.setEnv = { { "DISPLAY", display.Name() }, { "QT_QPA_PLATFORM", "xcb" },
        { "DBUS_SESSION_BUS_ADDRESS", bus.Address().toStdString() },
        { "LSAN_OPTIONS", "suppressions=" ZZ_X11_LEAK_SUPPRESSIONS } };
    second.unsetEnv = { "WAYLAND_DISPLAY", "VALMOR_REGISTRY" };
    second.timeout = 20s;
    const zztest::ProgramResult handedOver = stage.Run("zizoridev", { "--interactive" }, second);
    EXPECT_EQ(handedOver.exitCode, 0) << handedOver.err;
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_EQ(stage.ReadSettings(), settings);

    display.Close(window);
    ASSERT_TRUE(EndsWithin(10s));
    EXPECT_FALSE(bus.HasName("org.zizoridev.Zizoridev"));
    Start({}, bus.Address());
    EXPECT_NE(display.FindWindow(Title, 15s), 0u) << "no window once the first had ended";
}
