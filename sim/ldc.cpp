/*
 * Register writes drive the whole model: a start strobe that passes CanStart schedules Finish,
 * which takes the block's flags from _outcomes or uses "done". Finish merges them into two
 * separate flag words. UpdateLine turns the CPU's word into an interrupt level, while the queue's
 * word only decides whether a trigger is raised.
 */
#include "sim/ldc.h"

namespace vemo::sim {
namespace {

constexpr u32 kControl = Ldc::kBase;
constexpr u32 kReset = Ldc::kBase + 0x100;
constexpr u32 kStart = Ldc::kBase + 0x102;
constexpr u32 kCpuMask = Ldc::kBase + 0x160;
constexpr u32 kCpuStatus = Ldc::kBase + 0x166;
constexpr u32 kCpuEnable = Ldc::kBase + 0x168;
constexpr u32 kCpuClear = Ldc::kBase + 0x16A;
constexpr u32 kQueueMask = Ldc::kBase + 0x16C;
constexpr u32 kQueueEnable = Ldc::kBase + 0x174;
constexpr u32 kQueueClear = Ldc::kBase + 0x176;
constexpr u32 kMemoryRequestMasks = 0x101266;
constexpr u32 kRequestsHeldBit = 9;  // the corrector's own in kMemoryRequestMasks

constexpr u16 kDone = 0x100;
constexpr u16 kTriggerWire = 0x4000;

}  // namespace

Ldc::Ldc(Chip& chip) : _chip(chip) {
    RegisterFile& registers = chip.registers;
    registers.OnWrite(kStart, [this](const RegisterWrite& write) {
        _chip.registers.Poke(kStart, 0, 1);
        if (BitOf(write.OnesWritten(), 0) && CanStart()) {
            ++_started;
            // The reset count is captured at the start, so a reset in between makes the callback
            // do nothing and the timer needs no cancelling.
            _chip.time.After(kBlockTime, [this, resets = _resets] {
                if (resets == _resets) {
                    Finish();
                }
            });
        }
    });
    registers.OnWrite(kReset, [this](const RegisterWrite& write) { _resets += BitOf(write.Falling(), 0); });
    registers.OnRead(kCpuStatus, [this](u32, u32) { return _cpuFlags; });
    registers.OnWrite(kCpuClear, [this](const RegisterWrite& write) { _cpuFlags &= ~write.OnesWritten(); });
    registers.OnWrite(kQueueClear, [this](const RegisterWrite& write) { _queueFlags &= ~write.OnesWritten(); });
    registers.OnWrite(kCpuMask, kCpuClear, [this](const RegisterWrite&) { UpdateLine(); });
}

void Ldc::FailAfter(u32 goodRuns, u16 flags) {
    // Runs are appended behind those already queued: FailAfter(2, 0x1) adds 0x100, 0x100, 0x1.
    // Finish takes one entry per finished block, so an abandoned block uses up none.
    _outcomes.insert(_outcomes.end(), goodRuns, kDone);
    _outcomes.push_back(flags);
}

bool Ldc::CanStart() const {
    const RegisterFile& registers = _chip.registers;
    return BitOf(registers.Peek(kControl), 0) && BitOf(registers.Peek(kReset), 0) &&
           !BitOf(registers.Peek(kMemoryRequestMasks), kRequestsHeldBit);
}

void Ldc::Finish() {
    u16 flags = kDone;
    if (!_outcomes.empty()) {
        flags = _outcomes.front();
        _outcomes.pop_front();
    }
    // Must come before the merge below, or no flag would look new. With 0x100 still set in
    // _queueFlags, a second "done" gives 0 and no trigger.
    const u16 events = flags & ~_queueFlags & ~_chip.registers.Peek(kQueueMask);
    _cpuFlags |= flags;
    _queueFlags |= flags;
    UpdateLine();
    if (events != 0 && BitOf(_chip.registers.Peek(kQueueEnable), 0)) {
        _chip.triggers.Raise(kTriggerWire);
    }
}

void Ldc::UpdateLine() {
    // Only the "done" bit of the mask counts: a mask of 0xFFFF becomes 0x100, so flag 0x1 still
    // drives the line.
    const u16 masked = _chip.registers.Peek(kCpuMask) & kDone;
    _chip.interrupts.Drive(kLine, BitOf(_chip.registers.Peek(kCpuEnable), 0) && (_cpuFlags & ~masked) != 0);
}

}  // namespace vemo::sim
