#pragma once

#include <cstdint>
#include <span>
#include <string>

// Reads the file version that a Windows program or library carries in its version resource.
// The bytes come from any file in a folder, so every offset and length is checked before use.
namespace sysinfo {

enum class VersionReadError {
    None, //!< the version was read
    NotExecutable, //!< no "MZ" and "PE" signatures: not a Windows program or library
    BadHeader, //!< the file or optional header, or the section table, runs past the end
    NoResources, //!< the program carries no resource section
    BadResourceTable, //!< a resource directory or entry lies outside the resource section
    NoVersionResource, //!< the resources hold no version resource
    BadVersionBlock, //!< a block of the version resource is cut short or lies outside it
    NoTranslation, //!< no "\VarFileInfo\Translation" value
    NoFileVersion, //!< no "FileVersion" text for the first translation
};

struct VersionReadResult {
    VersionReadError error = VersionReadError::None;
    std::string fileVersion; // UTF-8; only when error is None
};

// "\StringFileInfo\<language><code page>\FileVersion" for the first translation listed in
// "\VarFileInfo\Translation", from the image of a whole file.
VersionReadResult ReadFileVersion(std::span<const std::uint8_t> image);

// The same from the bytes of a version resource alone (a VS_VERSION_INFO block), as the
// resource table of an image leads to them.
VersionReadResult ReadVersionResource(std::span<const std::uint8_t> resource);

// A short English text for a result, for logs and test messages.
const char *VersionReadErrorText(VersionReadError error);

} // namespace sysinfo
