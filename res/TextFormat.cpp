#include "TextFormat.h"

std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args)
{
    std::string out;
    out.reserve(format.size() + 32);
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 == format.size()) {
            out += c;
            continue;
        }
        const char conversion = format[i + 1];
        if (conversion == 's' || conversion == 'd') {
            if (next != args.end())
                out += *next++;
            ++i;
        } else if (conversion == '%') {
            out += '%';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}
