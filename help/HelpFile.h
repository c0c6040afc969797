#pragma once

#include "HelpTopic.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Why a help file could not be used. Each has its own message (HelpError::Message).
enum class HelpErrorKind {
    None,
    Missing, //!< no file at the path
    Unreadable, //!< a folder, a device, or no permission to read it
    TooLarge, //!< more than MaxHelpFileBytes: no help file is that big
    WindowsHelp, //!< a compiled Windows help file (.hlp or .chm): another format altogether
    NotHelpText, //!< does not start with the format's first line
    NewerVersion, //!< the first line names a version this program does not know
    NotUtf8, //!< bytes that are not UTF-8 text (or a NUL)
    TextBeforeTopic, //!< text that belongs to no topic
    BadTopicLine, //!< "@topic" without a valid context number or without a title
    DuplicateTopic, //!< a second topic with the same context number
    UnknownDirective, //!< a line starting with "@" that is not "@topic"
    TooManyTopics, //!< more than MaxHelpTopics topics
};

struct HelpError {
    HelpErrorKind kind = HelpErrorKind::None;
    std::size_t line = 0; //!< 1-based line of a syntax error; 0 when no line is to blame
    std::string path; //!< the file, for Missing and Unreadable

    // One sentence for the user, naming the file or line where that helps.
    std::string Message() const;
};

// Caps that keep a damaged or hostile file from costing more than a help file could.
inline constexpr std::size_t MaxHelpFileBytes = 8u << 20;
inline constexpr std::size_t MaxHelpTopics = 10000;

// The program's help file ("vkl.hlp"): plain UTF-8 text of this program's own format, topics
// keyed by context number (the format is described in help/FORMAT.md). A file with any error has
// no topics at all, so a reader never sees half of a file.
class HelpFile {
public:
    HelpFile() = default;

    static HelpFile Parse(std::string_view text);
    static HelpFile Load(const std::string &path);

    bool Ok() const noexcept { return m_error.kind == HelpErrorKind::None; }
    const HelpError &Error() const noexcept { return m_error; }

    // The topics in file order; the first is the contents topic.
    const std::vector<HelpTopic> &Topics() const noexcept { return m_topics; }
    const HelpTopic *Find(HelpContext context) const noexcept;
    const HelpTopic *Contents() const noexcept { return m_topics.empty() ? nullptr : &m_topics.front(); }

    static constexpr std::string_view FirstLine = "VKLHELP 1";

private:
    explicit HelpFile(HelpError error)
        : m_error(std::move(error))
    {
    }

    std::vector<HelpTopic> m_topics;
    HelpError m_error;
};
