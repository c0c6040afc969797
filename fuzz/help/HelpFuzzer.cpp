// Parses arbitrary bytes as a help file and checks what a reader relies on: a file is either
// whole (unique numbers, titles, every topic found by its number) or an error with no topics.
#include "help/HelpFile.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const HelpFile file = HelpFile::Parse(std::string_view(reinterpret_cast<const char *>(data), size));
    if (!file.Ok()) {
        Require(file.Topics().empty());
        Require(!file.Error().Message().empty());
        return 0;
    }
    std::set<HelpContext> seen;
    for (const HelpTopic &topic : file.Topics()) {
        Require(topic.context != 0);
        Require(!topic.title.empty());
        Require(seen.insert(topic.context).second);
        Require(file.Find(topic.context) == &topic);
        for (const HelpBlock &block : topic.blocks) {
            Require(!block.spans.empty());
            for (const HelpSpan &span : block.spans) {
                Require(!span.text.empty());
                Require(!span.link || (*span.link != 0 && block.kind != HelpBlock::Kind::Verbatim));
            }
        }
        (void)topic.PlainText();
    }
    return 0;
}
