#pragma once

// Conversion of a table's single-byte code page to Windows-1252 ("ANSI"), one byte for one
// byte. The 256-entry tables are built once per code page with iconv and kept for the life
// of the process, so that a language-driver handle stays usable after DbiExit.

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

class CodePage {
public:
    // The table for a code page (0 means 437). Never null: a code page iconv does not know,
    // or a multi-byte one, keeps ASCII and turns every other byte into '?'.
    static const CodePage &ForNumber(uint16_t number);
    // A code page already built, or null: how a language-driver handle is checked.
    static const CodePage *Find(uint16_t number);

    uint16_t Number() const { return m_number; }

    // Converts n bytes; src and dst may be the same buffer. True when a character had no
    // Windows-1252 form and became '?'.
    bool ToAnsi(char *dst, const char *src, std::size_t n) const;
    // Whether every byte is already its Windows-1252 form: text converted in place is left as
    // it is.
    bool IsAnsi() const { return m_identity; }

    // Native byte -> the byte that orders text: its Windows-1252 form, case-folded when asked.
    const std::array<uint8_t, 256> &Collation(bool caseInsensitive) const
    {
        return caseInsensitive ? m_folded : m_ansi;
    }

    // The case fold of Windows-1252 text (upper case to lower case letters).
    static uint8_t FoldAnsi(uint8_t c);

    explicit CodePage(uint16_t number);

private:
    uint16_t m_number;
    std::array<uint8_t, 256> m_ansi {};
    std::array<uint8_t, 256> m_folded {};
    std::array<bool, 256> m_lossy {};
    bool m_identity = false; // every byte maps to itself without loss
};

} // namespace engine
