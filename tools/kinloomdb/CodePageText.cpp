/*
 * Converts text between UTF-8 and the single-byte code pages 1252 and 437. Bytes below 0x80 are
 * the same on both sides and are copied; for the upper half each page has a table of 128 code
 * points. The same table serves both directions: ToUtf8 uses the byte as an index, and FromUtf8
 * searches for the code point and turns its position into the byte. Whatever has no counterpart
 * becomes '?' without an error, so a caller who must tell an unknown page apart asks
 * IsKnownCodePage first.
 */
#include "CodePageText.h"

#include <array>

namespace kinloomdb {

namespace {

    // The characters of bytes 0x80..0xFF; 0 where the code page has none.
    constexpr std::array<char32_t, 128> kWindows1252 = {
        0x20AC,
        0,
        0x201A,
        0x0192,
        0x201E,
        0x2026,
        0x2020,
        0x2021,
        0x02C6,
        0x2030,
        0x0160,
        0x2039,
        0x0152,
        0,
        0x017D,
        0,
        0,
        0x2018,
        0x2019,
        0x201C,
        0x201D,
        0x2022,
        0x2013,
        0x2014,
        0x02DC,
        0x2122,
        0x0161,
        0x203A,
        0x0153,
        0,
        0x017E,
        0x0178,
        0x00A0,
        0x00A1,
        0x00A2,
        0x00A3,
        0x00A4,
        0x00A5,
        0x00A6,
        0x00A7,
        0x00A8,
        0x00A9,
        0x00AA,
        0x00AB,
        0x00AC,
        0x00AD,
        0x00AE,
        0x00AF,
        0x00B0,
        0x00B1,
        0x00B2,
        0x00B3,
        0x00B4,
        0x00B5,
        0x00B6,
        0x00B7,
        0x00B8,
        0x00B9,
        0x00BA,
        0x00BB,
        0x00BC,
        0x00BD,
        0x00BE,
        0x00BF,
        0x00C0,
        0x00C1,
        0x00C2,
        0x00C3,
        0x00C4,
        0x00C5,
        0x00C6,
        0x00C7,
        0x00C8,
        0x00C9,
        0x00CA,
        0x00CB,
        0x00CC,
        0x00CD,
        0x00CE,
        0x00CF,
        0x00D0,
        0x00D1,
        0x00D2,
        0x00D3,
        0x00D4,
        0x00D5,
        0x00D6,
        0x00D7,
        0x00D8,
        0x00D9,
        0x00DA,
        0x00DB,
        0x00DC,
        0x00DD,
        0x00DE,
        0x00DF,
        0x00E0,
        0x00E1,
        0x00E2,
        0x00E3,
        0x00E4,
        0x00E5,
        0x00E6,
        0x00E7,
        0x00E8,
        0x00E9,
        0x00EA,
        0x00EB,
        0x00EC,
        0x00ED,
        0x00EE,
        0x00EF,
        0x00F0,
        0x00F1,
        0x00F2,
        0x00F3,
        0x00F4,
        0x00F5,
        0x00F6,
        0x00F7,
        0x00F8,
        0x00F9,
        0x00FA,
        0x00FB,
        0x00FC,
        0x00FD,
        0x00FE,
        0x00FF,
    };

    // Indexed like the table above, by byte minus 0x80. It has no 0 entries, so every upper byte
    // of this page has a character.
    constexpr std::array<char32_t, 128> kCp437 = {
        0x00C7,
        0x00FC,
        0x00E9,
        0x00E2,
        0x00E4,
        0x00E0,
        0x00E5,
        0x00E7,
        0x00EA,
        0x00EB,
        0x00E8,
        0x00EF,
        0x00EE,
        0x00EC,
        0x00C4,
        0x00C5,
        0x00C9,
        0x00E6,
        0x00C6,
        0x00F4,
        0x00F6,
        0x00F2,
        0x00FB,
        0x00F9,
        0x00FF,
        0x00D6,
        0x00DC,
        0x00A2,
        0x00A3,
        0x00A5,
        0x20A7,
        0x0192,
        0x00E1,
        0x00ED,
        0x00F3,
        0x00FA,
        0x00F1,
        0x00D1,
        0x00AA,
        0x00BA,
        0x00BF,
        0x2310,
        0x00AC,
        0x00BD,
        0x00BC,
        0x00A1,
        0x00AB,
        0x00BB,
        0x2591,
        0x2592,
        0x2593,
        0x2502,
        0x2524,
        0x2561,
        0x2562,
        0x2556,
        0x2555,
        0x2563,
        0x2551,
        0x2557,
        0x255D,
        0x255C,
        0x255B,
        0x2510,
        0x2514,
        0x2534,
        0x252C,
        0x251C,
        0x2500,
        0x253C,
        0x255E,
        0x255F,
        0x255A,
        0x2554,
        0x2569,
        0x2566,
        0x2560,
        0x2550,
        0x256C,
        0x2567,
        0x2568,
        0x2564,
        0x2565,
        0x2559,
        0x2558,
        0x2552,
        0x2553,
        0x256B,
        0x256A,
        0x2518,
        0x250C,
        0x2588,
        0x2584,
        0x258C,
        0x2590,
        0x2580,
        0x03B1,
        0x00DF,
        0x0393,
        0x03C0,
        0x03A3,
        0x03C3,
        0x00B5,
        0x03C4,
        0x03A6,
        0x0398,
        0x03A9,
        0x03B4,
        0x221E,
        0x03C6,
        0x03B5,
        0x2229,
        0x2261,
        0x00B1,
        0x2265,
        0x2264,
        0x2320,
        0x2321,
        0x00F7,
        0x2248,
        0x00B0,
        0x2219,
        0x00B7,
        0x221A,
        0x207F,
        0x00B2,
        0x25A0,
        0x00A0,
    };

