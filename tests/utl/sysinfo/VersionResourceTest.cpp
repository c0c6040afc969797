// The version-resource reader on small executables the builder writes, whole and damaged.
#include "PeImageBuilder.h"

#include "utl/sysinfo/SysInfoLines.h"
#include "utl/sysinfo/VersionResource.h"

#include <gtest/gtest.h>

using sysinfo::ReadFileVersion;
using sysinfo::VersionReadError;
using zztest::BuildPeImage;
using zztest::PeImageOptions;

namespace {

// Short form for the case table below, where it is added to offsets within the resource section: R
// + PeDataEntry is 0x180 + 0x48 = 0x1C8 in the file. As a constant it can be used in lambdas that
// capture nothing.
constexpr std::size_t R = zztest::PeResourceSectionOffset;

VersionReadError ErrorOf(const std::vector<std::uint8_t> &image) { return ReadFileVersion(image).error; }

} // namespace

TEST(VersionResource, ReadsTheFileVersionOfTheFirstTranslation)
{
    const auto image = BuildPeImage();
    // Keeps the image small, as the truncation test further down reads it once for every possible
    // length.
    EXPECT_LT(image.size(), 1024u);
    const auto result = ReadFileVersion(image);
    EXPECT_EQ(result.error, VersionReadError::None) << sysinfo::VersionReadErrorText(result.error);
    EXPECT_EQ(result.fileVersion, "1.00.076");

    // The 64-bit optional header is longer and has its data directories at a different offset, so
    // this image takes the reader through the other header layout.
    PeImageOptions wide;
    wide.pe32Plus = true;
    wide.fileVersion = u"7.0 \u00e9dition"; // not only ASCII: UTF-16 in, UTF-8 out
    EXPECT_EQ(ReadFileVersion(BuildPeImage(wide)).fileVersion,
        "7.0 \xc3\xa9"
        "dition");
}

TEST(VersionResource, TheStringTableIsChosenByTheTranslation)
{
    PeImageOptions upper; // the table's key is matched without regard to case
    upper.stringTableKey = u"040904B0";
    EXPECT_EQ(ReadFileVersion(BuildPeImage(upper)).fileVersion, "1.00.076");

    PeImageOptions german;
    // The table key is the language followed by the code page, four hex digits each: 0x0407 and
    // 0x04e4 give "040704e4". All three have to change together for the text to be found.
    german.language = 0x0407;
    german.codePage = 0x04e4;
    german.stringTableKey = u"040704e4";
    EXPECT_EQ(ReadFileVersion(BuildPeImage(german)).fileVersion, "1.00.076");

    PeImageOptions elsewhere; // the translation names a table the file does not have
    elsewhere.stringTableKey = u"040704e4";
    // The file does hold a FileVersion text, but under another key. The reader reports it missing
    // and does not fall back to whatever table is there.
    EXPECT_EQ(ErrorOf(BuildPeImage(elsewhere)), VersionReadError::NoFileVersion);

    PeImageOptions untranslated;
    untranslated.withTranslation = false;
    // The string table is still in the file; without a translation to name it the read ends with
    // an error of its own.
    EXPECT_EQ(ErrorOf(BuildPeImage(untranslated)), VersionReadError::NoTranslation);

    PeImageOptions unversioned;
    unversioned.withFileVersion = false;
    EXPECT_EQ(ErrorOf(BuildPeImage(unversioned)), VersionReadError::NoFileVersion);
}

