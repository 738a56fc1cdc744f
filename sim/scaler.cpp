/*
 * Register strobes and Stream both start frames through BeginFrame, which picks the ports that
 * take the frame and delivers the picture to them after kFrameTime. Rotation has a path of its
 * own. Completion is reported twice: RaiseFlag sets a bit in _flags, from which UpdateLines
 * derives the four interrupt levels, and RaiseEvent sets a group's status register and raises its
 * trigger wire. The pixel work itself is left to WritePicture, ReadPicture and RotatePicture.
 */
#include "sim/scaler.h"

#include "sim/scaler_pixels.h"

namespace vemo::sim {
namespace {

using namespace scaler;

constexpr u32 kGroups = 4;
constexpr u32 kFlagRegisters = 3;

// Flags, and bits of a group's events. The input's number is added to the first of a kind.
constexpr u32 kFirstStartFlag = 0;
constexpr u32 kFirstDoneFlag = 9;
constexpr u32 kFirstMatchLineFlag = 40;
constexpr u32 kMatchLinePorts = 3;
constexpr u32 kRotationDoneFlag = 47;
constexpr u32 kFirstDoneEvent = 8;
constexpr u32 kRotationDoneEvent = 15;
constexpr u32 kRotationGroup = 3;
constexpr u16 kFirstTriggerWire = 0x400;

constexpr u32 FlagMasks(u32 group) {
    return kControl + control::FlagMasks(group);
}
constexpr u32 FlagStatus(u32 group) {
    return kControl + control::FlagStatus(group);
}
constexpr u32 kFlagClear = kControl + control::kFlagClear;

constexpr u32 EventForce(u32 group) {
    return kControl + control::EventForce(group);
}
constexpr u32 EventStatus(u32 group) {
    return kControl + control::EventStatus(group);
}
constexpr u32 EventClear(u32 group) {
    return kControl + control::EventClear(group);
}

constexpr u32 kBindings = kControl + control::kBindings;
constexpr u32 kLowLatencyPorts = kControl + control::kLowLatencyPorts;
constexpr u32 kRotationInterrupts = kRotation + rotation::kInterrupts;

}  // namespace

Scaler::Scaler(Chip& chip) : _chip(chip) {
    HookInterrupts();
    for (u32 group = 0; group < kGroups; ++group) {
        HookQueueEvents(group);
    }
    for (u32 port = 0; port < kPorts; ++port) {
        // The strobe only arms the port; BeginFrame uses the arming up when a frame of the bound
        // input begins.
        OnStrobe(WriteDma(port) + dma::kEnable, write_dma::kStartBit, [this, port] { _started[port] = true; });
        HookSram(port);
    }
    OnStrobe(kControl + control::kReadDmaStart, 0, [this] { BeginRead(Input::ReadDma, kReadDma); });
    OnStrobe(kControl + control::kDipStart, 0, [this] { BeginRead(Input::Dip, kDipDma); });
    OnStrobe(kRotation + rotation::kControl, rotation::kStartBit, [this] { BeginRotation(); });
    // These two bits only need to read back as 0. The rotation's flag in _flags is cleared through
    // kFlagClear like the others.
    OnStrobe(kRotationInterrupts, rotation::kFirstClearBit, [] {});
    OnStrobe(kRotationInterrupts, rotation::kSecondClearBit, [] {});
}

void Scaler::Stream(Input input, Image picture) {
    BeginFrame(input, [picture = std::move(picture)] { return picture; });
}

void Scaler::OnStrobe(u32 address, u32 bit, std::function<void()> action) {
    _chip.registers.OnWrite(address, [this, bit, action = std::move(action)](const RegisterWrite& write) {
        if (BitOf(write.OnesWritten(), bit)) {
            // Clears just this bit, so that an enable bit in the same register survives, and does
            // so before the action reads the registers.
            _chip.registers.Poke(write.address, 0, 1u << bit);
            action();
        }
    });
}

void Scaler::HookInterrupts() {
    RegisterFile& registers = _chip.registers;
    for (u32 part = 0; part < kFlagRegisters; ++part) {
        for (u32 group = 0; group < kGroups; ++group) {
            registers.Poke(FlagMasks(group) + 2 * part, 0xFFFF);
            registers.OnWrite(FlagMasks(group) + 2 * part, [this](const RegisterWrite&) { UpdateLines(); });
            // Each register shows 16 of the 48 flags: flag 40 is bit 8 of part 2.
            registers.OnRead(FlagStatus(group) + 2 * part,
                             [this, part](u32, u32) { return static_cast<u16>(_flags >> 16 * part); });
        }
        registers.OnWrite(kFlagClear + 2 * part, [this, part](const RegisterWrite& write) {
            // Widened to 64 bits before the shift, because part 2 shifts by 32.
            _flags &= ~(u64{write.OnesWritten()} << 16 * part);
            _chip.registers.Poke(write.address, 0);
            UpdateLines();
        });
    }
}

void Scaler::HookQueueEvents(u32 group) {
    _chip.registers.OnWrite(EventClear(group), [this, group](const RegisterWrite& write) {
        _chip.registers.Poke(EventStatus(group), 0, write.OnesWritten());
        _chip.registers.Poke(write.address, 0);
    });
    _chip.registers.OnWrite(EventForce(group), [this, group](const RegisterWrite& write) {
        // A force bit is not cleared here, so it fires once per change from 0 to 1 and must be
        // written 0 before it can fire again.
        if (write.Rising() != 0) {
            _chip.registers.Poke(EventStatus(group), write.Rising(), write.Rising());
            _chip.triggers.Raise(kFirstTriggerWire << group);
        }
    });
}

void Scaler::HookSram(u32 port) {
    const u32 bank = Hvsp(port);
    const u32 control = bank + hvsp::kSramControl;
    OnStrobe(control, hvsp::kSramSecondWriteBit, [] {});
    OnStrobe(control, hvsp::kSramWriteBit, [this, port, bank, control] {
        const RegisterFile& registers = _chip.registers;
        // A write strobe without the access bit, or on a gated port, is dropped and the row keeps
        // its old value.
        if (BitOf(registers.Peek(control), hvsp::kSramAccessBit) && !IsGated(port)) {
            const u64 high = BitsOf(registers.Peek(bank + hvsp::kSramDataHigh), 0, hvsp::kSramDataHighBits);
            const u32 row = BitsOf(registers.Peek(bank + hvsp::kSramRow), 0, hvsp::kSramRowHigh);
            _srams[port][row] = high << 32 | registers.PeekPair(bank + hvsp::kSramDataLow);
        }
    });
}

bool Scaler::IsReadyFor(u32 port, Input input) const {
    const RegisterFile& registers = _chip.registers;
    // Each port has a two-bit field that holds the Input's number: port 2 is bound by bits 4 and
    // 5.
    return _started[port] && BitsOf(registers.Peek(kBindings), 2 * port, 2 * port + 1) == static_cast<u32>(input) &&
           BitOf(registers.Peek(WriteDma(port) + dma::kEnable), dma::kEnableBit) && !IsGated(port);
}

bool Scaler::IsGated(u32 port) const {
    return BitOf(_chip.registers.Peek(Crop(port) + crop::kGated), 0);
}

// A frame that no port takes has no end.
void Scaler::BeginFrame(Input input, std::function<Image()> picture) {
    const u32 number = static_cast<u32>(input);
    std::vector<u32> ports;
    for (u32 port = 0; port < kPorts; ++port) {
        if (IsReadyFor(port, input)) {
            // One start is good for one frame; a start written while that frame runs arms the port
            // for the next.
            _started[port] = false;
            ports.push_back(port);
        }
    }
    // The start flag is raised even when no port takes the frame.
    RaiseFlag(kFirstStartFlag + number);
    if (ports.empty()) {
        return;
    }
    // The list of ports is fixed now, but the picture is fetched at the end, so a memory read sees
    // what the buffer holds then.
    _chip.time.After(kFrameTime, [this, number, ports, picture = std::move(picture)] {
        const Image image = picture();
        for (const u32 port : ports) {
            Write(port, image);
        }
        // Comes after all ports have written, so that whoever is woken by the flag or the event
        // finds the pixels in memory.
        RaiseFlag(kFirstDoneFlag + number);
        // The input's number is both the group and the bit's offset: Dip, number 3, sets bit 11 in
        // group 3, which it shares with the rotation's bit 15.
        RaiseEvent(number, kFirstDoneEvent + number);
    });
}

void Scaler::Write(u32 port, const Image& picture) {
    const u32 handshake = _chip.registers.Peek(WriteDma(port) + write_dma::kHandshake);
    const bool feedsEncoder = BitsOf(handshake, write_dma::kHandshakeModeLow, write_dma::kHandshakeModeHigh) != 0;
    if (!feedsEncoder) {
        WritePicture(_chip, port, picture);
    }
    if (port < kMatchLinePorts && BitOf(_chip.registers.Peek(kLowLatencyPorts), port)) {
        RaiseFlag(kFirstMatchLineFlag + port);
    }
    // Counts frames taken, including those that feed an encoder or that WritePicture turned down.
    ++_frames[port];
}

void Scaler::BeginRead(Input input, u32 bank) {
    // With the DMA off, the start is dropped and raises not even a start flag.
    if (BitOf(_chip.registers.Peek(bank + dma::kEnable), dma::kEnableBit)) {
        BeginFrame(input, [this, bank] { return ReadPicture(_chip, bank); });
    }
}

void Scaler::BeginRotation() {
    if (!BitOf(_chip.registers.Peek(kRotation + rotation::kControl), rotation::kEnableBit) ||
        !BitOf(_chip.registers.Peek(kBindings), control::kRotationBoundBit)) {
        return;
    }
    _chip.time.After(kFrameTime, [this] {
        RotatePicture(_chip);
        ++_rotations;
        // The engine's own mask holds back only the CPU flag; the queue event below is raised
        // regardless.
        if (!BitOf(_chip.registers.Peek(kRotationInterrupts), rotation::kDoneMaskBit)) {
            RaiseFlag(kRotationDoneFlag);
        }
        RaiseEvent(kRotationGroup, kRotationDoneEvent);
    });
}

void Scaler::RaiseFlag(u32 flag) {
    _flags |= u64{1} << flag;
    UpdateLines();
}

void Scaler::RaiseEvent(u32 group, u32 bit) {
    // The wire is raised even if the status bit is still set, so an event that was not cleared
    // does not block the next.
    _chip.registers.Poke(EventStatus(group), 1u << bit, 1u << bit);
    _chip.triggers.Raise(kFirstTriggerWire << group);
}

void Scaler::UpdateLines() {
    for (u32 group = 0; group < kGroups; ++group) {
        const u32 masks = FlagMasks(group);
        // A set mask bit silences its flag for this group only, so one flag may drive several
        // lines at once. The third register supplies bits 32 to 47.
        const u64 masked = u64{_chip.registers.Peek(masks + 4)} << 32 | _chip.registers.PeekPair(masks);
        _chip.interrupts.Drive(kFirstLine + group, (_flags & ~masked) != 0);
    }
}

}  // namespace vemo::sim
