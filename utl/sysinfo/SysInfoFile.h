#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The text file "sysinfo.txt" that "&Save..." writes: every category's name, underlined, and its lines.
class QSaveFile;

namespace sysinfo {

inline constexpr std::string_view SysInfoFileName = "sysinfo.txt";
// Longer list lines are left out of the file.
inline constexpr std::size_t MaxFileLineCharacters = 260;

struct CategoryBlock {
    std::string name;
    std::vector<std::string> lines;
};

// The file's bytes: for each block its name, a line of "-" as long as the name, an empty line,
// its lines and two empty lines; every line ends with CR LF.
std::string ComposeSysInfoFile(const std::vector<CategoryBlock> &blocks);

// Writes a file whole or not at all: the bytes go to a temporary file in the same folder, which
// replaces the file only when everything was written. Open first tells whether the folder takes
// the file at all, before the bytes are composed.
class WholeFileWriter {
public:
    explicit WholeFileWriter(const std::string &path);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter &) = delete;
    WholeFileWriter &operator=(const WholeFileWriter &) = delete;

    bool Open();
    // Writes the bytes and replaces the file; false when any of it failed (the old file stays).
    bool Commit(std::string_view bytes);

private:
    std::unique_ptr<QSaveFile> m_file;
};

} // namespace sysinfo