TEST(VersionResource, DamagedImagesAreRefusedWithTheirOwnError)
{
    using zztest::PeDataEntry;
    using zztest::PeTypeEntryTarget;
    using zztest::PeVersionData;
    using zztest::PutU16;
    using zztest::PutU32;
    // The damage function changes an intact image in place. It is a plain function pointer, so the
    // lambdas in the table may not capture anything.
    struct Case {
        const char *name;
        void (*damage)(std::vector<std::uint8_t> &);
        VersionReadError expected;
    };
    // Offsets are those of the default 32-bit image. The PE header lies at 0x40, the section count
    // 6 and the optional header's size 20 bytes into it, and the optional header itself starts at
    // 24. The resource directory's address is 96 + 16 bytes into the optional header. The section
    // table follows after 224 bytes, with the file position of the section's data at its byte 20.
    const Case cases[] = {
        { "a shared library of this platform",
            [](auto &b) {
                // Replaces the image altogether, so the reader also meets a file shorter than a
                // DOS header.
                b = { 0x7F, 'E', 'L', 'F', 2, 1, 1, 0 };
            },
            VersionReadError::NotExecutable },
        { "a DOS program without the PE header", [](auto &b) { b[0x40] = 'N'; },
            VersionReadError::NotExecutable },
        { "PE header offset past the end", [](auto &b) { PutU32(b, 0x3C, 0xFFFFFFF0u); },
            VersionReadError::NotExecutable },
        { "unknown optional header", [](auto &b) { PutU16(b, 0x40 + 24, 0x107); },
            VersionReadError::BadHeader },
        { "optional header larger than the file", [](auto &b) { PutU16(b, 0x40 + 20, 0xFFFF); },
            VersionReadError::BadHeader },
        { "section count past the table's end", [](auto &b) { PutU16(b, 0x40 + 6, 90); },
            VersionReadError::BadHeader },
        { "section count beyond any real program", [](auto &b) { PutU16(b, 0x40 + 6, 0xFFFF); },
            VersionReadError::BadHeader },
        { "no resource directory", [](auto &b) { PutU32(b, 0x40 + 24 + 96 + 16, 0); },
            VersionReadError::NoResources },
        { "resource directory outside every section", [](auto &b) { PutU32(b, 0x40 + 24 + 96 + 16, 0x9000); },
            VersionReadError::BadResourceTable },
        { "section data past the end of the file",
            [](auto &b) { PutU32(b, 0x40 + 24 + 224 + 20, 0x7FFFFFF0u); },
            VersionReadError::BadResourceTable },
        { "directory entry count past the section", [](auto &b) { PutU16(b, R + 0x0E, 0xFFFF); },
            VersionReadError::BadResourceTable },
        { "no version type", [](auto &b) { PutU32(b, R + 0x10, 3); }, VersionReadError::NoVersionResource },
        { "version type that is not a directory", [](auto &b) { PutU32(b, R + PeTypeEntryTarget, 0x18); },
            VersionReadError::NoVersionResource },
        { "subdirectory offset past the section",
            [](auto &b) { PutU32(b, R + PeTypeEntryTarget, 0xFFFFFFF0u); },
            VersionReadError::BadResourceTable },
        { "a directory that names itself for ever",
            [](auto &b) { PutU32(b, R + PeTypeEntryTarget, 0x80000000u); },
            VersionReadError::NoVersionResource },
        { "data entry size past the section", [](auto &b) { PutU32(b, R + PeDataEntry + 4, 0xFFFFFFFFu); },
            VersionReadError::BadResourceTable },
        { "block length longer than the resource", [](auto &b) { PutU16(b, R + PeVersionData, 0xFFF0); },
            VersionReadError::BadVersionBlock },
        { "block length too short for its header", [](auto &b) { PutU16(b, R + PeVersionData, 2); },
            VersionReadError::BadVersionBlock },
        { "root key not terminated", [](auto &b) { PutU16(b, R + PeVersionData, 12); },
            VersionReadError::BadVersionBlock },
        { "root key of another resource", [](auto &b) { b[R + PeVersionData + 6] = 'X'; },
            VersionReadError::BadVersionBlock },
    };
    for (const Case &c : cases) {
        // Built anew for each case, so that every error comes from one damage alone.
        auto image = BuildPeImage();
        c.damage(image);
        const auto result = ReadFileVersion(image);
        EXPECT_EQ(result.error, c.expected) << c.name << ": " << sysinfo::VersionReadErrorText(result.error);
        // A refused image must not hand back part of a version along with the error.
        EXPECT_TRUE(result.fileVersion.empty()) << c.name;
    }
}

TEST(VersionResource, EveryTruncationIsRefusedAndEveryChildLengthIsChecked)
{
    const auto image = BuildPeImage();
    // Runs from the empty file to one byte short of the whole image. Even the last cut has to be
    // refused, so the lengths stored in the image must be checked against the bytes really there.
    for (std::size_t size = 0; size < image.size(); ++size) {
        const std::vector<std::uint8_t> cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_NE(ErrorOf(cut), VersionReadError::None) << "cut to " << size << " bytes";
    }
    // Any single word of the version resource set to 0 or to its maximum: never a crash or a
    // hang, and never a version longer than the 9 characters its value holds.
    const std::size_t data = zztest::PeResourceSectionOffset + zztest::PeVersionData;
    // The block headers and the UTF-16 text are both made of 16-bit words, so steps of two bytes
    // reach each field and each character on its own boundary.
    for (std::size_t at = data; at + 2 <= image.size(); at += 2) {
        for (const std::uint16_t value : { std::uint16_t { 0 }, std::uint16_t { 0xFFFF } }) {
            // A fresh copy each time keeps the damage to a single word.
            auto damaged = image;
            zztest::PutU16(damaged, at, value);
            const auto result = ReadFileVersion(damaged);
            if (result.error == VersionReadError::None) {
                // Success is allowed, since some words do not matter to the result or only change
                // a character. "1.00.076" has 8 characters and a terminator; with the terminator
                // overwritten the text may grow to 9, but not run on into the bytes behind it.
                EXPECT_LE(sysinfo::CharacterCount(result.fileVersion), 9u) << "word at " << at;
            }
        }
    }
}
