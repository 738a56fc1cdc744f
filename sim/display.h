// The display engine: two devices that count out frames, with their interrupts and command-queue events; the latch of
// the window registers; the colour-region SRAMs; the frame PLLs; and the gates of the four shared clocks. No pixels.
//
// Conventions that the model had to choose:
// - Both devices run at 60 Hz from the moment the model is added, whatever their timing registers say, and count
//   through their resets; but a device held in its software reset shows no active area: no active level, no edges
//   of it, and no capture.
// - A frame opens with the vertical sync, which is also the "frame done" event. "Active" is a level.
// - All interrupts are masked after reset. A masked vertical sync leaves no status; the top interrupts do.
// - A latch pulse takes effect at the next vertical sync of device 0.
// - The write-back DMA finishes at the end of its source's active area. The MCU bus takes a frame in 2 ms.
#pragma once

#include "sim/core/chip.h"

namespace vemo::sim {

class Display {
public:
    static constexpr Time kFramePeriod = 16'667us;

    // What can be wrong with the frame PLL of the VGA DAC.
    enum class DacFault {
        None,
        NoLock,
        // Locked, but the FIFO runs over until the synthesiser is reset.
        WrongPhase,
        // Locked whenever it is read, but the lock has slipped once more since the last read.
        Slipping,
    };

    explicit Display(Chip& chip);
    Display(const Display&) = delete;

    // A window or layer register as the picture on the screen uses it.
    u32 Shown(u32 address) const;

    void SetDacFault(DacFault fault);
    bool IsVgaOn() const;

    const std::array<u16, 1024>& IccSram() const { return _icc; }
    const std::array<std::array<u16, 512>, 4>& IhcSrams() const { return _ihc; }

private:
    void HookDevice(u32 device);
    void HookLatch(u32 mop);
    void HookSrams();
    void HookPlls();
    void HookMcuBus();
    void HookClock(const std::string& name, u32 address, u32 gateBit, u32 selectBits);

    void StartFrame(u32 device);
    void EndActiveArea(u32 device);
    void RaiseTop(u32 device, u32 bits);
    void UpdateLines(u32 device);
    void TakeLatch(u32 mop);

    void SetBits(u32 address, u32 bits, bool on) { _registers.Poke(address, on ? bits : 0, bits); }
    bool HasBits(u32 address, u32 bits) const { return (_registers.Peek(address) & bits) == bits; }
    bool IsHeldInReset(u32 device) const;

    Chip& _chip;
    RegisterFile& _registers;
    std::array<bool, 2> _latchPending{};
    std::array<bool, 2> _activeShown{};
    std::map<u32, u32> _shown;
    DacFault _dacFault = DacFault::None;
    bool _unlockSeen = false;
    std::array<u16, 1024> _icc{};
    std::array<std::array<u16, 512>, 4> _ihc{};
};

}  // namespace vemo::sim
