#include "SharedLibraryFile.h"
#include "ByteReader.h"
#include "FileDescriptor.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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
// No table the loader reads from a library this program loads comes near this size.
constexpr uint64_t MaxTableBytes = uint64_t(256) << 20;

// The loadable segments of a library, and what of them lies in its file.
class LoadedImage {
public:
    LoadedImage(int fd, std::vector<ElfW(Phdr)> loads, bool threadLocals)
        : m_fd(fd)
        , m_loads(std::move(loads))
        , m_threadLocals(threadLocals)
    {
    }

    bool HasThreadLocals() const { return m_threadLocals; }
    // The loader writes relocated values only into writable segments, unless the library asks
    // for relocations in its text (DT_TEXTREL), which makes the text writable while it works.
    void AllowTextRelocations() { m_textRelocations = true; }

    bool Writable(uint64_t address, uint64_t size) const
    {
        for (const ElfW(Phdr) & load : m_loads) {
            if (((load.p_flags & PF_W) != 0 || m_textRelocations) && address >= load.p_vaddr
                && ByteReader::Inside(address - load.p_vaddr, size, load.p_memsz))
                return true;
        }
        return false;
    }

    // The address lies in the file bytes of an executable segment.
    bool InCode(uint64_t address) const
    {
        for (const ElfW(Phdr) & load : m_loads) {
            if ((load.p_flags & PF_X) != 0 && address >= load.p_vaddr
                && address - load.p_vaddr < load.p_filesz)
                return true;
        }
        return false;
    }

    // [address, address + size) lies in the memory of one segment (its file bytes or the
    // zeroes after them).
    bool InMemory(uint64_t address, uint64_t size) const
    {
        for (const ElfW(Phdr) & load : m_loads) {
            if (address >= load.p_vaddr && ByteReader::Inside(address - load.p_vaddr, size, load.p_memsz))
                return true;
        }
        return false;
    }

    // Reads [address, address + size) from the file bytes of one segment; false when they are
    // not all there.
    bool Read(uint64_t address, uint64_t size, std::vector<uint8_t> &out) const
    {
        if (size > MaxTableBytes)
            return false;
        for (const ElfW(Phdr) & load : m_loads) {
            if (address >= load.p_vaddr && ByteReader::Inside(address - load.p_vaddr, size, load.p_filesz)) {
                out.resize(static_cast<std::size_t>(size));
                return size == 0
                    || ReadAt(m_fd, load.p_offset + (address - load.p_vaddr), out.data(), out.size());
            }
        }
        return false;
    }

    template <typename T> bool ReadOne(uint64_t address, T &out) const
    {
        std::vector<uint8_t> bytes;
        if (!Read(address, sizeof(T), bytes))
            return false;
        std::memcpy(&out, bytes.data(), sizeof(T));
        return true;
    }

    template <typename T> bool ReadArray(uint64_t address, uint64_t count, std::vector<T> &out) const
    {
        if (count > MaxTableBytes / sizeof(T))
            return false;
        std::vector<uint8_t> bytes;
        if (!Read(address, count * sizeof(T), bytes))
            return false;
        out.resize(static_cast<std::size_t>(count));
        if (count > 0)
            std::memcpy(out.data(), bytes.data(), bytes.size());
        return true;
    }

private:
    int m_fd;
    std::vector<ElfW(Phdr)> m_loads;
    bool m_threadLocals;
    bool m_textRelocations = false;
};

// What the dynamic section names, as far as the loader follows it.
struct DynamicTables {
    uint64_t strtab = 0, strsz = 0, symtab = 0, syment = 0, hash = 0, gnuHash = 0;
    uint64_t rela = 0, relasz = 0, relaent = 0, rel = 0, relsz = 0, relent = 0;
    uint64_t jmprel = 0, pltrelsz = 0, pltrel = 0, relr = 0, relrsz = 0, pltgot = 0;
    uint64_t versym = 0, verneed = 0, verneednum = 0, verdef = 0, verdefnum = 0;
    uint64_t relacount = 0, relcount = 0;
    bool hasStrtab = false, hasSymtab = false, hasVersym = false;
    std::vector<uint64_t> strings; // DT_NEEDED, DT_SONAME, DT_RPATH, DT_RUNPATH
    std::vector<uint64_t> needed; // DT_NEEDED alone
    std::array<std::pair<uint64_t, uint64_t>, 3> arrays {}; // init, fini, preinit: address, size
    std::vector<uint64_t> code; // DT_INIT, DT_FINI
};

