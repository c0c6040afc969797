#pragma once

#include <string>

namespace engine {

// The standard database: a folder in which tables are found.
struct Database {
    std::string directory; // empty: the process's current directory
};

} // namespace engine
