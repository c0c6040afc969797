// Parses arbitrary bytes as a product box file. A rejection must leave the record reset; an
// accepted file must be writable again by the box-file writer and read back unchanged.
#include "utl/BoxFileFormat.h"
#include "utl/WBoxID.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

bool SameContents(const BoxFile::Contents &a, const BoxFile::Contents &b)
{
    return a.version == b.version && a.boxName == b.boxName && a.registrySubkey == b.registrySubkey
        && a.record4 == b.record4 && a.copyrightText == b.copyrightText && a.creditsText == b.creditsText
        && a.licenceText == b.licenceText;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    WBoxID box;
    if (!box.ParseBoxBytes(bytes)) {
        Require(!box.IsLoaded() && box.LastError() != BoxFileError::None);
        Require(SameContents(box.Contents(), BoxFile::Contents {}));
        return 0;
    }
    Require(box.IsLoaded() && box.Version() >= 0 && box.Version() <= BoxFile::NewestVersion);
    // No notice can hold more bytes than the file.
    Require(box.CopyrightText().size() + box.CreditsText().size() + box.LicenceText().size() <= size);

    BoxFile::WriteError error = BoxFile::WriteError::None;
    const auto written = BoxFile::Write(box.Contents(), &error);
    Require(written.has_value());
    WBoxID again;
    Require(again.ParseBoxBytes(*written));
    Require(SameContents(again.Contents(), box.Contents()));
    return 0;
}
