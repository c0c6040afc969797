// boxid: writes a product box file (box.id) from plain text, and prints what one holds.

#include "platform/FileContents.h"
#include "utl/BoxFileFormat.h"
#include "utl/WBoxID.h"

#include "platform/IniText.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Printed to standard output for --help and to standard error after a usage problem.
constexpr const char *kUsage = R"(usage:
  boxid write [--description FILE] [--version N] [--name TEXT] [--subkey TEXT]
              [--record A,B,C,D] [--copyright FILE] [--credits FILE] [--licence FILE] OUTPUT
      writes a box file: the box name, the registry subkey (under SOFTWARE\Valmor), a record
      of four comma-separated fields (default ",,,") and the three notices, each read whole
      from its plain-text file (absent: empty); version 0..3, default 3.
      A description is an INI file whose [Box] section holds the same items as keys
      (Version, Name, Subkey, Record, Copyright, Credits, Licence; notice files relative to
      the description's folder), and JoinLines, a list of notices (Copyright, Credits,
      Licence) whose lines within a paragraph are joined into one, so that a hard-wrapped
      text such as a LICENSE file wraps to the width of the dialog that shows it; options
      after it override it.
  boxid dump FILE
      prints the box file's lines and its unscrambled notices, or why it is rejected
  boxid --help
)";

// Returns the exit code 2, so that a caller can report and leave in one statement; unreadable,
// unwritable or rejected files give 1 instead.
int Usage(const std::string &problem)
{
    std::cerr << "boxid: " << problem << "\n" << kUsage;
    return 2;
}

// Reports the failure itself, so callers only have to stop.
bool ReadNotice(const std::string &path, std::string &text)
{
    if (ReadFileContents(path, text) == FileReadResult::Ok)
        return true;
    std::cerr << "boxid: cannot read " << path << "\n";
    return false;
}

// The whole text must be a number: "3x" fails because parsing stops before the end, and an empty
// text or a leading space fails at once. "3x" has already stored 3 in version by then, so the
// value counts only when the result is true.
bool ParseVersion(std::string_view text, int &version)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), version);
    return error == std::errc() && end == text.data() + text.size();
}

// The text with the single line breaks inside each paragraph turned into spaces; blank lines
// (paragraph breaks) stay, and a final line break is dropped.
std::string JoinedLines(std::string_view text)
{
    // The last element is the paragraph being filled, and only it may be empty. For example
    // "a\r\nb\n\n\nc\n" becomes "a b", the first empty line opens a new paragraph, the second
    // finds it still empty and adds none, and the result is "a b\n\nc".
    std::vector<std::string> paragraphs(1);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack a line break; start then moves past the end and the loop stops.
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        start = end + 1;
        // A line of spaces and tabs also counts as blank. Several blank lines make one break, and
        // those at the very start make none.
        if (line.find_first_not_of(" \t") == std::string_view::npos) {
            if (!paragraphs.back().empty())
                paragraphs.emplace_back();
            continue;
        }
        if (!paragraphs.back().empty())
            paragraphs.back() += ' ';
        paragraphs.back() += line;
    }
    // Trailing blank lines, or an empty text, leave an unused paragraph that would otherwise add a
    // break at the end.
    if (paragraphs.back().empty())
        paragraphs.pop_back();
    std::string out;
    for (const std::string &paragraph : paragraphs)
        out += (out.empty() ? "" : "\n\n") + paragraph;
    return out;
}

// Fills `contents` from a description file's [Box] section.
bool ReadDescription(const std::string &path, BoxFile::Contents &contents)
{
    std::string text;
    if (ReadFileContents(path, text) != FileReadResult::Ok) {
        std::cerr << "boxid: cannot read " << path << "\n";
        return false;
    }
    // Empty for a bare file name, so notices are then looked up in the current folder. An absolute
    // notice path replaces the folder when the two are joined below.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    auto item = [&](std::string_view key) { return IniText::Find(text, "Box", key); };
    // A missing key keeps the version already set; only one that is present but not a number is
    // refused.
    if (const auto version = item("Version"); version && !ParseVersion(*version, contents.version)) {
        std::cerr << "boxid: " << path << ": not a version: " << *version << "\n";
        return false;
    }
    // Pairs each key with the field it fills. A missing key leaves its field alone, so values from
    // options before --description survive.
    for (auto [key, line] : { std::pair { "Name", &contents.boxName },
             std::pair { "Subkey", &contents.registrySubkey }, std::pair { "Record", &contents.record4 } }) {
        if (const auto value = item(key))
            *line = *value;
    }
    for (auto [key, notice] :
        { std::pair { "Copyright", &contents.copyrightText }, std::pair { "Credits", &contents.creditsText },
            std::pair { "Licence", &contents.licenceText } }) {
        if (const auto file = item(key); file && !ReadNotice((folder / std::string(*file)).string(), *notice))
            return false;
        // The notice's name only has to occur somewhere in the list, in the same upper and lower
        // case, so the separator does not matter. Joining comes after reading, and it also applies
        // to a notice set by an earlier option when the description names no file for it.
        const std::string_view joined = item("JoinLines").value_or("");
        if (joined.find(key) != std::string_view::npos)
            *notice = JoinedLines(*notice);
    }
    return true;
}

