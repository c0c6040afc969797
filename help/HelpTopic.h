#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Context numbers are the unsigned 32-bit numbers the program and its dialogs ask help for.
using HelpContext = std::uint32_t;

// A run of text in a paragraph; a link run names the topic it leads to.
struct HelpSpan {
    std::string text; //!< UTF-8
    std::optional<HelpContext> link;

    bool operator==(const HelpSpan &) const = default;
};

struct HelpBlock {
    enum class Kind {
        Paragraph, //!< running text, its lines joined by single spaces
        ListItem, //!< one item of a bulleted list
        Verbatim, //!< lines shown as they stand in a fixed-width font; never links
    };
    Kind kind = Kind::Paragraph;
    std::vector<HelpSpan> spans; //!< a verbatim block has one span, its lines joined by "\n"

    bool operator==(const HelpBlock &) const = default;
};

struct HelpTopic {
    HelpContext context = 0;
    std::string title;
    std::vector<HelpBlock> blocks;

    // The topic as plain text for a pop-up: the paragraphs separated by blank lines, list items
    // with a bullet, link texts without their targets. The title is not repeated.
    std::string PlainText() const;
    // Every topic this one links to, in the order the links appear.
    std::vector<HelpContext> Links() const;
};
