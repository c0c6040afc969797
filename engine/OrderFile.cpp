#include "OrderFile.h"
#include "ByteReader.h"
#include "OwnFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "idapi32.h"

namespace engine::OrderFile {

namespace {

    constexpr char kMagic[8] = { 'Z', 'Z', 'O', 'R', 'D', 'E', 'R', '\n' };
    // Changes whenever keys compare otherwise, the layout below or the checksum changes (2: the
    // checksum is XXH3): a file of another revision is ignored.
    constexpr uint32_t kRevision = 2;
    // Written in this machine's byte order; a file from a machine of the other order is ignored.
    constexpr uint32_t kByteOrderMark = 0x01020304;
    constexpr std::size_t kMaxOrderings = 255;
    constexpr std::size_t kMaxFileBytes = std::size_t(1) << 30;
    // A table whose file changed this recently may still change within the same tick of a file
    // system's coarse clock without its times showing it: its orderings are not saved.
    constexpr int64_t kSettleNs = 100'000'000; // 0.1 s

    class Writer {
    public:
        template <typename T> void Put(const T &value)
        {
            const auto *bytes = reinterpret_cast<const uint8_t *>(&value);
            m_bytes.insert(m_bytes.end(), bytes, bytes + sizeof value);
        }
        template <typename T> void PutAll(const std::vector<T> &values)
        {
            if (values.empty())
                return;
            const auto *bytes = reinterpret_cast<const uint8_t *>(values.data());
            m_bytes.insert(m_bytes.end(), bytes, bytes + values.size() * sizeof(T));
        }
        std::vector<uint8_t> &Bytes() { return m_bytes; }

    private:
        std::vector<uint8_t> m_bytes;
    };

    // Reads the file's values one after the other, each checked against the bytes that remain,
    // from the file in memory or from the file itself, piece by piece straight into place (a
    // copy of megabytes of orderings held whole first costs a pass and its pages). The checksum
    // of what was read is worked out on the way: a caller trusts nothing it read until Finish.
    class Reader {
    public:
        Reader(const uint8_t *data, std::size_t size)
            : m_data(data)
            , m_left(size >= sizeof(uint64_t) ? size - sizeof(uint64_t) : 0)
        {
        }
        explicit Reader(OwnFileReader &file)
            : m_file(&file)
            , m_left(file.Size() >= sizeof(uint64_t) ? file.Size() - sizeof(uint64_t) : 0)
        {
        }

        template <typename T> bool Get(T &out) { return Take(&out, sizeof out); }
        // The values are read straight into the vector in one piece: one read of the file for
        // megabytes of orderings rather than one for each buffer's worth.
        template <typename T> bool GetAll(std::size_t count, std::vector<T> &out)
        {
            static_assert(std::is_trivially_copyable_v<T>);
            out.clear();
            if (count > m_left / sizeof(T))
                return false;
            out.resize(count);
            return count == 0 || Take(out.data(), count * sizeof(T));
        }
        bool AtEnd() const { return m_left == 0; }
        // At the end of the body, whether the checksum after it is that of every byte read.
        bool Finish()
        {
            uint64_t stored = 0;
            if (!AtEnd() || !Fetch(&stored, sizeof stored))
                return false;
            return stored == m_checksum.Value();
        }

    private:
        bool Take(void *dest, std::size_t size)
        {
            if (size > m_left || !Fetch(dest, size))
                return false;
            m_left -= size;
            m_checksum.Add(dest, size);
            return true;
        }
        bool Fetch(void *dest, std::size_t size)
        {
            if (m_file != nullptr)
                return m_file->Read(dest, size);
            std::memcpy(dest, m_data + m_at, size);
            m_at += size;
            return true;
        }

        const uint8_t *m_data = nullptr;
        OwnFileReader *m_file = nullptr;
        std::size_t m_at = 0; // in m_data
        std::size_t m_left; // bytes of the body not yet read
        OwnFileChecksummer m_checksum;
    };

    bool ParseFrom(Reader &r, SavedOrders &out);

