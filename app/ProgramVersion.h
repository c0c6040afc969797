#pragma once

#include <string>

// What `zizoridev --version` prints: "zizoridev (NAME) VERSION", then the copyright line and the
// licence's name. The name, version and notices come from the product box file in
// programFolder (ending with '/') when one is there: the box name, the second field of its
// record and its notices; without one, from the build.
std::string VersionText(const std::string &programFolder);
