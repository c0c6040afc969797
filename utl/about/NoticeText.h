#pragma once

#include <QString>

#include <string_view>

// A notice of the product box file as text. This project's box files hold UTF-8; the maker's
// older ones hold Windows-1252 ("ANSI") bytes, which any byte that is not valid UTF-8 gives away.
QString NoticeText(std::string_view bytes);
