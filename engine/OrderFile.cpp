#include "OrderFile.h"
#include "ByteReader.h"
#include "OwnFile.h"

#include <cstring>

#include "idapi32.h"

namespace engine::OrderFile {

namespace {

    constexpr char kMagic[8] = { 'Z', 'Z', 'O', 'R', 'D', 'E', 'R', '\n' };
    // Changes whenever keys compare otherwise or the layout below changes: a file of another
    // revision is ignored.
    constexpr uint32_t kRevision = 1;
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

    // Reads the file's values one after the other, each checked against the bytes that remain.
    class Reader {
    public:
        Reader(const uint8_t *data, std::size_t size)
            : m_bytes(data, size)
        {
        }

        template <typename T> bool Get(T &out)
        {
            if (!m_bytes.Read(m_at, out))
                return false;
            m_at += sizeof out;
            return true;
        }
        template <typename T> bool GetAll(std::size_t count, std::vector<T> &out)
        {
            if (!m_bytes.ReadArray(m_at, count, out))
                return false;
            m_at += count * sizeof(T);
            return true;
        }
        bool AtEnd() const { return m_at == m_bytes.Size(); }

    private:
        ByteReader m_bytes;
        std::size_t m_at = 0;
    };

    // Every record exactly once.
    bool IsPermutation(const std::vector<uint32_t> &order, uint32_t count)
    {
        if (order.size() != count)
            return false;
        std::vector<bool> seen(count, false);
        for (const uint32_t r : order) {
            if (r >= count || seen[r])
                return false;
            seen[r] = true;
        }
        return true;
    }

} // namespace

// Catches a file damaged after it was written (it is replaced whole, never written in
// place); eight bytes at a time, so that megabytes of orderings cost little to check.
uint64_t Checksum(const uint8_t *data, std::size_t size)
{
    uint64_t hash = 14695981039346656037ull;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, data + i, sizeof word);
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
        hash ^= hash >> 29;
    }
    for (; i < size; ++i)
        hash = (hash ^ data[i]) * 1099511628211ull;
    return hash;
}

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
    w.Put(Checksum(w.Bytes().data(), w.Bytes().size()));
    return std::move(w.Bytes());
}

bool Parse(const std::vector<uint8_t> &bytes, SavedOrders &out)
{
    out = {};
    if (bytes.size() < sizeof kMagic + sizeof(uint64_t)
        || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return false;
    const std::size_t body = bytes.size() - sizeof(uint64_t);
    uint64_t checksum = 0;
    std::memcpy(&checksum, bytes.data() + body, sizeof checksum);
    if (checksum != Checksum(bytes.data(), body))
        return false; // cut short, or damaged
    Reader r(bytes.data() + sizeof kMagic, body - sizeof kMagic);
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
        || !r.GetAll(count, orders.layout.records) || !r.Get(prefixBytes) || prefixBytes > body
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
        if (!ordering->visit.empty()) {
            ordering->positionOf.resize(count);
            for (uint32_t p = 0; p < count; ++p)
                ordering->positionOf[ordering->visit[p]] = p;
        }
        saved.ordering = std::move(ordering);
        orders.orderings.push_back(std::move(saved));
    }
    if (!r.AtEnd())
        return false;
    out = std::move(orders);
    return true;
}

bool Read(const std::string &path, SavedOrders &out)
{
    out = {};
    std::vector<uint8_t> bytes;
    return ReadOwnFile(path, kMaxFileBytes, bytes) == OwnFileRead::Read && Parse(bytes, out);
}

bool Write(const std::string &path, const SavedOrders &orders)
{
    // A file lost in a crash is only recomputed, and one cut short fails its checksum.
    const std::vector<uint8_t> bytes = Format(orders);
    return ReplaceOwnFile(path, bytes.data(), bytes.size(), Durability::Cached);
}

} // namespace engine::OrderFile