// The symbol a relocation names, for this machine's word size.
constexpr uint64_t SymbolIndex(uint64_t info) { return sizeof(void *) == 8 ? info >> 32 : info >> 8; }

bool StringAt(const std::vector<uint8_t> &strtab, uint64_t offset)
{
    return offset < strtab.size()
        && std::memchr(strtab.data() + offset, '\0', strtab.size() - offset) != nullptr;
}

// The number of symbols the hash table reaches; false when the table does not fit.
bool SymbolCount(const LoadedImage &image, const DynamicTables &d, uint64_t &count)
{
    if (d.hash != 0) {
        uint32_t header[2] = {};
        if (!image.ReadOne(d.hash, header))
            return false;
        std::vector<uint32_t> table;
        if (!image.ReadArray(d.hash + 8, uint64_t { header[0] } + header[1], table))
            return false;
        for (const uint32_t index : table) {
            if (index >= header[1])
                return false;
        }
        count = header[1];
        return true;
    }
    if (d.gnuHash != 0) {
        uint32_t header[4] = {}; // buckets, first hashed symbol, bloom words, bloom shift
        if (!image.ReadOne(d.gnuHash, header))
            return false;
        const uint64_t bucketsAt = d.gnuHash + 16 + uint64_t { header[2] } * sizeof(ElfW(Addr));
        std::vector<uint32_t> buckets;
        if (header[2] > MaxTableBytes || !image.ReadArray(bucketsAt, header[0], buckets))
            return false;
        uint32_t last = 0;
        for (const uint32_t b : buckets)
            last = std::max(last, b);
        count = header[1];
        if (last < header[1])
            return true;
        // Walk the last chain to its end: the highest symbol the table reaches.
        const uint64_t chainsAt = bucketsAt + uint64_t { header[0] } * 4;
        for (uint64_t i = last;; ++i) {
            uint32_t value = 0;
            if (i - header[1] > MaxTableBytes / 4 || !image.ReadOne(chainsAt + (i - header[1]) * 4, value))
                return false;
            if (value & 1) {
                count = i + 1;
                return true;
            }
        }
    }
    count = 0;
    return true;
}

// The relocations lie in the file and write inside the segments; `symbols` grows to cover every
// symbol they name (the loader reads those, whatever the hash table reaches). The loader handles
// the first `relativeCount` (DT_RELACOUNT) without looking at their type: they must be relative.
// On x86-64 every type must be one that the loader handles for a library, a relative one must
// point into the library, an indirect one (whose target the loader calls) into its code, and a
// thread-local one needs the library's thread-local segment. A jump slot of the procedure
// linkage table must be one of the table's own slots (from `slotsFrom` on, three reserved
// words and then one a relocation), each written once: the loader writes a function's address
// there; written anywhere else (a table of virtual functions) it is called in place of another,
// and a slot that two relocations share leaves another slot unrelocated; no two slots name one
// function. No two relocations of a table write overlapping bytes: the linker gives each word
// one, and a place moved onto part of another's word leaves a pointer that is neither.
// A symbol a relocation names, and whether the relocation is one of a thread-local variable.
struct SymbolUse {
    uint64_t symbol = 0;
    bool threadLocal = false;
};

