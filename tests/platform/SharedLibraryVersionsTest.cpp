// The engine library as built, with its table of needed versions damaged: the loader ignores
// the table's counts and follows each entry's link to the next until one is 0, so a chain longer
// than its count would have it read names and version indexes from whatever lies beyond (and
// end the process on a signal). Each such file is refused before it is loaded.

#include "platform/SharedLibraryFile.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <link.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// The file offset of the table of needed versions, found by its section.
std::size_t NeededVersionsAt(const std::string &bytes)
{
    ElfW(Ehdr) header {};
    std::memcpy(&header, bytes.data(), sizeof header);
    for (int i = 0; i < header.e_shnum; ++i) {
        ElfW(Shdr) section {};
        std::memcpy(&section, bytes.data() + header.e_shoff + i * sizeof section, sizeof section);
        if (section.sh_type == SHT_GNU_verneed)
            return section.sh_offset;
    }
    return 0;
}

template <typename Entry> Entry Read(const std::string &bytes, std::size_t at)
{
    Entry entry {};
    std::memcpy(&entry, bytes.data() + at, sizeof entry);
    return entry;
}

template <typename Entry> void Write(std::string &bytes, std::size_t at, const Entry &entry)
{
    std::memcpy(bytes.data() + at, &entry, sizeof entry);
}

} // namespace

TEST(SharedLibraryVersions, AChainOfVersionsLongerThanItsCountIsRefused)
{
    const std::string intact = zztest::ReadFile(zztest::EngineLibrary());
    const std::size_t firstNeed = NeededVersionsAt(intact);
    ASSERT_NE(firstNeed, 0u) << "the engine needs versions of the C and C++ libraries";
    const auto first = Read<ElfW(Verneed)>(intact, firstNeed);
    ASSERT_GT(first.vn_cnt, 0u);
    std::size_t lastAux = firstNeed + first.vn_aux;
    for (unsigned k = 1; k < first.vn_cnt; ++k)
        lastAux += Read<ElfW(Vernaux)>(intact, lastAux).vna_next;
    std::size_t lastNeed = firstNeed;
    while (Read<ElfW(Verneed)>(intact, lastNeed).vn_next != 0)
        lastNeed += Read<ElfW(Verneed)>(intact, lastNeed).vn_next;

    const struct {
        const char *name;
        std::function<void(std::string &)> damage;
    } cases[] = {
        { "a need's last version links on",
            [&](std::string &bytes) {
                auto aux = Read<ElfW(Vernaux)>(bytes, lastAux);
                aux.vna_next = 230;
                Write(bytes, lastAux, aux);
            } },
        { "the last need links on",
            [&](std::string &bytes) {
                auto need = Read<ElfW(Verneed)>(bytes, lastNeed);
                need.vn_next = sizeof need;
                Write(bytes, lastNeed, need);
            } },
        { "a need counts no versions",
            [&](std::string &bytes) {
                auto need = Read<ElfW(Verneed)>(bytes, firstNeed);
                need.vn_cnt = 0;
                Write(bytes, firstNeed, need);
            } },
    };
    const zztest::TempFolder folder("zzversions");
    const std::string path = (folder / "libidapi32.so").string();
    zztest::WriteFile(path, intact);
    ASSERT_TRUE(IsIntactSharedLibrary(path));
    for (const auto &c : cases) {
        std::string bytes = intact;
        c.damage(bytes);
        zztest::WriteFile(path, bytes);
        EXPECT_FALSE(IsIntactSharedLibrary(path)) << c.name;
    }
}
