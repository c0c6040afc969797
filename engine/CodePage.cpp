/*
 * Builds 256-entry translation tables from single-byte code pages to Windows-1252 and applies them
 * to text. ForNumber makes a page on first request and leaves it in a process-wide map, and Find
 * looks in that map without building. Both hold one mutex while they touch the map; ToAnsi needs
 * none, since a page's tables are not written again after its constructor.
 */
#include "CodePage.h"

#include <cstring>

#include <iconv.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace engine {

namespace {

    std::mutex g_pagesMutex;
    std::map<uint16_t, std::unique_ptr<CodePage>> &Pages()
    {
        static std::map<uint16_t, std::unique_ptr<CodePage>> pages;
        return pages;
    }

    // 0 and 437 must reach the same entry, so both lookups normalise first: a page built by
    // ForNumber(0) is found by Find(437).
    uint16_t Normalise(uint16_t number) { return number == 0 ? 437 : number; }

} // namespace

const CodePage &CodePage::ForNumber(uint16_t number)
{
    number = Normalise(number);
    std::lock_guard lock(g_pagesMutex);
    // operator[] leaves a null slot for a new number. If the constructor throws, the slot stays
    // null: Find then answers null and the next ForNumber tries again.
    auto &page = Pages()[number];
    if (!page)
        page = std::make_unique<CodePage>(number);
    return *page;
}

const CodePage *CodePage::Find(uint16_t number)
{
    std::lock_guard lock(g_pagesMutex);
    const auto it = Pages().find(Normalise(number));
    return it == Pages().end() ? nullptr : it->second.get();
}

uint8_t CodePage::FoldAnsi(uint8_t c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<uint8_t>(c + 0x20);
    // 0xC9 becomes 0xE9. Without the exception, the multiplication sign 0xD7 would turn into the
    // division sign 0xF7.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) // À..Þ except ×
        return static_cast<uint8_t>(c + 0x20);
    switch (c) {
    case 0x8A: // Š
    case 0x8C: // Œ
    case 0x8E: // Ž
        return static_cast<uint8_t>(c + 0x10);
    // This pair lies 0x60 apart, so the 0x10 step above does not fit it.
    case 0x9F: // Ÿ
        return 0xFF;
    default:
        return c;
    }
}

CodePage::CodePage(uint16_t number)
    : m_number(number)
{
    for (int b = 0; b < 256; ++b) {
        // High bytes start as lossy '?', and the branches below clear that for bytes that convert.
        // If iconv_open fails, this start is the result.
        m_ansi[b] = static_cast<uint8_t>(b < 0x80 ? b : '?');
        m_lossy[b] = b >= 0x80;
    }
    // Windows-1252 to itself is the identity, including the five bytes it leaves unassigned
    // (iconv would refuse those).
    if (number == 1252) {
        for (int b = 0x80; b < 256; ++b) {
            m_ansi[b] = static_cast<uint8_t>(b);
            m_lossy[b] = false;
        }
    } else {
        const std::string from = "CP" + std::to_string(number);
        iconv_t cd = iconv_open("CP1252", from.c_str());
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            for (int b = 0x80; b < 256; ++b) {
                char in = static_cast<char>(b);
                char out[8];
                char *inPtr = &in;
                char *outPtr = out;
                std::size_t inLeft = 1;
                std::size_t outLeft = sizeof out;
                iconv(cd, nullptr, nullptr, nullptr, nullptr); // reset any shift state
                const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
                // One byte in must give exactly one byte out. A lead byte of a multi-byte page is
                // incomplete input, so iconv fails and the byte stays '?'.
                if (done != static_cast<std::size_t>(-1) && inLeft == 0 && outPtr - out == 1) {
                    m_ansi[b] = static_cast<uint8_t>(out[0]);
                    m_lossy[b] = false;
                }
            }
            iconv_close(cd);
        }
    }
    for (int b = 0; b < 256; ++b)
        m_folded[b] = FoldAnsi(m_ansi[b]);
    m_identity = true;
    for (int b = 0; b < 256; ++b)
        m_identity = m_identity && m_ansi[b] == b && !m_lossy[b];
}

bool CodePage::ToAnsi(char *dst, const char *src, std::size_t n) const
{
    // Windows-1252 text is already ANSI: converted in place, nothing is done at all.
    if (m_identity) {
        if (dst != src)
            std::memmove(dst, src, n);
        return false;
    }
    bool loss = false;
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<uint8_t>(src[i]);
        loss |= m_lossy[b];
        dst[i] = static_cast<char>(m_ansi[b]);
    }
    return loss;
}

} // namespace engine