int Write(const std::vector<std::string> &arguments)
{
    BoxFile::Contents contents;
    // The record used unless a description or --record replaces it.
    contents.record4 = ",,,";
    std::string output;
    // Arguments take effect from left to right and the later one wins: in "--name A --description
    // d.ini" a Name in the file replaces A, while in the reverse order A stays.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (!argument.starts_with("--")) {
            if (!output.empty())
                return Usage("more than one output file");
            output = argument;
            continue;
        }
        // Checked before the index moves on, so that an option at the very end does not read past
        // the list.
        if (i + 1 == arguments.size())
            return Usage(argument + " needs a value");
        // Steps over the value, so it is not taken for the output file. It is used as it stands:
        // "--name --version" names the box "--version".
        const std::string &value = arguments[++i];
        if (argument == "--description") {
            // The reason has already been printed, so this ends with 1 and without the usage text.
            if (!ReadDescription(value, contents))
                return 1;
        } else if (argument == "--version") {
            if (!ParseVersion(value, contents.version))
                return Usage("not a version: " + value);
        } else if (argument == "--name") {
            contents.boxName = value;
        } else if (argument == "--subkey") {
            contents.registrySubkey = value;
        } else if (argument == "--record") {
            contents.record4 = value;
        } else if (argument == "--copyright") {
            if (!ReadNotice(value, contents.copyrightText))
                return 1;
        } else if (argument == "--credits") {
            if (!ReadNotice(value, contents.creditsText))
                return 1;
        } else if (argument == "--licence") {
            if (!ReadNotice(value, contents.licenceText))
                return 1;
        } else {
            return Usage("unknown option " + argument);
        }
    }
    if (output.empty())
        return Usage("no output file");

    BoxFile::WriteError error = BoxFile::WriteError::None;
    // The contents are turned into bytes in full before the output is touched, so rejected
    // contents leave an existing file as it was.
    const std::optional<std::string> bytes = BoxFile::Write(contents, &error);
    if (!bytes) {
        std::cerr << "boxid: " << BoxFile::WriteErrorText(error) << "\n";
        return 1;
    }
    if (!ReplaceFileContents(output, *bytes)) {
        std::cerr << "boxid: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}

int Dump(const std::string &path)
{
    WBoxID box;
    if (!box.ParseBoxFile(path)) {
        std::cerr << "boxid: " << path << ": " << BoxFileErrorText(box.LastError()) << "\n";
        return 1;
    }
    // The sizes come before the texts, so that an empty notice or one ending in line breaks can be
    // told from the layout's own.
    std::cout << "version: " << box.Version() << "\n"
              << "name: " << box.BoxName() << "\n"
              << "subkey: " << box.RegistrySubkey() << "\n"
              << "record: " << box.Record4() << "\n"
              << "--- copyright (" << box.CopyrightText().size() << " bytes)\n"
              << box.CopyrightText() << "\n"
              << "--- credits (" << box.CreditsText().size() << " bytes)\n"
              << box.CreditsText() << "\n"
              << "--- licence (" << box.LicenceText().size() << " bytes)\n"
              << box.LicenceText() << "\n";
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Leaves out the program's name, so the command is element 0.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty())
        return Usage("no command");
    const std::string &command = arguments[0];
    if (command == "--help") {
        std::cout << kUsage;
        return 0;
    }
    // Passes on everything after the command; a missing output file is reported there.
    if (command == "write")
        return Write({ arguments.begin() + 1, arguments.end() });
    // Takes exactly one file; with another count it falls through to the message below.
    if (command == "dump" && arguments.size() == 2)
        return Dump(arguments[1]);
    return Usage("unknown command or wrong arguments");
}
