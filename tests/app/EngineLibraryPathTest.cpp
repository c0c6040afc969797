#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

#include "app/EngineLibraryPath.h"
#include "platform/RegistryStore.h"
#include "platform/SharedLibraryFile.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <link.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr const char *Library = "libidapi32.so";

// The smallest file that passes for a shared library of this machine: an ELF header and one
// loadable segment that spans the whole file. `damage` may change the two headers first.
std::string LibraryImage(const std::function<void(ElfW(Ehdr) &, ElfW(Phdr) &)> &damage = {})
{
    ElfW(Ehdr) header {};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;
    header.e_ident[EI_DATA] = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_DYN;
    header.e_version = EV_CURRENT;
    header.e_ehsize = sizeof header;
    header.e_phoff = sizeof header;
    header.e_phentsize = sizeof(ElfW(Phdr));
    header.e_phnum = 1;
    const std::size_t size = sizeof header + sizeof(ElfW(Phdr)) + 256;
    ElfW(Phdr) segment {};
    segment.p_type = PT_LOAD;
    segment.p_filesz = size;
    segment.p_memsz = size;
    if (damage)
        damage(header, segment);
    std::string bytes(size, '\0');
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, &segment, sizeof segment);
    return bytes;
}

class SettingsEnginePath : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char *name : { "one", "two", "three", "with space ", "dironly" })
            std::filesystem::create_directory(folder.Path() / name);
        zztest::WriteFile(Dir("two") + "/" + Library, LibraryImage());
        zztest::WriteFile(Dir("three") + "/" + Library, LibraryImage());
        zztest::WriteFile(Dir("with space ") + "/" + Library, LibraryImage());
        // A folder of the library's name is not the library.
        std::filesystem::create_directory(folder.Path() / "dironly" / Library);
    }

    std::string Dir(const char *name) const { return (folder / name).string(); }
    std::optional<std::string> Found(const char *name) const { return Dir(name) + "/" + Library; }

    zztest::TempFolder folder;
};

TEST_F(SettingsEnginePath, FirstFolderHoldingTheFileWins)
{
    EXPECT_EQ(FindEngineLibrary(Dir("one") + ";" + Dir("two"), Library), Found("two"));
    EXPECT_EQ(FindEngineLibrary(Dir("three") + ";" + Dir("two"), Library), Found("three"));
    EXPECT_EQ(FindEngineLibrary(Dir("two"), Library), Found("two"));
    EXPECT_EQ(FindEngineLibrary("  \t" + Dir("one") + ";" + Dir("three") + " \r\n", Library), Found("three"));
    EXPECT_EQ(FindEngineLibrary(Dir("dironly") + ";" + Dir("two"), Library), Found("two"));
    EXPECT_EQ(FindEngineLibrary(Dir("two") + "/", Library), Dir("two") + "//" + Library);
}

TEST_F(SettingsEnginePath, NothingFound)
{
    for (const std::string &list : { std::string(""), std::string("   \t "), Dir("one"), Dir("one") + ";",
             Dir("dironly"), Dir("one") + ";" + (folder / "missing").string() }) {
        EXPECT_EQ(FindEngineLibrary(list, Library), std::nullopt) << list;
    }
    EXPECT_EQ(FindEngineLibrary(Dir("two"), ""), std::nullopt);
}

TEST_F(SettingsEnginePath, EmptyEntriesAreSkippedAndOthersTakenAsWritten)
{
    EXPECT_EQ(FindEngineLibrary(";" + Dir("two"), Library), Found("two"));
    EXPECT_EQ(FindEngineLibrary(Dir("one") + ";;  ;" + Dir("two") + ";", Library), Found("two"));
    // Only the whole list is trimmed: inner blanks belong to the folder names.
    EXPECT_EQ(FindEngineLibrary(Dir("one") + "; " + Dir("two"), Library), std::nullopt);
    EXPECT_EQ(FindEngineLibrary(Dir("with space ") + ";" + Dir("two"), Library), Found("with space "));
    // The registry's value ends at a NUL.
    EXPECT_EQ(FindEngineLibrary(Dir("one") + std::string(1, '\0') + ";" + Dir("two"), Library), std::nullopt);
}

