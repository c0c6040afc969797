#pragma once

#include <string>

// The loader maps a shared library's segments straight from its file: a file cut short or with
// damaged program headers makes it touch pages beyond the file's end, and the process dies of
// SIGBUS inside dlopen. This check reads the ELF header and the program headers first.

// True when `path` is a regular file (a link to one counts) whose ELF header is whole and whose
// program headers and every segment lie inside the file. A library of another word size or
// byte order passes: the loader refuses it from its header alone, before mapping anything.
// Never blocks on a FIFO or a device.
bool IsIntactSharedLibrary(const std::string &path);
