// All registers of the chip. They are plain storage, 0 at first, until a block's model hooks them.
//
// An address is bank * 256 + byte offset, and even. The CPU sees each as a slot of 32 bits, of which all but a few
// blocks use the low 16.
#pragma once

#include <vemo/types.h>

#include <array>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

namespace vemo::sim {

constexpr u32 kBusPhysical = 0x1F000000;

// The address of register `index` of a bank, and of whatever lies at a physical address, on the bus or not.
constexpr u32 RegisterAt(u32 bank, u32 index) {
    return bank * 0x100 + index * 2;
}
constexpr u32 RegisterAtPhysical(u32 physical) {
    return (physical - kBusPhysical) / 4 * 2;
}

// Bits `low` to `high` of a value, both included.
constexpr u32 BitsOf(u32 value, u32 low, u32 high) {
    return (value >> low) & (0xFFFFFFFFu >> (31 - (high - low)));
}
constexpr bool BitOf(u32 value, u32 position) {
    return BitsOf(value, position, position) != 0;
}

// A field of a register, from its lowest bit to its highest.
struct FieldBits {
    constexpr u32 Of(u32 value) const { return BitsOf(value, low, high); }

    u32 low;
    u32 high;
};

struct RegisterWrite {
    u32 address;
    u32 value;  // what the register holds now
    u32 old;
    u32 mask;  // the bits that the write covered

    u32 OnesWritten() const { return value & mask; }
    u32 Rising() const { return value & ~old; }
    u32 Falling() const { return old & ~value; }
    bool operator==(const RegisterWrite&) const = default;
};

class RegisterFile {
public:
    // Runs after the value is stored, and may Poke another in its place: a strobe that reads 0, say.
    using WriteHook = std::function<void(const RegisterWrite&)>;
    // Answers what a read gives.
    using ReadHook = std::function<u32(u32 address, u32 stored)>;

    // A bus master's access, which the models hear of: the CPU's, or a command queue's.
    u32 Read(u32 address);
    void Write(u32 address, u32 value, u32 mask = 0xFFFF);

    // A model's or a test's own look at the storage.
    u32 Peek(u32 address) const;
    u32 Peek(u32 bank, u32 index) const { return Peek(RegisterAt(bank, index)); }
    // A value whose low half is at the address and whose high half is in the next register.
    u32 PeekPair(u32 address) const { return (Peek(address) & 0xFFFF) | Peek(address + 2) << 16; }
    void Poke(u32 address, u32 value, u32 mask = 0xFFFFFFFF);
    void PokePair(u32 address, u32 value);

    // For the addresses from `first` to `last`, both included. Hooks run in the order they were added.
    void OnWrite(u32 first, u32 last, WriteHook hook);
    void OnRead(u32 first, u32 last, ReadHook hook);
    void OnWrite(u32 address, WriteHook hook) { OnWrite(address, address, std::move(hook)); }
    void OnRead(u32 address, ReadHook hook) { OnRead(address, address, std::move(hook)); }

    // The writes to a range from now on, in order. The list lives as long as the chip, and may be cleared.
    std::vector<RegisterWrite>& Trace(u32 first = 0, u32 last = 0xFFFFFFFF);

    // Every register of a range that is not 0, by address: for comparing two runs.
    std::vector<std::pair<u32, u32>> Snapshot(u32 first = 0, u32 last = 0xFFFFFFFF) const;

private:
    template <typename Function>
    struct Hook {
        u32 first;
        u32 last;
        Function function;

        bool Covers(u32 address) const { return first <= address && address <= last; }
        bool Touches(u32 bank) const { return first >> 8 <= bank && bank <= last >> 8; }
    };

    struct Bank {
        std::array<u32, 128> slots{};
        std::vector<const Hook<WriteHook>*> writeHooks;
        std::vector<const Hook<ReadHook>*> readHooks;

        u32& Slot(u32 address) { return slots[(address & 0xFF) / 2]; }
    };

    Bank& BankOf(u32 address) const;

    mutable std::unordered_map<u32, Bank> _banks;
    std::deque<Hook<WriteHook>> _writeHooks;
    std::deque<Hook<ReadHook>> _readHooks;
    std::deque<std::vector<RegisterWrite>> _traces;
};

}  // namespace vemo::sim
