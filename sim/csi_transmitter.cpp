#include "sim/csi_transmitter.h"

namespace vemo::sim {
namespace {

constexpr u32 kTrigger = 0x153628;
constexpr u32 kIrqMask = 0x1536E0;
constexpr u32 kIrqClear = 0x1536E4;
constexpr u32 kIrqStatus = 0x1536E6;
constexpr u32 kTransmissionDone = 0x2;

}  // namespace

CsiTransmitter::CsiTransmitter(Chip& chip) : _chip(chip) {
    chip.registers.OnWrite(kTrigger, [this](const RegisterWrite& write) {
        if (BitOf(write.value, 8) && BitOf(_chip.registers.Peek(0x153620), 0)) {
            _chip.time.After(1ms, [this] { SendFrame(); });
        }
        _chip.registers.Poke(kTrigger, 0, 0x100);
    });
    chip.registers.OnWrite(kIrqMask, kIrqClear, [this](const RegisterWrite&) { UpdateLine(); });
}

void CsiTransmitter::SendFrame() {
    const RegisterFile& registers = _chip.registers;
    const u32 lineBytes = registers.Peek(0x153630) >> 8 | BitsOf(registers.Peek(0x153632), 0, 7) << 8;
    const u32 lineCount = registers.Peek(0x153650) + 1;
    const std::span<u8> buffer =
        _chip.memory.Dma(registers.PeekPair(0x153660), registers.PeekPair(0x153664), "the CSI-2 transmitter");
    if (buffer.size() != lineBytes * lineCount || buffer.size() != registers.PeekPair(0x1536A0)) {
        Fault("the CSI-2 transmitter's byte counts disagree");
        return;
    }
    for (auto line = buffer.begin(); line != buffer.end(); line += lineBytes) {
        lines.push_back({static_cast<u8>(registers.Peek(0x153630)), {line, line + lineBytes}});
    }
    _chip.registers.Poke(kIrqStatus, kTransmissionDone);
    UpdateLine();
}

void CsiTransmitter::UpdateLine() {
    RegisterFile& registers = _chip.registers;
    registers.Poke(kIrqStatus, 0, registers.Peek(kIrqClear));
    _chip.interrupts.Drive(kLine, (registers.Peek(kIrqStatus) & ~registers.Peek(kIrqMask)) != 0);
}

}  // namespace vemo::sim
