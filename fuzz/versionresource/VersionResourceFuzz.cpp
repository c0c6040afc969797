// The version-resource reader reads any file of a folder: on any bytes it must never crash or
// hang, and a version it accepts is valid UTF-8. The same bytes go to the image reader and, as
// the resource's own bytes, to the block reader behind it.
#include "utl/sysinfo/VersionResource.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void Check(const sysinfo::VersionReadResult &result)
{
    if (result.error != sysinfo::VersionReadError::None && !result.fileVersion.empty())
        std::abort(); // a refusal carries no half-read text
    const QByteArray bytes = QByteArray::fromStdString(result.fileVersion);
    if (QString::fromUtf8(bytes).toUtf8() != bytes)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    Check(sysinfo::ReadFileVersion(bytes));
    Check(sysinfo::ReadVersionResource(bytes));
    return 0;
}
