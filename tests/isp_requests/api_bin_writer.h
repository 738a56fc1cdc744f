// Tuning API bins and calibration headers, written byte by byte as a tuning tool would.
#pragma once

#include <vemo/types.h>

#include <algorithm>
#include <numeric>
#include <span>
#include <vector>

namespace vemo::test {

using Bytes = std::vector<u8>;

inline void Put32(Bytes& bytes, size_t offset, u32 value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes.at(offset + i) = static_cast<u8>(value >> 8 * i);
    }
}

inline Bytes Words32(std::initializer_list<u32> words, std::span<const u8> tail = {}) {
    Bytes bytes(4 * words.size());
    for (size_t i = 0; i < words.size(); ++i) {
        Put32(bytes, 4 * i, words.begin()[i]);
    }
    std::ranges::copy(tail, std::back_inserter(bytes));
    return bytes;
}

inline u32 SumOf(std::span<const u8> bytes) {
    return std::accumulate(bytes.begin(), bytes.end(), 0u);
}

// With one parameter, at offset 0.
inline Bytes Packed(u32 id, std::span<const u8> structure) {
    return Words32({id | 1 << 16, 0}, structure);
}

struct ApiBin {
    static constexpr u32 kKey = 0x1234;

    ApiBin& Add(const Bytes& request, u32 key = kKey, u32 kind = 5) {
        std::ranges::copy(Words32({key, kind, static_cast<u32>(request.size())}, request), std::back_inserter(records));
        return *this;
    }

    Bytes Image() const {
        return Words32({0, version, static_cast<u32>(records.size()), SumOf(records), kKey, 0, 1, 0}, records);
    }

    u32 version = 0x00010002;
    Bytes records;
};

// Switches a calibration blob's checksum on, and fills in its size and its sum.
inline Bytes Sealed(Bytes blob) {
    blob.at(1) = 1;
    Put32(blob, 4, static_cast<u32>(blob.size()));
    Put32(blob, 8, SumOf(std::span(blob).subspan(20)));
    return blob;
}

}  // namespace vemo::test