template <typename Entry>
bool RelocationsFit(const LoadedImage &image, uint64_t at, uint64_t size, uint64_t entrySize,
    uint64_t relativeCount, uint64_t &symbols, std::vector<SymbolUse> &uses, uint64_t slotsFrom = 0)
{
    if (at == 0 && size == 0)
        return relativeCount == 0;
    if (entrySize != sizeof(Entry) || size % sizeof(Entry) != 0 || relativeCount > size / sizeof(Entry))
        return false;
    std::vector<Entry> entries;
    if (!image.ReadArray(at, size / sizeof(Entry), entries))
        return false;
    std::vector<bool> slotWritten(slotsFrom != 0 ? 3 + entries.size() : 0);
    std::vector<uint64_t> slotSymbols; // the symbols the jump slots name
    std::vector<std::pair<uint64_t, uint64_t>> written; // the bytes each relocation writes: start, end
    written.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        if (!image.Writable(entry.r_offset, sizeof(ElfW(Addr))))
            return false;
        const uint64_t symbol = SymbolIndex(entry.r_info);
        symbols = std::max(symbols, symbol + 1);
#if defined(__x86_64__)
        const uint64_t type = entry.r_info & 0xFFFFFFFF;
        uint64_t target = 0;
        if constexpr (sizeof(Entry) == sizeof(ElfW(Rela)))
            target = static_cast<uint64_t>(entry.r_addend);
        if (i < relativeCount && type != R_X86_64_RELATIVE)
            return false;
        if (symbol != 0 && type != R_X86_64_64 && type != R_X86_64_NONE)
            uses.push_back({ symbol,
                type == R_X86_64_DTPMOD64 || type == R_X86_64_DTPOFF64 || type == R_X86_64_TPOFF64
                    || type == R_X86_64_TLSDESC });
        if (type != R_X86_64_NONE) {
            // A descriptor of a thread-local variable is two words.
            const uint64_t width = (type == R_X86_64_TLSDESC ? 2 : 1) * sizeof(ElfW(Addr));
            written.emplace_back(entry.r_offset, entry.r_offset + width);
        }
        switch (type) {
        case R_X86_64_NONE:
        case R_X86_64_64:
            break;
        case R_X86_64_GLOB_DAT:
            if (symbol == 0)
                return false;
            break;
        case R_X86_64_JUMP_SLOT:
            if (symbol == 0)
                return false;
            if (slotsFrom != 0) {
                const uint64_t slot = (entry.r_offset - slotsFrom) / sizeof(ElfW(Addr));
                if (entry.r_offset < slotsFrom || (entry.r_offset - slotsFrom) % sizeof(ElfW(Addr)) != 0
                    || slot >= 3 + entries.size() || slotWritten[slot])
                    return false;
                slotWritten[slot] = true;
            }
            slotSymbols.push_back(symbol);
            break;
        case R_X86_64_RELATIVE:
            if (!image.InMemory(target, 0))
                return false;
            break;
        case R_X86_64_IRELATIVE:
            if (!image.InCode(target))
                return false;
            break;
        case R_X86_64_DTPMOD64:
        case R_X86_64_DTPOFF64:
        case R_X86_64_TPOFF64:
        case R_X86_64_TLSDESC:
            if (symbol == 0 && !image.HasThreadLocals())
                return false;
            break;
        default:
            return false;
        }
#endif
    }
    // The linker writes a table as a few runs sorted by place (the relative relocations, then the
    // others): they are merged, in time linear in the table, and only a table of many runs sorted.
    std::size_t runs = 1;
    for (std::size_t i = 1; i < written.size(); ++i)
        runs += written[i] < written[i - 1] ? 1 : 0;
    if (runs > 8) {
        std::sort(written.begin(), written.end());
    } else {
        auto sortedEnd = written.begin();
        while (sortedEnd != written.end()) {
            auto runEnd = std::is_sorted_until(sortedEnd, written.end());
            std::inplace_merge(written.begin(), sortedEnd, runEnd);
            sortedEnd = runEnd;
        }
    }
    for (std::size_t i = 1; i < written.size(); ++i) {
        if (written[i].first < written[i - 1].second)
            return false;
    }
    // The linker gives a function one jump slot: a second slot naming it is one whose symbol was
    // damaged, and the call it stands for would reach that function instead.
    std::sort(slotSymbols.begin(), slotSymbols.end());
    return std::adjacent_find(slotSymbols.begin(), slotSymbols.end()) == slotSymbols.end();
}

