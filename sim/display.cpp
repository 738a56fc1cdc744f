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

constexpr DeviceWiring kDevices[] = {{0x115000, 0x117000, 172, 174, 0x0004}, {0x116000, 0x117500, 173, 175, 0x0008}};

// From a device's top bank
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

constexpr u32 kStrobe = 0x8000;

}  // namespace

Display::Display(Chip& chip) : _chip(chip), _registers(chip.registers) {
    HookSrams();
    HookPlls();
    HookMcuBus();
    HookClock("mop0", 0x10388E, 0, 3);
    HookClock("mop1", 0x10388E, 8, 3);
    HookClock("disp432", 0x103890, 8, 2);
    HookClock("disp216", 0x103890, 12, 2);
    for (const u32 device : {0, 1}) {
        HookDevice(device);
        HookLatch(device);
        StartFrame(device);
    }
}

u32 Display::Shown(u32 address) const {
    const auto found = _shown.find(address);
    return found != _shown.end() ? found->second : 0;
}

void Display::SetDacFault(DacFault fault) {
    _unlockSeen |= fault == DacFault::NoLock;
    _dacFault = fault;
}

bool Display::IsVgaOn() const {
    return HasBits(kDacOutputs, 0x7) && HasBits(kSyncPads, 0x300);
}

void Display::HookDevice(u32 device) {
    const DeviceWiring& wiring = kDevices[device];
    _registers.Poke(wiring.top + kTopMask, 0xFFFF);
    _registers.Poke(wiring.top + kEventMask, 0xFFFF);
    _registers.Poke(wiring.mop + kVideoMask, 1);

    _registers.OnWrite(wiring.top + kTopStatus, [this, device](const RegisterWrite& write) {
        _registers.Poke(write.address, write.old & ~write.OnesWritten());
        UpdateLines(device);
    });
    _registers.OnWrite(wiring.top + kTopMask, [this, device](const RegisterWrite&) { UpdateLines(device); });
    _registers.OnWrite(wiring.mop + kVideoMask, [this, device, wiring](const RegisterWrite& write) {
        SetBits(wiring.mop + kVideoStatus, write.OnesWritten() & 1, false);
        UpdateLines(device);
    });
    _registers.OnWrite(wiring.top + kEventClear, [this, wiring](const RegisterWrite& write) {
        SetBits(wiring.top + kEventStatus, write.OnesWritten() & kFrameDoneEvent, false);
        _registers.Poke(write.address, 0);
    });
}

void Display::HookLatch(u32 mop) {
    _registers.OnWrite(kDevices[mop].mop + kLatch,
                       [this, mop](const RegisterWrite& write) { _latchPending[mop] |= BitOf(write.Rising(), 8); });
}

void Display::HookSrams() {
    _registers.OnWrite(0x1169F4, [this](const RegisterWrite& write) {
        if ((write.value & kStrobe) != 0 && HasBits(0x1169F0, 1)) {
            _icc[BitsOf(_registers.Peek(0x1169F2), 0, 9)] = BitsOf(write.value, 0, 8);
        }
        SetBits(write.address, kStrobe, false);
    });
    _registers.OnWrite(0x1169FC, [this](const RegisterWrite& write) {
        if ((write.value & kStrobe) != 0 && HasBits(0x1169F8, 1)) {
            auto& sram = _ihc[BitsOf(_registers.Peek(0x1169F8), 1, 2)];
            sram[BitsOf(_registers.Peek(0x1169FA), 0, 8)] = BitsOf(write.value, 0, 8);
        }
        SetBits(write.address, kStrobe, false);
    });
}

void Display::HookPlls() {
    _registers.OnRead(kDacFpllStatus, [this](u32, u32) {
        const bool locked = HasBits(kDacFpllControl, 1) && _dacFault != DacFault::NoLock;
        return (locked ? kLocked : 0) | (_unlockSeen ? kUnlockSeen : 0);
    });
    _registers.OnWrite(kDacFpllStatus, [this](const RegisterWrite& write) {
        _unlockSeen &= (write.OnesWritten() & kUnlockSeen) == 0;
        _registers.Poke(write.address, 0);
    });
    _registers.OnRead(kDacFifoStatus, [this](u32, u32) { return _dacFault == DacFault::WrongPhase ? 3u : 0u; });
    _registers.OnWrite(kDacSynthesiserReset, [this](const RegisterWrite& write) {
        if (BitOf(write.Falling(), 0) && _dacFault == DacFault::WrongPhase) {
            _dacFault = DacFault::None;
        }
    });
    _registers.OnRead(kTvFpllStatus, [this](u32, u32) { return HasBits(kTvFpllControl, 3) ? kLocked : 0; });
}

