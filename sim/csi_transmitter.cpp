/*
 * Turns a buffer in memory into a list of typed lines. A write that sets the fire bit while the
 * control register is enabled schedules SendFrame, which checks the byte counts and appends to
 * `lines`. Both SendFrame and writes to the interrupt registers end in UpdateLine, which derives
 * the interrupt level from status, clear and mask.
 */
#include "sim/csi_transmitter.h"

namespace vemo::sim {
namespace {

constexpr u32 kControl = 0x153620;
constexpr u32 kEnabled = 0;  // bit
constexpr u32 kTrigger = 0x153628;
constexpr u32 kFire = 8;                     // bit
constexpr u32 kTypeAndLineBytes = 0x153630;  // the data type in the low byte, the line's low byte count above it
constexpr u32 kLineBytesHigh = 0x153632;
constexpr u32 kLinesLessOne = 0x153650;
constexpr u32 kBufferStart = 0x153660;  // pairs
constexpr u32 kBufferBytes = 0x153664;
constexpr u32 kFrameBytes = 0x1536A0;
constexpr u32 kIrqMask = 0x1536E0;
constexpr u32 kIrqClear = 0x1536E4;
constexpr u32 kIrqStatus = 0x1536E6;
constexpr u32 kTransmissionDone = 0x2;

constexpr Time kFrameTime = 1ms;

}  // namespace

CsiTransmitter::CsiTransmitter(Chip& chip) : _chip(chip) {
    chip.registers.OnWrite(kTrigger, [this](const RegisterWrite& write) {
        if (BitOf(write.value, kFire) && BitOf(_chip.registers.Peek(kControl), kEnabled)) {
            _chip.time.After(kFrameTime, [this] { SendFrame(); });
        }
        _chip.registers.Poke(kTrigger, 0, 1u << kFire);
    });
    chip.registers.OnWrite(kIrqMask, kIrqClear, [this](const RegisterWrite&) { UpdateLine(); });
}

// Reads the registers when the frame leaves, not when it was triggered, so a change made in
// between counts.
void CsiTransmitter::SendFrame() {
    const RegisterFile& registers = _chip.registers;
    // For example, 0x801E with a high byte of 0x07 gives 0x80 | 0x700 = 1920 bytes.
    const u32 lineBytes = registers.Peek(kTypeAndLineBytes) >> 8 | BitsOf(registers.Peek(kLineBytesHigh), 0, 7) << 8;
    const u32 lineCount = registers.Peek(kLinesLessOne) + 1;
    const std::span<u8> buffer =
        _chip.memory.Dma(registers.PeekPair(kBufferStart), registers.PeekPair(kBufferBytes), "the CSI-2 transmitter");
    // Equal counts also mean whole lines, so the loop below lands exactly on the buffer's end.
    if (buffer.size() != lineBytes * lineCount || buffer.size() != registers.PeekPair(kFrameBytes)) {
        Fault("the CSI-2 transmitter's byte counts disagree");
        return;
    }
    for (auto line = buffer.begin(); line != buffer.end(); line += lineBytes) {
        lines.push_back({static_cast<u8>(registers.Peek(kTypeAndLineBytes)), {line, line + lineBytes}});
    }
    _chip.registers.Poke(kIrqStatus, kTransmissionDone);
    UpdateLine();
}

void CsiTransmitter::UpdateLine() {
    RegisterFile& registers = _chip.registers;
    // A clear bit left at 1 also wipes a status that SendFrame has just set.
    registers.Poke(kIrqStatus, 0, registers.Peek(kIrqClear));
    _chip.interrupts.Drive(kLine, (registers.Peek(kIrqStatus) & ~registers.Peek(kIrqMask)) != 0);
}

}  // namespace vemo::sim
