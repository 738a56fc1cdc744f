/*
 * Models the video input through register hooks, set up in the constructor, and through Receive,
 * which takes each frame as it begins. A frame of a running group is shaped and measured, gets its
 * line interrupts scheduled and then passes through the FIFO and pipe routing to the write DMAs
 * and the listeners. Routing, input masks and crop enables are read anew for each frame, so a
 * change counts from the next one. Interrupts are latched per group in _raised, whatever the mask
 * says, and UpdateLine merges the unmasked ones of all groups into a single line.
 */
#include "sim/vif.h"

namespace vemo::sim {
namespace {

enum GroupRegister : u32 {
    kControl = 0x00,
    kFirstInputMask = 0x08,
    kItuControl = 0x3C,
    kSettle = 0x3E,
    kIndirectControl = 0x40,
    kIndirectData = 0x42,
    kIndirectReadBack = 0x46,
    kCropEnables = 0x4B,
    kCroppedPixels = 0x50,
    kCroppedLines = 0x51,
    kTotalPixels = 0x54,
    kTotalLines = 0x55,
    kCounterSelect = 0x58,
    kIrqMask = 0x60,
    kIrqForce = 0x65,
    kIrqClear = 0x6A,
    kIrqStatus = 0x70,
};
constexpr u32 kGroups = 4;
constexpr u32 kSubChannels = 4;
// Serves as the bound for function numbers too, because a sub-channel keeps four functions of four
// words each.
constexpr u32 kIndirectWords = 4;
constexpr u32 kInterruptBitsPerSubChannel = 4;
constexpr u32 kEveryInterruptMasked = 0xFFFF;

enum ControlBit : u32 { kOutOfReset = 0, kSensorReset = 2, kSensorPowerDown = 3, kEnabled = 15 };
constexpr FieldBits kSource{8, 12};
constexpr u32 kParallelSource = 3;
constexpr u32 kItuSource = 4;
enum ItuControlBit : u32 { kSwapLumaAndChroma = 4, kSwapChromaPair = 5 };
constexpr FieldBits kChannelsOnBusLessOne{8, 9};
enum IndirectFunction : u32 { kCrop = 2, kLineCount = 3 };
constexpr FieldBits kIndirectSubChannel{0, 3};
constexpr FieldBits kIndirectFunction{9, 12};
constexpr u32 kWriteStrobe = 1 << 8;
constexpr u32 kReadBackEnable = 15;
// The counter registers show the sub-channel that each selector names.
constexpr FieldBits kCroppedCounterSelect{0, 3};
constexpr FieldBits kTotalCounterSelect{8, 11};
enum InterruptBit : u32 { kFrameStart = 0, kFirstLineCount = 1 };
constexpr u32 kLineCounters = 2;
constexpr u32 kInputMasked = 0;

constexpr u32 kFirstGroupBank = 0x1304;

// The ISP's top bank switches raw storing on: a nibble for each of DMAs 0-7, a bit for each behind the scaler.
constexpr u32 kTopBank = 0x1302;
constexpr u32 kRawStoreOfFirstFour = 0x10;
constexpr u32 kRawStoreOfNextFour = 0x12;
constexpr u32 kRawStoreBehindScaler = 0x13;
constexpr u32 kDmasPerRawStoreRegister = 4;
constexpr u32 kRawStoreBitsPerDma = 4;

// One converter per pipe, its enable in bit 0 of its first register.
constexpr u32 kFirstYuvToBayer = 0x130900;
constexpr u32 kYuvToBayerStride = 0x20;

constexpr u32 kRoutingBank = 0x1303;
constexpr u32 kFirstFifo = 0x08;
constexpr FieldBits kFifoGroup{0, 3};
constexpr FieldBits kFifoSubChannel{8, 9};
constexpr u32 kFifoTakesEverySubChannel = 12;
// Feeds compares this field with groups 0 to 3, so a FIFO with this value matches no frame.
constexpr u32 kFifoOfNoGroup = 0xF;
constexpr u32 kFirstPipe = 0x10;
constexpr FieldBits kPipeFifo{0, 1};
constexpr u32 kPipeOff = 2;
constexpr FieldBits kPipeSubChannel{8, 9};
constexpr u32 kPipes = 8;

constexpr u32 kClockGeneratorBank = 0x1038;

constexpr u32 At(u32 group, u32 index) {
    return RegisterAt(kFirstGroupBank + group, index);
}

// Numbers from kPipes on mean the DMAs behind the scaler. DMA 5 is bit 4 of register 0x12, from 4
// * (5 % 4), and DMA 10 is bit 2 of register 0x13. Only the lowest bit of a nibble is tested.
bool StoresRaw(const RegisterFile& registers, u32 dma) {
    if (dma >= kPipes) {
        return BitOf(registers.Peek(kTopBank, kRawStoreBehindScaler), dma - kPipes);
    }
    const u32 index = dma < kDmasPerRawStoreRegister ? kRawStoreOfFirstFour : kRawStoreOfNextFour;
    return BitOf(registers.Peek(kTopBank, index), kRawStoreBitsPerDma * (dma % kDmasPerRawStoreRegister));
}

bool ConvertsToBayer(const RegisterFile& registers, u32 pipe) {
    return BitOf(registers.Peek(kFirstYuvToBayer + kYuvToBayerStride * pipe), 0);
}

// An ITU bus carries U Y V Y.
void ReorderBytes(Picture& picture, bool swapUv, bool swapYc) {
    // The capture takes its own copy of the old sampler, because the assignment replaces the one
    // in the picture.
    picture.sample = [source = picture.sample, swapUv, swapYc](u32 x, u32 y) {
        const u32 luma = source(x, y) >> 8;
        // Neighbouring pixels share a Cb and Cr pair, so x ^ 1 fetches the other half of it: pixel
        // 6 takes the chroma of 7, and 7 that of 6.
        const u32 chroma = source(swapUv ? x ^ 1 : x, y) & 0xFF;
        return static_cast<u16>(swapYc ? luma | chroma << 8 : chroma | luma << 8);
    };
}

// The window's edges are inclusive and are clamped to the picture. With left 100 and right 739, a
// width of 1280 becomes 740 - 100 = 640; with left 1300 and right 1400 both terms are 1280, and
// the width is 0.
void Crop(Picture& picture, const std::array<u32, 4>& window) {
    const auto [left, right, top, bottom] = window;
    picture.width = std::min(right + 1, picture.width) - std::min(left, picture.width);
    picture.height = std::min(bottom + 1, picture.height) - std::min(top, picture.height);
    picture.sample = [source = picture.sample, x0 = left, y0 = top](u32 x, u32 y) { return source(x0 + x, y0 + y); };
}

}  // namespace

Vif::Vif(Chip& chip) : _chip(chip), _dmas(chip.Get<WriteDmas>()) {
    for (u32 group = 0; group < kGroups; ++group) {
        HookIndirectRegisters(group);
        HookInterrupts(group);
        HookCounters(group);
        const bool last = group == kGroups - 1;
        // The first three FIFOs start with the group of their own number. Their other bits are 0,
        // so they take sub-channel 0 alone until the routing is written.
        chip.registers.Poke(RegisterAt(kRoutingBank, kFirstFifo + group), last ? kFifoOfNoGroup : group);
    }
}

u32 Vif::Peek(u32 group, u32 index) const {
    return _chip.registers.Peek(At(group, index));
}

void Vif::HookIndirectRegisters(u32 group) {
    // A sub-channel or function that the block does not have selects nothing: writes are lost, reads give 0.
    const auto selected = [this, group]() -> std::array<u32, 4>& {
        const u32 control = Peek(group, kIndirectControl);
        const u32 subChannel = kIndirectSubChannel.Of(control);
        const u32 function = kIndirectFunction.Of(control);
        if (subChannel >= kSubChannels || function >= kIndirectWords) {
            // Cleared at each use, so that words written here earlier can't show up in a later
            // read.
            _nowhere = {};
            return _nowhere;
        }
        return _channels[group][subChannel].indirect[function];
    };
    // The strobe moves all four data words at once, so the driver must fill them before it writes
    // the strobe. Sub-channel and function come from the same control word.
    _chip.registers.OnWrite(At(group, kIndirectControl), [this, group, selected](const RegisterWrite& write) {
        for (u32 word = 0; (write.OnesWritten() & kWriteStrobe) != 0 && word < kIndirectWords; ++word) {
            selected()[word] = Peek(group, kIndirectData + word);
        }
        // The strobe reads back as 0, while the selection stays for a later read-back.
        _chip.registers.Poke(write.address, 0, kWriteStrobe);
    });
    // The value written doesn't matter. Without the enable bit in the indirect control register
    // the read-back words keep their old contents.
    _chip.registers.OnWrite(At(group, kSettle), [this, group, selected](const RegisterWrite&) {
        for (u32 word = 0; BitOf(Peek(group, kIndirectControl), kReadBackEnable) && word < kIndirectWords; ++word) {
            _chip.registers.Poke(At(group, kIndirectReadBack + word), selected()[word]);
        }
    });
}

void Vif::HookInterrupts(u32 group) {
    RegisterFile& registers = _chip.registers;
    registers.Poke(At(group, kIrqMask), kEveryInterruptMasked);
    // One handler covers the registers from mask to clear. Forced bits join the latched ones
    // before the clear bits are taken out, so a bit that is set in both ends up cleared. Both
    // registers then return to 0, or the next mask write would apply them again.
    registers.OnWrite(At(group, kIrqMask), At(group, kIrqClear), [this, group](const RegisterWrite&) {
        _raised[group] = (_raised[group] | Peek(group, kIrqForce)) & ~Peek(group, kIrqClear);
        _chip.registers.Poke(At(group, kIrqForce), 0);
        _chip.registers.Poke(At(group, kIrqClear), 0);
        UpdateLine();
    });
    // Entering reset drops the group's latched interrupts, which may release the line. The mask
    // keeps its value.
    registers.OnWrite(At(group, kControl), [this, group](const RegisterWrite& write) {
        if (BitOf(write.Falling(), kOutOfReset)) {
            _raised[group] = 0;
            UpdateLine();
        }
    });
}

void Vif::HookCounters(u32 group) {
    // The counters are worked out at the read, from the sizes of the last frame received, so a new
    // selector takes effect at once. A selector that names no sub-channel gives 0.
    _chip.registers.OnRead(At(group, kCroppedPixels), At(group, kTotalLines), [this, group](u32 address, u32 stored) {
        const auto counted = [this, group](FieldBits selector) {
            const u32 subChannel = selector.Of(Peek(group, kCounterSelect));
            return subChannel < kSubChannels ? &_channels[group][subChannel] : nullptr;
        };
        const SubChannel* croppedBy = counted(kCroppedCounterSelect);
        const SubChannel* totalBy = counted(kTotalCounterSelect);
        const Size cropped = croppedBy != nullptr ? croppedBy->cropped : Size{};
        const Size total = totalBy != nullptr ? totalBy->total : Size{};
        // The field holds the count less one. A value of 1 means two channels, and a total width
        // of 720 then reads as 1440.
        const u32 channelsOnBus = kChannelsOnBusLessOne.Of(Peek(group, kItuControl)) + 1;
        switch ((address - At(group, 0)) / 2) {
        case kCroppedPixels:
            return cropped.width;
        case kCroppedLines:
            return cropped.height;
        case kTotalPixels:
            return total.width * channelsOnBus;
        case kTotalLines:
            return total.height;
        default:
            return stored;
        }
    });
}

bool Vif::IsRunning(u32 group) const {
    return BitOf(Peek(group, kControl), kOutOfReset) && BitOf(Peek(group, kControl), kEnabled);
}

// Works on its own copy of the picture. The bytes are reordered before the crop, because the
// chroma swap pairs pixels by their position in the full line.
Picture Vif::Shape(u32 group, u32 subChannel, Picture picture) const {
    if (kSource.Of(Peek(group, kControl)) == kItuSource) {
        const u32 itu = Peek(group, kItuControl);
        ReorderBytes(picture, BitOf(itu, kSwapChromaPair), BitOf(itu, kSwapLumaAndChroma));
    }
    if (BitOf(Peek(group, kCropEnables), subChannel)) {
        Crop(picture, _channels[group][subChannel].indirect[kCrop]);
    }
    return picture;
}

// Group and sub-channel index the tables directly and must be below 4. A frame that arrives while
// the group is stopped leaves even the counters as they were.
void Vif::Receive(u32 group, u32 subChannel, const Picture& picture) {
    if (!IsRunning(group)) {
        return;
    }
    SubChannel& channel = _channels[group][subChannel];
    const Picture shaped = Shape(group, subChannel, picture);
    channel.total = {picture.width, picture.height};
    channel.cropped = {shaped.width, shaped.height};

    for (u32 counter = 0; counter < kLineCounters; ++counter) {
        const u32 line = channel.indirect[kLineCount][counter];
        // Lines count from 1 within the cropped picture, and 0 switches a counter off. With 1080
        // lines left, a count of 1080 fires at the end of the frame and 1081 doesn't fire.
        if (line != 0 && line <= shaped.height) {
            // The event isn't cancelled if the group stops in the meantime; Raise looks at the
            // group again when the time comes.
            _chip.time.After(shaped.lineTime * line,
                             [=, this] { Raise(group, subChannel, kFirstLineCount + counter); });
        }
    }
    // This test must stay behind the line counters, which go on interrupting for a masked frame.
    if (BitOf(Peek(group, kFirstInputMask + subChannel), kInputMasked)) {
        return;
    }
    for (u32 pipe = 0; pipe < kPipes; ++pipe) {
        if (Feeds(group, subChannel, pipe)) {
            Deliver(pipe, shaped);
        }
    }
    Raise(group, subChannel, kFrameStart);
}

// The sub-channel has to pass twice, at the FIFO and at the pipe. A route of 0x0102 reads FIFO 2
// and takes sub-channel 1; a FIFO that takes every sub-channel still leaves the choice to the
// pipe.
bool Vif::Feeds(u32 group, u32 subChannel, u32 pipe) const {
    const u32 route = _chip.registers.Peek(kRoutingBank, kFirstPipe + pipe);
    const u32 fifo = _chip.registers.Peek(kRoutingBank, kFirstFifo + kPipeFifo.Of(route));
    const bool inFifo = kFifoGroup.Of(fifo) == group &&
                        (BitOf(fifo, kFifoTakesEverySubChannel) || kFifoSubChannel.Of(fifo) == subChannel);
    return inFifo && !BitOf(route, kPipeOff) && kPipeSubChannel.Of(route) == subChannel;
}

void Vif::Deliver(u32 pipe, const Picture& picture) {
    Picture converted = picture;
    // The copy keeps the size and the timing but has no pixels to give. It stands for data whose
    // values the model doesn't compute: converted to Bayer or behind the scaler.
    converted.sample = nullptr;
    if (StoresRaw(_chip.registers, pipe)) {
        _dmas.Feed(pipe, ConvertsToBayer(_chip.registers, pipe) ? converted : picture);
    }
    if (StoresRaw(_chip.registers, kPipes + pipe)) {
        _dmas.Feed(kPipes + pipe, converted);
    }
    // Listeners get the cropped pixels whether or not a DMA stores the frame.
    for (const auto& listener : _listeners) {
        listener(pipe, picture);
    }
}

bool Vif::SensorMayRun(u32 pad) const {
    struct Gate {
        u32 index;
        u32 bit;
    };
    // Indexed by pad, not by group. Pad 1 thus has its reset bits in group 2 but its clock gate in
    // the second entry.
    constexpr std::array<Gate, 4> kMclkGates = {{{0x62, 8}, {0x65, 8}, {0x65, 0}, {0x66, 8}}};
    const u32 control = Peek(GroupOfPad(pad), kControl);
    return !BitOf(control, kSensorReset) && !BitOf(control, kSensorPowerDown) &&
           !BitOf(_chip.registers.Peek(kClockGeneratorBank, kMclkGates[pad].index), kMclkGates[pad].bit);
}

bool Vif::TakesParallelBus(u32 group) const {
    return kSource.Of(Peek(group, kControl)) == kParallelSource;
}

void Vif::OnSensorReset(u32 pad, std::function<void()> listener) {
    _chip.registers.OnWrite(At(GroupOfPad(pad), kControl), [listener](const RegisterWrite& write) {
        // Only a change from 0 to 1 counts, so rewriting a set bit doesn't reset the sensor again.
        if (BitOf(write.Rising(), kSensorReset)) {
            listener();
        }
    });
}

void Vif::Raise(u32 group, u32 subChannel, u32 bit) {
    if (IsRunning(group)) {
        // Each sub-channel has four bits: the first line counter of sub-channel 2 is bit 4 * 2 + 1
        // = 9.
        _raised[group] |= 1u << (kInterruptBitsPerSubChannel * subChannel + bit);
        UpdateLine();
    }
}

// Has to follow each change to _raised or to a mask. The status registers show unmasked bits only,
// so a latched interrupt appears once its mask bit is cleared.
void Vif::UpdateLine() {
    u32 pending = 0;
    for (u32 group = 0; group < kGroups; ++group) {
        const u32 status = _raised[group] & ~Peek(group, kIrqMask);
        _chip.registers.Poke(At(group, kIrqStatus), status);
        pending |= status;
    }
    _chip.interrupts.Drive(kIrqLine, pending != 0);
}

}  // namespace vemo::sim
