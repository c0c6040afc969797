/*
 * Maps each category to the matching call on the fact source and passes the result to the function
 * that composes its lines. The file categories first turn their folder into one that can be
 * listed, and the maker's files may come from two folders joined into one list.
 */
#include "utl/sysinfo/SysInfoGather.h"

#include <filesystem>
#include <iterator>

namespace sysinfo {

namespace {

    // The folder as a path without its trailing separator, links resolved where it exists.
    std::filesystem::path FolderPath(std::string folder)
    {
        // The size test keeps the root folder "/" from becoming an empty path.
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        // With an error code the call reports a failure here instead of throwing, and the path is
        // then only tidied as text.
        std::error_code ec;
        std::filesystem::path path = std::filesystem::weakly_canonical(folder, ec);
        return ec ? std::filesystem::path(folder).lexically_normal() : path;
    }

    bool SameFolder(const std::string &a, const std::string &b) { return FolderPath(a) == FolderPath(b); }

} // namespace

FileSelection MakersFiles() { return { { "*.exe", "*.dll", "*.so", "*.so.*" }, true }; }

std::vector<SysInfoLine> GatherCategory(Category category, SysInfoFactSource &source)
{
    switch (category) {
    case Category::System:
        return SystemLines(source.System());
    case Category::Display:
        return DisplayLines(source.Display());
    case Category::Printing:
        return PrinterLines(source.Printers());
    case Category::ValmorFiles: {
        const std::string programs = ListingFolder(source.ProgramsFolder());
        std::vector<FileFacts> files = source.ListFiles(programs, MakersFiles());
        const std::string own = source.OwnProgramFolder();
        // Without this test the same files would be listed twice when both names lead to one
        // folder, as "/opt/a" and "/opt/a/" do. The two lists can simply be joined, since
        // FileLines marks each row as Sorted.
        if (!own.empty() && !SameFolder(own, programs)) {
            std::vector<FileFacts> ownFiles = source.ListFiles(own, MakersFiles());
            files.insert(files.end(), std::make_move_iterator(ownFiles.begin()),
                std::make_move_iterator(ownFiles.end()));
        }
        return FileLines(files);
    }
    case Category::SystemLibraries:
        return FileLines(
            source.ListFiles(ListingFolder(source.SystemLibraryFolder()), { { "*.so*" }, false }));
    }
    return {};
}

std::string ListingFolder(const std::string &folder) { return folder.empty() ? std::string("/") : folder; }

} // namespace sysinfo
