#pragma once

#include <string>

// Loads the shared library at `path` to run its code (RTLD_NOW, RTLD_LOCAL), after the checks
// every module of the program gets: one that another user could have put there or changed is
// not run, and one missing or damaged is not handed to the loader, which would kill the process
// on a file cut short rather than fail. nullptr when refused or when the loader fails, and `why`
// says so: the trust check's reason, "missing or damaged: <path>" or the loader's own words.
//
// `binding` says when the loader binds the module's calls (and those of the libraries it brings
// in): all at the load (Now), so that a function missing from them fails the load rather than a
// later call, or each at its first call (Lazy), for a module that needs only a few of a large
// library's functions. Version needs are checked at the load either way.
enum class ModuleBinding { Now, Lazy };
void *OpenTrustedModule(
    const std::string &path, std::string &why, ModuleBinding binding = ModuleBinding::Now);
