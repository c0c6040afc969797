#include "ReminderWindowRun.h"

#include "DesktopIdentity.h"
#include "DisplayPlatform.h"
#include "ReminderNotification.h"
#include "SessionEndWatcher.h"
#include "SingleInstance.h"
#include "TodaysListBuild.h"
#include "WindowFontCache.h"

#include "app/CZizoridevApp.h"
#include "app/ReminderSession.h"
#include "familydb/ErrorLog.h"
#include "ui/CZizoridevDlg.h"
#include "ui/Pictures.h"
#include "zizoridev/list/ReminderRowModel.h"
#include "zizoridev/list/TodaysList.h"

#include <QApplication>
#include <QDBusConnection>
#include <QMessageBox>
#include <QString>

#include <fontconfig/fontconfig.h>

#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>

namespace {

// The session's end is the close box's end: the ticks and the placement are recorded, then the
// window and whatever it has opened (About box, messages) close, so that the run can return.
void EndWithTheSession(CZizoridevDlg &window)
{
    if (!window.isVisible())
        return;
    window.RunClosingSteps();
    window.done(QDialog::Rejected);
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(widget); dialog != nullptr && dialog->isVisible())
            dialog->reject();
    }
}

void BringForward(CZizoridevDlg &window)
{
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    window.activateWindow();
}

// Runs `work` in a thread of its own; where no thread can be had (a process limit), when its
// result is first waited for.
template <typename Work> auto StartBeside(Work work) -> std::future<decltype(work())>
{
    try {
        return std::async(std::launch::async, work);
    } catch (const std::system_error &) {
        return std::async(std::launch::deferred, work);
    }
}

// Reads the font configuration, and tells what the window's font sizes depend on in it.
std::string ReadFontConfiguration()
{
    FcInit();
    return FontConfigurationKeyText();
}

std::string DueText(int count)
{
    return std::to_string(count) + (count == 1 ? " reminder is" : " reminders are") + " due today";
}

} // namespace

ReminderWindowRun::ReminderWindowRun(int &argc, char **argv, WindowOptions options)
    : m_argc(argc)
    , m_argv(argv)
    , m_options(options)
{
}

ReminderWindowRun::~ReminderWindowRun() = default;

void ReminderWindowRun::Use(CZizoridevApp &app)
{
    app.SetMessageSink(
        [this](const std::string &caption, const std::string &text) { ShowMessage(caption, text); });
    app.SetWindowRunner([this](ReminderSession &session) { return RunWindow(session); });
}

bool ReminderWindowRun::EnsureApplication(std::string &why)
{
    if (QCoreApplication::instance() != nullptr)
        return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    const DisplayChoice choice = ChooseDisplayPlatform();
    if (choice.platform.empty()) {
        why = choice.reason;
        return false;
    }
    DisplayPlatformOverride platform(choice);
    // Whatever the application shows draws text, and the font configuration (dozens of files,
    // which Qt reads at the first text) needs nothing of the application object: it is read
    // while that starts.
    m_fontConfiguration = StartBeside(ReadFontConfiguration).share();
    m_application = std::make_unique<QApplication>(m_argc, m_argv);
    return true; // the probe's connection closes only now
}

void ReminderWindowRun::ShowMessage(const std::string &caption, const std::string &text)
{
    std::string why;
    if (!EnsureApplication(why)) {
        std::cerr << text << '\n';
        return;
    }
    // No owner window and a single OK button, as for every message the user must acknowledge.
    QMessageBox box(
        QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok);
    box.exec();
}

void ReminderWindowRun::TellNothingDue()
{
    const QString text = QStringLiteral("Nothing to remind you of today");
    std::string why;
    if (!EnsureApplication(why)) {
        std::cout << "zizoridev: " << text.toStdString() << '\n';
        return;
    }
    ReminderNotification notification;
    if (notification.ServiceAvailable() && notification.Show({ text, QString() }, false))
        return;
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(desktop::kAppName), text + QLatin1Char('.'),
        QMessageBox::Ok);
    box.setWindowIcon(pictures::ProgramIconSet());
    box.exec();
}

