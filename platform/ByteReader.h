#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// A checked view of outside bytes (a program's or a library's headers, a resource): every read
// is compared with the bytes that remain before it is made, and fails rather than reading past
// them.
class ByteReader {
public:
    ByteReader(const std::uint8_t *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    // [offset, offset + size) lies inside `total` bytes; also for bytes that are not in memory
    // (a file's, read piece by piece).
    static constexpr bool Inside(std::uint64_t offset, std::uint64_t size, std::uint64_t total)
    {
        // Detect and prevent integer overflow.
        return offset <= total && size <= total - offset;
    }

    bool Fits(std::size_t offset, std::size_t size) const { return Inside(offset, size, m_size); }

    // A value as this machine stores it.
    template <typename T> bool Read(std::size_t offset, T &out) const
    {
        if (!Fits(offset, sizeof(T)))
            return false;
        std::memcpy(&out, m_data + offset, sizeof(T));
        return true;
    }

    // Little-endian numbers.
    bool U16(std::size_t offset, std::uint16_t &out) const
    {
        if (!Fits(offset, 2))
            return false;
        out = static_cast<std::uint16_t>(m_data[offset] | (m_data[offset + 1] << 8));
        return true;
    }

    bool U32(std::size_t offset, std::uint32_t &out) const
    {
        if (!Fits(offset, 4))
            return false;
        out = static_cast<std::uint32_t>(m_data[offset])
            | (static_cast<std::uint32_t>(m_data[offset + 1]) << 8)
            | (static_cast<std::uint32_t>(m_data[offset + 2]) << 16)
            | (static_cast<std::uint32_t>(m_data[offset + 3]) << 24);
        return true;
    }

    // The bytes [offset, offset + size). Precondition: Fits(offset, size).
    ByteReader Part(std::size_t offset, std::size_t size) const { return ByteReader(m_data + offset, size); }

    std::size_t Size() const { return m_size; }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
};
