/*
 * Turns ISP events into the state of one interrupt line and into announcements on the trigger bus.
 * Raise maps an event to a group and bit and latches it in that group's status register, while
 * register writes change a group's mask, force or status. Both ways end in Update, which works out
 * the outputs from the registers again; only the queue groups need a memory of what was active
 * before.
 */
#include "sim/isp_interrupts.h"

#include <utility>

namespace vemo::sim {
namespace {

// A group is known by the address of its mask.
enum Offset : u32 { kMask = 0, kForce = 2, kClear = 4, kStatus = 6 };

constexpr u32 kInterruptGroups = 7;
constexpr u32 InterruptGroup(u32 number) {
    return 0x130250 + 8 * (number - 1);
}

struct QueueGroup {
    u32 group;
    u16 wire;
};
constexpr QueueGroup kQueueGroups[] = {{0x1302A0, 0x0001}, {0x1302A8, 0x0001}, {0x1303A0, 0x0002}, {0x1303A8, 0x0002}};

// By QueueEvent: group and bit.
constexpr std::pair<u32, u32> kQueueBits[] = {{0x1303A0, 1},  {0x1303A0, 7}, {0x1302A8, 15}, {0x1302A8, 13},
                                              {0x1303A0, 15}, {0x1302A0, 5}, {0x1302A0, 15}, {0x1302A0, 14}};

}  // namespace

IspInterrupts::IspInterrupts(Chip& chip) : _chip(chip) {
    for (u32 number = 1; number <= kInterruptGroups; ++number) {
        HookGroup(InterruptGroup(number));
    }
    for (const QueueGroup& queue : kQueueGroups) {
        HookGroup(queue.group);
    }
}

void IspInterrupts::HookGroup(u32 group) {
    RegisterFile& registers = _chip.registers;
    registers.Poke(group + kMask, 0xFFFF);
    registers.OnRead(group + kStatus,
                     [&registers, group](u32, u32 latched) { return latched | registers.Peek(group + kForce); });
    // One hook spans mask, force and clear, as each can change what is active. The clear register
    // is zeroed after use, or its bits would clear the status again at the next write to the
    // group.
    registers.OnWrite(group + kMask, group + kClear, [this, &registers, group](const RegisterWrite&) {
        registers.Poke(group + kStatus, 0, registers.Peek(group + kClear));
        registers.Poke(group + kClear, 0);
        Update();
    });
}

void IspInterrupts::Raise(Status status) {
    Latch(InterruptGroup(status.group), status.bit);
}

void IspInterrupts::Raise(QueueEvent event) {
    const auto [group, bit] = kQueueBits[static_cast<u32>(event)];
    Latch(group, bit);
}

bool IspInterrupts::IsLatched(Status status) const {
    return BitOf(_chip.registers.Peek(InterruptGroup(status.group) + kStatus), status.bit);
}

u32 IspInterrupts::Active(u32 group) const {
    const auto peek = [&](Offset offset) { return _chip.registers.Peek(group + offset); };
    return (peek(kStatus) | peek(kForce)) & ~peek(kMask);
}

void IspInterrupts::Latch(u32 group, u32 bit) {
    _chip.registers.Poke(group + kStatus, 1u << bit, 1u << bit);
    Update();
}

void IspInterrupts::Update() {
    u32 pending = 0;
    for (u32 number = 1; number <= kInterruptGroups; ++number) {
        pending |= Active(InterruptGroup(number));
    }
    _chip.interrupts.Drive(kIrqLine, pending != 0);

    for (const auto& [group, wire] : kQueueGroups) {
        const u32 active = Active(group);
        // Only newly active bits raise the wire: 0x0002 after 0x0000 does, 0x0002 again does not.
        // The exchange also stores a value that has lost bits, so a bit that was cleared or masked
        // can raise the wire again.
        if ((active & ~std::exchange(_announced[group], active)) != 0) {
            _chip.triggers.Raise(wire);
        }
    }
}

}  // namespace vemo::sim