// The loader maps segments straight from the file: a library whose headers or segments reach
// past its end would kill it. Such a file is passed over like a missing one.
TEST_F(SettingsEnginePath, ADamagedLibraryIsPassedOverLikeAMissingOne)
{
    using Damage = std::function<void(ElfW(Ehdr) &, ElfW(Phdr) &)>;
    const std::string whole = LibraryImage();
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        { "not an ELF file", "library" },
        { "empty", "" },
        { "cut inside the ELF header", whole.substr(0, 40) },
        { "cut inside the program headers", whole.substr(0, sizeof(ElfW(Ehdr)) + 8) },
        { "cut inside its segment", whole.substr(0, whole.size() - 1) },
        { "segment past the end", LibraryImage(Damage([](auto &, auto &p) { p.p_filesz += 4096; })) },
        { "segment offset wraps round",
            LibraryImage(Damage([](auto &, auto &p) { p.p_offset = ~ElfW(Off) { 0 } - 8; })) },
        { "program headers past the end",
            LibraryImage(Damage([](auto &h, auto &) { h.e_phoff = 1u << 20; })) },
        { "no program headers", LibraryImage(Damage([](auto &h, auto &) { h.e_phnum = 0; })) },
        { "program headers of another size",
            LibraryImage(Damage([](auto &h, auto &) { h.e_phentsize = 8; })) },
        { "no loadable segment", LibraryImage(Damage([](auto &, auto &p) { p.p_type = PT_NOTE; })) },
        { "more file than memory",
            LibraryImage(Damage([](auto &, auto &p) { p.p_memsz = p.p_filesz - 1; })) },
    };
    const std::string damaged = Dir("one") + "/" + Library;
    for (const auto &c : cases) {
        zztest::WriteFile(damaged, c.bytes);
        EXPECT_FALSE(IsIntactSharedLibrary(damaged)) << c.name;
        EXPECT_EQ(FindEngineLibrary(Dir("one") + ";" + Dir("two"), Library), Found("two")) << c.name;
    }
    // A library of the other word size is whole: the loader refuses it by its header alone.
    std::string otherClass = whole;
    otherClass[EI_CLASS] = sizeof(void *) == 8 ? ELFCLASS32 : ELFCLASS64;
    zztest::WriteFile(damaged, otherClass);
    EXPECT_EQ(FindEngineLibrary(Dir("one") + ";" + Dir("two"), Library), Found("one"));

    // A FIFO of the library's name is refused at once, not waited on.
    std::filesystem::remove(damaged);
    ASSERT_EQ(mkfifo(damaged.c_str(), 0600), 0);
    EXPECT_EQ(FindEngineLibrary(Dir("one") + ";" + Dir("two"), Library), Found("two"));
}

// The engine as built, with its first needed version pointed at another name of its string table
// (the tail of a needed library's name): the loader would stop the whole process on an assertion
// when it looks for a library of that name among those it loaded, so the file is refused.
TEST_F(SettingsEnginePath, AVersionOfALibraryItDoesNotNeedIsRefused)
{
    std::string bytes = zztest::ReadFile(zztest::EngineLibrary());
    ElfW(Ehdr) header {};
    std::memcpy(&header, bytes.data(), sizeof header);
    std::size_t needAt = 0;
    for (int i = 0; i < header.e_shnum; ++i) {
        ElfW(Shdr) section {};
        std::memcpy(&section, bytes.data() + header.e_shoff + i * sizeof section, sizeof section);
        if (section.sh_type == SHT_GNU_verneed)
            needAt = section.sh_offset;
    }
    ASSERT_NE(needAt, 0u) << "the engine needs versions of the C library";
    const std::string intact = Dir("one") + "/" + Library;
    zztest::WriteFile(intact, bytes);
    EXPECT_TRUE(IsIntactSharedLibrary(intact));

    ElfW(Verneed) need {};
    std::memcpy(&need, bytes.data() + needAt, sizeof need);
    need.vn_file += 3; // without its "lib": still a string, but the name of no needed library
    std::memcpy(bytes.data() + needAt, &need, sizeof need);
    zztest::WriteFile(intact, bytes);
    EXPECT_FALSE(IsIntactSharedLibrary(intact));
}