bool RelrFits(const LoadedImage &image, uint64_t at, uint64_t size)
{
    if (at == 0 && size == 0)
        return true;
    if (size % sizeof(ElfW(Addr)) != 0)
        return false;
    std::vector<ElfW(Addr)> entries;
    if (!image.ReadArray(at, size / sizeof(ElfW(Addr)), entries))
        return false;
    uint64_t next = 0; // the place the next bitmap starts at
    for (const ElfW(Addr) entry : entries) {
        if ((entry & 1) == 0) {
            if (!image.InMemory(entry, sizeof(ElfW(Addr))))
                return false;
            next = entry + sizeof(ElfW(Addr));
            continue;
        }
        for (uint64_t bit = 1; bit < 8 * sizeof(ElfW(Addr)); ++bit) {
            if (((entry >> bit) & 1) != 0
                && !image.InMemory(next + (bit - 1) * sizeof(ElfW(Addr)), sizeof(ElfW(Addr))))
                return false;
        }
        next += (8 * sizeof(ElfW(Addr)) - 1) * sizeof(ElfW(Addr));
    }
    return true;
}

// Whether the string at `offset` is the name of one of the libraries the module needs. The loader
// looks the library of each needed version up among those it loaded and stops the whole process
// on an assertion when it finds none, so a version naming any other file must be refused here.
bool NamesANeededLibrary(const DynamicTables &d, const std::vector<uint8_t> &strtab, uint64_t offset)
{
    const char *name = reinterpret_cast<const char *>(strtab.data() + offset);
    for (const uint64_t needed : d.needed) {
        if (StringAt(strtab, needed)
            && std::strcmp(reinterpret_cast<const char *>(strtab.data() + needed), name) == 0)
            return true;
    }
    return false;
}

// The version tables lie in the file and name their strings; `highest` is the highest version
// index they define (the loader looks each symbol's version up by index). The loader reads
// each table's first entry and follows the entries' links until one is 0, whatever the counts
// say: the counted entries must be the whole chain, the last one's link 0.
bool VersionsFit(
    const LoadedImage &image, const DynamicTables &d, const std::vector<uint8_t> &strtab, uint64_t &highest)
{
    highest = 1; // 0 local, 1 global
    if ((d.verneed != 0 && d.verneednum == 0) || (d.verdef != 0 && d.verdefnum == 0))
        return false;
    uint64_t at = d.verneed;
    for (uint64_t n = 0; d.verneed != 0 && n < d.verneednum; ++n) {
        ElfW(Verneed) need {};
        if (!image.ReadOne(at, need) || !StringAt(strtab, need.vn_file)
            || !NamesANeededLibrary(d, strtab, need.vn_file) || need.vn_cnt == 0
            || (n + 1 == d.verneednum) != (need.vn_next == 0))
            return false;
        uint64_t auxAt = at + need.vn_aux;
        for (uint32_t k = 0; k < need.vn_cnt; ++k) {
            ElfW(Vernaux) aux {};
            if (!image.ReadOne(auxAt, aux) || !StringAt(strtab, aux.vna_name)
                || (k + 1 == need.vn_cnt) != (aux.vna_next == 0))
                return false;
            highest = std::max<uint64_t>(highest, aux.vna_other & 0x7FFF);
            auxAt += aux.vna_next;
        }
        at += need.vn_next;
    }
    at = d.verdef;
    for (uint64_t n = 0; d.verdef != 0 && n < d.verdefnum; ++n) {
        ElfW(Verdef) def {};
        if (!image.ReadOne(at, def) || def.vd_cnt == 0 || (n + 1 == d.verdefnum) != (def.vd_next == 0))
            return false;
        highest = std::max<uint64_t>(highest, def.vd_ndx & 0x7FFF);
        uint64_t auxAt = at + def.vd_aux;
        for (uint32_t k = 0; k < def.vd_cnt; ++k) {
            ElfW(Verdaux) aux {};
            if (!image.ReadOne(auxAt, aux) || !StringAt(strtab, aux.vda_name))
                return false;
            auxAt += aux.vda_next;
        }
        at += def.vd_next;
    }
    return true;
}

