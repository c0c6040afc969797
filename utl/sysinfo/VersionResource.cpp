/*
 * Reads the file version text out of the bytes of a Windows program or library by walking its
 * structures directly. ReadFileVersion goes through three stages, each run only if the one before
 * succeeded: ReadImage checks the headers and collects the sections, FindVersionResource follows
 * the resource directories to the version data, and ReadVersionInfo searches that data's nested
 * blocks for the text. ReadVersionResource enters at the last stage with data already taken out of
 * its file. The stages report through VersionReadError, which tells a part that is absent from one
 * that is damaged.
 */
#include "utl/sysinfo/VersionResource.h"

#include "platform/ByteReader.h"

#include <QString>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace sysinfo {

namespace {

    // Caps on counts read from the file, far above anything a real program carries.
    constexpr std::size_t MaxSections = 96;
    constexpr std::size_t MaxChildBlocks = 4096;
    // The longest key searched for, VS_VERSION_INFO, has 15 characters, so no wanted key meets
    // this cap.
    constexpr std::size_t MaxKeyCharacters = 64;

    // Windows numbers its version resources as type 16.
    constexpr std::uint16_t ResourceTypeVersion = 16;
    // In an entry's target the top bit says that it leads to another directory instead of a data
    // entry; the other bits are the offset.
    constexpr std::uint32_t SubdirectoryBit = 0x80000000u;
    // The same bit in an entry's name field marks a name given as a string instead of a number.
    constexpr std::uint32_t NameIsStringBit = 0x80000000u;

    // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
    constexpr std::size_t AlignUp4(std::size_t offset) { return (offset + 3) & ~std::size_t { 3 }; }

    // Ties a section's address in memory to its place in the file. rawSize counts the bytes stored
    // in the file, so addresses beyond it have no bytes to read.
    struct Section {
        std::uint32_t virtualAddress;
        std::uint32_t rawSize;
        std::uint32_t rawOffset;
    };

    struct Image {
        ByteReader bytes;
        std::vector<Section> sections;

        // The file bytes from a relative virtual address to the end of its section's data.
        std::optional<ByteReader> AtRva(std::uint32_t rva) const
        {
            for (const Section &s : sections) {
                // The first test keeps the subtraction from wrapping. For a section at 0x3000 with
                // raw size 0x400 and raw offset 0x1200, the address 0x3010 lies 0x10 within it, so
                // its bytes start at 0x1210 in the file and at most 0x3F0 of them remain.
                if (rva < s.virtualAddress || rva - s.virtualAddress >= s.rawSize)
                    continue;
                const std::size_t within = rva - s.virtualAddress;
                const std::size_t offset = std::size_t { s.rawOffset } + within;
                // This has to come before inFile is computed, which would wrap for an offset past
                // the end of the file.
                if (!bytes.Fits(offset, 0))
                    return std::nullopt;
                const std::size_t inSection = s.rawSize - within;
                const std::size_t inFile = bytes.Size() - offset;
                // When the file ends inside the section, the part is shorter instead of the lookup
                // failing.
                return bytes.Part(offset, std::min(inSection, inFile));
            }
            return std::nullopt;
        }
    };

    // The header, the section table and the resource directory's address.
    VersionReadError ReadImage(const ByteReader &file, Image &image, std::uint32_t &resourceRva)
    {
        std::uint16_t mz = 0;
        std::uint32_t peOffset = 0;
        std::uint32_t peSignature = 0;
        // The file starts with "MZ", which reads as 0x5A4D in little-endian order, and the field
        // at 0x3C gives the offset of the signature "PE" followed by two zero bytes.
        if (!file.U16(0, mz) || mz != 0x5A4D || !file.U32(0x3C, peOffset) || !file.U32(peOffset, peSignature)
            || peSignature != 0x00004550)
            return VersionReadError::NotExecutable;

        // The file header follows the 4-byte signature. It is 20 bytes long, so the magic number
        // read at 20 is already the first field of the optional header.
        const std::size_t coff = std::size_t { peOffset } + 4;
        std::uint16_t sectionCount = 0;
        std::uint16_t optionalSize = 0;
        std::uint16_t magic = 0;
        if (!file.U16(coff + 2, sectionCount) || !file.U16(coff + 16, optionalSize)
            || !file.U16(coff + 20, magic))
            return VersionReadError::BadHeader;
        const std::size_t optional = coff + 20;
        std::size_t directories = 0; // offset of the data directories within the optional header
        // 0x10b marks a 32-bit image and 0x20b a 64-bit one, whose wider fields push the data
        // directories from 96 to 112.
        if (magic == 0x10b)
            directories = 96;
        else if (magic == 0x20b)
            directories = 112;
        else
            return VersionReadError::BadHeader;
        // The number of directories is stored in the four bytes just before the first of them.
        std::uint32_t directoryCount = 0;
        if (!file.Fits(optional, optionalSize) || !file.U32(optional + directories - 4, directoryCount))
            return VersionReadError::BadHeader;
        // The resource table is the third data directory.
        if (directoryCount < 3 || optionalSize < directories + 3 * 8)
            return VersionReadError::NoResources;
        // Each directory takes 8 bytes, an address and a size, so the third begins 16 bytes in.
        // Only its address is needed.
        if (!file.U32(optional + directories + 2 * 8, resourceRva))
            return VersionReadError::BadHeader;
        // A zero address is how an image says that it has no such directory.
        if (resourceRva == 0)
            return VersionReadError::NoResources;

        if (sectionCount > MaxSections)
            return VersionReadError::BadHeader;
        // The section table begins where the optional header ends by its declared size, so that
        // size is used here and not a fixed one.
        const std::size_t table = optional + optionalSize;
        if (!file.Fits(table, std::size_t { sectionCount } * 40))
            return VersionReadError::BadHeader;
        for (std::size_t i = 0; i < sectionCount; ++i) {
            const std::size_t at = table + i * 40;
            Section s {};
            // These reads go unchecked because the whole table, 40 bytes per section, was tested
            // to fit before the loop.
            file.U32(at + 12, s.virtualAddress);
            file.U32(at + 16, s.rawSize);
            file.U32(at + 20, s.rawOffset);
            image.sections.push_back(s);
        }
        return VersionReadError::None;
    }

