#pragma once

// Handles given out to callers are numbers, not pointers: a value that comes back from outside
// is looked up here and never dereferenced, so a null, stale or invented handle is simply not
// found.

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

static_assert(sizeof(uintptr_t) == 8, "handle layout assumes 64-bit pointers");

template <typename T> class HandleTable {
public:
    // kind: a tag in the top byte, so that a cursor handle is never taken for a database.
    explicit HandleTable(uint8_t kind)
        : m_kind(kind)
    {
    }

    // 0 when the table is full (a cap far beyond any real use).
    uintptr_t Add(std::unique_ptr<T> object)
    {
        uint32_t slot;
        if (!m_free.empty()) {
            slot = m_free.back();
            m_free.pop_back();
        } else {
            if (m_slots.size() >= kMaxSlots)
                return 0;
            slot = static_cast<uint32_t>(m_slots.size());
            m_slots.push_back({});
        }
        m_slots[slot].object = std::move(object);
        return Compose(slot, m_slots[slot].generation);
    }

    T *Find(uintptr_t handle) const
    {
        const uint64_t value = handle;
        if ((value >> 56) != m_kind)
            return nullptr;
        const uint64_t low = value & 0xFFFFFFFFu;
        if (low == 0 || low > m_slots.size())
            return nullptr;
        const Slot &slot = m_slots[low - 1];
        if (((value >> 32) & kGenerationMask) != slot.generation)
            return nullptr;
        return slot.object.get();
    }

    // Takes the object out; its handle is dead from now on.
    std::unique_ptr<T> Remove(uintptr_t handle)
    {
        if (!Find(handle))
            return nullptr;
        const uint32_t slot = static_cast<uint32_t>((handle & 0xFFFFFFFFu) - 1);
        std::unique_ptr<T> object = std::move(m_slots[slot].object);
        // A slot whose generations are used up is retired rather than risk a stale handle
        // matching again.
        if (++m_slots[slot].generation <= kGenerationMask)
            m_free.push_back(slot);
        return object;
    }

    void Clear()
    {
        for (uint32_t i = 0; i < m_slots.size(); ++i) {
            if (m_slots[i].object)
                Remove(Compose(i, m_slots[i].generation));
        }
    }

    // The handles of every live object, for closing a database's cursors.
    template <typename Predicate> std::vector<uintptr_t> Select(Predicate predicate) const
    {
        std::vector<uintptr_t> out;
        for (uint32_t i = 0; i < m_slots.size(); ++i) {
            if (m_slots[i].object && predicate(*m_slots[i].object))
                out.push_back(Compose(i, m_slots[i].generation));
        }
        return out;
    }

private:
    static constexpr uint32_t kGenerationMask = 0xFFFFFF; // 24 bits
    static constexpr std::size_t kMaxSlots = 1u << 20;

    struct Slot {
        uint32_t generation = 1;
        std::unique_ptr<T> object;
    };

    uintptr_t Compose(uint32_t slot, uint32_t generation) const
    {
        return (uint64_t { m_kind } << 56) | (uint64_t { generation } << 32) | (uint64_t { slot } + 1);
    }

    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
    uint8_t m_kind;
};

} // namespace engine
