#pragma once

#include "QtPrinters.h"
#include "app/ReminderSession.h"
#include "app/settings/SettingsFile.h"
#include "reminder/EventRecord.h"
#include "reminder/SuppressionList.h"
#include "res/NameTables.h"
#include "tests/support/TempFolder.h"
#include "ui/CZizoridevDlg.h"
#include "zizoridev/list/ReminderRowModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using Window = std::unique_ptr<CZizoridevDlg>;

// One row the window's list is to show: what BuildTodaysList would add for it.
struct TestRow {
    int32_t eventId;
    std::string title;
    int itemValue; // 162 for an advance notice
    TableDate date; // the occurrence date of a notice, today for the others
};

// The reminders window over rows given by the test (no database), with a settings file in a
// temporary folder, fixed date patterns and no linked names.
class ReminderWindowFixture : public testing::Test {
protected:
    static constexpr int Today[3] = { 2026, 12, 21 }; // a Monday

    void SetUp() override
    {
        LoadNameTables(ProcessNameTables());
        m_settings
            = std::make_unique<SettingsFile>((m_folder / "vkl.INI").string(), ProcessNameTables().keys);
    }

    void WriteSettings(const std::string &text) { zztest::WriteFile(m_folder / "vkl.INI", text); }
    std::string ReadSettings() const { return zztest::ReadFile(m_folder / "vkl.INI"); }
    std::string SizeRem() const { return m_settings->GetMainSetting(SettingKey::SizeRem); }

    // A window whose list holds `rows`; set up, but not shown.
    std::unique_ptr<CZizoridevDlg> MakeWindow(std::vector<TestRow> rows, int colourDepth = 24,
        TableDate today = TableDate(Today[0], Today[1], Today[2]))
    {
        m_sessions.push_back(std::make_unique<ReminderSession>(
            *m_settings, m_suppressions, today, m_folder.Path().string() + "/"));
        auto window = std::make_unique<CZizoridevDlg>(*m_sessions.back());
        window->SetColourDepth(colourDepth);
        window->SetWordingSources(WordingSources {
            DatePatterns { "dddd d MMMM yyyy", "d/M/yyyy" }, [](int32_t) { return std::string(); } });
        window->SetListBuilder([rows](ReminderRowModel &model, const TableDate &) {
            model.Clear();
            for (const TestRow &row : rows) {
                EventRecord record;
                record.EventId = row.eventId;
                std::strncpy(record.Title, row.title.c_str(), sizeof(record.Title) - 1);
                record.EventType = static_cast<int16_t>(row.itemValue == 162 ? EventPlain : row.itemValue);
                record.EventDate = row.date;
                record.RepeatKind = RepeatYearlyOnDate;
                model.AddRow(row.title, row.itemValue);
                model.Collections().Append(record, row.itemValue == 162, row.date);
            }
            model.Select(0);
        });
        return window;
    }

    // A window whose list holds `rows`, set up, shown and laid out by its first paint.
    std::unique_ptr<CZizoridevDlg> ShowWindow(std::vector<TestRow> rows, int colourDepth = 24,
        TableDate today = TableDate(Today[0], Today[1], Today[2]))
    {
        return Show(MakeWindow(std::move(rows), colourDepth, today));
    }

    // Sets a made window up, shows it and waits for its first paint to have laid it out.
    static std::unique_ptr<CZizoridevDlg> Show(std::unique_ptr<CZizoridevDlg> window)
    {
        window->OnInitDialog();
        EXPECT_FALSE(window->EndedAtSetUp());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Laid out: the default size has lost its 2 pixels, or the controls have left their
        // template places.
        const QSize before = window->size();
        const QRect templatePlace = window->DontRemindBox()->geometry();
        WaitFor([&] {
            return window->size() != before || window->isMaximized()
                || window->DontRemindBox()->geometry() != templatePlace;
        });
        QApplication::processEvents();
        return window;
    }

    // What "SizeRem" holds for a window of this normal geometry and state (0 normal, 1 maximised).
    static std::string SizeRemOf(const QRect &normal, int state = 0)
    {
        return std::to_string(normal.x()) + "," + std::to_string(normal.y()) + ","
            + std::to_string(normal.x() + normal.width()) + "," + std::to_string(normal.y() + normal.height())
            + "," + std::to_string(state);
    }

    static bool WaitFor(const std::function<bool()> &condition, int milliseconds = 2000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > milliseconds)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    // Two advance notices around a birthday that falls today.
    static std::vector<TestRow> NoticeBirthdayNotice()
    {
        return {
            { 11, "(24/12) Erik - Notice", 162, TableDate(2026, 12, 24) },
            { 12, "Anna - 34th Birthday", 138, TableDate(2026, 12, 21) },
            { 13, "(28/12) Piano recital", 162, TableDate(2026, 12, 28) },
        };
    }

    zztest::TempFolder m_folder;
    std::unique_ptr<SettingsFile> m_settings;
    SuppressionList m_suppressions;
    // One session for each window made, outliving them all.
    std::vector<std::unique_ptr<ReminderSession>> m_sessions;
};
