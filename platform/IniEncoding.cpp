#include "IniEncoding.h"

#include <iconv.h>

#include <cerrno>

namespace {

constexpr std::string_view Utf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view Utf16BigEndianMark = "\xFE\xFF";

// The whole of `input` converted by iconv; nullopt at the first byte sequence that is not valid
// in `from` or has no form in `to`, and for input cut in the middle of a character.
std::optional<std::string> Convert(const char *to, const char *from, std::string_view input)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string output;
    char buffer[4096];
    char *in = const_cast<char *>(input.data());
    std::size_t inLeft = input.size();
    bool ok = true;
    while (inLeft > 0) {
        char *out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(cd, &in, &inLeft, &out, &outLeft);
        output.append(buffer, static_cast<std::size_t>(out - buffer));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            ok = false; // EILSEQ, or EINVAL: a character cut short at the end
            break;
        }
    }
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    return output;
}

const char *IconvName(IniEncoding encoding)
{
    return encoding == IniEncoding::Utf16LittleEndian ? "UTF-16LE" : "UTF-16BE";
}

} // namespace

IniFileText DecodeIniFile(std::string_view bytes)
{
    IniFileText file;
    if (bytes.starts_with(Utf16LittleEndianMark) || bytes.starts_with(Utf16BigEndianMark)) {
        file.encoding = bytes.starts_with(Utf16LittleEndianMark) ? IniEncoding::Utf16LittleEndian
                                                                 : IniEncoding::Utf16BigEndian;
        const std::optional<std::string> text = Convert("UTF-8", IconvName(file.encoding), bytes.substr(2));
        if (text)
            file.text = *text;
        file.writable = text.has_value();
        return file;
    }
    file.text = bytes;
    file.writable = bytes.find('\0') == std::string_view::npos;
    return file;
}

std::optional<std::string> EncodeIniFile(std::string_view text, IniEncoding encoding)
{
    if (encoding == IniEncoding::EightBit)
        return std::string(text);
    const std::optional<std::string> bytes = Convert(IconvName(encoding), "UTF-8", text);
    if (!bytes)
        return std::nullopt;
    std::string out(encoding == IniEncoding::Utf16LittleEndian ? Utf16LittleEndianMark : Utf16BigEndianMark);
    return out + *bytes;
}
