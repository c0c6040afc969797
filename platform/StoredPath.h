#pragma once

#include <string>
#include <string_view>

// A path as the family-tree program or another Windows program stores it, read on this
// platform: "\" separates folders like "/", and a drive at the start ("C:\kinloom", "C:") is
// the root ("/kinloom", "/"). Anything else is kept as written; nothing is lower-cased.
std::string PathFromStored(std::string_view stored);
