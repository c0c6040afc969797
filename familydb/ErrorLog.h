#pragma once

#include <cstdio>
#include <string>

// The program's error log: one text file per run, one line per database failure. Database
// failures never reach the user; this file is where they can be read afterwards.
class ErrorLog {
public:
    ErrorLog() = default;
    ~ErrorLog();
    ErrorLog(const ErrorLog &) = delete;
    ErrorLog &operator=(const ErrorLog &) = delete;

    // Creates or empties the file, like the C library's text mode "w". A path that names a
    // symbolic link, a hard-linked file, a FIFO, a device or a folder is left as it is; the log
    // then stays closed, like one that cannot be created, and every line written to it is
    // dropped.
    bool Open(const std::string &path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    // Writes one line; a line feed is added.
    void WriteLine(const std::string &text);

private:
    std::FILE *m_file = nullptr;
};

// The one log of the process, closed when the process ends.
ErrorLog &ProcessErrorLog();

// Creates (or empties) "vkllog.txt" in the current directory as the process's log. Called first
// thing at start-up.
bool OpenProcessErrorLog();

// Writes one line to the process's log: the text of string messageId (at most 255 characters),
// then detail when given, with no separator.
void ReportError(int messageId, const char *detail = nullptr);