// The dynamic section and what the loader follows from it lie inside the loaded segments: its
// entries, the string and symbol tables, the hash table, the relocations (and the places they
// write), the version tables, the init and fini arrays.
bool DynamicSectionFits(int fd, const std::vector<ElfW(Phdr)> &segments)
{
    std::vector<ElfW(Phdr)> loads;
    const ElfW(Phdr) *dynamic = nullptr;
    bool threadLocals = false;
    for (const ElfW(Phdr) & segment : segments) {
        if (segment.p_type == PT_LOAD)
            loads.push_back(segment);
        threadLocals = threadLocals || segment.p_type == PT_TLS;
        if (segment.p_type == PT_DYNAMIC) {
            if (dynamic != nullptr)
                return false;
            dynamic = &segment;
        }
    }
    if (dynamic == nullptr)
        return true;
    LoadedImage image(fd, loads, threadLocals);
    std::vector<ElfW(Dyn)> entries;
    if (!image.ReadArray(dynamic->p_vaddr, dynamic->p_filesz / sizeof(ElfW(Dyn)), entries))
        return false;
    DynamicTables d;
    bool ended = false;
    for (const ElfW(Dyn) & entry : entries) {
        const uint64_t v = entry.d_un.d_val;
        switch (entry.d_tag) {
        case DT_NULL:
            ended = true;
            break;
        case DT_NEEDED:
            d.needed.push_back(v);
            d.strings.push_back(v);
            break;
        case DT_SONAME:
        case DT_RPATH:
        case DT_RUNPATH:
            d.strings.push_back(v);
            break;
        case DT_STRTAB:
            d.strtab = v;
            d.hasStrtab = true;
            break;
        case DT_STRSZ:
            d.strsz = v;
            break;
        case DT_SYMTAB:
            d.symtab = v;
            d.hasSymtab = true;
            break;
        case DT_SYMENT:
            d.syment = v;
            break;
        case DT_HASH:
            d.hash = v;
            break;
        case DT_GNU_HASH:
            d.gnuHash = v;
            break;
        case DT_RELA:
            d.rela = v;
            break;
        case DT_RELASZ:
            d.relasz = v;
            break;
        case DT_RELAENT:
            d.relaent = v;
            break;
        case DT_REL:
            d.rel = v;
            break;
        case DT_RELSZ:
            d.relsz = v;
            break;
        case DT_RELENT:
            d.relent = v;
            break;
        case DT_JMPREL:
            d.jmprel = v;
            break;
        case DT_PLTGOT:
            d.pltgot = v;
            break;
        case DT_PLTRELSZ:
            d.pltrelsz = v;
            break;
        case DT_PLTREL:
            d.pltrel = v;
            break;
        case DT_RELR:
            d.relr = v;
            break;
        case DT_RELRSZ:
            d.relrsz = v;
            break;
        case DT_TEXTREL:
            image.AllowTextRelocations();
            break;
        case DT_FLAGS:
            if ((v & DF_TEXTREL) != 0)
                image.AllowTextRelocations();
            break;
        case DT_RELACOUNT:
            d.relacount = v;
            break;
        case DT_RELCOUNT:
            d.relcount = v;
            break;
        case DT_VERSYM:
            d.versym = v;
            d.hasVersym = true;
            break;
        case DT_VERNEED:
            d.verneed = v;
            break;
        case DT_VERNEEDNUM:
            d.verneednum = v;
            break;
        case DT_VERDEF:
            d.verdef = v;
            break;
        case DT_VERDEFNUM:
            d.verdefnum = v;
            break;
        case DT_INIT:
        case DT_FINI:
            d.code.push_back(v);
            break;
        case DT_INIT_ARRAY:
            d.arrays[0].first = v;
            break;
        case DT_INIT_ARRAYSZ:
            d.arrays[0].second = v;
            break;
        case DT_FINI_ARRAY:
            d.arrays[1].first = v;
            break;
        case DT_FINI_ARRAYSZ:
            d.arrays[1].second = v;
            break;
        case DT_PREINIT_ARRAY:
            d.arrays[2].first = v;
            break;
        case DT_PREINIT_ARRAYSZ:
            d.arrays[2].second = v;
            break;
        default:
            break;
        }
        if (ended)
            break;
    }
    if (!ended)
        return false;
    for (const auto &[address, size] : d.arrays) {
        if (size % sizeof(ElfW(Addr)) != 0 || !image.InMemory(address, size))
            return false;
    }
    for (const uint64_t address : d.code) {
        if (!image.InMemory(address, 1))
            return false;
    }

    std::vector<uint8_t> strtab;
    if (d.hasStrtab && !image.Read(d.strtab, d.strsz, strtab))
        return false;
    for (const uint64_t offset : d.strings) {
        if (!StringAt(strtab, offset))
            return false;
    }
    uint64_t symbols = 0;
    if (!SymbolCount(image, d, symbols))
        return false;
    const uint64_t pltEntry = d.pltrel == DT_REL ? sizeof(ElfW(Rel)) : sizeof(ElfW(Rela));
    std::vector<SymbolUse> uses;
    const bool relocationsFit
        = RelocationsFit<ElfW(Rela)>(image, d.rela, d.relasz, d.relaent == 0 ? sizeof(ElfW(Rela)) : d.relaent,
              d.relacount, symbols, uses)
        && RelocationsFit<ElfW(Rel)>(
            image, d.rel, d.relsz, d.relent == 0 ? sizeof(ElfW(Rel)) : d.relent, d.relcount, symbols, uses)
        && (d.pltrel == DT_REL
                ? RelocationsFit<ElfW(Rel)>(image, d.jmprel, d.pltrelsz, pltEntry, 0, symbols, uses, d.pltgot)
                : RelocationsFit<ElfW(Rela)>(
                    image, d.jmprel, d.pltrelsz, pltEntry, 0, symbols, uses, d.pltgot))
        && RelrFits(image, d.relr, d.relrsz);
    if (!relocationsFit || (symbols > 1 && !d.hasSymtab))
        return false;
    if (d.hasSymtab) {
        if (d.syment != 0 && d.syment != sizeof(ElfW(Sym)))
            return false;
        std::vector<ElfW(Sym)> table;
        if (!image.ReadArray(d.symtab, symbols, table))
            return false;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const ElfW(Sym) &symbol = table[i];
            if (symbol.st_name != 0 && !StringAt(strtab, symbol.st_name))
                return false;
            // A symbol the library takes from elsewhere is looked up by its name only when it
            // binds globally with default visibility; otherwise the loader binds it to the
            // library's own undefined value, the start of its image, and a call through it jumps
            // into the headers. The linker never writes such a symbol: it is damage.
            if (i != 0 && symbol.st_shndx == SHN_UNDEF
                && (ELF64_ST_VISIBILITY(symbol.st_other) != STV_DEFAULT
                    || ELF64_ST_BIND(symbol.st_info) == STB_LOCAL))
                return false;
        }
        // A thread-local variable's relocation names a thread-local symbol, and only it does: the
        // loader makes the variable's block from the symbol, or writes an address taken for a
        // variable's offset (a relocation whose type was damaged ends the process in the loader).
        for (const SymbolUse &use : uses) {
            if ((ELF64_ST_TYPE(table[use.symbol].st_info) == STT_TLS) != use.threadLocal)
                return false;
        }
    }
    uint64_t highestVersion = 1;
    if (!VersionsFit(image, d, strtab, highestVersion))
        return false;
    if (d.hasVersym) {
        std::vector<uint16_t> versions;
        if (!image.ReadArray(d.versym, symbols, versions))
            return false;
        for (const uint16_t version : versions) {
            if ((version & 0x7FFF) > highestVersion)
                return false;
        }
    }
    return true;
}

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
    // What the loader follows from the dynamic section must lie where it will look for it.
    return loadable && DynamicSectionFits(fd.Get(), segments);
}
