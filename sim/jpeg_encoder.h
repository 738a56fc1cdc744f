// The JPEG encoder's engine. It codes a picture from its registers and memory alone.
//
// Conventions that the model had to choose:
// - A start write counts only once the job register has been set pending. The engine never clears that bit.
// - The input is read at the start. On-chip memory is not read: it gives a grey picture.
// - A ring is read from its entry point, row of blocks by row, and from its start again after the rows that the
//   counter gives; a packed one starts as many rows before its entry as the two counters differ.
// - Lines and columns beyond the picture repeat its last ones.
// - The output and the dump region lie in the memory unit that the input's register names.
// - Register 0x20 forces interrupt causes. A finished picture raises its trigger at once and its interrupt a little
//   later, so that a command queue gets ahead of the CPU.
#pragma once

#include "sim/core/chip.h"
#include "sim/jpeg_scan.h"

namespace vemo::sim {

class JpegEncoder {
public:
    static constexpr u32 kBank = 0x1620;
    static constexpr Time kMacroblockTime = 2us;

    explicit JpegEncoder(Chip& chip);

    u32 Peek(u32 index) const { return _chip.registers.Peek(kBank, index); }
    u32 PicturesStarted() const { return _picturesStarted; }
    void Raise(u32 causes);

    // Stops the next picture half-way, until a reset.
    bool hang = false;
    // The table port never becomes ready.
    bool tablePortDead = false;
    // So many writes through the table port are lost.
    u32 tableWritesToLose = 0;

private:
    void Poke(u32 index, u32 value, u32 mask = 0xFFFF);
    void OnWrite(u32 index, std::function<void(const RegisterWrite&)> hook);
    void OnRead(u32 index, std::function<u32()> hook);
    void HookControl();
    void HookTablePort();
    void HookOutput();
    void HookInterrupts();

    u32 Unit() const;
    // Where each line of a plane lies, for the rows of blocks that it is read in.
    std::vector<std::span<u8>> Lines(u32 plane, u32 pitch, u32 lineBytes, u32 lines, u32 rowLines) const;
    std::function<u8(u32, u32, u32)> Source() const;
    u32 MacroblocksDone() const;
    void Start();
    void Stop();
    void Drain();
    void Finish();
    u32 Status() const;
    void UpdateLine();

    Chip& _chip;
    std::array<u8, 128> _quantisers{};
    bool _armed = false;
    bool _waitingForBuffer = false;
    u32 _picturesStarted = 0;
    u32 _causes = 0;

    u32 _columns = 1;
    u32 _macroblocks = 0;
    Time _startedAt{};
    VirtualClock::Event _coded;
    // What has not been written yet.
    std::vector<u8> _scan;

    // Byte addresses, without the memory unit.
    u32 _bufferStart = 0;
    u32 _bufferEnd = 0;
    u32 _pieceStart = 0;
    u32 _pieceLast = 0;
};

}  // namespace vemo::sim
