// A ring of command slots: where the next command goes and how many more fit.
#pragma once

#include <algorithm>
#include <span>

#include "cmdq/command.h"

namespace vemo::cmdq {

// Positions are slot numbers. The engine's read position is always even, since it fetches whole lines.
class Ring {
public:
    constexpr Ring() = default;
    constexpr Ring(BusAddr start, std::span<Command> slots) : _start(start), _slots(slots) {}

    // False for a direct-mode engine.
    constexpr bool Exists() const { return !_slots.empty(); }

    constexpr std::span<Command> Slots() const { return _slots; }
    constexpr u32 SlotCount() const { return static_cast<u32>(_slots.size()); }
    constexpr u32 Bytes() const { return static_cast<u32>(_slots.size_bytes()); }

    constexpr BusAddr Start() const { return _start; }
    // The address of the last line, not of the byte after it.
    constexpr BusAddr End() const { return Exists() ? _start + Bytes() - kLineBytes : _start; }
    constexpr BusAddr AddressOf(u32 slot) const { return _start + slot * kCmdqCommandBytes; }
    constexpr u32 SlotAt(BusAddr address) const { return (address - _start) / kCmdqCommandBytes; }
    constexpr bool HoldsLine(BusAddr line) const { return line >= Start() && line <= End(); }

    constexpr u32 WriteSlot() const { return _write; }
    constexpr BusAddr WriteAddress() const { return AddressOf(_write); }
    constexpr bool EndsMidLine() const { return _write % kCommandsPerLine != 0; }
    constexpr void MoveWriteTo(u32 slot) { _write = slot; }

    // The slots from `first` up to `last`, going round the end if need be.
    constexpr u32 Distance(u32 first, u32 last) const {
        return last >= first ? last - first : last + SlotCount() - first;
    }

    // The free slots as callers are told them: all of an empty ring, otherwise all but one.
    constexpr u32 FreeSlots(u32 read) const {
        const u32 used = Distance(read, _write);
        return used == 0 ? SlotCount() : SlotCount() - used - 1;
    }

    // The commands that may really be added. One line stays unused, because a ring whose write position had caught up
    // with the read position would look empty. That also leaves a slot for the no-op that completes a half line.
    constexpr u32 Room(u32 read) const {
        const u32 taken = Distance(read, _write) + kCommandsPerLine;
        return SlotCount() - std::min(taken, SlotCount());
    }

    // Moves the write position past the next `count` slots and gives them; fewer where the ring ends first.
    constexpr std::span<Command> Claim(u32 count) {
        const std::span<Command> claimed = _slots.subspan(_write, std::min(count, SlotCount() - _write));
        _write += static_cast<u32>(claimed.size());
        if (_write == SlotCount()) {
            _write = 0;
        }
        return claimed;
    }

    // Puts one command at the write position and moves past it; the ring must have room for it.
    constexpr Command& Push(Command command) {
        Command& slot = _slots[_write];
        slot = command;
        _write = _write + 1 == SlotCount() ? 0 : _write + 1;
        return slot;
    }

    // Calls visit(address, command) for `count` slots from `first` on, going round the end if need be.
    template <typename Visitor>
    constexpr void Visit(u32 first, u32 count, Visitor visit) const {
        for (u32 i = 0; i < count; ++i) {
            const u32 slot = (first + i) % SlotCount();
            visit(AddressOf(slot), _slots[slot]);
        }
    }

private:
    BusAddr _start{};
    std::span<Command> _slots;
    u32 _write = 0;
};

}  // namespace vemo::cmdq