// The engine as built, with one jump slot of its procedure linkage table moved below the table,
// into another writable part of the library, or onto another slot: the loader would write a
// function's address over something else (a table of virtual functions, say) or leave a slot
// unrelocated, so the file is refused.
TEST_F(SettingsEnginePath, AJumpSlotOutsideItsTableIsRefused)
{
    std::string bytes = zztest::ReadFile(zztest::EngineLibrary());
    ElfW(Ehdr) header {};
    std::memcpy(&header, bytes.data(), sizeof header);
    ElfW(Shdr) names {};
    std::memcpy(&names, bytes.data() + header.e_shoff + header.e_shstrndx * sizeof names, sizeof names);
    std::size_t slotsAt = 0;
    ElfW(Addr) table = 0;
    for (int i = 0; i < header.e_shnum; ++i) {
        ElfW(Shdr) section {};
        std::memcpy(&section, bytes.data() + header.e_shoff + i * sizeof section, sizeof section);
        const std::string name = bytes.data() + names.sh_offset + section.sh_name;
        if (name == ".rela.plt")
            slotsAt = section.sh_offset;
        if (name == ".got.plt")
            table = section.sh_addr;
    }
    ASSERT_NE(slotsAt, 0u) << "the engine calls the C library through its linkage table";
    ASSERT_NE(table, 0u);
    const std::string path = Dir("one") + "/" + Library;
    zztest::WriteFile(path, bytes);
    EXPECT_TRUE(IsIntactSharedLibrary(path));

    ElfW(Rela) first {};
    ElfW(Rela) second {};
    std::memcpy(&first, bytes.data() + slotsAt, sizeof first);
    std::memcpy(&second, bytes.data() + slotsAt + sizeof first, sizeof second);
    ASSERT_EQ(ELF64_R_TYPE(first.r_info), unsigned { R_X86_64_JUMP_SLOT });
    ASSERT_EQ(ELF64_R_TYPE(second.r_info), unsigned { R_X86_64_JUMP_SLOT });
    // The word before the table (still writable: the end of .got), and the second slot's word,
    // which leaves the first slot as the linker wrote it.
    for (const ElfW(Addr) moved : { table - 8, second.r_offset }) {
        SCOPED_TRACE(moved);
        std::string damaged = bytes;
        ElfW(Rela) slot = first;
        slot.r_offset = moved;
        std::memcpy(damaged.data() + slotsAt, &slot, sizeof slot);
        zztest::WriteFile(path, damaged);
        EXPECT_FALSE(IsIntactSharedLibrary(path));
    }
}

// The file offset of the engine's first section that `matches`, or 0.
std::size_t SectionOffset(const std::string &bytes, const std::function<bool(const ElfW(Shdr) &)> &matches)
{
    ElfW(Ehdr) header {};
    std::memcpy(&header, bytes.data(), sizeof header);
    for (int i = 0; i < header.e_shnum; ++i) {
        ElfW(Shdr) section {};
        std::memcpy(&section, bytes.data() + header.e_shoff + i * sizeof section, sizeof section);
        if (section.sh_size > 0 && matches(section))
            return section.sh_offset;
    }
    return 0;
}

// The offset of the call slots' relocations (the table tied to a section of its own), or of the
// other relocations; 0 when the file has none.
std::size_t RelocationsOffset(const std::string &bytes, bool callSlots)
{
    return SectionOffset(bytes, [callSlots](const ElfW(Shdr) & s) {
        return s.sh_type == SHT_RELA && ((s.sh_flags & SHF_INFO_LINK) != 0) == callSlots;
    });
}