void Display::HookMcuBus() {
    _registers.OnWrite(kMcuClear, [this](const RegisterWrite& write) {
        SetBits(kMcuStatus, write.OnesWritten(), false);
        _registers.Poke(write.address, 0);
    });
    _registers.OnWrite(kMcuControl, [this](const RegisterWrite& write) {
        if ((write.OnesWritten() & 0x42) == 0x42) {
            _chip.time.After(2ms, [this] { SetBits(kMcuStatus, kMcuFrameDone, true); });
        }
    });
}

// The gate bit stops the clock; the select field starts two bits above it.
void Display::HookClock(const std::string& name, u32 address, u32 gateBit, u32 selectBits) {
    const u32 selectMask = ((1u << selectBits) - 1) << (gateBit + 2);
    _chip.clocks.At(name).OnChange([this, address, gateBit, selectMask](const BoardClock& clock) {
        SetBits(address, 1u << gateBit, !clock.IsOn());
        _registers.Poke(address, clock.Selected() << (gateBit + 2), selectMask);
    });
}

void Display::StartFrame(u32 device) {
    const DeviceWiring& wiring = kDevices[device];
    if (device == 0) {
        TakeLatch(0);
        TakeLatch(1);
        SetBits(kMcuStatus, kMcuFrameMarker, true);
    }
    if (!HasBits(wiring.mop + kVideoMask, 1)) {
        SetBits(wiring.mop + kVideoStatus, 1, true);
    }
    RaiseTop(device, kSyncStarts);
    SetBits(wiring.top + kEventStatus, kFrameDoneEvent, true);
    if (!HasBits(wiring.top + kEventMask, kFrameDoneEvent)) {
        _chip.triggers.Raise(wiring.triggerWire);
    }

    _chip.time.After(75us, [this, device] { RaiseTop(device, kSyncEnds); });
    _chip.time.After(600us, [this, device] {
        SetBits(kDevices[device].top + kEventStatus, kActiveEvent, true);
        RaiseTop(device, kActiveStarts);
    });
    _chip.time.After(16'400us, [this, device] { EndActiveArea(device); });
    _chip.time.After(kFramePeriod, [this, device] { StartFrame(device); });
}

void Display::EndActiveArea(u32 device) {
    const bool captured = HasBits(kDmaControl, 0x8000) && BitsOf(_registers.Peek(kOutputMux), 7, 7) == device;
    if (captured) {
        _registers.Poke(kDmaLines, _registers.Peek(kDmaHeight));
    }
    SetBits(kDevices[device].top + kEventStatus, kActiveEvent, false);
    RaiseTop(device, kActiveEnds | (captured ? kDmaDone : 0));
}

void Display::RaiseTop(u32 device, u32 bits) {
    SetBits(kDevices[device].top + kTopStatus, bits, true);
    UpdateLines(device);
}

void Display::UpdateLines(u32 device) {
    const DeviceWiring& wiring = kDevices[device];
    const u32 pending = _registers.Peek(wiring.top + kTopStatus) & ~_registers.Peek(wiring.top + kTopMask);
    _chip.interrupts.Drive(wiring.topLine, pending != 0);
    _chip.interrupts.Drive(wiring.videoLine, HasBits(wiring.mop + kVideoStatus, 1));
}

void Display::TakeLatch(u32 mop) {
    if (!std::exchange(_latchPending[mop], false)) {
        return;
    }
    for (u32 address = kDevices[mop].mop; address < kDevices[mop].mop + kMopBytes; address += 2) {
        _shown[address] = _registers.Peek(address);
    }
}

}  // namespace vemo::sim
