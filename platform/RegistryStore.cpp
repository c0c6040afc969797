#include "RegistryStore.h"

#include "FileContents.h"
#include "TextTrim.h"

#include <filesystem>
#include <vector>

namespace {

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && Lower(s.substr(0, prefix.size())) == prefix;
}

// The form a key path is stored and looked up in: lower case, no blanks or backslashes at
// its ends ("...\Database Engine\" names the same key).
std::string NormalKeyPath(std::string_view path)
{
    path = Trim(path);
    while (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    while (!path.empty() && path.front() == '\\')
        path.remove_prefix(1);
    return Lower(path);
}

bool IsHexDigit(char c) noexcept
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Reads a quoted string at the start of `s`, undoing \\ and \". Another backslash is kept
// as written, so a hand-written "C:\dir" survives. On success `s` is left after the
// closing quote.
std::optional<std::string> ReadQuoted(std::string_view &s)
{
    if (s.empty() || s.front() != '"')
        return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            s.remove_prefix(i + 1);
            return out;
        }
        if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
            out.push_back(s[i + 1]);
            ++i;
            continue;
        }
        out.push_back(c);
    }
    return std::nullopt; // no closing quote: a broken line
}

// Nothing but blanks or a comment may follow a value.
bool OnlyCommentLeft(std::string_view rest)
{
    rest = TrimLeft(rest);
    return rest.empty() || rest.front() == ';';
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t lf = text.find('\n', pos);
        if (lf == std::string_view::npos)
            lf = text.size();
        std::string_view line = text.substr(pos, lf - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        pos = lf + 1;
    }
    return lines;
}

} // namespace

RegistryStore RegistryStore::Parse(std::string_view text)
{
    RegistryStore store;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    const std::vector<std::string_view> lines = SplitLines(text);
    if (lines.empty() || Trim(lines.front()) != "REGEDIT4")
        return store;

    // Values before the first key line, or after a broken or deleting one, belong nowhere.
    std::map<std::string, Value> *current = nullptr;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = Trim(lines[i]);
        if (line.empty() || line.front() == ';')
            continue;

        if (line.front() == '[') {
            current = nullptr;
            if (line.back() != ']' || line.size() < 3 || line[1] == '-')
                continue;
            const std::string path = NormalKeyPath(line.substr(1, line.size() - 2));
            if (!path.empty())
                current = &store.m_keys[path];
            continue;
        }

        if (current == nullptr)
            continue;

        std::string name;
        if (line.front() == '@') {
            line.remove_prefix(1);
        } else {
            auto quoted = ReadQuoted(line);
            if (!quoted)
                continue;
            name = std::move(*quoted);
        }
        line = TrimLeft(line);
        if (line.empty() || line.front() != '=')
            continue;
        line = TrimLeft(line.substr(1));

        // A hex value may go on over lines that end in a backslash. Only a hex value: a
        // broken string ending in a backslash must not swallow the line after it.
        std::string joined;
        if (StartsWithNoCase(line, "hex") && line.back() == '\\') {
            joined.assign(line.substr(0, line.size() - 1));
            while (i + 1 < lines.size()) {
                const std::string_view next = Trim(lines[++i]);
                if (next.empty() || next.back() != '\\') {
                    joined.append(next);
                    break;
                }
                joined.append(next.substr(0, next.size() - 1));
            }
            line = joined;
        }

        const std::string key = Lower(name);
        if (line.starts_with('"')) {
            auto data = ReadQuoted(line);
            if (data && OnlyCommentLeft(line))
                (*current)[key] = Value { ValueType::String, std::move(*data) };
        } else if (StartsWithNoCase(line, "dword:")) {
            const std::string_view digits = Trim(line.substr(6));
            bool ok = !digits.empty() && digits.size() <= 8;
            for (const char c : digits)
                ok = ok && IsHexDigit(c);
            if (ok)
                (*current)[key] = Value { ValueType::Dword, std::string(digits) };
        } else if (StartsWithNoCase(line, "hex")) {
            const std::size_t colon = line.find(':');
            if (colon != std::string_view::npos)
                (*current)[key] = Value { ValueType::Binary, std::string(Trim(line.substr(colon + 1))) };
        } else if (Trim(line) == "-") {
            current->erase(key);
        }
        // Anything else is a broken line and skipped.
    }
    return store;
}

RegistryStore RegistryStore::Load(const std::string &path)
{
    std::string text;
    if (ReadFileContents(path, text) != FileReadResult::Ok)
        return {};
    return Parse(text);
}

std::string RegistryStore::StorePath(std::string_view programFolder, const char *environmentValue)
{
    if (environmentValue != nullptr && *environmentValue != '\0')
        return environmentValue;
    std::string local(programFolder);
    if (!local.empty() && local.back() != '/')
        local.push_back('/');
    local.append(ProgramFolderFileName);
    std::error_code error;
    if (!programFolder.empty() && std::filesystem::exists(local, error))
        return local;
    return std::string(SystemPath);
}

RegistryStore RegistryStore::Locate(std::string_view programFolder, const char *environmentValue)
{
    return Load(StorePath(programFolder, environmentValue));
}

std::optional<RegistryStore::Value> RegistryStore::ReadValue(
    std::string_view keyPath, std::string_view valueName) const
{
    const auto key = m_keys.find(NormalKeyPath(keyPath));
    if (key == m_keys.end())
        return std::nullopt;
    const auto value = key->second.find(Lower(valueName));
    if (value == key->second.end())
        return std::nullopt;
    return value->second;
}

std::optional<std::string> RegistryStore::ReadString(
    std::string_view keyPath, std::string_view valueName) const
{
    auto value = ReadValue(keyPath, valueName);
    if (!value || value->type != ValueType::String)
        return std::nullopt;
    return std::move(value->data);
}
