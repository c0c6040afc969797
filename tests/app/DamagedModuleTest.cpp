// A window module damaged where the loader looks (its headers, its dynamic section and the
// tables that section names, all in the library's first segment): the program refuses it with
// status 1 and its message, or, where the damage is harmless, runs as usual; never a signal.
#include "StagedProgramTest.h"

#include <elf.h>
#include <link.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

class DamagedModule : public StagedProgramTest { };

// The end of the module's first loadable segment in the file: the ELF and program headers, the
// dynamic symbols and strings, the hash table, the relocations and the version tables.
std::size_t LoaderTablesEnd(const std::string &bytes)
{
    ElfW(Ehdr) header {};
    std::memcpy(&header, bytes.data(), sizeof header);
    for (int i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment {};
        std::memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_LOAD)
            return static_cast<std::size_t>(segment.p_offset + segment.p_filesz);
    }
    return 0;
}

// Whether the damaged byte at `at` leaves a valid library that does something else, which no check
// of its tables can tell from the real one, rather than a damaged one: a relocation whose addend
// changed (the word it fills then points elsewhere, as a library's own data may), or whose symbol
// index now names another symbol the module takes from elsewhere (a call bound to another
// imported function). A sanitizer's build holds far more relocations than symbols, so most of
// its mutants land there.
bool LeavesAnotherValidLibrary(const std::string &original, const std::string &damaged, std::size_t at)
{
    ElfW(Ehdr) header {};
    std::memcpy(&header, original.data(), sizeof header);
    ElfW(Shdr) symbols {};
    std::vector<ElfW(Shdr)> relocations;
    for (int i = 0; i < header.e_shnum; ++i) {
        ElfW(Shdr) section {};
        std::memcpy(&section, original.data() + header.e_shoff + i * sizeof section, sizeof section);
        if (section.sh_type == SHT_DYNSYM)
            symbols = section;
        else if (section.sh_type == SHT_RELA)
            relocations.push_back(section);
    }
    for (const ElfW(Shdr) & table : relocations) {
        if (at < table.sh_offset || at >= table.sh_offset + table.sh_size)
            continue;
        const std::size_t entry = at - (at - table.sh_offset) % sizeof(ElfW(Rela));
        if (at - entry >= offsetof(ElfW(Rela), r_addend))
            return true;
        if (at - entry < offsetof(ElfW(Rela), r_info) + 4)
            return false; // the place or the type
        ElfW(Rela) relocation {};
        std::memcpy(&relocation, damaged.data() + entry, sizeof relocation);
        const std::size_t index = ELF64_R_SYM(relocation.r_info);
        if (index == 0 || index >= symbols.sh_size / sizeof(ElfW(Sym)))
            return false;
        ElfW(Sym) symbol {};
        std::memcpy(&symbol, damaged.data() + symbols.sh_offset + index * sizeof symbol, sizeof symbol);
        return symbol.st_shndx == SHN_UNDEF;
    }
    return false;
}

TEST_F(DamagedModule, TwoHundredMutantsAreRefusedOrHarmlessNeverASignal)
{
    const std::filesystem::path module = stage.Folder() / "libzizoridev-window.so";
    const std::string original = zztest::ReadFile(module);
    const std::size_t end = LoaderTablesEnd(original);
    ASSERT_GT(end, sizeof(ElfW(Ehdr)));
    std::mt19937 random(20261221); // the same mutants on every run
    int refused = 0;
    for (int mutant = 0; mutant < 200; ++mutant) {
        std::string bytes = original;
        const int changed = 1 + static_cast<int>(random() % 4);
        std::string where;
        for (int k = 0; k < changed; ++k) {
            const std::size_t at = random() % end;
            const auto flip = static_cast<char>(1 + random() % 255);
            bytes[at] = static_cast<char>(bytes[at] ^ flip);
            where += " " + std::to_string(at) + "^" + std::to_string(static_cast<unsigned char>(flip));
        }
        // A mutant that is a valid library of other behaviour, not a damaged one, is left out.
        bool valid = false;
        for (std::size_t at = 0; at < end && !valid; ++at)
            valid = bytes[at] != original[at] && LeavesAnotherValidLibrary(original, bytes, at);
        if (valid)
            continue;
        std::filesystem::remove(module);
        zztest::WriteFile(module, bytes);
        std::filesystem::permissions(module, std::filesystem::perms::owner_all);
        const zztest::ProgramResult result = Run({});
        SCOPED_TRACE("bytes changed at" + where);
        ASSERT_LT(result.exitCode, 128) << "killed by signal " << result.exitCode - 128 << result.err;
        if (result.exitCode != 0) {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_NE(result.err.find("Unable to Load libzizoridev-window.so"), std::string::npos)
                << result.err;
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
}

} // namespace