    // The one place that ties a page number to its table; a new page needs a case here, and all
    // three public functions then know it. Null stands for an unknown page, and the callers check
    // for it.
    const std::array<char32_t, 128> *Table(uint16_t codePage)
    {
        switch (codePage) {
        case 1252:
            return &kWindows1252;
        case 437:
            return &kCp437;
        default:
            return nullptr;
        }
    }

    // One code point from UTF-8 at text[i]; advances i. U+FFFD for a malformed sequence.
    char32_t NextCodePoint(std::string_view text, std::size_t &i)
    {
        // The caller must make sure that i is inside the text. The cast matters where char is
        // signed: 0xC3 would be negative there and pass for ASCII in the next test.
        const auto lead = static_cast<unsigned char>(text[i++]);
        if (lead < 0x80)
            return lead;
        int extra = 0;
        char32_t cp = 0;
        // The high bits of the first byte tell how many bytes follow, and the mask keeps its share
        // of the code point: 5, 4 or 3 bits.
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            // A continuation byte without a start, or a byte from 0xF8 up. Only this one byte is
            // used up, so reading goes on with the next.
            return 0xFFFD;
        }
        for (int k = 0; k < extra; ++k) {
            // The byte that breaks the sequence is not consumed, so it is read as a start of its
            // own: after a cut-off E2 82 a following 'A' is still kept.
            if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
                return 0xFFFD;
            // Each further byte adds six bits. E2 82 AC starts with 2, becomes 0x82 and then
            // 0x20AC.
            cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
        }
        return cp;
    }

    // The reverse of NextCodePoint: the first byte carries the length and the top bits, each
    // further one six bits. 0xE9 gives C3 A9. The largest value in the tables, 0x25A0, takes three
    // bytes.
    void AppendUtf8(std::string &out, char32_t cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

} // namespace

bool IsKnownCodePage(uint16_t codePage) { return Table(codePage) != nullptr; }

// Writes one byte for each code point read, so the result is never longer than the text.
std::string FromUtf8(std::string_view text, uint16_t codePage)
{
    const auto *table = Table(codePage);
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t cp = NextCodePoint(text, i);
        // Handled before the table is looked at, so ASCII passes even for an unknown page. It also
        // keeps 0 out of the search below, where it would match an entry that marks a missing
        // character.
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        // Stays for a code point the page lacks, for the U+FFFD of a malformed sequence, which
        // neither table holds, and for an unknown page.
        char byte = '?';
        for (std::size_t k = 0; table != nullptr && k < table->size(); ++k) {
            if ((*table)[k] == cp) {
                // The position gives the byte: 0xE9 is entry 2 of page 437 and becomes 0x82, but
                // entry 0x69 of page 1252, where it becomes 0xE9.
                byte = static_cast<char>(0x80 + k);
                break;
            }
        }
        out += byte;
    }
    return out;
}

// For a known page FromUtf8 turns the result back into the same bytes, except where a byte had no
// character and became '?', such as 0x81 in page 1252.
std::string ToUtf8(std::string_view bytes, uint16_t codePage)
{
    const auto *table = Table(codePage);
    std::string out;
    for (char c : bytes) {
        // As a signed char an upper byte would be negative, and the index b - 0x80 would fall
        // outside the table.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out += c;
        else if (table != nullptr && (*table)[b - 0x80] != 0)
            AppendUtf8(out, (*table)[b - 0x80]);
        else
            out += '?';
    }
    return out;
}

} // namespace kinloomdb
