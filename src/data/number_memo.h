#pragma once
// The parse results of a numeric column's recent field texts, for reading a whole
// table: the same few texts recur from record to record (priorities, usual
// hours), and comparing a field with a remembered text costs a fraction of
// parsing it again. Columns of up to 24 bytes are remembered; wider ones are
// always parsed.
#include "data/dbf_format.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

class NumberMemo {
public:
    explicit NumberMemo(int width) : m_width(width) {}

    struct Parsed {
        dbf::NumberParse result = dbf::NumberParse::Null;
        double value = 0;
        bool wholeInt = false; // a whole number in the range of int
    };

    // The result of dbf::parseNumber for the field's text, valid until the next call.
    const Parsed& parse(const char* field)
    {
        if (m_width < 4 || m_width > 24) {
            m_unremembered = parsed(field);
            return m_unremembered;
        }
        const Key key = keyOf(field);
        Entry& entry = m_entries[slotOf(key)];
        if (!entry.used || entry.key != key) {
            entry.parsed = parsed(field);
            entry.key = key;
            entry.used = true;
        }
        return entry.parsed;
    }

private:
    Parsed parsed(const char* field) const
    {
        Parsed p;
        p.result = dbf::parseNumber(field, m_width, p.value);
        p.wholeInt = p.result == dbf::NumberParse::Value && std::fabs(p.value) <= double(std::numeric_limits<int>::max())
            && p.value == std::trunc(p.value);
        return p;
    }

    using Key = std::array<std::uint64_t, 3>;

    // Words that together cover every byte of the field (overlapping where the
    // width is not a multiple of eight); the width is the same for every field
    // of the column, so equal keys mean equal texts.
    Key keyOf(const char* field) const
    {
        Key key{};
        if (m_width <= 8) {
            std::uint32_t head = 0;
            std::uint32_t tail = 0;
            std::memcpy(&head, field, 4);
            std::memcpy(&tail, field + m_width - 4, 4);
            key[0] = std::uint64_t(head) << 32 | tail;
        } else if (m_width <= 16) {
            std::memcpy(&key[0], field, 8);
            std::memcpy(&key[1], field + m_width - 8, 8);
        } else {
            std::memcpy(&key[0], field, 8);
            std::memcpy(&key[1], field + 8, 8);
            std::memcpy(&key[2], field + m_width - 8, 8);
        }
        return key;
    }

    static std::size_t slotOf(const Key& key)
    {
        const std::uint64_t mixed = (key[0] ^ (key[1] * 0x9E3779B97F4A7C15ULL) ^ (key[2] * 0xC2B2AE3D27D4EB4FULL)) * 0x9E3779B97F4A7C15ULL;
        return std::size_t(mixed >> (64 - kSlotBits));
    }

    static constexpr int kSlotBits = 8;
    struct Entry {
        Key key{};
        Parsed parsed;
        bool used = false;
    };
    int m_width;
    Parsed m_unremembered;
    std::array<Entry, std::size_t(1) << kSlotBits> m_entries{};
};
