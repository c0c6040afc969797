/*
 * Resolves the kernel's link to the running binary, so the working directory plays no part.
 */
#include "ProgramFolder.h"

#include <filesystem>
#include <system_error>

std::string ExecutableFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !exe.has_parent_path())
        return {};
    std::string folder = exe.parent_path().string();
    // For a binary in the root folder the parent is already "/".
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}