    struct DirectoryEntry {
        std::uint32_t name;
        std::uint32_t target;
    };

    // The entries of the resource directory at offset, or nothing when it does not fit.
    std::optional<std::vector<DirectoryEntry>> ReadDirectory(const ByteReader &resources, std::size_t offset)
    {
        // A directory has a 16-byte header whose last two fields count the entries named by a
        // string and those named by a number. The entries follow in one run of 8 bytes each.
        std::uint16_t named = 0;
        std::uint16_t numbered = 0;
        if (!resources.U16(offset + 12, named) || !resources.U16(offset + 14, numbered))
            return std::nullopt;
        const std::size_t count = std::size_t { named } + numbered;
        if (!resources.Fits(offset + 16, count * 8))
            return std::nullopt;
        // The vector is sized only after the count was tested against the bytes present, so a
        // wrong count cannot ask for more memory than the file's size justifies.
        std::vector<DirectoryEntry> entries(count);
        for (std::size_t i = 0; i < count; ++i) {
            resources.U32(offset + 16 + i * 8, entries[i].name);
            resources.U32(offset + 20 + i * 8, entries[i].target);
        }
        return entries;
    }

    // Type 16, its first name, that name's first language: the version resource's bytes.
    VersionReadError FindVersionResource(const Image &image, std::uint32_t resourceRva, ByteReader &out)
    {
        // Directory offsets count from the start of the resource data, so this one reader serves
        // all three levels.
        const std::optional<ByteReader> resources = image.AtRva(resourceRva);
        if (!resources)
            return VersionReadError::BadResourceTable;
        const auto types = ReadDirectory(*resources, 0);
        if (!types)
            return VersionReadError::BadResourceTable;
        std::optional<std::uint32_t> names;
        for (const DirectoryEntry &e : *types) {
            if ((e.name & NameIsStringBit) == 0 && e.name == ResourceTypeVersion
                && (e.target & SubdirectoryBit)) {
                // The flag must be removed before the value can be used as an offset.
                names = e.target & ~SubdirectoryBit;
                break;
            }
        }
        if (!names)
            return VersionReadError::NoVersionResource;
        const auto nameEntries = ReadDirectory(*resources, *names);
        if (!nameEntries)
            return VersionReadError::BadResourceTable;
        if (nameEntries->empty() || !(nameEntries->front().target & SubdirectoryBit))
            return VersionReadError::NoVersionResource;
        const auto languages = ReadDirectory(*resources, nameEntries->front().target & ~SubdirectoryBit);
        if (!languages)
            return VersionReadError::BadResourceTable;
        // The bit test is the reverse of the one above: a name must lead to another directory, but
        // a language must lead to a data entry.
        if (languages->empty() || (languages->front().target & SubdirectoryBit))
            return VersionReadError::NoVersionResource;

        // A data entry starts with the address and size of the data. Unlike the directory offsets,
        // this address is relative to the whole image, so it goes through AtRva again.
        std::uint32_t dataRva = 0;
        std::uint32_t dataSize = 0;
        const std::size_t dataEntry = languages->front().target;
        if (!resources->U32(dataEntry, dataRva) || !resources->U32(dataEntry + 4, dataSize))
            return VersionReadError::BadResourceTable;
        const std::optional<ByteReader> data = image.AtRva(dataRva);
        if (!data || !data->Fits(0, dataSize))
            return VersionReadError::BadResourceTable;
        out = data->Part(0, dataSize);
        return VersionReadError::None;
    }

