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
    return kControl + 0x80 + 0x20 * group;
}
constexpr u32 FlagStatus(u32 group) {
    return FlagMasks(group) + 0x0C;
}
constexpr u32 kFlagClear = kControl + 0x92;

constexpr u32 EventForce(u32 group) {
    return kControl + 0x42 + 8 * group;
}
constexpr u32 EventStatus(u32 group) {
    return EventForce(group) + 2;
}
constexpr u32 EventClear(u32 group) {
    return EventForce(group) + 4;
}

constexpr u32 kBindings = kControl + 0x0C;
constexpr u32 kLowLatencyPorts = kControl + 0x3A;
constexpr u32 kRotationInterrupts = kRotation + 0x3C;

}  // namespace

Scaler::Scaler(Chip& chip) : _chip(chip) {
    HookInterrupts();
    for (u32 group = 0; group < kGroups; ++group) {
        HookQueueEvents(group);
    }
    for (u32 port = 0; port < kPorts; ++port) {
        OnStrobe(WriteDma(port) + 0x02, 0, [this, port] { _started[port] = true; });
        HookSram(port);
    }
    OnStrobe(kControl + 0x20, 0, [this] { BeginRead(Input::ReadDma, kReadDma); });
    OnStrobe(kControl + 0x26, 0, [this] { BeginRead(Input::Dip, kDipDma); });
    OnStrobe(kRotation, 0, [this] { BeginRotation(); });
    OnStrobe(kRotationInterrupts, 8, [] {});
    OnStrobe(kRotationInterrupts, 9, [] {});
}

void Scaler::Stream(Input input, Image picture) {
    BeginFrame(input, [picture = std::move(picture)] { return picture; });
}

void Scaler::OnStrobe(u32 address, u32 bit, std::function<void()> action) {
    _chip.registers.OnWrite(address, [this, bit, action = std::move(action)](const RegisterWrite& write) {
        if (BitOf(write.OnesWritten(), bit)) {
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
            registers.OnRead(FlagStatus(group) + 2 * part,
                             [this, part](u32, u32) { return static_cast<u16>(_flags >> 16 * part); });
        }
        registers.OnWrite(kFlagClear + 2 * part, [this, part](const RegisterWrite& write) {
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
        if (write.Rising() != 0) {
            _chip.registers.Poke(EventStatus(group), write.Rising(), write.Rising());
            _chip.triggers.Raise(kFirstTriggerWire << group);
        }
    });
}

void Scaler::HookSram(u32 port) {
    const u32 control = Hvsp(port) + 0x82;
    OnStrobe(control, 9, [] {});
    OnStrobe(control, 8, [this, port, control] {
        const RegisterFile& registers = _chip.registers;
        if (BitOf(registers.Peek(control), 0) && !BitOf(registers.Peek(Crop(port) + 0x04), 0)) {
            const u64 high = BitsOf(registers.Peek(control + 8), 0, 7);
            _srams[port][BitsOf(registers.Peek(control + 2), 0, 6)] = high << 32 | registers.PeekPair(control + 4);
        }
    });
}

bool Scaler::IsReadyFor(u32 port, Input input) const {
    const RegisterFile& registers = _chip.registers;
    return _started[port] && BitsOf(registers.Peek(kBindings), 2 * port, 2 * port + 1) == static_cast<u32>(input) &&
           BitOf(registers.Peek(WriteDma(port) + 0x02), 15) && !BitOf(registers.Peek(Crop(port) + 0x04), 0);
}

// A frame that no port takes has no end.
void Scaler::BeginFrame(Input input, std::function<Image()> picture) {
    const u32 number = static_cast<u32>(input);
    std::vector<u32> ports;
    for (u32 port = 0; port < kPorts; ++port) {
        if (IsReadyFor(port, input)) {
            _started[port] = false;
            ports.push_back(port);
        }
    }
    RaiseFlag(kFirstStartFlag + number);
    if (ports.empty()) {
        return;
    }
    _chip.time.After(kFrameTime, [this, number, ports, picture = std::move(picture)] {
        const Image image = picture();
        for (const u32 port : ports) {
            Write(port, image);
        }
        RaiseFlag(kFirstDoneFlag + number);
        RaiseEvent(number, kFirstDoneEvent + number);
    });
}

void Scaler::Write(u32 port, const Image& picture) {
    const bool feedsEncoder = BitsOf(_chip.registers.Peek(WriteDma(port) + 0x6E), 8, 10) != 0;
    if (!feedsEncoder) {
        WritePicture(_chip, port, picture);
    }
    if (port < kMatchLinePorts && BitOf(_chip.registers.Peek(kLowLatencyPorts), port)) {
        RaiseFlag(kFirstMatchLineFlag + port);
    }
    ++_frames[port];
}

void Scaler::BeginRead(Input input, u32 dma) {
    if (BitOf(_chip.registers.Peek(dma + 0x02), 15)) {
        BeginFrame(input, [this, dma] { return ReadPicture(_chip, dma); });
    }
}

void Scaler::BeginRotation() {
    if (!BitOf(_chip.registers.Peek(kRotation), 8) || !BitOf(_chip.registers.Peek(kBindings), 15)) {
        return;
    }
    _chip.time.After(kFrameTime, [this] {
        RotatePicture(_chip);
        ++_rotations;
        if (!BitOf(_chip.registers.Peek(kRotationInterrupts), 4)) {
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
    _chip.registers.Poke(EventStatus(group), 1u << bit, 1u << bit);
    _chip.triggers.Raise(kFirstTriggerWire << group);
}

void Scaler::UpdateLines() {
    for (u32 group = 0; group < kGroups; ++group) {
        const u32 masks = FlagMasks(group);
        const u64 masked = u64{_chip.registers.Peek(masks + 4)} << 32 | _chip.registers.PeekPair(masks);
        _chip.interrupts.Drive(kFirstLine + group, (_flags & ~masked) != 0);
    }
}

}  // namespace vemo::sim
