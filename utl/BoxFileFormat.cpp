/*
 * Builds the bytes of a box file in memory and supplies the scrambling for its notices. Write
 * checks all the contents before it appends anything, then emits the header, the three plain lines
 * and the three tagged blocks in fixed order, and checks the size last. A refusal returns no bytes
 * and gives its reason through the optional error pointer.
 */
#include "BoxFileFormat.h"

#include <algorithm>

namespace BoxFile {

namespace {

    bool IsOneLine(std::string_view text) noexcept
    {
        // The length is given because the set itself holds a NUL, at which a plain C string would
        // end.
        return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
    }

    void AppendBlock(std::string &out, std::string_view tag, std::string_view text)
    {
        out += tag;
        out += ' ';
        // The plain length serves as the stored length, because scrambling maps each byte to
        // exactly one byte.
        out += std::to_string(text.size());
        // CR LF: a block whose first byte is itself a CR or LF is then still read from its start.
        out += "\r\n";
        // No line break follows the bytes, so the next tag starts directly after them; the count
        // alone marks the block's end.
        out += Scramble(text);
    }

} // namespace

std::string Scramble(std::string_view text)
{
    std::string out(text);
    // The sum wraps at 256 and the subtraction in Unscramble wraps back: byte 200 at position 0,
    // with key byte 86, is stored as 30, and 30 - 86 gives 200 again.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(
            static_cast<unsigned char>(out[i]) + static_cast<unsigned char>(ScrambleKey[i % 5]));
    return out;
}

std::string Unscramble(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto plain = static_cast<unsigned char>(
            static_cast<unsigned char>(bytes[i]) - static_cast<unsigned char>(ScrambleKey[i % 5]));
        // A stored byte equal to its key byte yields zero and ends the text, and whatever follows
        // is dropped. Write therefore refuses notices that contain a zero.
        if (plain == 0)
            break;
        out += static_cast<char>(plain);
    }
    return out;
}

const char *WriteErrorText(WriteError error) noexcept
{
    switch (error) {
    case WriteError::None:
        return "no error";
    case WriteError::BadVersion:
        return "the version must lie between 0 and 3";
    case WriteError::LineBreakInLine:
        return "the box name, the subkey and the record must each fit on one line";
    case WriteError::BadRecord:
        return "the record must have four fields separated by exactly three commas";
    case WriteError::ZeroInNotice:
        return "a notice must not contain a zero byte";
    case WriteError::TooLarge:
        // Stops the build when the cap changes, so that the figure in the sentence below is
        // changed with it.
        static_assert(MaxFileBytes == 16u << 20, "the text names the cap");
        return "the box file would be larger than the 16 MiB a box file may have";
    }
    return "unknown error";
}

std::optional<std::string> Write(const Contents &contents, WriteError *error)
{
    auto refuse = [error](WriteError why) -> std::optional<std::string> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (contents.version < 0 || contents.version > NewestVersion)
        return refuse(WriteError::BadVersion);
    if (!IsOneLine(contents.boxName) || !IsOneLine(contents.registrySubkey) || !IsOneLine(contents.record4))
        return refuse(WriteError::LineBreakInLine);
    // Only the commas are counted, so empty fields pass: ",,," is accepted and "a,b,c" is not.
    if (std::count(contents.record4.begin(), contents.record4.end(), ',') != 3)
        return refuse(WriteError::BadRecord);
    for (const std::string *notice :
        { &contents.copyrightText, &contents.creditsText, &contents.licenceText }) {
        if (notice->find('\0') != std::string::npos)
            return refuse(WriteError::ZeroInNotice);
    }

    std::string out;
    out += HeaderWord;
    out += '-';
    out += std::to_string(contents.version);
    out += "\r\n";
    for (const std::string *line : { &contents.boxName, &contents.registrySubkey, &contents.record4 }) {
        out += *line;
        out += "\r\n";
    }
    AppendBlock(out, CopyrightTag, contents.copyrightText);
    AppendBlock(out, CreditsTag, contents.creditsText);
    AppendBlock(out, LicenceTag, contents.licenceText);
    // Measured on the finished output, as headers, tags and line breaks count too; a file of
    // exactly MaxFileBytes passes.
    if (out.size() > MaxFileBytes)
        return refuse(WriteError::TooLarge);
    // Also set on success, so a caller that reuses the variable does not read an earlier refusal.
    if (error)
        *error = WriteError::None;
    return out;
}

} // namespace BoxFile