    // Every record exactly once; a byte a record, since a bit a record costs more to test and set
    // than it saves.
    bool IsPermutation(const std::vector<uint32_t> &order, uint32_t count)
    {
        if (order.size() != count)
            return false;
        std::vector<uint8_t> seen(count, 0);
        for (const uint32_t r : order) {
            if (r >= count || seen[r] != 0)
                return false;
            seen[r] = 1;
        }
        return true;
    }

} // namespace

std::string PathFor(const std::string &tablePath) { return tablePath + DBI_ORDERS_SUFFIX; }

bool IdentityIsSettled(const paradox::FileIdentity &identity, int64_t openedAtNs)
{
    return openedAtNs - identity.changedNs >= kSettleNs && openedAtNs - identity.modifiedNs >= kSettleNs;
}

std::vector<uint8_t> Format(const SavedOrders &orders)
{
    Writer w;
    w.Bytes().insert(w.Bytes().end(), kMagic, kMagic + sizeof kMagic);
    w.Put(kRevision);
    w.Put(kByteOrderMark);
    w.Put(orders.identity.device);
    w.Put(orders.identity.inode);
    w.Put(orders.identity.size);
    w.Put(orders.identity.modifiedNs);
    w.Put(orders.identity.changedNs);
    const auto count = static_cast<uint32_t>(orders.layout.records.size());
    w.Put(count);
    w.PutAll(orders.layout.records);
    w.Put(static_cast<uint64_t>(orders.layout.keyPrefixes.size()));
    w.PutAll(orders.layout.keyPrefixes);
    w.Put(static_cast<uint32_t>(orders.orderings.size()));
    for (const SavedOrdering &saved : orders.orderings) {
        Ordering o = *saved.ordering;
        // A visiting order that is the record order itself is saved as none.
        bool identity = true;
        for (uint32_t p = 0; p < o.visit.size() && identity; ++p)
            identity = o.visit[p] == p;
        if (identity)
            o.visit.clear();
        w.Put(static_cast<uint8_t>(saved.primary));
        w.Put(static_cast<uint8_t>(saved.caseInsensitive));
        w.Put(static_cast<uint8_t>(saved.descending));
        w.Put(static_cast<uint8_t>(saved.fields.size()));
        w.PutAll(saved.fields);
        w.Put(static_cast<uint8_t>(!o.visit.empty()));
        w.Put(static_cast<uint8_t>(!o.search.empty()));
        w.Put(o.keyWidth);
        w.PutAll(o.visit);
        w.PutAll(o.search);
        w.PutAll(o.keys);
    }
    w.Put(OwnFileChecksum(w.Bytes().data(), w.Bytes().size()));
    return std::move(w.Bytes());
}

namespace {

    bool ParseFrom(Reader &r, SavedOrders &out)
    {
        char magic[sizeof kMagic] = {};
        if (!r.Get(magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0)
            return false;
        uint32_t revision = 0;
        uint32_t mark = 0;
        SavedOrders orders;
        paradox::FileIdentity &id = orders.identity;
        uint32_t count = 0;
        uint64_t prefixBytes = 0;
        uint32_t orderingCount = 0;
        if (!r.Get(revision) || revision != kRevision || !r.Get(mark) || mark != kByteOrderMark
            || !r.Get(id.device) || !r.Get(id.inode) || !r.Get(id.size) || !r.Get(id.modifiedNs)
            || !r.Get(id.changedNs) || !r.Get(count) || count > paradox::Table::kMaxRecords
            || !r.GetAll(count, orders.layout.records) || !r.Get(prefixBytes)
            || !r.GetAll(static_cast<std::size_t>(prefixBytes), orders.layout.keyPrefixes)
            || !r.Get(orderingCount) || orderingCount > kMaxOrderings)
            return false;
        for (uint32_t i = 0; i < orderingCount; ++i) {
            SavedOrdering saved;
            uint8_t primary = 0;
            uint8_t caseInsensitive = 0;
            uint8_t descending = 0;
            uint8_t fieldCount = 0;
            uint8_t hasVisit = 0;
            uint8_t hasSearch = 0;
            auto ordering = std::make_shared<Ordering>();
            if (!r.Get(primary) || !r.Get(caseInsensitive) || !r.Get(descending) || !r.Get(fieldCount)
                || fieldCount == 0 || fieldCount > DBIMAXKEYFLDS || !r.GetAll(fieldCount, saved.fields)
                || !r.Get(hasVisit) || !r.Get(hasSearch) || !r.Get(ordering->keyWidth)
                || !r.GetAll(hasVisit ? count : 0u, ordering->visit)
                || !r.GetAll(hasSearch ? count : 0u, ordering->search)
                || !r.GetAll(std::size_t(count) * ordering->keyWidth, ordering->keys))
                return false;
            if ((hasVisit && !IsPermutation(ordering->visit, count))
                || (hasSearch && !IsPermutation(ordering->search, count)))
                return false;
            saved.primary = primary != 0;
            saved.caseInsensitive = caseInsensitive != 0;
            saved.descending = descending != 0;
            ordering->count = count;
            saved.ordering = std::move(ordering);
            orders.orderings.push_back(std::move(saved));
        }
        if (!r.Finish())
            return false; // cut short, damaged, or longer than its values
        out = std::move(orders);
        return true;
    }

} // namespace

bool Parse(const std::vector<uint8_t> &bytes, SavedOrders &out)
{
    out = {};
    Reader r(bytes.data(), bytes.size());
    return ParseFrom(r, out);
}

bool Read(const std::string &path, SavedOrders &out)
{
    out = {};
    OwnFileReader file;
    if (file.Open(path, kMaxFileBytes) != OwnFileRead::Read)
        return false;
    Reader r(file);
    return ParseFrom(r, out);
}

bool Write(const std::string &path, const SavedOrders &orders)
{
    // A file lost in a crash is only recomputed, and one cut short fails its checksum.
    const std::vector<uint8_t> bytes = Format(orders);
    return ReplaceOwnFile(path, bytes.data(), bytes.size(), Durability::Cached);
}

} // namespace engine::OrderFile
