#include "TodaysListBuild.h"

#include "app/ReminderSession.h"

#include <locale.h>

#include <functional>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// The C locale for the calling thread while this lives, whatever the process's locale becomes.
class ThreadCLocale {
public:
    ThreadCLocale()
        : m_c(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr)))
    {
        if (Holds())
            m_before = uselocale(m_c);
    }
    ~ThreadCLocale()
    {
        if (!Holds())
            return;
        uselocale(m_before);
        freelocale(m_c);
    }
    ThreadCLocale(const ThreadCLocale &) = delete;
    ThreadCLocale &operator=(const ThreadCLocale &) = delete;

    bool Holds() const noexcept { return m_c != static_cast<locale_t>(nullptr); }

private:
    locale_t m_c;
    locale_t m_before = static_cast<locale_t>(nullptr);
};

} // namespace

TodaysListBuild::TodaysListBuild(ReminderRowModel &rows, ReminderSession &session)
    : m_rows(rows)
    , m_session(session)
    , m_sources(session.Sources())
{
    // The batch of linked names is where due rows become known.
    if (std::function<void(const std::vector<int32_t> &)> prepare = std::move(m_sources.prepareLinkedNames)) {
        m_sources.prepareLinkedNames
            = [this, prepare = std::move(prepare)](const std::vector<int32_t> &eventIds) {
                  if (!eventIds.empty())
                      Tell(true);
                  prepare(eventIds);
              };
    }
    try {
        m_build = std::async(std::launch::async, [this] {
            // Whatever happens, the waiter hears that the build has ended.
            struct Ended {
                TodaysListBuild &build;
                ~Ended() { build.Tell(false); }
            } ended { *this };
            const ThreadCLocale c;
            return c.Holds() ? std::optional<ScanEnd>(Build()) : std::nullopt;
        });
    } catch (const std::system_error &) {
        // No thread to be had: built by Finish, here, before anything else is made.
        Tell(false);
    }
}

TodaysListBuild::~TodaysListBuild()
{
    if (m_build.valid())
        m_build.wait();
}

ScanEnd TodaysListBuild::Build()
{
    return BuildTodaysList(m_rows, m_session.Suppressions(), m_session.Today(), m_sources);
}

void TodaysListBuild::Tell(bool due)
{
    {
        const std::lock_guard lock(m_mutex);
        (due ? m_due : m_ended) = true;
    }
    m_told.notify_all();
}

bool TodaysListBuild::WaitUntilRowsAreDue()
{
    std::unique_lock lock(m_mutex);
    m_told.wait(lock, [this] { return m_due || m_ended; });
    return m_due;
}

ScanEnd TodaysListBuild::Finish()
{
    if (!m_end) {
        std::optional<ScanEnd> end = m_build.valid() ? m_build.get() : std::nullopt;
        // A build that could not run in a thread in the C locale runs here.
        m_end = end ? *end : Build();
    }
    return *m_end;
}