    // One block of the version resource: a length, a value, a key, the value and its children.
    struct Block {
        std::u16string key;
        // This and the other offsets count from the start of the version resource, not of the
        // block, so they can be used on the same reader without adding anything.
        std::size_t value = 0; // offset of the value
        std::size_t valueBytes = 0; // cut to the block
        std::size_t children = 0; // offset of the first child
        std::size_t end = 0; // offset just past the block
    };

    // Reads the block's three 16-bit fields and its zero-ended UTF-16 key, then works out where
    // value and children lie. For a root at 0 with the key VS_VERSION_INFO and a 52-byte value,
    // the key ends at 6 + 16 * 2 = 38, the value starts at 40 and the children at 92. On false,
    // out may be partly filled and must not be used.
    bool ReadBlock(const ByteReader &data, std::size_t offset, std::size_t limit, Block &out)
    {
        std::uint16_t length = 0;
        std::uint16_t valueLength = 0;
        std::uint16_t type = 0;
        if (!data.U16(offset, length) || !data.U16(offset + 2, valueLength) || !data.U16(offset + 4, type))
            return false;
        // The length covers the whole block with its 6-byte header. limit is the parent's end, so
        // a child cannot reach into what follows its parent.
        if (length < 6 || !data.Fits(offset, length) || offset + length > limit)
            return false;
        out.end = offset + length;
        out.key.clear();
        std::size_t at = offset + 6;
        for (;;) {
            std::uint16_t c = 0;
            // A key that has no closing zero within the block makes the block unreadable.
            if (at + 2 > out.end || !data.U16(at, c))
                return false;
            at += 2;
            if (c == 0)
                break;
            if (out.key.size() == MaxKeyCharacters)
                return false;
            out.key.push_back(static_cast<char16_t>(c));
        }
        // When the key ends at the block's end, rounding up could pass it. The min holds the value
        // at the end, which leaves it empty and keeps the subtraction below from wrapping.
        out.value = std::min(AlignUp4(at), out.end);
        // A text value counts its length in characters, any other in bytes.
        const std::size_t declared = type == 1 ? std::size_t { valueLength } * 2 : valueLength;
        out.valueBytes = std::min(declared, out.end - out.value);
        out.children = std::min(AlignUp4(out.value + out.valueBytes), out.end);
        return true;
    }

    // Letters A to Z compare without regard to case, so a table key written "040904B0" matches the
    // lower-case digits of Hex4. Other characters must be equal as they are.
    bool KeyEquals(const std::u16string &key, std::string_view name)
    {
        if (key.size() != name.size())
            return false;
        for (std::size_t i = 0; i < key.size(); ++i) {
            char16_t a = key[i];
            char b = name[i];
            if (a >= u'A' && a <= u'Z')
                a = static_cast<char16_t>(a - u'A' + u'a');
            if (b >= 'A' && b <= 'Z')
                b = static_cast<char>(b - 'A' + 'a');
            if (a != static_cast<unsigned char>(b))
                return false;
        }
        return true;
    }

    // Missing means the parent was searched to its end; Broken means the search had to stop early,
    // so nothing is known about the key.
    enum class ChildSearch { Found, Missing, Broken };

    // Returns the first child with the key. out is reused for each child visited, so its content
    // counts only when the result is Found.
    ChildSearch FindChild(const ByteReader &data, const Block &parent, std::string_view key, Block &out)
    {
        std::size_t offset = parent.children;
        // Fewer than 6 bytes cannot hold a block's header, so a short rest at the parent's end
        // ends the search as Missing, not as Broken.
        for (std::size_t count = 0; offset + 6 <= parent.end; ++count) {
            if (count == MaxChildBlocks)
                return ChildSearch::Broken;
            if (!ReadBlock(data, offset, parent.end, out))
                return ChildSearch::Broken;
            if (KeyEquals(out.key, key))
                return ChildSearch::Found;
            offset = AlignUp4(out.end); // the length is at least 6, so this moves on
        }
        return ChildSearch::Missing;
    }

    VersionReadError ReadStringValue(const ByteReader &data, const Block &block, std::string &out)
    {
        std::u16string text;
        // Stops at the first zero or at the end of the value, whichever comes first, and ignores
        // an odd last byte. An empty value succeeds with an empty text.
        for (std::size_t at = block.value; at + 2 <= block.value + block.valueBytes; at += 2) {
            std::uint16_t c = 0;
            if (!data.U16(at, c))
                return VersionReadError::BadVersionBlock;
            if (c == 0)
                break;
            text.push_back(static_cast<char16_t>(c));
        }
        out = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
        return VersionReadError::None;
    }

