/*
 * Composes the category blocks into one CR LF text and writes given bytes to disk through
 * QSaveFile. Composing touches no file, so it can run between Open and Commit, and Commit refuses
 * to write unless Open has succeeded.
 */
#include "utl/sysinfo/SysInfoFile.h"

#include "utl/sysinfo/SysInfoLines.h"

#include <QSaveFile>
#include <QString>

namespace sysinfo {

std::string ComposeSysInfoFile(const std::vector<CategoryBlock> &blocks)
{
    static constexpr std::string_view lineEnd = "\r\n";
    std::string text;
    for (const CategoryBlock &block : blocks) {
        text += block.name;
        text += lineEnd;
        // The underline counts characters instead of bytes, so a letter that takes two bytes in
        // UTF-8 still gets a single dash.
        text += std::string(CharacterCount(block.name), '-');
        text += lineEnd;
        text += lineEnd;
        for (const std::string &line : block.lines) {
            if (CharacterCount(line) > MaxFileLineCharacters)
                continue;
            // The lines are composed of visible facts already; this keeps the file's one line per
            // list line whatever a line was made of.
            text += VisibleText(line, true);
            text += lineEnd;
        }
        text += lineEnd;
        text += lineEnd;
    }
    return text;
}

WholeFileWriter::WholeFileWriter(const std::string &path)
    : m_file(std::make_unique<QSaveFile>(QString::fromStdString(path)))
{
}

WholeFileWriter::~WholeFileWriter() = default;

bool WholeFileWriter::Open() { return m_file->open(QIODevice::WriteOnly); }

bool WholeFileWriter::Commit(std::string_view bytes)
{
    if (!m_file->isOpen())
        return false;
    if (m_file->write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        // cancelWriting marks the save as failed, so the commit after it drops the temporary file
        // and leaves the old file in place.
        m_file->cancelWriting();
        m_file->commit();
        return false;
    }
    return m_file->commit();
}

} // namespace sysinfo
