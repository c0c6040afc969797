#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace engine {

// A checked view of outside bytes (a table's header and blocks, a filter block, a saved file of
// the engine's own): every read is compared with the bytes that remain before it is made, and
// fails rather than reading past them.
class ByteReader {
public:
    ByteReader(const uint8_t *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    // [offset, offset + size) lies inside `total` bytes; also for bytes that are not in memory.
    static constexpr bool Inside(std::size_t offset, std::size_t size, std::size_t total)
    {
        // Detect and prevent integer overflow.
        return offset <= total && size <= total - offset;
    }

    bool Fits(std::size_t offset, std::size_t size) const { return Inside(offset, size, m_size); }

    // Room for `count` elements of `elementSize` bytes at `offset`.
    bool FitsCount(std::size_t offset, std::size_t count, std::size_t elementSize) const
    {
        // Detect and prevent integer overflow.
        return offset <= m_size && count <= (m_size - offset) / elementSize;
    }

    // A value as this machine stores it.
    template <typename T> bool Read(std::size_t offset, T &out) const
    {
        if (!Fits(offset, sizeof(T)))
            return false;
        std::memcpy(&out, m_data + offset, sizeof(T));
        return true;
    }

    // `count` values as this machine stores them.
    template <typename T> bool ReadArray(std::size_t offset, std::size_t count, std::vector<T> &out) const
    {
        if (!FitsCount(offset, count, sizeof(T)))
            return false;
        out.resize(count);
        if (count > 0)
            std::memcpy(out.data(), m_data + offset, count * sizeof(T));
        return true;
    }

    bool U8(std::size_t offset, uint8_t &out) const { return Read(offset, out); }

    // Little-endian numbers.
    bool U16(std::size_t offset, uint16_t &out) const
    {
        if (!Fits(offset, 2))
            return false;
        out = static_cast<uint16_t>(m_data[offset] | m_data[offset + 1] << 8);
        return true;
    }

    bool U32(std::size_t offset, uint32_t &out) const
    {
        if (!Fits(offset, 4))
            return false;
        out = static_cast<uint32_t>(m_data[offset]) | static_cast<uint32_t>(m_data[offset + 1]) << 8
            | static_cast<uint32_t>(m_data[offset + 2]) << 16
            | static_cast<uint32_t>(m_data[offset + 3]) << 24;
        return true;
    }

    // The zero-ended text at `offset`, without its zero; false when the zero is not inside.
    bool Text(std::size_t offset, std::string_view &out) const
    {
        if (!Fits(offset, 1))
            return false;
        const void *zero = std::memchr(m_data + offset, 0, m_size - offset);
        if (!zero)
            return false;
        out = std::string_view(reinterpret_cast<const char *>(m_data + offset),
            static_cast<std::size_t>(static_cast<const uint8_t *>(zero) - (m_data + offset)));
        return true;
    }

    // The bytes [offset, offset + size). Precondition: Fits(offset, size).
    ByteReader Part(std::size_t offset, std::size_t size) const { return ByteReader(m_data + offset, size); }
    // Precondition: offset <= Size().
    const uint8_t *At(std::size_t offset) const { return m_data + offset; }
    std::size_t Size() const { return m_size; }

private:
    const uint8_t *m_data;
    std::size_t m_size;
};

} // namespace engine
