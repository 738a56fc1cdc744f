#include "sim/audio.h"

#include <utility>

namespace vemo::sim {
namespace {

constexpr Time kTick = 125us;

struct Registers {
    u32 interruptControl, mainControl, addressHigh, size, commit, threshold, level, flags;
    u32 unitBit, monoBit;
};

constexpr Registers kRegisters[] = {
    {0x150280, 0x150292, 0x150294, 0x150296, 0x150298, 0x15029A, 0x15029E, 0x150290, 4, 14},
    {0x1502A0, 0x1502B2, 0x1502B4, 0x1502B6, 0x1502B8, 0x1502BA, 0x1502BE, 0x1502B0, 6, 10},
    {0x150280, 0x150282, 0x150284, 0x150286, 0x150288, 0x15028C, 0x15028E, 0x150290, 4, 13},
    {0x1502A0, 0x1502A2, 0x1502A4, 0x1502A6, 0x1502A8, 0x1502AC, 0x1502AE, 0x1502B0, 6, 9},
};
constexpr u32 kMonoAndUnit = 0x1502EE;
constexpr u32 kRates = 0x150202;
constexpr u32 kSecondWriterRate = 0x1502CA;
constexpr u32 kMixers[] = {0x150396, 0x150398};

constexpr u32 kLatchBit = 12, kCommitBit = 13, kResetBit = 14, kEnableBit = 15, kReaderStartBit = 1;

// A ring's bus address is in units: its low 12 bits are in the main control and the next 15 in their own register;
// the unit bit picks the second memory unit.
constexpr u32 kUnitShift = 4;
constexpr u32 kLowAddressBits = 12, kHighAddressBits = 15;
constexpr u32 kSecondUnitBit = 31;

// An I2S port's bit clock comes from its own synthesiser when its two source bits are both set. The synthesiser runs
// while its control has the run bits and not the load bit, and divides by the 32 bits that follow the control.
struct BitClock {
    u32 sourceLow, sourceHigh;
    u32 control;
};
constexpr u32 kBitClockSources = 0x150378;
constexpr BitClock kBitClocks[] = {{14, 15, 0x150382}, {10, 11, 0x150388}};
constexpr u32 kFromSynthesiser = 3;
constexpr u32 kSynthesiserRunAndLoad = 0x15;
constexpr u32 kSynthesiserRunning = 0x11;
constexpr double kSynthesiserHz = 2e6 * 0x0C000000;

struct InterruptBits {
    u32 periodFlag, boundaryFlag, periodEnable, boundaryEnable;
};
constexpr InterruptBits kWriterBits{1, 5, 14, 11};
constexpr InterruptBits kReaderBits{2, 4, 13, 10};

constexpr u32 kWriterHz[] = {8000, 16000, 32000, 48000};
constexpr u32 kReaderHz[16] = {8000, 11000, 12000, 16000, 22000, 24000, 32000, 44000, 48000};

bool IsWriter(u32 channel) {
    return channel < 2;
}

}  // namespace

Audio::Audio(Chip& chip) : _chip(chip) {
    for (u32 channel = 0; channel < _channels.size(); ++channel) {
        const Registers& at = kRegisters[channel];
        chip.registers.OnWrite(at.mainControl,
                               [=, this](const RegisterWrite& write) { OnMainControl(channel, write); });
        chip.registers.OnWrite(at.interruptControl, [this](const RegisterWrite&) { UpdateLine(); });
        chip.registers.OnRead(at.flags, [=, this](u32, u32 flags) { return flags | Flags(channel); });
    }
}

double Audio::BitClockHz(u32 port) const {
    const BitClock& clock = kBitClocks[port];
    const RegisterFile& registers = _chip.registers;
    const bool selected =
        BitsOf(registers.Peek(kBitClockSources), clock.sourceLow, clock.sourceHigh) == kFromSynthesiser;
    const bool running = (registers.Peek(clock.control) & kSynthesiserRunAndLoad) == kSynthesiserRunning;
    return selected && running ? kSynthesiserHz / registers.PeekPair(clock.control + 2) : 0;
}

void Audio::OnMainControl(u32 channel, const RegisterWrite& write) {
    const Registers& at = kRegisters[channel];
    Channel& state = _channels[channel];
    if (BitOf(write.value, kResetBit)) {
        state.level = 0;
        state.unitsMoved = 0;
    } else if (BitOf(write.value ^ write.old, kCommitBit)) {
        const u32 units = _chip.registers.Peek(at.commit);
        state.level = IsWriter(channel) ? state.level - std::min(units, state.level) : state.level + units;
    }
    if (BitOf(write.Rising(), kLatchBit)) {
        _chip.registers.Poke(at.level, state.level & 0xFFFF);
    }
    if (IsRunning(channel) && !std::exchange(state.ticking, true)) {
        _chip.time.After(kTick, [=, this] { Tick(channel); });
    }
    UpdateLine();
}

void Audio::Tick(u32 channel) {
    Channel& state = _channels[channel];
    state.ticking = IsRunning(channel);
    if (!state.ticking) {
        return;
    }
    state.bytesDue += BytesPerSecond(channel) * std::chrono::duration<double>(kTick).count();
    for (; state.bytesDue >= kUnitBytes; state.bytesDue -= kUnitBytes) {
        MoveUnit(channel);
    }
    UpdateLine();
    _chip.time.After(kTick, [=, this] { Tick(channel); });
}

void Audio::MoveUnit(u32 channel) {
    const Registers& at = kRegisters[channel];
    const RegisterFile& registers = _chip.registers;
    Channel& state = _channels[channel];
    const u32 ringUnits = registers.Peek(at.size);
    if (ringUnits == 0 || (IsWriter(channel) ? state.level >= ringUnits : state.level == 0)) {
        return;
    }
    const u32 ring = u32{BitOf(registers.Peek(kMonoAndUnit), at.unitBit)} << kSecondUnitBit |
                     BitsOf(registers.Peek(at.addressHigh), 0, kHighAddressBits - 1) << (kLowAddressBits + kUnitShift) |
                     BitsOf(registers.Peek(at.mainControl), 0, kLowAddressBits - 1) << kUnitShift;
    const u32 offset = static_cast<u32>(state.unitsMoved % ringUnits) * kUnitBytes;
    const std::span<u8> unit = _chip.memory.Dma(ring + offset, kUnitBytes, "audio DMA");
    if (IsWriter(channel)) {
        for (u32 byte = 0; byte < kUnitBytes; ++byte) {
            unit[byte] = CapturedByte(channel, BytesMoved(channel) + byte);
        }
        ++state.level;
    } else {
        state.played.insert(state.played.end(), unit.begin(), unit.end());
        --state.level;
    }
    ++state.unitsMoved;
}

bool Audio::IsRunning(u32 channel) const {
    const Registers& at = kRegisters[channel];
    return BitOf(_chip.registers.Peek(at.mainControl), kEnableBit) &&
           (IsWriter(channel) || BitOf(_chip.registers.Peek(at.interruptControl), kReaderStartBit));
}

u32 Audio::BytesPerSecond(u32 channel) const {
    const RegisterFile& registers = _chip.registers;
    const u32 halving = BitOf(registers.Peek(kMonoAndUnit), kRegisters[channel].monoBit) ? 2 : 1;
    if (IsWriter(channel)) {
        const u32 hz = kWriterHz[BitsOf(registers.Peek(channel == 0 ? kRates : kSecondWriterRate), 10, 11)];
        return hz * (2 << BitsOf(registers.Peek(kMixers[channel]), 2, 3)) / halving;
    }
    const u32 rates = registers.Peek(kRates);
    return kReaderHz[channel == 2 ? BitsOf(rates, 4, 7) : BitsOf(rates, 0, 3)] * 4 / halving;
}

u32 Audio::Flags(u32 channel) const {
    const Registers& at = kRegisters[channel];
    const u32 level = _channels[channel].level;
    const u32 threshold = _chip.registers.Peek(at.threshold);
    if (IsWriter(channel)) {
        return u32{level > threshold} << kWriterBits.periodFlag | u32{level >= _chip.registers.Peek(at.size)}
                                                                      << kWriterBits.boundaryFlag;
    }
    return u32{level < threshold} << kReaderBits.periodFlag | u32{level == 0} << kReaderBits.boundaryFlag;
}

void Audio::UpdateLine() {
    bool asserted = false;
    for (u32 channel = 0; channel < _channels.size(); ++channel) {
        const InterruptBits& bits = IsWriter(channel) ? kWriterBits : kReaderBits;
        const u32 flags = Flags(channel);
        const u32 enables = _chip.registers.Peek(kRegisters[channel].interruptControl);
        asserted |= BitOf(flags, bits.periodFlag) && BitOf(enables, bits.periodEnable);
        asserted |= BitOf(flags, bits.boundaryFlag) && BitOf(enables, bits.boundaryEnable);
    }
    _chip.interrupts.Drive(kLine, asserted);
}

}  // namespace vemo::sim
