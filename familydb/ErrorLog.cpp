#include "ErrorLog.h"

#include "res/StringIds.h"
#include "res/StringTable.h"

namespace {

// Message texts are string resources, which hold at most 255 characters.
constexpr std::size_t kMessageLimit = 255;

} // namespace

ErrorLog::~ErrorLog() { Close(); }

bool ErrorLog::Open(const std::string &path)
{
    Close();
    m_file = std::fopen(path.c_str(), "w");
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
