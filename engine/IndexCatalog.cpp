/*
 * Translates index definitions to and from a small line-based text and keeps that text in a file.
 * Read passes the file's bytes to Parse, and Write passes the result of Format to ReplaceOwnFile.
 * Parse expects the marker line first, then one line per index with the keys in the order Format
 * writes them, so the two must change together. A single bad line rejects the whole text, and the
 * caller's list then stays empty.
 */
#include "IndexCatalog.h"
#include "OwnFile.h"

#include <strings.h>

#include <charconv>
#include <set>
#include <sstream>

#include "idapi32.h"

namespace engine::IndexCatalog {

namespace {

    constexpr const char *kMagic = "ZZINDEX 1";
    constexpr std::size_t kMaxCatalogBytes = 64 * 1024;
    constexpr std::size_t kMaxIndexes = 255;

    // Leaves the line untouched when the prefix is absent, so ParseLine can try for a comma and
    // still find " name=" in the same place.
    bool TakePrefix(std::string_view &line, std::string_view prefix)
    {
        if (line.substr(0, prefix.size()) != prefix)
            return false;
        line.remove_prefix(prefix.size());
        return true;
    }

    // Accepts digits only: from_chars takes no leading space or sign for an unsigned value and
    // reports overflow as an error. With a max of 0xFFFF, 65535 passes and 65536 fails.
    bool TakeNumber(std::string_view &line, unsigned &value, unsigned max)
    {
        const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
        if (ec != std::errc() || end == line.data() || value > max)
            return false;
        line.remove_prefix(static_cast<std::size_t>(end - line.data()));
        return true;
    }

    // The space after the digit is required and consumed, so the next key starts the line. From
    // "primary=1 unique=0 " with key "primary=" the flag becomes true and "unique=0 " remains.
    bool TakeFlag(std::string_view &line, std::string_view key, bool &flag)
    {
        if (!TakePrefix(line, key) || line.size() < 2 || (line[0] != '0' && line[0] != '1') || line[1] != ' ')
            return false;
        flag = line[0] == '1';
        line.remove_prefix(2);
        return true;
    }

    // Reads a line such as "index id=2 primary=0 unique=0 descending=0 maintained=1
    // caseinsensitive=0 fields=3,1 name=City". On failure def may be half filled, and Parse
    // discards it.
    bool ParseLine(std::string_view line, std::size_t fieldCount, IndexDef &def)
    {
        unsigned id = 0;
        if (!TakePrefix(line, "index id=") || !TakeNumber(line, id, 0xFFFF) || !TakePrefix(line, " "))
            return false;
        def.id = static_cast<uint16_t>(id);
        if (!TakeFlag(line, "primary=", def.primary) || !TakeFlag(line, "unique=", def.unique)
            || !TakeFlag(line, "descending=", def.descending)
            || !TakeFlag(line, "maintained=", def.maintained)
            || !TakeFlag(line, "caseinsensitive=", def.caseInsensitive) || !TakePrefix(line, "fields="))
            return false;
        // Catches a field listed twice. In a table of four fields "3,1" passes, while "3,3", "0",
        // "5" and a trailing comma all fail.
        std::set<unsigned> seen;
        for (;;) {
            unsigned field = 0;
            if (!TakeNumber(line, field, 0xFFFF) || field == 0 || field > fieldCount
                || !seen.insert(field).second || def.fields.size() >= DBIMAXKEYFLDS)
                return false;
            def.fields.push_back(static_cast<uint16_t>(field));
            if (!TakePrefix(line, ","))
                break;
        }
        if (!TakePrefix(line, " name="))
            return false;
        // The name is everything left on the line, so it may hold spaces, commas and equals signs;
        // that works only because it comes last.
        def.name.assign(line);
        if (def.primary) {
            // A primary index has no name, id 0, and leads with the first fields in order.
            if (def.id != 0 || !def.name.empty())
                return false;
            for (std::size_t i = 0; i < def.fields.size(); ++i) {
                if (def.fields[i] != i + 1)
                    return false;
            }
        } else if (def.id == 0 || !IsValidName(def.name)) {
            // Id 0 is kept for the primary index, so a secondary index needs another id and a
            // valid name.
            return false;
        }
        def.saved = true;
        return true;
    }

} // namespace

std::string PathFor(const std::string &tablePath) { return tablePath + DBI_CATALOG_SUFFIX; }

bool IsValidName(const std::string &name)
{
    if (name.empty() || name.size() > DBIMAXNAMELEN)
        return false;
    for (const char c : name) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative and be
        // refused as control characters. Refusing a line feed keeps a name from splitting its
        // catalog line.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

bool Parse(const std::string &text, std::size_t fieldCount, std::vector<IndexDef> &out)
{
    out.clear();
    if (text.size() > kMaxCatalogBytes)
        return false;
    std::vector<IndexDef> defs;
    std::string_view rest(text);
    bool first = true;
    while (!rest.empty()) {
        // Only the line feed is cut off. A carriage return before it stays in the line, so a first
        // line ending in both does not match the marker.
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) // every line, the last one too, ends in a line feed
            return false;
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (first) {
            if (line != kMagic)
                return false;
            first = false;
            continue;
        }
        IndexDef def;
        if (defs.size() >= kMaxIndexes || !ParseLine(line, fieldCount, def))
            return false;
        // Ids must differ, and names must differ by more than case. As every primary index has id
        // 0, this also limits a catalog to one.
        for (const IndexDef &other : defs) {
            if (other.id == def.id
                || (!def.name.empty() && strcasecmp(other.name.c_str(), def.name.c_str()) == 0))
                return false;
        }
        defs.push_back(std::move(def));
    }
    // Empty text has no marker line and is refused, while the marker line alone is a valid catalog
    // with no indexes.
    if (first)
        return false;
    out = std::move(defs);
    return true;
}

bool Read(const std::string &path, std::size_t fieldCount, std::vector<IndexDef> &out)
{
    out.clear();
    std::vector<uint8_t> bytes;
    switch (ReadOwnFile(path, kMaxCatalogBytes, bytes)) {
    case OwnFileRead::Missing:
        return true; // no catalog is not a damaged one
    case OwnFileRead::Refused:
        return false;
    case OwnFileRead::Read:
        break;
    }
    return Parse(std::string(bytes.begin(), bytes.end()), fieldCount, out);
}

// Checks nothing itself: a definition with no fields or with a name IsValidName refuses would give
// a text that Parse rejects as a whole.
std::string Format(const std::vector<IndexDef> &defs)
{
    std::ostringstream out;
    out << kMagic << '\n';
    for (const IndexDef &def : defs) {
        if (def.ownPrimary)
            continue;
        // The stream prints bools as 0 and 1, the only forms TakeFlag accepts; std::boolalpha here
        // would make the catalog unreadable.
        out << "index id=" << def.id << " primary=" << def.primary << " unique=" << def.unique
            << " descending=" << def.descending << " maintained=" << def.maintained
            << " caseinsensitive=" << def.caseInsensitive << " fields=";
        for (std::size_t i = 0; i < def.fields.size(); ++i)
            out << (i ? "," : "") << def.fields[i];
        out << " name=" << def.name << '\n';
    }
    return out.str();
}

bool Write(const std::string &path, const std::vector<IndexDef> &defs)
{
    // Whatever else holds the catalog's name is left alone, and the indexes live on in memory.
    const std::string text = Format(defs);
    // Asks for Synced, where the saved orderings make do with Cached because they can be
    // recomputed.
    return ReplaceOwnFile(path, text.data(), text.size(), Durability::Synced);
}

} // namespace engine::IndexCatalog
