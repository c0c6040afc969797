// Help files at the reader's size cap, made of one small piece repeated: what a short input
// cannot show, a parse that costs more than its length (a link search that looks ahead to the
// end of the text for every "[" it meets). The file is a topic whose one paragraph is the piece
// over and over, line breaks and all.
#include "help/HelpFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > 64)
        return 0;
    const std::string_view piece(reinterpret_cast<const char *>(data), size);
    std::string text = std::string(HelpFile::FirstLine) + "\n@topic 1 Links\n";
    text.reserve(MaxHelpFileBytes);
    while (text.size() + piece.size() <= MaxHelpFileBytes)
        text += piece;
    const HelpFile file = HelpFile::Parse(text);
    if (!file.Ok() && !file.Topics().empty())
        std::abort();
    for (const HelpTopic &topic : file.Topics()) {
        for (const HelpBlock &block : topic.blocks) {
            for (const HelpSpan &span : block.spans) {
                if (span.text.empty())
                    std::abort();
            }
        }
    }
    return 0;
}
