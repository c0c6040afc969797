#pragma once

#include "zizoridev/list/TodaysList.h"
#include "zizoridev/wording/WordingSources.h"

#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>

class ReminderRowModel;
class ReminderSession;

// Today's list, built in a thread of its own so that the run can go on with what due rows will
// need (the application) while their titles are made. Rows are known to be due once the scan has
// found them whole and their linked names are about to be looked up in one batch: from then on
// only names and titles are being made. The build runs in the C locale, as a build before the
// application always has, though the application sets the process's locale meanwhile. Where
// no thread (or C locale) can be had, the list is built by Finish, in the caller's thread.
class TodaysListBuild {
public:
    // `rows` and `session` must outlive the build; neither is touched by the caller until Finish.
    TodaysListBuild(ReminderRowModel &rows, ReminderSession &session);
    ~TodaysListBuild();
    TodaysListBuild(const TodaysListBuild &) = delete;
    TodaysListBuild &operator=(const TodaysListBuild &) = delete;

    // Waits until rows are known to be due (true) or the build has ended without knowing so
    // (false: nothing due, a list that could not be read whole, or due rows that show no linked
    // names).
    bool WaitUntilRowsAreDue();
    // Waits for the build to end and tells how it ended.
    ScanEnd Finish();

private:
    ScanEnd Build();
    void Tell(bool due);

    ReminderRowModel &m_rows;
    ReminderSession &m_session;
    WordingSources m_sources;
    std::mutex m_mutex;
    std::condition_variable m_told;
    bool m_due = false;
    bool m_ended = false;
    // Empty when the build could not run in a thread of its own in the C locale.
    std::future<std::optional<ScanEnd>> m_build;
    std::optional<ScanEnd> m_end;
};
