#include "PeImageBuilder.h"

namespace zztest {

namespace {

    constexpr std::uint32_t SectionRva = 0x1000;

    void Pad4(std::vector<std::uint8_t> &bytes)
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }

    std::vector<std::uint8_t> Utf16Bytes(const std::u16string &text, bool terminated)
    {
        std::vector<std::uint8_t> bytes;
        for (const char16_t c : text) {
            bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        if (terminated) {
            bytes.push_back(0);
            bytes.push_back(0);
        }
        return bytes;
    }

    std::vector<std::uint8_t> FixedFileInfo()
    {
        std::vector<std::uint8_t> info(52, 0);
        PutU32(info, 0, 0xFEEF04BD); // signature
        PutU32(info, 4, 0x00010000); // structure version
        PutU32(info, 8, 0x00010000); // file version 1.0.76.0
        PutU32(info, 12, 0x0000004C);
        return info;
    }

    std::vector<std::uint8_t> VersionResource(const PeImageOptions &options)
    {
        std::vector<std::vector<std::uint8_t>> strings;
        if (options.withFileVersion)
            strings.push_back(VersionBlock(u"FileVersion", Utf16Bytes(options.fileVersion, true), true, {}));
        strings.push_back(VersionBlock(u"ProductName", Utf16Bytes(u"Sketchery", true), true, {}));
        const auto table = VersionBlock(options.stringTableKey, {}, true, strings);
        const auto stringInfo = VersionBlock(u"StringFileInfo", {}, true, { table });

        std::vector<std::vector<std::uint8_t>> children { stringInfo };
        if (options.withTranslation) {
            std::vector<std::uint8_t> pair(4, 0);
            PutU16(pair, 0, options.language);
            PutU16(pair, 2, options.codePage);
            const auto var = VersionBlock(u"Translation", pair, false, {});
            children.push_back(VersionBlock(u"VarFileInfo", {}, true, { var }));
        }
        return VersionBlock(u"VS_VERSION_INFO", FixedFileInfo(), false, children);
    }

} // namespace

void PutU16(std::vector<std::uint8_t> &bytes, std::size_t offset, std::uint16_t value)
{
    if (bytes.size() < offset + 2)
        bytes.resize(offset + 2, 0);
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::vector<std::uint8_t> &bytes, std::size_t offset, std::uint32_t value)
{
    PutU16(bytes, offset, static_cast<std::uint16_t>(value & 0xFFFF));
    PutU16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

std::vector<std::uint8_t> VersionBlock(const std::u16string &key, const std::vector<std::uint8_t> &value,
    bool textValue, const std::vector<std::vector<std::uint8_t>> &children)
{
    std::vector<std::uint8_t> block(6, 0);
    const std::vector<std::uint8_t> keyBytes = Utf16Bytes(key, true);
    block.insert(block.end(), keyBytes.begin(), keyBytes.end());
    Pad4(block);
    block.insert(block.end(), value.begin(), value.end());
    for (const auto &child : children) {
        Pad4(block);
        block.insert(block.end(), child.begin(), child.end());
    }
    PutU16(block, 0, static_cast<std::uint16_t>(block.size()));
    // A text value counts characters, any other value bytes.
    PutU16(block, 2, static_cast<std::uint16_t>(textValue ? value.size() / 2 : value.size()));
    PutU16(block, 4, textValue ? 1 : 0);
    Pad4(block);
    return block;
}

std::vector<std::uint8_t> BuildPeImage(const PeImageOptions &options)
{
    std::vector<std::uint8_t> image(PeResourceSectionOffset, 0);
    image[0] = 'M';
    image[1] = 'Z';
    const std::size_t pe = 0x40;
    PutU32(image, 0x3C, static_cast<std::uint32_t>(pe));
    image[pe] = 'P';
    image[pe + 1] = 'E';
    const std::size_t coff = pe + 4;
    const std::size_t directories = options.pe32Plus ? 112 : 96;
    const std::uint16_t optionalSize = static_cast<std::uint16_t>(directories + 16 * 8);
    PutU16(image, coff, options.pe32Plus ? 0x8664 : 0x014C); // machine
    PutU16(image, coff + 2, 1); // one section
    PutU16(image, coff + 16, optionalSize);
    PutU16(image, coff + 18, 0x0102); // executable image
    const std::size_t optional = coff + 20;
    PutU16(image, optional, options.pe32Plus ? 0x20B : 0x10B);
    PutU32(image, optional + 32, 0x1000); // section alignment
    PutU32(image, optional + 36, 0x20); // file alignment
    PutU32(image, optional + directories - 4, 16); // data directory count

    std::vector<std::uint8_t> section(PeVersionData, 0);
    PutU16(section, 0x0E, 1); // root: one numbered entry, the version type
    PutU32(section, 0x10, 16);
    PutU32(section, PeTypeEntryTarget, 0x80000000u | 0x18);
    PutU16(section, 0x18 + 0x0E, 1); // names: resource 1
    PutU32(section, 0x18 + 0x10, 1);
    PutU32(section, 0x18 + 0x14, 0x80000000u | 0x30);
    PutU16(section, 0x30 + 0x0E, 1); // languages: the data entry
    PutU32(section, 0x30 + 0x10, options.language);
    PutU32(section, 0x30 + 0x14, static_cast<std::uint32_t>(PeDataEntry));
    const std::vector<std::uint8_t> version = VersionResource(options);
    PutU32(section, PeDataEntry, SectionRva + static_cast<std::uint32_t>(PeVersionData));
    PutU32(section, PeDataEntry + 4, static_cast<std::uint32_t>(version.size()));
    section.insert(section.end(), version.begin(), version.end());

    PutU32(image, optional + directories + 2 * 8, SectionRva);
    PutU32(image, optional + directories + 2 * 8 + 4, static_cast<std::uint32_t>(section.size()));
    const std::size_t table = optional + optionalSize;
    const char name[8] = { '.', 'r', 's', 'r', 'c', 0, 0, 0 };
    for (std::size_t i = 0; i < 8; ++i)
        image[table + i] = static_cast<std::uint8_t>(name[i]);
    PutU32(image, table + 8, static_cast<std::uint32_t>(section.size())); // virtual size
    PutU32(image, table + 12, SectionRva);
    PutU32(image, table + 16, static_cast<std::uint32_t>(section.size())); // raw size
    PutU32(image, table + 20, static_cast<std::uint32_t>(PeResourceSectionOffset));
    PutU32(image, table + 36, 0x40000040); // initialised data, readable
    image.insert(image.end(), section.begin(), section.end());
    return image;
}

} // namespace zztest
