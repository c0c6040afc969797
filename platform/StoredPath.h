#pragma once

#include <string>
#include <string_view>

// The Wine prefix that holds `folder` (an absolute path): the folder itself or the nearest one
// above it that has the prefix's "dosdevices" folder of drive links (~/.wine for
// ~/.wine/drive_c/Kinloom). Empty when the folder lies in none.
std::string WinePrefixOf(std::string_view folder);

// A path as the family-tree program or another Windows program stores it, read on this
// platform: "\" separates folders like "/". A drive at the start ("C:\kinloom", "C:") is what
// Wine makes of it inside `winePrefix` (the drive's link in "dosdevices":
// "<prefix>/dosdevices/c:/kinloom"), and the root ("/kinloom", "/") without a prefix. Anything
// else is kept as written; nothing is lower-cased but the drive letter of a link.
std::string PathFromStored(std::string_view stored, std::string_view winePrefix = {});
