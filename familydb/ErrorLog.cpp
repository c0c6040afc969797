#include "ErrorLog.h"

#include "res/StringIds.h"
#include "res/StringTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Message texts are string resources, which hold at most 255 characters.
constexpr std::size_t kMessageLimit = 255;

} // namespace

ErrorLog::~ErrorLog() { Close(); }

bool ErrorLog::Open(const std::string &path)
{
    Close();
    // As fopen's "w" would, but never through a link and never into anything but a regular file
    // of its own: O_NOFOLLOW refuses a symbolic link (dangling or not), O_NONBLOCK keeps a FIFO
    // from waiting for a reader, and the file is emptied only once it is known to be a regular
    // file with no other name. Anything else keeps its contents, and this run keeps no log.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_file = ::fdopen(fd, "w");
    if (m_file == nullptr)
        ::close(fd);
    return m_file != nullptr;
}

void ErrorLog::Close()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

void ErrorLog::WriteLine(const std::string &text)
{
    if (m_file == nullptr)
        return;
    std::fwrite(text.data(), 1, text.size(), m_file);
    std::fputc('\n', m_file);
    // Each line reaches the file at once, so that a log read while the program runs, or after a
    // crash, is complete up to that line.
    std::fflush(m_file);
}

ErrorLog &ProcessErrorLog()
{
    static ErrorLog log;
    return log;
}

bool OpenProcessErrorLog() { return ProcessErrorLog().Open(LoadString(sid::ErrorLogFileName)); }

void ReportError(int messageId, const char *detail)
{
    std::string line = LoadString(messageId);
    if (line.size() > kMessageLimit)
        line.resize(kMessageLimit);
    if (detail != nullptr)
        line += detail;
    ProcessErrorLog().WriteLine(line);
}