    // Fills the text from its last digit backwards and so keeps leading zeros: 0x0409 gives
    // "0409".
    std::string Hex4(std::uint16_t value)
    {
        static constexpr char digits[] = "0123456789abcdef";
        std::string text(4, '0');
        for (int i = 3; i >= 0; --i) {
            text[static_cast<std::size_t>(i)] = digits[value & 0xF];
            value = static_cast<std::uint16_t>(value >> 4);
        }
        return text;
    }

    VersionReadError ReadVersionInfo(const ByteReader &data, std::string &fileVersion)
    {
        Block root;
        // The root has no parent, so the size of the data serves as its limit.
        if (!ReadBlock(data, 0, data.Size(), root) || !KeyEquals(root.key, "VS_VERSION_INFO"))
            return VersionReadError::BadVersionBlock;

        // Turns a search result into an error code. The caller chooses the code for an absent
        // child, while a broken block gives the same code at each level.
        const auto step
            = [&data](const Block &parent, std::string_view key, Block &child, VersionReadError missing) {
                  switch (FindChild(data, parent, key, child)) {
                  case ChildSearch::Found:
                      return VersionReadError::None;
                  case ChildSearch::Missing:
                      return missing;
                  case ChildSearch::Broken:
                      break;
                  }
                  return VersionReadError::BadVersionBlock;
              };

        Block varInfo;
        Block translation;
        // error keeps the first failure, because each later search runs only while it is still
        // None.
        VersionReadError error = step(root, "VarFileInfo", varInfo, VersionReadError::NoTranslation);
        if (error == VersionReadError::None)
            error = step(varInfo, "Translation", translation, VersionReadError::NoTranslation);
        if (error != VersionReadError::None)
            return error;
        // The value holds pairs of a language and a code page, of which the first is used. The
        // pair 0x0409 and 0x04b0 leads to the string table with the key "040904b0".
        std::uint16_t language = 0;
        std::uint16_t codePage = 0;
        if (translation.valueBytes < 4 || !data.U16(translation.value, language)
            || !data.U16(translation.value + 2, codePage))
            return VersionReadError::NoTranslation;

        Block stringInfo;
        Block table;
        Block version;
        // The path to the text is StringFileInfo, the table for the language pair, then
        // FileVersion. A gap at one of these levels gives the same NoFileVersion.
        error = step(root, "StringFileInfo", stringInfo, VersionReadError::NoFileVersion);
        if (error == VersionReadError::None)
            error = step(stringInfo, Hex4(language) + Hex4(codePage), table, VersionReadError::NoFileVersion);
        if (error == VersionReadError::None)
            error = step(table, "FileVersion", version, VersionReadError::NoFileVersion);
        if (error != VersionReadError::None)
            return error;
        return ReadStringValue(data, version, fileVersion);
    }

} // namespace

VersionReadResult ReadFileVersion(std::span<const std::uint8_t> bytes)
{
    const ByteReader file(bytes.data(), bytes.size());
    Image image { file, {} };
    std::uint32_t resourceRva = 0;
    VersionReadResult result;
    result.error = ReadImage(file, image, resourceRva);
    // Starts out empty and is set by FindVersionResource only when that succeeds, which is also
    // the condition for reading it below.
    ByteReader data(nullptr, 0);
    if (result.error == VersionReadError::None)
        result.error = FindVersionResource(image, resourceRva, data);
    if (result.error == VersionReadError::None)
        result.error = ReadVersionInfo(data, result.fileVersion);
    if (result.error != VersionReadError::None)
        result.fileVersion.clear();
    return result;
}

// Expects the data to begin with the root block. No headers or directories are read here, so the
// errors about them cannot come from this call.
VersionReadResult ReadVersionResource(std::span<const std::uint8_t> resource)
{
    VersionReadResult result;
    result.error = ReadVersionInfo(ByteReader(resource.data(), resource.size()), result.fileVersion);
    if (result.error != VersionReadError::None)
        result.fileVersion.clear();
    return result;
}

const char *VersionReadErrorText(VersionReadError error)
{
    switch (error) {
    case VersionReadError::None:
        return "version read";
    case VersionReadError::NotExecutable:
        return "not a Windows program or library";
    case VersionReadError::BadHeader:
        return "damaged program header";
    case VersionReadError::NoResources:
        return "no resources";
    case VersionReadError::BadResourceTable:
        return "damaged resource table";
    case VersionReadError::NoVersionResource:
        return "no version resource";
    case VersionReadError::BadVersionBlock:
        return "damaged version resource";
    case VersionReadError::NoTranslation:
        return "no translation in the version resource";
    case VersionReadError::NoFileVersion:
        return "no file version in the version resource";
    }
    // Returned for a value that no case names. The texts are literals, so the caller has nothing
    // to free.
    return "unknown result";
}

} // namespace sysinfo
