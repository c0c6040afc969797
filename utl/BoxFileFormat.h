#pragma once

#include "platform/FileContents.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The layout of a product box file (box.id), shared by the reader (WBoxID) and the tool that
// writes box files (tools/boxid):
//
//   BOXID-3                      header: "BOXID", "-", a version 0..3
//   Valmor Zizoridev             box name
//   Zizoridev\1.0                registry subkey under SOFTWARE\Valmor
//   a,b,c,d                      four fields separated by exactly three commas
//   CW 44                        the copyright block: tag, blank, byte count, line break,
//   <44 scrambled bytes>         then that many bytes
//   CRT 120                      the credits block (optional)
//   <120 scrambled bytes>
//   LCN 1071                     the licence block (optional, only after the credits)
//   <1071 scrambled bytes>
//
// A line ends at the first CR or LF; a CR or LF right after it belongs to the same break, so
// CR LF, LF CR, CR CR and LF LF each end one line. A block follows its header's break at once
// and the next header follows the block at once.
namespace BoxFile {

inline constexpr std::string_view FileName = "box.id";
// Further box files of the same folder: "box", anything, ".id".
inline constexpr std::string_view CandidatePrefix = "box";
inline constexpr std::string_view CandidateSuffix = ".id";

inline constexpr std::string_view HeaderWord = "BOXID";
inline constexpr int NewestVersion = 3;

inline constexpr std::string_view CopyrightTag = "CW";
inline constexpr std::string_view CreditsTag = "CRT";
inline constexpr std::string_view LicenceTag = "LCN";
// A block header's tag is read into room for this many characters; a longer word is no tag.
inline constexpr std::size_t MaxTagLength = 11;

// The reader reads a box file whole, as the small file it is; a larger file is refused unread.
inline constexpr std::size_t MaxFileBytes = MaxSmallFileBytes;

// The notices are stored with this key added to each byte (position i uses key[i % 5]). It only
// keeps the notices from being read, or edited, with a casual look into the file; it protects
// nothing. The reader and the writing tool must agree on it, so it lives here alone.
inline constexpr std::string_view ScrambleKey = "Vz7#k";

// The byte-wise scrambling of a notice and its inverse. Unscramble stops at the first zero byte
// of the result, as the text of a block ends there.
std::string Scramble(std::string_view text);
std::string Unscramble(std::string_view bytes);

// What a box file says, unscrambled. Texts are bytes as stored (this project writes UTF-8).
struct Contents {
    int version = NewestVersion;
    std::string boxName;
    std::string registrySubkey;
    std::string record4;
    std::string copyrightText;
    std::string creditsText;
    std::string licenceText;
};

// Why a box file cannot be written from some contents.
enum class WriteError {
    None,
    BadVersion, //!< outside 0..3
    LineBreakInLine, //!< a CR, LF or NUL in the box name, the subkey or the record
    BadRecord, //!< the record does not have exactly three commas
    ZeroInNotice, //!< a NUL in a notice would end its text early
    TooLarge, //!< the file would be larger than MaxFileBytes
};
const char *WriteErrorText(WriteError error) noexcept;

// The bytes of a box file that reads back as `contents`: CR LF line breaks, all three blocks
// present (empty ones with length 0). Refuses contents that would not read back as given.
std::optional<std::string> Write(const Contents &contents, WriteError *error = nullptr);

} // namespace BoxFile