CZizoridevApp::WindowResult ReminderWindowRun::RunWindow(ReminderSession &session)
{
    // What is due is known before anything needs a display; the window is then handed the rows.
    // Once rows are known to be due, the application is made while their titles are.
    ReminderRowModel rows;
    TodaysListBuild build(rows, session);
    std::string why;
    bool haveApplication = build.WaitUntilRowsAreDue() && EnsureApplication(why);
    // A list that could not be read whole is empty and its reason is in the log: nothing to show,
    // and not "nothing due" either.
    const ScanEnd end = build.Finish();
    if (end != ScanEnd::Whole || rows.Count() == 0) {
        if (m_options.interactive && end == ScanEnd::Whole)
            TellNothingDue();
        return {};
    }
    if (!haveApplication && why.empty())
        haveApplication = EnsureApplication(why);
    if (!haveApplication) {
        const std::string line = DueText(rows.Count()) + ", but there is no display to show them on (" + why
            + "); zizoridev --list prints them";
        std::cerr << "zizoridev: " << line << '\n';
        ProcessErrorLog().WriteLine(line);
        return { 1, false };
    }
    // The session bus connection waits on another process for much of its time, and needs
    // nothing the window does: it runs beside the window's construction from here and is waited
    // for where it is first needed, so the name is still claimed before anything is shown.
    std::future<void> bus = StartBeside([] { QDBusConnection::sessionBus(); });
    // The window's own faces have the sizes an earlier start measured under the same of all
    // they depend on (the font configuration's files among them, listed once it was read); else
    // they are measured beside the window's construction, which meanwhile loads the dialog's face.
    const WindowFontCache fontCache(
        m_fontConfiguration.valid() ? m_fontConfiguration.get() : ReadFontConfiguration());
    const std::optional<WindowFontSizes> savedSizes = fontCache.Sizes();
    const WindowFonts fonts = savedSizes ? WindowFonts(*savedSizes) : WindowFonts::MeasuredBeside();
    const auto makeWindow = [&] {
        auto window = std::make_unique<CZizoridevDlg>(session, nullptr, fonts);
        window->SetListBuilder(
            [&rows](ReminderRowModel &model, const TableDate &) { model = std::move(rows); });
        return window;
    };
    // Without a notification first the window is built while the bus connects; it is shown only
    // once the name is this run's.
    std::unique_ptr<CZizoridevDlg> window;
    if (!m_options.notify)
        window = makeWindow();

    bus.wait();
    SingleInstance instance;
    if (instance.ClaimName() == SingleInstance::Claim::AnotherRuns && SingleInstance::RaiseOther())
        return { 0, false };

    if (m_options.notify) {
        ReminderNotification notification;
        if (notification.ServiceAvailable()
            && notification.Show(
                TodaysNotificationText(rows, notification.HasBodyMarkup()), notification.HasActions())) {
            // Without actions the notification is all there is.
            if (!notification.HasActions())
                return {};
            // A start from the menu meanwhile wants the window.
            QObject::connect(&instance, &SingleInstance::RaiseRequested, &notification,
                [&notification] { notification.Interrupt(ReminderNotification::Answer::Show); });
            if (notification.WaitForAnswer() == ReminderNotification::Answer::Dismissed)
                return {};
        }
        // No notification service: the window, as without the option.
        window = makeWindow();
    }

    SessionEndWatcher sessionEnd;
    CZizoridevDlg &shown = *window;
    QObject::connect(
        &sessionEnd, &SessionEndWatcher::SessionEnding, &shown, [&shown] { EndWithTheSession(shown); });
    QObject::connect(&instance, &SingleInstance::RaiseRequested, &shown, [&shown] { BringForward(shown); });
    shown.DoModal();
    // Saved sizes are measured again once the window has gone, where it costs no one a wait:
    // what the cache's key cannot see (a desktop's hinting setting) is right for the next start.
    fontCache.Keep(savedSizes ? MeasureWindowFonts() : fonts.Sizes());
    return {};
}
