/*
 * Models the DMAs by hooking their registers and scheduling events on the chip's virtual clock.
 * Register writes arm or abort an engine and acknowledge interrupts; a frame moves when Feed is
 * called, which latches the registers into a Transfer and schedules the line hit and Finish.
 * Finish stores the packed pixels, then publishes the done base and the fence. Start and done go
 * out twice, through the interrupt registers by Raise and to the listeners by Tell; a line hit
 * reaches the listeners alone. The hooks capture this, so the object must stay at its address
 * while the registers can call them.
 */
#include "sim/write_dmas.h"

#include <utility>

namespace vemo::sim {
namespace {

// Four engines to a bank, each with a window of its own.
constexpr u32 kEnginesPerBank = 4;
constexpr u32 kEngineStride = 0x20;
constexpr std::array<u32, 4> kBanks = {0x1308, 0x130B, 0x1348, 0x1349};

enum EngineRegister : u32 {
    kControl = 0x00,
    kPitch = 0x01,
    kInterruptLine = 0x02,
    kFrameIndex = 0x03,
    kLastUnit = 0x04,
    kLastLine = 0x05,
    kBase0 = 0x08,
    kBase1 = 0x0E,
    kTrigger = 0x10,
    kDoneBase = 0x14,
    kStatus = 0x16,
};
constexpr u32 kEnable = 1 << 0;
constexpr u32 kAutomatic = 1 << 4;
constexpr FieldBits kPrecision{8, 11};
constexpr u32 kInSecondUnit = 12;
constexpr u32 kTriggerBit = 0;
constexpr FieldBits kPitchUnits{0, 12};
constexpr u32 kBytesPerUnit = 16;
constexpr FieldBits kLine{0, 12};
constexpr FieldBits kFrameIndexMode{4, 5};
constexpr FieldBits kBaseUnits{0, 27};
constexpr u32 kDiscards = 31;
constexpr u32 kBusy = 1 << 0;
constexpr u32 kStatusClear = 1 << 15;
constexpr u32 kAddressPerField = 3;

// Of a group's bank. A fence reads back in the register after the one it is written to.
constexpr std::array<u32, 4> kFence = {0x18, 0x38, 0x1A, 0x3A};
// The last engine's done base lies outside its own window, which starts at 0x60, so Finish picks
// this index for it instead of kDoneBase.
constexpr u32 kDoneBaseOfLast = 0x5E;
constexpr u32 kCompression = 0x78;
constexpr u32 kFirstCompressionBit = 4;

// A bit per bank, which holds its engines in reset while it is 0.
constexpr u32 kResets = RegisterAt(0x1302, 0x09);
constexpr u32 kFirstResetBit = 3;
constexpr u32 kEveryBankRunning = 0xF << kFirstResetBit;

constexpr u32 kInterruptBank = 0x1342;
// The order is the register layout, and the last enumerator is the distance between groups: the
// raw register of group 5 is 4 * 5 + 3 = 23.
enum InterruptRegister : u32 { kMask, kForce, kClear, kRaw, kInterruptRegisters };
constexpr u32 kEveryInterruptMasked = 0xFFFF;
constexpr u32 kInterruptGroups = 6;
constexpr u32 kDoneGroup = 0;
constexpr u32 kFifoGroup = 4;
constexpr u32 kStartGroup = 5;

constexpr u32 OfGroup(u32 dma, u32 index) {
    return RegisterAt(kBanks[dma / kEnginesPerBank], index);
}

// DMA 6 is engine 2 of bank 1, so its pitch is at index 0x20 * 2 + 1 = 0x41 of bank 0x130B.
constexpr u32 OfEngine(u32 dma, u32 index) {
    return OfGroup(dma, kEngineStride * (dma % kEnginesPerBank) + index);
}

constexpr u32 OfInterrupts(u32 group, InterruptRegister index) {
    return RegisterAt(kInterruptBank, kInterruptRegisters * group + index);
}

}  // namespace

WriteDmas::WriteDmas(Chip& chip) : _chip(chip) {
    for (u32 dma = 0; dma < kCount; ++dma) {
        HookEngine(dma);
    }
    for (u32 group = 0; group < kInterruptGroups; ++group) {
        HookInterruptGroup(group);
    }
    // The banks start out running, so that clearing a bit is a falling edge, which aborts that
    // bank's four engines.
    chip.registers.Poke(kResets, kEveryBankRunning, kEveryBankRunning);
    chip.registers.OnWrite(kResets, [this](const RegisterWrite& write) {
        for (u32 dma = 0; dma < kCount; ++dma) {
            if (BitOf(write.Falling(), kFirstResetBit + dma / kEnginesPerBank)) {
                Abort(dma);
            }
        }
    });
}

void WriteDmas::HookEngine(u32 dma) {
    RegisterFile& registers = _chip.registers;
    registers.OnWrite(OfEngine(dma, kControl), [this, dma](const RegisterWrite& write) {
        if ((write.Falling() & kEnable) != 0) {
            Abort(dma);
        }
    });
    registers.OnWrite(OfEngine(dma, kTrigger), [this, dma](const RegisterWrite& write) {
        // Arming is remembered here and the bit itself reads back as 0. Further triggers before
        // the next frame add nothing.
        _engines[dma].armed |= BitOf(write.OnesWritten(), kTriggerBit);
        _chip.registers.Poke(write.address, 0, 1u << kTriggerBit);
    });
    registers.OnWrite(OfEngine(dma, kStatus), [this](const RegisterWrite& write) {
        // Busy belongs to the model: whatever was written, the old bit is put back, and the clear
        // bit does not stick.
        _chip.registers.Poke(write.address, write.old & kBusy, kStatusClear | kBusy);
    });
}

void WriteDmas::HookInterruptGroup(u32 group) {
    RegisterFile& registers = _chip.registers;
    registers.Poke(OfInterrupts(group, kMask), kEveryInterruptMasked);
    // Forced bits are merged in on reading and not stored, so a clear cannot remove them.
    registers.OnRead(OfInterrupts(group, kRaw),
                     [this, group](u32, u32 raw) { return raw | _chip.registers.Peek(OfInterrupts(group, kForce)); });
    registers.OnWrite(OfInterrupts(group, kMask), OfInterrupts(group, kClear), [this, group](const RegisterWrite&) {
        const u32 clear = OfInterrupts(group, kClear);
        _chip.registers.Poke(OfInterrupts(group, kRaw), 0, _chip.registers.Peek(clear));
        // Clear is zeroed after each use. Otherwise a later write to the mask, which runs this
        // same handler, would acknowledge the old bits again.
        _chip.registers.Poke(clear, 0);
        UpdateLine();
    });
}

bool WriteDmas::Feed(u32 dma, const Picture& picture) {
    Engine& engine = _engines[dma];
    const u32 control = _chip.registers.Peek(OfEngine(dma, kControl));
    // The exchange comes first, so a trigger is used up by the next frame even if the engine is
    // switched off or automatic.
    const bool armed = std::exchange(engine.armed, false) || (control & kAutomatic) != 0;
    if (!armed || (control & kEnable) == 0) {
        return false;
    }
    // A frame still in flight is dropped here, without its data, fence or done event. A frame that
    // is not taken returns earlier and leaves it running.
    Abort(dma);

    const Time end = picture.Duration();
    const u32 line = kLine.Of(_chip.registers.Peek(OfEngine(dma, kInterruptLine)));
    const Time hit = line != 0 && line < picture.height ? picture.lineTime * line : end - picture.lineTime / 2;
    engine.lineHit = _chip.time.After(hit, [this, dma] { Tell(dma, Event::LineHit); });
    Transfer transfer = Latch(dma, picture);
    transfer.lost = std::exchange(engine.losesNext, false);
    // The transfer is captured by value, so register writes during the frame affect only the next
    // one. The pixels themselves are sampled in Finish.
    engine.done = _chip.time.After(end, [this, dma, transfer] { Finish(dma, transfer); });
    _chip.registers.Poke(OfEngine(dma, kStatus), kBusy, kBusy);
    Raise(kStartGroup, dma);
    Tell(dma, Event::Start);
    return true;
}

WriteDmas::Transfer WriteDmas::Latch(u32 dma, const Picture& picture) const {
    constexpr std::array<u32, 4> kSampleBits = {8, 10, 16, 12};
    // Precisions from 4 on pack four pixels into a unit, in the sample size of the code four below.
    constexpr u32 kPixelsPerPackedUnit = 4;
    const auto peek = [&](u32 index) { return _chip.registers.Peek(OfEngine(dma, index)); };
    const bool secondAddress = kFrameIndexMode.Of(peek(kFrameIndex)) == kAddressPerField && picture.field == 1;
    const u32 base = _chip.registers.PeekPair(OfEngine(dma, secondAddress ? kBase1 : kBase0));
    const u32 precision = kPrecision.Of(peek(kControl));
    // Code 5, for example, means 10-bit samples, four to a unit; code 1 has the same samples, one
    // to a unit.
    const u32 pixelsPerUnit = precision < kSampleBits.size() ? 1 : kPixelsPerPackedUnit;
    const bool discards = BitOf(base, kDiscards);
    const bool compresses =
        BitOf(_chip.registers.Peek(OfGroup(dma, kCompression)), kFirstCompressionBit + dma % kEnginesPerBank);

    Transfer transfer{
        .picture = picture,
        .baseWords = kBaseUnits.Of(base),
        .address =
            kBaseUnits.Of(base) * kBytesPerUnit + (BitOf(peek(kControl), kInSecondUnit) ? Memory::kSecondUnit : 0),
        .pitch = kPitchUnits.Of(peek(kPitch)) * kBytesPerUnit,
        .fence = _chip.registers.Peek(OfGroup(dma, kFence[dma % kEnginesPerBank])),
        .bits = kSampleBits[precision % kSampleBits.size()],
        .writes = !discards && !compresses && picture.sample,
    };
    // The registers hold the last index, hence the + 1: last unit 479 at four pixels gives 1920.
    // They can crop the picture but not enlarge it.
    transfer.picture.width = std::min(picture.width, (peek(kLastUnit) + 1) * pixelsPerUnit);
    transfer.picture.height = std::min(picture.height, kLine.Of(peek(kLastLine)) + 1);
    return transfer;
}

void WriteDmas::Finish(u32 dma, const Transfer& transfer) {
    // A transfer that writes nothing skips only this loop. Software that reacts to the done
    // interrupt expects memory, done base and an undelayed fence to be in place, so they come
    // before Raise.
    for (u32 y = 0; transfer.writes && !transfer.lost && y < transfer.picture.height; ++y) {
        const std::vector<u8> line = PackLine(transfer.picture, y, transfer.picture.width, transfer.bits);
        const std::span<u8> memory = _chip.memory.Dma(transfer.address + y * transfer.pitch, line.size(), "write DMA");
        std::ranges::copy(line, memory.begin());
    }
    const bool lastOfGroup = dma % kEnginesPerBank == kEnginesPerBank - 1;
    _chip.registers.PokePair(lastOfGroup ? OfGroup(dma, kDoneBaseOfLast) : OfEngine(dma, kDoneBase),
                             transfer.baseWords);
    // The fence is copied because a delayed call runs after the transfer is gone. That event is
    // not kept in the engine, so Abort does not cancel it.
    const auto showFence = [this, readBack = OfGroup(dma, kFence[dma % kEnginesPerBank] + 1), fence = transfer.fence] {
        _chip.registers.Poke(readBack, fence);
    };
    if (transfer.lost) {
        // Neither the data nor the fence arrives.
    } else if (_fenceDelay > Time{}) {
        _chip.time.After(_fenceDelay, showFence);
    } else {
        showFence();
    }
    _chip.registers.Poke(OfEngine(dma, kStatus), 0, kBusy);
    Raise(kDoneGroup, dma);
    Tell(dma, Event::Done);
}

// Neither width may exceed 16, or the shifts below go wrong. Two 10-bit samples 0x3FF and 0x001
// give the bytes 0xFF and 0x07 and leave four bits pending; four samples fill five bytes exactly.
std::vector<u8> WriteDmas::PackLine(const Picture& picture, u32 y, u32 pixels, u32 bits) {
    std::vector<u8> bytes;
    bytes.reserve((pixels * bits + 7) / 8);
    u32 pending = 0;
    u32 pendingBits = 0;
    for (u32 x = 0; x < pixels; ++x) {
        // Each sample is aligned to the top of 16 bits and then cut to the DMA's width: 10-bit
        // 0x3FF becomes 0xFFC0 and, for 8 bits, 0xFF. At most 7 bits are pending, so 32 bits
        // suffice.
        pending |= (u32{picture.sample(x, y)} << (16 - picture.bits) >> (16 - bits)) << pendingBits;
        for (pendingBits += bits; pendingBits >= 8; pendingBits -= 8, pending >>= 8) {
            bytes.push_back(static_cast<u8>(pending));
        }
    }
    // The last byte of a line is filled up with zeros, as every line starts on a byte of its own.
    if (pendingBits != 0) {
        bytes.push_back(static_cast<u8>(pending));
    }
    return bytes;
}

void WriteDmas::OverflowFifo(u32 fifo) {
    Raise(kFifoGroup, fifo);
}

// Also runs on an idle engine, as Feed calls it for each frame it takes. Arming, a requested loss
// and raw interrupt bits survive it.
void WriteDmas::Abort(u32 dma) {
    _chip.time.Cancel(_engines[dma].lineHit);
    _chip.time.Cancel(_engines[dma].done);
    _chip.registers.Poke(OfEngine(dma, kStatus), 0, kBusy);
}

void WriteDmas::Tell(u32 dma, Event event) const {
    // A listener must not add another from inside its call, as that could invalidate this loop.
    for (const auto& listener : _listeners) {
        listener(dma, event);
    }
}

void WriteDmas::Raise(u32 group, u32 bit) {
    // The raw bit is set even while masked, so unmasking it later still raises the line.
    _chip.registers.Poke(OfInterrupts(group, kRaw), 1u << bit, 1u << bit);
    UpdateLine();
}

// Works out the level anew from all groups, as they share one line: it falls only when no unmasked
// bit is left in any of them.
void WriteDmas::UpdateLine() {
    u32 pending = 0;
    for (u32 group = 0; group < kInterruptGroups; ++group) {
        const auto peek = [&](InterruptRegister index) { return _chip.registers.Peek(OfInterrupts(group, index)); };
        pending |= (peek(kRaw) | peek(kForce)) & ~peek(kMask);
    }
    _chip.interrupts.Drive(kIrqLine, pending != 0);
}

}  // namespace vemo::sim
