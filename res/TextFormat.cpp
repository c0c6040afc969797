/*
 * Expands placeholders in one left-to-right pass, in which the character after each '%' decides
 * what is written and how far to advance.
 */
#include "TextFormat.h"

std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args)
{
    std::string out;
    out.reserve(format.size() + 32);
    AppendFormatText(out, format, args);
    return out;
}

void AppendFormatText(std::string &out, std::string_view format, std::initializer_list<std::string_view> args)
{
    auto next = args.begin();
    std::size_t i = 0;
    while (i < format.size()) {
        // The text up to the next '%' goes out in one piece.
        const std::size_t percent = format.find('%', i);
        const std::size_t plainEnd = percent == std::string_view::npos ? format.size() : percent;
        out.append(format.data() + i, plainEnd - i);
        i = plainEnd;
        if (i == format.size())
            break;
        // A '%' in last place has no character after it, so it must be handled before format[i +
        // 1] is read.
        if (i + 1 == format.size()) {
            out += '%';
            break;
        }
        const char conversion = format[i + 1];
        if (conversion == 's' || conversion == 'd') {
            if (next != args.end())
                out += *next++;
            i += 2;
        } else if (conversion == '%') {
            out += '%';
            i += 2;
        } else {
            out += '%';
            // Steps over the '%' alone, so what follows is scanned as plain text: "5% off" comes
            // out unchanged.
            i += 1;
        }
    }
}
