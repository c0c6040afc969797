/*
 * Hands out the long and short date patterns, from the plain fields or from a reader run at the
 * first request. Copies of a deferred DatePatterns share one holder, so whichever asks first runs
 * the reader and the others get the same result. A failed locale read is kept as empty patterns,
 * so it is logged once per holder and not tried again.
 */
#include "DatePatterns.h"

#include "familydb/ErrorLog.h"
#include "platform/ProgramFolder.h"
#include "qtcore/SystemDatePatterns.h"

#include <mutex>

// The read patterns, shared by the copies of one DatePatterns.
class DeferredDatePatterns {
public:
    explicit DeferredDatePatterns(std::function<DatePatterns()> read)
        : m_read(std::move(read))
    {
    }

    const DatePatterns &Get()
    {
        std::call_once(m_once, [this] {
            DatePatterns read = m_read ? m_read() : DatePatterns {};
            // What the reader hands back is taken as it is, never deferred again.
            m_patterns = { read.Long(), read.Short() };
            // Cleared last: if the reader throws, call_once leaves the flag unset and the next
            // call still has a reader to run.
            m_read = nullptr;
        });
        return m_patterns;
    }

private:
    std::once_flag m_once;
    std::function<DatePatterns()> m_read;
    DatePatterns m_patterns;
};

const std::string &DatePatterns::Long() const { return deferred ? deferred->Get().longPattern : longPattern; }

const std::string &DatePatterns::Short() const
{
    return deferred ? deferred->Get().shortPattern : shortPattern;
}

DatePatterns DatePatterns::Deferred(std::function<DatePatterns()> read)
{
    DatePatterns patterns;
    patterns.deferred = std::make_shared<DeferredDatePatterns>(std::move(read));
    return patterns;
}

DatePatterns DatePatterns::FromSystemLocale()
{
    return Deferred([] {
        std::string why;
        const std::optional<LocaleDatePatterns> system = SystemDatePatterns(ExecutableFolder(), why);
        if (!system) {
            ProcessErrorLog().WriteLine(why);
            return DatePatterns {};
        }
        return DatePatterns { system->longPattern, system->shortPattern };
    });
}
