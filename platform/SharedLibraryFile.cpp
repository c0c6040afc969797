#include "SharedLibraryFile.h"
#include "ByteReader.h"
#include "FileDescriptor.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Reads exactly `size` bytes at `offset`; false when the file holds fewer.
bool ReadAt(int fd, uint64_t offset, void *into, std::size_t size)
{
    auto *bytes = static_cast<uint8_t *>(into);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char NativeByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char NativeByteOrder = ELFDATA2MSB;
#endif
constexpr unsigned char NativeClass = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;

// Program headers beyond this many are not a library this program loads.
constexpr std::size_t MaxProgramHeaders = 256;

} // namespace

bool IsIntactSharedLibrary(const std::string &path)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0)
        return false;
    struct stat st { };
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0)
        return false;
    const auto fileSize = static_cast<uint64_t>(st.st_size);

    unsigned char ident[EI_NIDENT] = {};
    if (!ReadAt(fd.Get(), 0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return false;
    if (ident[EI_CLASS] != NativeClass || ident[EI_DATA] != NativeByteOrder)
        return ident[EI_CLASS] == ELFCLASS32 || ident[EI_CLASS] == ELFCLASS64;

    ElfW(Ehdr) header {};
    if (!ReadAt(fd.Get(), 0, &header, sizeof header) || header.e_version != EV_CURRENT)
        return false;
    if (header.e_phnum == 0 || header.e_phnum > MaxProgramHeaders || header.e_phentsize != sizeof(ElfW(Phdr)))
        return false;
    const uint64_t tableSize = uint64_t { header.e_phnum } * sizeof(ElfW(Phdr));
    if (!ByteReader::Inside(header.e_phoff, tableSize, fileSize))
        return false;
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!ReadAt(fd.Get(), header.e_phoff, segments.data(), tableSize))
        return false;

    bool loadable = false;
    for (const ElfW(Phdr) & segment : segments) {
        if (!ByteReader::Inside(segment.p_offset, segment.p_filesz, fileSize))
            return false;
        if (segment.p_type == PT_LOAD) {
            if (segment.p_filesz > segment.p_memsz)
                return false;
            loadable = true;
        }
    }
    return loadable;
}
