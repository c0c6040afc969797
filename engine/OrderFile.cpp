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
            : m_data(data)
            , m_bytes(data, size)
        {
        }

        template <typename T> bool Get(T &out)
        {
            if (!m_bytes.Read(m_at, out))
                return false;
            m_at += sizeof out;
            return true;
        }
        // The values are copied straight into place: no zero-filled vector written over again,
        // which for megabytes of orderings is a second pass over all of them.
        template <typename T> bool GetAll(std::size_t count, std::vector<T> &out)
        {
            static_assert(std::is_trivially_copyable_v<T>);
            if (!m_bytes.FitsCount(m_at, count, sizeof(T)))
                return false;
            out.clear();
            out.reserve(count);
            for (std::size_t done = 0; done < count;) {
                // Through a buffer of whole values, as the file's bytes need not be aligned for T.
                T block[256];
                const std::size_t n = std::min(count - done, std::size(block));
                std::memcpy(block, m_data + m_at + done * sizeof(T), n * sizeof(T));
                out.insert(out.end(), block, block + n);
                done += n;
            }
            m_at += count * sizeof(T);
            return true;
        }
        bool AtEnd() const { return m_at == m_bytes.Size(); }

    private:
        const uint8_t *m_data;
        ByteReader m_bytes;
        std::size_t m_at = 0;
    };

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

    // The visiting position of every record, the inverse of `visit`; false unless `visit` holds
    // every record exactly once. One pass does both: a position already given is a repeat.
    bool InvertPermutation(
        const std::vector<uint32_t> &visit, uint32_t count, std::vector<uint32_t> &positionOf)
    {
        constexpr uint32_t unseen = UINT32_MAX; // no position: there are fewer records than that
        if (visit.size() != count)
            return false;
        positionOf.assign(count, unseen);
        for (uint32_t p = 0; p < count; ++p) {
            const uint32_t r = visit[p];
            if (r >= count || positionOf[r] != unseen)
                return false;
            positionOf[r] = p;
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

bool Parse(const std::vector<uint8_t> &bytes, SavedOrders &out)
{
    out = {};
    if (bytes.size() < sizeof kMagic + sizeof(uint64_t)
        || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return false;
    const std::size_t body = bytes.size() - sizeof(uint64_t);
    uint64_t checksum = 0;
    std::memcpy(&checksum, bytes.data() + body, sizeof checksum);
    if (checksum != OwnFileChecksum(bytes.data(), body))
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
        if ((hasVisit && !InvertPermutation(ordering->visit, count, ordering->positionOf))
            || (hasSearch && !IsPermutation(ordering->search, count)))
            return false;
        saved.primary = primary != 0;
        saved.caseInsensitive = caseInsensitive != 0;
        saved.descending = descending != 0;
        ordering->count = count;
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
