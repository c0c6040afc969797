#include "Windows1252.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Unicode code points of 0x80-0x9F.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, kReplacement, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, kReplacement, 0x017D, kReplacement, // 88-8F
    kReplacement, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, kReplacement, 0x017E, 0x0178, // 98-9F
};

// A short initialiser list would leave zeros at the end without complaint.
constexpr bool EveryEntryGiven()
{
    for (const char16_t cp : kHighControls) {
        if (cp == 0)
            return false;
    }
    return true;
}
static_assert(EveryEntryGiven(), "one code point for each byte 0x80-0x9F");

// The UTF-8 form of every byte, built once at compile time: its length and up to three bytes.
struct Utf8Form {
    unsigned char length;
    char bytes[3];
};

constexpr Utf8Form FormOf(char32_t cp)
{
    if (cp < 0x80)
        return { 1, { static_cast<char>(cp), 0, 0 } };
    if (cp < 0x800)
        return { 2, { static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0 } };
    // Every code point of the table lies in the Basic Multilingual Plane.
    return { 3,
        { static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
            static_cast<char>(0x80 | (cp & 0x3F)) } };
}

constexpr std::array<Utf8Form, 256> kForms = [] {
    std::array<Utf8Form, 256> forms {};
    for (std::size_t byte = 0; byte < forms.size(); ++byte)
        forms[byte] = FormOf(byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : char32_t(byte));
    return forms;
}();

} // namespace

std::string Utf8FromWindows1252(std::string_view ansi)
{
    std::string out;
    AppendUtf8FromWindows1252(out, ansi);
    return out;
}

void AppendUtf8FromWindows1252(std::string &out, std::string_view ansi)
{
    // Record texts are mostly plain ASCII, which is its own UTF-8: its leading run is found
    // eight bytes at a time and appended as it is. The rest is measured first, then written in
    // one go, with no growth check per byte.
    std::size_t ascii = 0;
    for (uint64_t word = 0; ascii + sizeof word <= ansi.size(); ascii += sizeof word) {
        std::memcpy(&word, ansi.data() + ascii, sizeof word);
        if ((word & 0x8080808080808080ull) != 0)
            break;
    }
    while (ascii < ansi.size() && static_cast<unsigned char>(ansi[ascii]) < 0x80)
        ++ascii;
    out.append(ansi.data(), ascii);
    ansi.remove_prefix(ascii);
    if (ansi.empty())
        return;
    std::size_t length = 0;
    for (const char c : ansi)
        length += kForms[static_cast<unsigned char>(c)].length;
    const std::size_t start = out.size();
    out.resize(start + length);
    char *to = out.data() + start;
    for (const char c : ansi) {
        const Utf8Form &form = kForms[static_cast<unsigned char>(c)];
        for (unsigned char k = 0; k < form.length; ++k)
            *to++ = form.bytes[k];
    }
}

std::string Utf8FromAnsiField(const char *field, std::size_t capacity)
{
    return Utf8FromWindows1252(std::string_view(field, strnlen(field, capacity)));
}

void AppendUtf8FromAnsiField(std::string &out, const char *field, std::size_t capacity)
{
    AppendUtf8FromWindows1252(out, std::string_view(field, strnlen(field, capacity)));
}