// The engine as built, damaged where the loader would bind a call to the wrong place: the first
// call-slot relocation moved off its slot (the address would be written across two slots), the
// second naming the first one's function (the call would reach that one), the first made the
// relocation of a thread-local variable (the loader would make a variable of a function), the
// first relocation of the library moved onto half of the second one's word (the pointer there
// would be neither), or the first symbol it takes from the C library made hidden (the loader
// would bind it to the start of the engine's own image). All are refused.
TEST_F(SettingsEnginePath, ACallTheLoaderWouldBindToTheWrongPlaceIsRefused)
{
#if !defined(__x86_64__)
    GTEST_SKIP() << "the relocation types checked are those of x86-64";
#endif
    const std::string intact = zztest::ReadFile(zztest::EngineLibrary());
    const std::string library = Dir("one") + "/" + Library;
    zztest::WriteFile(library, intact);
    ASSERT_TRUE(IsIntactSharedLibrary(library));
    const struct {
        const char *name;
        std::function<bool(std::string &bytes)> damage;
    } cases[] = {
        { "a call slot off its slot",
            [](std::string &bytes) {
                const std::size_t at = RelocationsOffset(bytes, true);
                ElfW(Rela) slot {};
                std::memcpy(&slot, bytes.data() + at, sizeof slot);
                if (at == 0 || ELF64_R_TYPE(slot.r_info) != R_X86_64_JUMP_SLOT)
                    return false;
                slot.r_offset += 2; // still inside the writable segment
                std::memcpy(bytes.data() + at, &slot, sizeof slot);
                return true;
            } },
        { "a call slot naming another slot's function",
            [](std::string &bytes) {
                const std::size_t at = RelocationsOffset(bytes, true);
                ElfW(Rela) first {}, second {};
                std::memcpy(&first, bytes.data() + at, sizeof first);
                std::memcpy(&second, bytes.data() + at + sizeof first, sizeof second);
                if (at == 0 || ELF64_R_TYPE(second.r_info) != R_X86_64_JUMP_SLOT)
                    return false;
                second.r_info = ELF64_R_INFO(ELF64_R_SYM(first.r_info), R_X86_64_JUMP_SLOT);
                std::memcpy(bytes.data() + at + sizeof first, &second, sizeof second);
                return true;
            } },
        { "a call slot made a thread-local variable's",
            [](std::string &bytes) {
                const std::size_t at = RelocationsOffset(bytes, true);
                ElfW(Rela) slot {};
                std::memcpy(&slot, bytes.data() + at, sizeof slot);
                if (at == 0 || ELF64_R_TYPE(slot.r_info) != R_X86_64_JUMP_SLOT)
                    return false;
                slot.r_info = ELF64_R_INFO(ELF64_R_SYM(slot.r_info), R_X86_64_TLSDESC);
                std::memcpy(bytes.data() + at, &slot, sizeof slot);
                return true;
            } },
        { "a relocation moved onto part of another's word",
            [](std::string &bytes) {
                const std::size_t at = RelocationsOffset(bytes, false);
                ElfW(Rela) first {}, second {};
                std::memcpy(&first, bytes.data() + at, sizeof first);
                std::memcpy(&second, bytes.data() + at + sizeof first, sizeof second);
                if (at == 0 || ELF64_R_TYPE(first.r_info) == R_X86_64_NONE
                    || ELF64_R_TYPE(second.r_info) == R_X86_64_NONE)
                    return false;
                first.r_offset = second.r_offset + 4; // across the second's word and the next
                std::memcpy(bytes.data() + at, &first, sizeof first);
                return true;
            } },
        { "a hidden symbol from elsewhere",
            [](std::string &bytes) {
                const std::size_t at
                    = SectionOffset(bytes, [](const ElfW(Shdr) & s) { return s.sh_type == SHT_DYNSYM; });
                ElfW(Sym) symbol {};
                std::memcpy(&symbol, bytes.data() + at + sizeof symbol, sizeof symbol);
                if (at == 0 || symbol.st_shndx != SHN_UNDEF)
                    return false;
                symbol.st_other = STV_HIDDEN;
                std::memcpy(bytes.data() + at + sizeof symbol, &symbol, sizeof symbol);
                return true;
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = intact;
        ASSERT_TRUE(c.damage(bytes)) << "the engine as built has no such entry first";
        zztest::WriteFile(library, bytes);
        EXPECT_FALSE(IsIntactSharedLibrary(library));
    }
}

TEST_F(SettingsEnginePath, FolderListComesFromTheEngineKey)
{
    const RegistryStore store = RegistryStore::Parse("REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Borland\\"
                                                     "Database Engine]\n\"DLLPATH\"=\""
        + Dir("one") + ";" + Dir("two") + "\"\n\"Number\"=dword:1\n");
    const std::string list = EngineFolderList(store, "Software\\Borland\\Database Engine", "DLLPATH");
    EXPECT_EQ(FindEngineLibrary(list, Library), Found("two"));
    EXPECT_EQ(EngineFolderList(store, "Software\\Borland\\Database Engine", "Number"), "");
    EXPECT_EQ(EngineFolderList(store, "Software\\Other", "DLLPATH"), "");
    EXPECT_EQ(EngineFolderList(RegistryStore(), "Software\\Borland\\Database Engine", "DLLPATH"), "");
}

} // namespace
