#include "TerminalText.h"

#include <array>
#include <cstdio>

namespace {

// The bytes that go out as they are: everything but C0, DEL and 0xC2, the lead byte of the C1
// controls (and of the other characters from U+0080 to U+00BF) in UTF-8. One look-up a byte.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain {};
    for (std::size_t byte = 0; byte < plain.size(); ++byte)
        plain[byte] = byte >= 0x20 && byte != 0x7F && byte != 0xC2;
    return plain;
}();

} // namespace

void AppendTerminalText(std::string &out, std::string_view text, bool keepBreaks)
{
    out.reserve(out.size() + text.size());
    char code[8];
    std::size_t plainFrom = 0; // the bytes from here up to i go out as they are, in one append
    const auto flushPlain = [&](std::size_t end) { out.append(text.data() + plainFrom, end - plainFrom); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (kPlain[byte])
            continue;
        if (keepBreaks && byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            flushPlain(i);
            out += '\n';
            plainFrom = ++i + 1;
        } else if (byte < 0x20 || byte == 0x7F) {
            flushPlain(i);
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            out += code;
            plainFrom = i + 1;
        } else if (i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80
            && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            flushPlain(i);
            std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned char>(text[i + 1]));
            out += code;
            plainFrom = ++i + 1;
        }
    }
    flushPlain(text.size());
}

std::string TerminalText(std::string_view text, bool keepBreaks)
{
    std::string out;
    AppendTerminalText(out, text, keepBreaks);
    return out;
}
