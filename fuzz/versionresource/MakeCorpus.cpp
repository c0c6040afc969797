// Writes the seed corpus of the version-resource fuzz target: small executables in both header
// forms, with and without their translation and FileVersion, one cut short, and a version
// resource on its own. Usage: zz_versionresource_make_corpus <folder>
#include "tests/utl/sysinfo/PeImageBuilder.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

bool Write(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "%s: cannot write\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    using zztest::BuildPeImage;
    using zztest::PeImageOptions;
    bool ok = true;

    ok &= Write(folder + "/valmor.exe", BuildPeImage());
    PeImageOptions wide;
    wide.pe32Plus = true;
    wide.fileVersion = u"7.0.12 \u00e9dition";
    ok &= Write(folder + "/pe32plus.dll", BuildPeImage(wide));
    PeImageOptions untranslated;
    untranslated.withTranslation = false;
    ok &= Write(folder + "/no_translation.exe", BuildPeImage(untranslated));
    PeImageOptions german;
    german.language = 0x0407;
    german.codePage = 0x04e4;
    ok &= Write(folder + "/other_table.exe", BuildPeImage(german));
    auto cut = BuildPeImage();
    cut.resize(cut.size() - 40);
    ok &= Write(folder + "/truncated.exe", cut);
    const auto whole = BuildPeImage();
    const std::size_t data = zztest::PeResourceSectionOffset + zztest::PeVersionData;
    ok &= Write(folder + "/version_block.bin",
        std::vector<std::uint8_t>(whole.begin() + static_cast<std::ptrdiff_t>(data), whole.end()));
    return ok ? 0 : 1;
}
