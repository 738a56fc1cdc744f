// Register writes that wait in memory, in the form that a command queue takes in one call.
#pragma once

#include <vemo/cmdq.h>

#include <array>
#include <span>

namespace vemo::vpe {

template <u32 kCapacity>
class WriteList {
public:
    static constexpr u32 capacity() { return kCapacity; }
    u32 size() const { return _count; }
    std::span<CmdqMaskedWrite> Writes() { return {_writes.data(), _count}; }

    // False when it is full.
    bool Append(CmdqMaskedWrite write) {
        if (_count == kCapacity) {
            _overflowed = true;
            return false;
        }
        _writes[_count++] = write;
        return true;
    }
    bool HasOverflowed() const { return _overflowed; }

    void Clear() {
        _count = 0;
        _overflowed = false;
    }

private:
    std::array<CmdqMaskedWrite, kCapacity> _writes{};
    u32 _count = 0;
    bool _overflowed = false;
};

// An instance's shadow of every register that it has programmed, one entry for each. Every frame replays all of it,
// which is what lets instances take turns on the same ports.
using InquireBuffer = WriteList<384>;
// The writes that load one coefficient set.
using SramTableBuffer = WriteList<336>;
// Writes that must keep their order and happen once.
using DirectCmdqBuffer = WriteList<50>;

// Table 0 is the scratch copy.
constexpr u32 kSramTables = 9;

}  // namespace vemo::vpe
