// The register writes that an instance collects for one multiple write to a command queue.
#pragma once

#include <vemo/cmdq.h>

#include <algorithm>
#include <array>
#include <span>

namespace vemo::ldc {

class CommandBuffer {
public:
    static constexpr u32 kCapacity = 160;
    static constexpr u32 kLongest = kCapacity - 1;

    void Clear() { _offered = 0; }
    void Append(u32 address, u16 value) {
        if (_offered < kLongest) {
            _entries[_offered] = {address, value};
        }
        ++_offered;
    }

    std::span<const CmdqWrite> Entries() const { return {_entries.data(), std::min(_offered, kLongest)}; }
    // Counts the writes that found no room too.
    u32 Offered() const { return _offered; }
    bool HasOverflowed() const { return _offered > kLongest; }

private:
    std::array<CmdqWrite, kLongest> _entries{};
    u32 _offered = 0;
};

}  // namespace vemo::ldc
