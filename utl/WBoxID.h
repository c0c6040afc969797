#pragma once

#include "utl/BoxFileFormat.h"

#include <string>
#include <string_view>

// What LoadBoxFile found.
enum class BoxLoadResult {
    NotLoaded = 0, //!< no box.id beside the executable, or no candidate could be read
    Matched = 1, //!< a box file whose box name is the expected one is loaded
    BoxIdInstead = 2, //!< no box file had the expected name; box.id is loaded instead
};

// Why ParseBoxFile rejected a file (the last parse's reason, for logs and tests).
enum class BoxFileError {
    None,
    Unreadable, //!< missing, a folder, unreadable or implausibly large
    BadHeader, //!< line 1 is not "BOXID-" and a number
    BadVersion, //!< the version is not 0..3
    MissingLine, //!< the file ends before line 5
    BadRecord, //!< line 4 does not have exactly three commas
    BadBlockHeader, //!< a block header is not its tag and a number
    TagTooLong, //!< a block header's first word is longer than any tag's room
    BlockPastEnd, //!< a block's length runs past the end of the file
};
const char *BoxFileErrorText(BoxFileError error) noexcept;

// The product box file of the running program: its box name, the registry subkey of the
// product's configuration and the three notices (copyright, credits, licence), unscrambled.
// Each reader makes its own record and loads it; nothing is shared between readers.
class WBoxID {
public:
    // A record in the reset state: version 3, every text empty, not loaded.
    WBoxID() = default;

    // Finds the box file of this program beside the executable and loads it. The expected box
    // name is string 20785 without trailing spaces (this program has none: empty).
    //  1. box.id accepted with the expected name (compared without regard to ASCII case): Matched.
    //  2. otherwise every "box*.id" of the folder in byte order of the file names (box.id sorts
    //     among them: "box-a.id" < "box.id" < "box1.id" < "boxa.id"); the first accepted one with
    //     the expected name: Matched.
    //  3. otherwise box.id is parsed again: BoxIdInstead when it is accepted, else NotLoaded.
    // No box.id at all: NotLoaded, and the record keeps what it held.
    BoxLoadResult LoadBoxFile();
    // The same search in `folder` ("" or ending with "/").
    BoxLoadResult LoadBoxFile(const std::string &folder);
    // The same search in `folder` with the given expected name (its trailing spaces dropped).
    BoxLoadResult LoadBoxFile(const std::string &folder, std::string_view expectedName);

    // Parses one file into the record. True when accepted; on rejection the record is reset and
    // LastError() says why. A file that cannot be read is a rejection like any other.
    bool ParseBoxFile(const std::string &path);
    // The same for bytes already in memory.
    bool ParseBoxBytes(std::string_view bytes);

    void Reset();

    int Version() const noexcept { return m_contents.version; }
    const std::string &BoxName() const noexcept { return m_contents.boxName; }
    const std::string &RegistrySubkey() const noexcept { return m_contents.registrySubkey; }
    const std::string &Record4() const noexcept { return m_contents.record4; }
    const std::string &CopyrightText() const noexcept { return m_contents.copyrightText; }
    const std::string &CreditsText() const noexcept { return m_contents.creditsText; }
    const std::string &LicenceText() const noexcept { return m_contents.licenceText; }
    bool IsLoaded() const noexcept { return m_loaded; }
    const BoxFile::Contents &Contents() const noexcept { return m_contents; }

    BoxFileError LastError() const noexcept { return m_lastError; }

private:
    bool Reject(BoxFileError error);

    BoxFile::Contents m_contents;
    bool m_loaded = false;
    BoxFileError m_lastError = BoxFileError::None;
};
