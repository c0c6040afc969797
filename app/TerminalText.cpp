#include "TerminalText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The bytes that go out as they are: everything but C0, DEL and 0xC2, the lead byte of the C1
// controls (and of the other characters from U+0080 to U+00BF) in UTF-8. One look-up a byte.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain {};
    for (std::size_t byte = 0; byte < plain.size(); ++byte)
        plain[byte] = byte >= 0x20 && byte != 0x7F && byte != 0xC2;
    return plain;
}();

// Whether any of the eight bytes of `word` needs a look: below 0x20, 0x7F or 0xC2. Exact, as
// the classic tests for a byte below n (n <= 128) and for a zero byte are.
constexpr bool HasSpecialByte(uint64_t word)
{
    constexpr uint64_t ones = 0x0101010101010101ull;
    constexpr uint64_t highs = 0x8080808080808080ull;
    const auto hasZero = [](uint64_t v) { return ((v - ones) & ~v & highs) != 0; };
    const bool below = ((word - ones * 0x20) & ~word & highs) != 0;
    return below || hasZero(word ^ (ones * 0x7F)) || hasZero(word ^ (ones * 0xC2));
}

// How many bytes at the start of `text` go out as they are: sixteen at a time where the
// processor has SSE2 (every x86-64 one), eight at a time otherwise.
std::size_t PlainPrefixLength(std::string_view text)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i below = _mm_set1_epi8(0x1F);
    const __m128i del = _mm_set1_epi8(0x7F);
    const __m128i lead = _mm_set1_epi8(static_cast<char>(0xC2));
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.data() + i));
        // Unsigned: a byte is at most 0x1F exactly when the smaller of it and 0x1F is itself.
        const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(bytes, below), bytes),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, del), _mm_cmpeq_epi8(bytes, lead)));
        if (const int mask = _mm_movemask_epi8(special); mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (uint64_t word = 0; i + sizeof word <= text.size(); i += sizeof word) {
        std::memcpy(&word, text.data() + i, sizeof word);
        if (HasSpecialByte(word))
            break;
    }
    while (i < text.size() && kPlain[static_cast<unsigned char>(text[i])])
        ++i;
    return i;
}

} // namespace

void AppendTerminalText(std::string &out, std::string_view text, bool keepBreaks)
{
    out.reserve(out.size() + text.size());
    char code[8];
    std::size_t plainFrom = 0; // the bytes from here up to i go out as they are, in one append
    const auto flushPlain = [&](std::size_t end) { out.append(text.data() + plainFrom, end - plainFrom); };
    std::size_t i = 0;
    while (i < text.size()) {
        // Plain text passes eight bytes at a time; a word that needs a look is gone through byte
        // by byte, all of it, before the next word.
        uint64_t word = 0;
        while (i + sizeof word <= text.size()) {
            std::memcpy(&word, text.data() + i, sizeof word);
            if (HasSpecialByte(word))
                break;
            i += sizeof word;
        }
        const std::size_t stop = std::min(text.size(), i + sizeof word);
        for (; i < stop; ++i) {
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
    }
    flushPlain(text.size());
}

void MakeTerminalText(std::string &out, std::size_t from, bool keepBreaks)
{
    if (from >= out.size())
        return;
    const std::string_view tail(out.data() + from, out.size() - from);
    const std::size_t i = PlainPrefixLength(tail);
    if (i == tail.size())
        return;
    // The plain start stays where it is; the rest is written again from a copy.
    const std::string rest(tail.substr(i));
    out.resize(from + i);
    AppendTerminalText(out, rest, keepBreaks);
}

std::string TerminalText(std::string_view text, bool keepBreaks)
{
    std::string out;
    AppendTerminalText(out, text, keepBreaks);
    return out;
}

const DetailsForm kTerminalDetails { "\n",
    [](std::string &out, std::size_t from) { MakeTerminalText(out, from, true); } };
