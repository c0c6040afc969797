#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes small Windows executables (a few hundred bytes: headers, one resource section, a
// version resource) for the version-resource reader's tests and its fuzz corpus.
namespace zztest {

struct PeImageOptions {
    bool pe32Plus = false; // the 64-bit optional header
    std::u16string fileVersion = u"1.00.076";
    std::uint16_t language = 0x0409;
    std::uint16_t codePage = 0x04b0;
    std::u16string stringTableKey = u"040904b0"; // the table the FileVersion text is in
    bool withTranslation = true;
    bool withFileVersion = true;
};

// The resource section's file offset in every image the builder writes.
constexpr std::size_t PeResourceSectionOffset = 0x180;
// Offsets within the resource section: the first directory entry's target, and the version
// resource's data entry and its bytes.
constexpr std::size_t PeTypeEntryTarget = 0x14;
constexpr std::size_t PeDataEntry = 0x48;
constexpr std::size_t PeVersionData = 0x58;

std::vector<std::uint8_t> BuildPeImage(const PeImageOptions &options = {});

// One block of a version resource: header, key, value and children, padded to four bytes.
std::vector<std::uint8_t> VersionBlock(const std::u16string &key, const std::vector<std::uint8_t> &value,
    bool textValue, const std::vector<std::vector<std::uint8_t>> &children);

void PutU16(std::vector<std::uint8_t> &bytes, std::size_t offset, std::uint16_t value);
void PutU32(std::vector<std::uint8_t> &bytes, std::size_t offset, std::uint32_t value);

} // namespace zztest
