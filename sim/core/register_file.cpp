/*
 * Stores registers in banks of 256 bytes of address space, each with pointers to the hooks that
 * touch it. Read and Write run those hooks, while Peek and Poke reach the storage alone, so a
 * model can use them inside a hook without setting off others. Hooks and traces live in deques,
 * which keep references valid as they grow.
 */
#include "sim/core/register_file.h"

#include <algorithm>

namespace vemo::sim {

u32 RegisterFile::Read(u32 address) {
    Bank& bank = BankOf(address);
    u32 value = bank.Slot(address);
    for (const auto* hook : bank.readHooks) {
        if (hook->Covers(address)) {
            // Each hook gets the answer of the one before, and the last one counts. The stored
            // value is not changed by it.
            value = hook->function(address, value);
        }
    }
    return value;
}

void RegisterFile::Write(u32 address, u32 value, u32 mask) {
    Bank& bank = BankOf(address);
    u32& slot = bank.Slot(address);
    // Bits outside the mask keep their old value: 0x5678 written over 0x1234 with mask 0x00FF
    // gives 0x1278.
    const RegisterWrite write{address, (slot & ~mask) | (value & mask), slot, mask};
    // Stored before the hooks run, so that they can peek at it and what they poke remains. All of
    // them get the same record, even after such a poke.
    slot = write.value;
    for (const auto* hook : bank.writeHooks) {
        if (hook->Covers(address)) {
            hook->function(write);
        }
    }
}

u32 RegisterFile::Peek(u32 address) const {
    return BankOf(address).Slot(address);
}

void RegisterFile::Poke(u32 address, u32 value, u32 mask) {
    u32& slot = BankOf(address).Slot(address);
    slot = (slot & ~mask) | (value & mask);
}

void RegisterFile::PokePair(u32 address, u32 value) {
    // 0x12345678 becomes 0x5678 here and 0x1234 in the next register, and the upper 16 bits of
    // both slots are cleared.
    Poke(address, value & 0xFFFF);
    Poke(address + 2, value >> 16);
}

void RegisterFile::OnWrite(u32 first, u32 last, WriteHook hook) {
    _writeHooks.push_back({first, last, std::move(hook)});
    // Banks that exist already are told here, and later ones collect their hooks in BankOf. Both
    // ways keep the order of adding.
    for (auto& [number, bank] : _banks) {
        if (_writeHooks.back().Touches(number)) {
            bank.writeHooks.push_back(&_writeHooks.back());
        }
    }
}

void RegisterFile::OnRead(u32 first, u32 last, ReadHook hook) {
    _readHooks.push_back({first, last, std::move(hook)});
    for (auto& [number, bank] : _banks) {
        if (_readHooks.back().Touches(number)) {
            bank.readHooks.push_back(&_readHooks.back());
        }
    }
}

std::vector<RegisterWrite>& RegisterFile::Trace(u32 first, u32 last) {
    std::vector<RegisterWrite>& trace = _traces.emplace_back();
    OnWrite(first, last, [&trace](const RegisterWrite& write) { trace.push_back(write); });
    return trace;
}

std::vector<std::pair<u32, u32>> RegisterFile::Snapshot(u32 first, u32 last) const {
    std::vector<std::pair<u32, u32>> registers;
    for (const auto& [number, bank] : _banks) {
        for (u32 index = 0; index < bank.slots.size(); ++index) {
            const u32 address = RegisterAt(number, index);
            if (bank.slots[index] != 0 && first <= address && address <= last) {
                registers.emplace_back(address, bank.slots[index]);
            }
        }
    }
    // The banks come from an unordered map, so only sorting makes two snapshots comparable.
    std::sort(registers.begin(), registers.end());
    return registers;
}

// Banks come to be when they are first touched.
RegisterFile::Bank& RegisterFile::BankOf(u32 address) const {
    const u32 number = address >> 8;
    // The map is mutable, so even a const Peek can create a bank. Snapshot leaves out zeros, so
    // such a bank does not show there.
    const auto [place, isNew] = _banks.try_emplace(number);
    Bank& bank = place->second;
    if (isNew) {
        for (const auto& hook : _writeHooks) {
            if (hook.Touches(number)) {
                bank.writeHooks.push_back(&hook);
            }
        }
        for (const auto& hook : _readHooks) {
            if (hook.Touches(number)) {
                bank.readHooks.push_back(&hook);
            }
        }
    }
    return bank;
}

}  // namespace vemo::sim
