/*
 * Plays two endless frame cycles on the virtual clock and shows their effects through registers,
 * interrupt lines and trigger wires. The constructor hooks the registers and opens the first frame
 * of each device; from then on StartFrame schedules the frame's later events and its own next
 * call. RaiseTop and the write hooks change status bits, and UpdateLines turns those into
 * interrupt levels. Window registers reach `_shown` in two steps: a latch pulse marks a MOP as
 * pending, and device 0's next frame copies its bank. PLL status is worked out at each read from
 * the control bits and the injected fault.
 */
#include "sim/display.h"

#include <utility>

namespace vemo::sim {
namespace {

struct DeviceWiring {
    u32 top;
    u32 mop;
    u32 videoLine;
    u32 topLine;
    u16 triggerWire;
};

// The index serves both as device and as MOP number: HookLatch and TakeLatch use it for the MOP
// alone.
constexpr DeviceWiring kDevices[] = {{0x115000, 0x117000, 172, 174, 0x0004}, {0x116000, 0x117500, 173, 175, 0x0008}};

// From a device's top bank
constexpr u32 kSoftwareReset = 0x00;  // bits 8 to 15
constexpr u32 kTopStatus = 0x04;
constexpr u32 kTopMask = 0x06;
constexpr u32 kEventClear = 0x80;
constexpr u32 kEventMask = 0x82;
constexpr u32 kEventStatus = 0x84;
constexpr u32 kDmaDone = 0x04;
constexpr u32 kActiveEnds = 0x10;
constexpr u32 kActiveStarts = 0x20;
constexpr u32 kSyncEnds = 0x40;
constexpr u32 kSyncStarts = 0x80;
constexpr u32 kFrameDoneEvent = 0x2;
constexpr u32 kActiveEvent = 0x8;

// From a MOP's first bank
constexpr u32 kVideoStatus = 0x04;
constexpr u32 kVideoMask = 0x18;
constexpr u32 kLatch = 0xFE;
constexpr u32 kMopBytes = 0x400;

constexpr u32 kOutputMux = 0x115042;
constexpr u32 kDmaControl = 0x115802;
constexpr u32 kDmaHeight = 0x11580A;
constexpr u32 kDmaLines = 0x11589A;

constexpr u32 kDacFpllControl = 0x11502A;
constexpr u32 kDacFpllStatus = 0x11502E;
constexpr u32 kDacFifoStatus = 0x115062;
constexpr u32 kDacSynthesiserReset = 0x145B02;
constexpr u32 kDacOutputs = 0x145B2A;
constexpr u32 kSyncPads = 0x103CEE;
constexpr u32 kTvFpllControl = 0x11602A;
constexpr u32 kTvFpllStatus = 0x11602E;
constexpr u32 kLocked = 0x8000;
constexpr u32 kUnlockSeen = 0x4000;

constexpr u32 kMcuControl = 0x115400;
constexpr u32 kMcuStatus = 0x115416;
constexpr u32 kMcuClear = 0x11541A;
constexpr u32 kMcuFrameDone = 0x001;
constexpr u32 kMcuFrameMarker = 0x200;

// The colour-region SRAMs: an access bit, an address and a data register whose strobe reads 0.
struct SramPort {
    u32 access;  // bit 0; the IHC's also selects one of four SRAMs with bits 1 and 2
    u32 address;
    u32 data;
};
constexpr SramPort kIcc{0x1169F0, 0x1169F2, 0x1169F4};
constexpr SramPort kIhc{0x1169F8, 0x1169FA, 0x1169FC};
constexpr u32 kStrobe = 0x8000;

// The gates and selects of the four shared clocks, two to a register.
constexpr u32 kMopClocks = 0x10388E;
constexpr u32 kDisplayClocks = 0x103890;

constexpr u32 kAllMasked = 0xFFFF;
constexpr u32 kVideoDone = 0x1;  // of a MOP's video status and mask
constexpr u32 kFpllOn = 0x1;
constexpr u32 kTvFpllOn = 0x3;
constexpr u32 kBothFifosFaulted = 0x3;
constexpr u32 kDacChannelsOn = 0x7;
constexpr u32 kSyncPadsOn = 0x300;
constexpr u32 kMcuRefresh = 0x42;  // the bits that start the MCU bus's frame
constexpr u32 kDmaOn = 0x8000;
constexpr u32 kDmaSourceBit = 7;  // of the output mux

constexpr Time kSyncTime = 75us;
constexpr Time kActiveStart = 600us;
constexpr Time kActiveEnd = 16'400us;
constexpr Time kMcuFrameTime = 2ms;

}  // namespace

Display::Display(Chip& chip) : _chip(chip), _registers(chip.registers) {
    HookSrams();
    HookPlls();
    HookMcuBus();
    HookClock("mop0", kMopClocks, 0, 3);
    HookClock("mop1", kMopClocks, 8, 3);
    HookClock("disp432", kDisplayClocks, 8, 2);
    HookClock("disp216", kDisplayClocks, 12, 2);
    // HookDevice has to come before StartFrame, which tests the masks it sets. The first frame
    // opens inside the constructor, so masked events have to stay quiet from the start.
    for (const u32 device : {0, 1}) {
        HookDevice(device);
        HookLatch(device);
        StartFrame(device);
    }
}

// Gives the value copied by the last latch, not the one last written; a register that was never
// latched reads 0.
u32 Display::Shown(u32 address) const {
    const auto found = _shown.find(address);
    return found != _shown.end() ? found->second : 0;
}

void Display::SetDacFault(DacFault fault) {
    // A lost lock is remembered after the fault is lifted, until a write of kUnlockSeen to the
    // status register clears it.
    _unlockSeen |= fault == DacFault::NoLock;
    _dacFault = fault;
}

bool Display::IsVgaOn() const {
    return HasBits(kDacOutputs, kDacChannelsOn) && HasBits(kSyncPads, kSyncPadsOn);
}

void Display::HookDevice(u32 device) {
    const DeviceWiring& wiring = kDevices[device];
    _registers.Poke(wiring.top + kTopMask, kAllMasked);
    _registers.Poke(wiring.top + kEventMask, kAllMasked);
    _registers.Poke(wiring.mop + kVideoMask, kVideoDone);

    _registers.OnWrite(wiring.top + kTopStatus, [this, device](const RegisterWrite& write) {
        // Ones clear and zeros keep: with 0xC0 pending, writing 0x40 leaves 0x80.
        _registers.Poke(write.address, write.old & ~write.OnesWritten());
        UpdateLines(device);
    });
    _registers.OnWrite(wiring.top + kTopMask, [this, device](const RegisterWrite&) { UpdateLines(device); });
    _registers.OnWrite(wiring.mop + kVideoMask, [this, device, wiring](const RegisterWrite& write) {
        // Masking the video interrupt also acknowledges it. StartFrame sets this status while it
        // is unmasked, so UpdateLines can drive the line from the status without looking at the
        // mask.
        SetBits(wiring.mop + kVideoStatus, write.OnesWritten() & kVideoDone, false);
        UpdateLines(device);
    });
    _registers.OnWrite(wiring.top + kSoftwareReset, [this, device, wiring](const RegisterWrite&) {
        // Cuts a running active area short. Releasing the reset does not bring it back:
        // `_activeShown` is set again at the next kActiveStart, and until then EndActiveArea does
        // nothing.
        if (IsHeldInReset(device)) {
            _activeShown[device] = false;
            SetBits(wiring.top + kEventStatus, kActiveEvent, false);
        }
    });
    _registers.OnWrite(wiring.top + kEventClear, [this, wiring](const RegisterWrite& write) {
        // The active bit is a level that follows the area, so a clear leaves it alone.
        SetBits(wiring.top + kEventStatus, write.OnesWritten() & kFrameDoneEvent, false);
        _registers.Poke(write.address, 0);
    });
}

void Display::HookLatch(u32 mop) {
    // A rising edge of bit 8 is the pulse. The |= keeps a pulse pending through later writes that
    // have no such edge.
    _registers.OnWrite(kDevices[mop].mop + kLatch,
                       [this, mop](const RegisterWrite& write) { _latchPending[mop] |= BitOf(write.Rising(), 8); });
}

void Display::HookSrams() {
    // The address is taken when the strobe is written, so it must be set first. The strobe drops
    // even when access is off and the entry was not stored.
    _registers.OnWrite(kIcc.data, [this](const RegisterWrite& write) {
        if ((write.value & kStrobe) != 0 && HasBits(kIcc.access, 1)) {
            _icc[BitsOf(_registers.Peek(kIcc.address), 0, 9)] = BitsOf(write.value, 0, 8);
        }
        SetBits(write.address, kStrobe, false);
    });
    _registers.OnWrite(kIhc.data, [this](const RegisterWrite& write) {
        if ((write.value & kStrobe) != 0 && HasBits(kIhc.access, 1)) {
            // An access value of 0x5 has access on and selects SRAM 2. The nine address bits cover
            // its 512 entries exactly.
            auto& sram = _ihc[BitsOf(_registers.Peek(kIhc.access), 1, 2)];
            sram[BitsOf(_registers.Peek(kIhc.address), 0, 8)] = BitsOf(write.value, 0, 8);
        }
        SetBits(write.address, kStrobe, false);
    });
}

void Display::HookPlls() {
    _registers.OnRead(kDacFpllStatus, [this](u32, u32) {
        const bool locked = HasBits(kDacFpllControl, kFpllOn) && _dacFault != DacFault::NoLock;
        // While the fault is Slipping, clearing the remembered unlock has no visible effect: the
        // next read reports it again, together with the lock.
        const bool slipped = _unlockSeen || _dacFault == DacFault::Slipping;
        return (locked ? kLocked : 0) | (slipped ? kUnlockSeen : 0);
    });
    _registers.OnWrite(kDacFpllStatus, [this](const RegisterWrite& write) {
        _unlockSeen &= (write.OnesWritten() & kUnlockSeen) == 0;
        _registers.Poke(write.address, 0);
    });
    _registers.OnRead(kDacFifoStatus,
                      [this](u32, u32) { return _dacFault == DacFault::WrongPhase ? kBothFifosFaulted : 0u; });
    _registers.OnWrite(kDacSynthesiserReset, [this](const RegisterWrite& write) {
        // Releasing the synthesiser's reset cures the wrong phase alone; the other faults stay
        // until SetDacFault changes them.
        if (BitOf(write.Falling(), 0) && _dacFault == DacFault::WrongPhase) {
            _dacFault = DacFault::None;
        }
    });
    _registers.OnRead(kTvFpllStatus, [this](u32, u32) { return HasBits(kTvFpllControl, kTvFpllOn) ? kLocked : 0; });
}

void Display::HookMcuBus() {
    _registers.OnWrite(kMcuClear, [this](const RegisterWrite& write) {
        SetBits(kMcuStatus, write.OnesWritten(), false);
        _registers.Poke(write.address, 0);
    });
    _registers.OnWrite(kMcuControl, [this](const RegisterWrite& write) {
        // Both refresh bits must be written as 1 together. The frame-done bit then appears after
        // kMcuFrameTime and stays until it is written to kMcuClear.
        if ((write.OnesWritten() & kMcuRefresh) == kMcuRefresh) {
            _chip.time.After(kMcuFrameTime, [this] { SetBits(kMcuStatus, kMcuFrameDone, true); });
        }
    });
}

// The gate bit stops the clock; the select field starts two bits above it.
void Display::HookClock(const std::string& name, u32 address, u32 gateBit, u32 selectBits) {
    // For mop1, gate bit 8 and three select bits give 7 << 10 = 0x1C00. The mask keeps the update
    // away from the other clock in the same register.
    const u32 selectMask = ((1u << selectBits) - 1) << (gateBit + 2);
    _chip.clocks.At(name).OnChange([this, address, gateBit, selectMask](const BoardClock& clock) {
        SetBits(address, 1u << gateBit, !clock.IsOn());
        _registers.Poke(address, clock.Selected() << (gateBit + 2), selectMask);
    });
}

void Display::StartFrame(u32 device) {
    const DeviceWiring& wiring = kDevices[device];
    // Device 0's sync takes the latches of both MOPs, so a change to MOP 1 also waits for device
    // 0.
    if (device == 0) {
        TakeLatch(0);
        TakeLatch(1);
        SetBits(kMcuStatus, kMcuFrameMarker, true);
    }
    if (!HasBits(wiring.mop + kVideoMask, kVideoDone)) {
        SetBits(wiring.mop + kVideoStatus, kVideoDone, true);
    }
    RaiseTop(device, kSyncStarts);
    // The event status is set even when masked; the mask holds back just the trigger pulse.
    SetBits(wiring.top + kEventStatus, kFrameDoneEvent, true);
    if (!HasBits(wiring.top + kEventMask, kFrameDoneEvent)) {
        _chip.triggers.Raise(wiring.triggerWire);
    }

    _chip.time.After(kSyncTime, [this, device] { RaiseTop(device, kSyncEnds); });
    _chip.time.After(kActiveStart, [this, device] {
        // The reset is tested once, at this moment: a device released before 600 us still shows
        // its area in this frame, one released later waits for the next.
        _activeShown[device] = !IsHeldInReset(device);
        if (!_activeShown[device]) {
            return;
        }
        SetBits(kDevices[device].top + kEventStatus, kActiveEvent, true);
        RaiseTop(device, kActiveStarts);
    });
    // The area ends 267 us before the next frame opens, so the events of one frame do not overlap
    // those of the next.
    _chip.time.After(kActiveEnd, [this, device] { EndActiveArea(device); });
    _chip.time.After(kFramePeriod, [this, device] { StartFrame(device); });
}

void Display::EndActiveArea(u32 device) {
    // An area that the reset kept from starting, or cut short, has no end either, and nothing to capture.
    if (!std::exchange(_activeShown[device], false)) {
        return;
    }
    // Bit 7 of the mux is the number of the device that the DMA captures, so it compares directly
    // with `device`.
    const bool captured =
        HasBits(kDmaControl, kDmaOn) && BitsOf(_registers.Peek(kOutputMux), kDmaSourceBit, kDmaSourceBit) == device;
    if (captured) {
        // A capture counts as complete at once: the line counter jumps to the programmed height.
        // This comes before RaiseTop, so whoever sees kDmaDone finds the final count.
        _registers.Poke(kDmaLines, _registers.Peek(kDmaHeight));
    }
    SetBits(kDevices[device].top + kEventStatus, kActiveEvent, false);
    RaiseTop(device, kActiveEnds | (captured ? kDmaDone : 0));
}

bool Display::IsHeldInReset(u32 device) const {
    return BitsOf(_registers.Peek(kDevices[device].top + kSoftwareReset), 8, 15) != 0;
}

void Display::RaiseTop(u32 device, u32 bits) {
    // The status is set whatever the mask says, so unmasking a bit later raises the line for an
    // event that has already passed.
    SetBits(kDevices[device].top + kTopStatus, bits, true);
    UpdateLines(device);
}

void Display::UpdateLines(u32 device) {
    const DeviceWiring& wiring = kDevices[device];
    // With status 0x90 and mask 0xFF7F, 0x80 is pending. The line stays asserted until every
    // unmasked bit is cleared or masked.
    const u32 pending = _registers.Peek(wiring.top + kTopStatus) & ~_registers.Peek(wiring.top + kTopMask);
    _chip.interrupts.Drive(wiring.topLine, pending != 0);
    _chip.interrupts.Drive(wiring.videoLine, HasBits(wiring.mop + kVideoStatus, kVideoDone));
}

void Display::TakeLatch(u32 mop) {
    if (!std::exchange(_latchPending[mop], false)) {
        return;
    }
    // Copies the registers as they are at the sync, so writes made after the pulse but before the
    // sync are shown too. The step is 2 because registers lie two addresses apart: 512 of them in
    // 0x400.
    for (u32 address = kDevices[mop].mop; address < kDevices[mop].mop + kMopBytes; address += 2) {
        _shown[address] = _registers.Peek(address);
    }
}

}  // namespace vemo::sim
