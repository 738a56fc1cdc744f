/*
 * Programs the DMA rings, their rates, interrupts and fill levels, and the mixers that feed the
 * writers. Most functions look up a channel's layout and work in its ring registers or in the half
 * that belongs to its direction. A ring's address, size and rate are set first, then the channel
 * is enabled, and from there on HalAudDmaTrigLevelCnt reports progress and the level functions
 * read it back. Positions in the ring are not tracked here, so a caller must keep its own.
 */
#include "audio/hal/dma.h"

#include <algorithm>

#include "audio/hal/digital_path.h"
#include "audio/hal/log.h"
#include "audio/hal/vantor6/dma_registers.h"

namespace vemo::audio {
namespace {

// The limit itself is refused. The largest ring is 16 bytes shorter, or 0xFFFF units.
constexpr u32 kRingLimitBytes = 0x100000;
constexpr u32 kSettleUs = 10;
constexpr u32 kResetUs = 1000;
constexpr s32 kConverterOffsetAt48k = 3;

// The low four bits are dropped, as rings start on a 16-byte unit. The address 0x81234560 splits
// into low part 0x456, high part 0x0123 and memory unit 1.
constexpr Bits kAddressLowBits{4, 15};
constexpr Bits kAddressHighBits{16, 30};
constexpr Bits kMemoryUnitBit = Bit(31);

// In a test-tone register.
constexpr Field<> kToneFrequency{At(0), Bits{0, 3}};
constexpr Field<> kToneGain{At(0), Bits{4, 7}};
constexpr Flag kToneToWriter{At(0), Bit(12)};
constexpr Setting kToneOnBothChannels = Field<>{At(0), Bits{13, 14}}(3);
constexpr Flag kToneEnable{At(0), Bit(15)};

// In a mixer's control register.
constexpr Bits kMixerChannelCount{2, 3};
constexpr Bits kMixerClock{6, 7};

void ReportBadChannel(DmaChannel channel, const char* caller, int line) {
    CamOsPrintf("[AUDIO HAL]Function - %s # %d - eDmaChannel = %d, error !] \n", caller, line, channel);
}

const ChannelLayout* LayoutOf(DmaChannel channel, const char* caller = __builtin_FUNCTION(),
                              int line = __builtin_LINE()) {
    if (channel >= kDmaChannelCount) {
        ReportBadChannel(channel, caller, line);
        return nullptr;
    }
    return &kChannelLayouts[channel];
}

// A channel of the wrong direction is logged and left alone, like an unknown one; the two public
// functions answer true even then. Bytes are rounded down to whole units, so 1000 becomes 62.
void SetThreshold(DmaChannel channel, bool forWriter, u32 bytes, const char* caller = __builtin_FUNCTION(),
                  int line = __builtin_LINE()) {
    if (channel >= kDmaChannelCount || IsWriter(channel) != forWriter) {
        ReportBadChannel(channel, caller, line);
        return;
    }
    const ChannelLayout& layout = kChannelLayouts[channel];
    layout.Half().Set(layout.direction.threshold, bytes / MIU_WORD_BYTE_SIZE);
}

// A reader takes any of the nine rates, numbered from 0, so 44 kHz is 7. A writer takes the four
// base rates, with the index repeated in both halves of a four-bit value: 16 kHz has index 1 and
// gives 5, and 48 kHz has index 3 and gives 15.
std::optional<u32> RateFieldValue(DmaChannel channel, Rate rate) {
    if (!IsWriter(channel)) {
        return rate >= kRate8k && rate <= kRate48k ? std::optional(rate - kRate8k) : std::nullopt;
    }
    const std::optional<u32> index = BaseRateIndex(rate);
    return index ? std::optional(*index << 2 | *index) : std::nullopt;
}

std::optional<u32> _HalAudDmaGetMchSelConfigValue(MchSource source) {
    constexpr u8 kValues[] = {0, 1, 4, 5, 8, 9, 10, 11, 12};
    constexpr u32 kNoSourceValue = 15;
    // This has to come before the range check, because 255 lies outside the table and would be
    // refused there.
    if (source == kNoSource) {
        return kNoSourceValue;
    }
    if (source >= std::size(kValues)) {
        AUDIO_HAL_LOG("[AUDIO HAL]Function - %s # %d - eMchSel = %d, error !] \n", source);
        return std::nullopt;
    }
    return kValues[source];
}

void _HalAudDmaReInit(DmaChannel channel) {
    if (const ChannelLayout* layout = LayoutOf(channel)) {
        // A change of this bit can move the level, so it is cleared before the reset, which then
        // empties the ring. The next commit starts from a known state.
        layout->Ring().Set(kCommitToggle, false);
        layout->Ring().Set(kReset, true);
        // Holds the reset for a millisecond. It sleeps, so a reset cannot be done from an
        // interrupt or under a spin lock.
        CamOsUsSleep(kResetUs);
        layout->Ring().Set(kReset, false);
    }
}

u32 _HalAudDmaGetRawMiuUnitLevelCnt(DmaChannel channel) {
    if (channel >= kDmaChannelCount) {
        CamOsPrintf("[AUDIO HAL]HalAudioDmaGetLevelCnt - ERROR bank default case! [%s ## %d] \n", __func__, __LINE__);
        return 0;
    }
    const ZerkBank ring = kChannelLayouts[channel].Ring();
    // The level is latched for the read and released afterwards, so that it does not move while it
    // is being read.
    ring.Set(kLatchLevel, true);
    const u32 units = ring.Get(kLevelUnits);
    ring.Set(kLatchLevel, false);
    return units;
}

}  // namespace

bool HalAudDmaAcceptsRing(DmaChannel channel, BusAddr address, u32 bytes) {
    if (bytes >= kRingLimitBytes) {
        AUDIO_HAL_LOG("[AUDIO HAL]Function - %s # %d - eDmaChannel = %d, BufSize overflow ! error !] \n", channel);
        return false;
    }
    if (bytes % MIU_WORD_BYTE_SIZE != 0) {
        AUDIO_HAL_LOG(
            "[AUDIO HAL]Function - %s # %d - Buf size must be multiple of MIU_WORD_BYTE_SIZE, nBufSize = %u, error !] \n",
            bytes);
        return false;
    }
    if (Raw(address) % MIU_WORD_BYTE_SIZE != 0) {
        AUDIO_HAL_LOG(
            "[AUDIO HAL]Function - %s # %d - Buf addr must be multiple of MIU_WORD_BYTE_SIZE, nBufAddrOffset = %u, error !] \n",
            Raw(address));
        return false;
    }
    return true;
}

bool HalAudDmaSetPhyAddr(DmaChannel channel, BusAddr address, u32 bytes) {
    const ChannelLayout* layout = LayoutOf(channel);
    // The ring is checked in full before the first write, so a refused one leaves the channel's
    // old address and size in place.
    if (layout == nullptr || !HalAudDmaAcceptsRing(channel, address, bytes)) {
        return false;
    }
    kCoreBank.Set(layout->memoryUnit, kMemoryUnitBit.Get(Raw(address)));
    layout->Ring().Set(kAddressLow, kAddressLowBits.Get(Raw(address)));
    layout->Ring().Set(kAddressHigh, kAddressHighBits.Get(Raw(address)));
    layout->Ring().Set(kRingUnits, bytes / MIU_WORD_BYTE_SIZE);
    return true;
}

bool HalAudDmaWrSetThreshold(DmaChannel channel, u32 bytes) {
    SetThreshold(channel, true, bytes);
    return true;
}

bool HalAudDmaRdSetThreshold(DmaChannel channel, u32 bytes) {
    SetThreshold(channel, false, bytes);
    return true;
}

bool HalAudDmaSetRate(DmaChannel channel, Rate rate) {
    const ChannelLayout* layout = LayoutOf(channel);
    if (layout == nullptr) {
        return false;
    }
    const std::optional<u32> value = RateFieldValue(channel, rate);
    if (!value) {
        AUDIO_HAL_LOG("[AUDIO HAL]Function - %s # %d - %s eRate = %d, error !] \n", layout->name, rate);
        return false;
    }
    kCoreBank.Set(layout->rate, *value);
    // Only writers adjust the converter's gain, by 3 at 48 kHz and by 0 at other rates, on both
    // sides. There is one such stage for both writers, so the last writer rate to be set decides
    // its offset.
    if (IsWriter(channel)) {
        for (const u32 side : {0, 1}) {
            HalAudDpgaSetGainOffset(kConverterGain, rate == kRate48k ? kConverterOffsetAt48k : 0, side);
        }
    }
    return true;
}

// Only the /proc/audio files ask, and any user may read them.
bool HalAudDmaGetRate(DmaChannel, Printer printer) {
    AUDIO_HAL_LOG_THROUGH(printer, "[AUDIO HAL]Function - %s # %d - have NOT support yet, warning !] \n");
    return true;
}

bool HalAudDmaMonoEnable(DmaChannel channel, bool on) {
    const ChannelLayout* layout = LayoutOf(channel);
    if (layout != nullptr) {
        // The register is shared with other channels' bits, so only this channel's are in the
        // mask.
        kCoreBank.Write(kMonoAndUnit, on ? layout->monoBits : 0, layout->monoBits);
    }
    return layout != nullptr;
}

bool HalAudDmaWrConfigMch(u32 writer, u32 frameChannels, MchClock clock, const MchSources& sources) {
    const std::optional<u32> countCode = ChannelCountCode(frameChannels);
    if (!countCode) {
        CamOsPrintf("[AUDIO HAL] Set Mch Channel Num - ERROR! [%s ## %d] nCh = %d\n", __func__, __LINE__,
                    frameChannels);
        return false;
    }
    if (clock >= kMchClockCount) {
        CamOsPrintf("[AUDIO HAL] Set Mch Clock Ref - ERROR! [%s ## %d] eMchClkRef = %d\n", __func__, __LINE__, clock);
        return false;
    }
    // All sources are translated before anything is written, so one bad source leaves the mixer as
    // it was.
    std::array<u32, std::tuple_size_v<MchSources>> values;
    for (size_t slot = 0; slot < values.size(); ++slot) {
        const std::optional<u32> value = _HalAudDmaGetMchSelConfigValue(sources[slot]);
        if (!value) {
            return false;
        }
        values[slot] = *value;
    }
    if (writer >= std::size(kMixerLayouts)) {
        return false;
    }

    const MixerLayout& mixer = kMixerLayouts[writer];
    // Runs from the last slot to the first; the test comes before the decrement, so the unsigned
    // index does not wrap within the loop body.
    for (size_t slot = values.size(); slot-- > 0;) {
        kPortBank.Set(mixer.sources[slot], values[slot]);
    }
    kPortBank.Set(Field<>{mixer.control, kMixerClock}, clock);
    kPortBank.Set(Field<>{mixer.control, kMixerChannelCount}, *countCode);
    return true;
}

bool HalAudDmaSineGen(DmaChannel channel, bool on, u8 frequency, u8 gain) {
    const ChannelLayout* layout = LayoutOf(channel);
    if (layout != nullptr) {
        // The enable bit is the first of the settings, and the rest follow in this order. The tone
        // goes to both audio channels, on the writer's or the reader's side according to the DMA
        // channel.
        const Setting settings[] = {kToneEnable(on), kToneOnBothChannels, kToneToWriter(IsWriter(channel)),
                                    kToneGain(gain), kToneFrequency(frequency)};
        kCoreBank.From(layout->testTone).Play(settings);
    }
    return layout != nullptr;
}

bool HalAudDmaReset(DmaChannel channel) {
    CamOsUsDelay(kSettleUs);
    _HalAudDmaReInit(channel);
    return true;
}

bool HalAudDmaEnable(DmaChannel channel, bool on) {
    const ChannelLayout* layout = LayoutOf(channel);
    if (layout == nullptr) {
        return false;
    }
    // A writer has a single enable bit. A reader also has a start bit, which is set 10 us before
    // the ring is enabled and cleared 10 us after it is disabled.
    if (IsWriter(channel)) {
        layout->Ring().Set(kEnable, on);
    } else if (on) {
        layout->Half().Set(kReaderStart, true);
        CamOsUsDelay(kSettleUs);
        layout->Ring().Set(kEnable, true);
    } else {
        layout->Ring().Set(kEnable, false);
        CamOsUsDelay(kSettleUs);
        layout->Half().Set(kReaderStart, false);
    }
    return true;
}

// Pausing only disables the channel. The ring is not reset, so HalAudDmaResume can go on with what
// it holds.
bool HalAudDmaPause(DmaChannel channel) {
    HalAudDmaEnable(channel, false);
    return true;
}

bool HalAudDmaResume(DmaChannel channel) {
    HalAudDmaEnable(channel, true);
    return true;
}

bool HalAudDmaIntEnable(DmaChannel channel, DmaInterrupts interrupts) {
    const ChannelLayout* layout = LayoutOf(channel);
    if (layout != nullptr) {
        const DirectionLayout& direction = layout->direction;
        // Both enables are written each time, so an interrupt left false in the argument is
        // switched off.
        layout->Half().Set(direction.periodEnable(interrupts.period) | direction.boundaryEnable(interrupts.boundary));
    }
    return layout != nullptr;
}

DmaInterrupts HalAudDmaGetInt(DmaChannel channel) {
    const ChannelLayout* layout = LayoutOf(channel);
    if (layout == nullptr) {
        return {};
    }
    // Answers which interrupts are enabled, not which have occurred; that is in HalAudDmaGetFlags.
    // One read serves both bits, so they belong to the same moment.
    const u16 control = layout->Half().Read(kInterruptControl);
    return {layout->direction.periodEnable.From(control), layout->direction.boundaryEnable.From(control)};
}

DmaFlags HalAudDmaGetFlags(DmaChannel channel) {
    const ChannelLayout* layout = LayoutOf(channel);
    if (layout == nullptr) {
        return {};
    }
    const DirectionLayout& direction = layout->direction;
    const u16 flags = layout->Half().Read(kFlags);
    return {direction.periodFlag.From(flags), direction.boundaryFlag.From(flags),
            direction.localBufferFlag.From(flags)};
}

bool HalAudDmaClearInt(DmaChannel channel) {
    const ChannelLayout* layout = LayoutOf(channel);
    if (layout != nullptr) {
        layout->Half().Pulse(layout->direction.clearInterrupt);
    }
    return layout != nullptr;
}

u32 HalAudDmaGetRawLevelCnt(DmaChannel channel) {
    return _HalAudDmaGetRawMiuUnitLevelCnt(channel) * MIU_WORD_BYTE_SIZE;
}

u32 HalAudDmaGetLevelCnt(DmaChannel channel) {
    const u32 bytes = HalAudDmaGetRawLevelCnt(channel);
    // The minimum keeps the unsigned subtraction from wrapping: a raw level of 160 bytes gives 96,
    // and one of 32 gives 0.
    return IsWriter(channel) ? bytes - std::min(bytes, kWriterPipelineBytes) : bytes;
}

u32 HalAudDmaTrigLevelCnt(DmaChannel channel, u32 bytes) {
    const ChannelLayout* layout = LayoutOf(channel);
    // A remainder below one unit is dropped, and the count is cut to the width of its field. For
    // 100 bytes this commits 6 units and answers 96, so the caller must advance by the answer and
    // not by what it asked for.
    const u32 units = (bytes / MIU_WORD_BYTE_SIZE) & kCommitUnits.Mask();
    if (layout == nullptr || units == 0) {
        return 0;
    }
    // It is the change of the bit, either way, that moves the level.
    const ZerkBank ring = layout->Ring();
    // The count must be in place before the bit changes, since that change is what applies it.
    ring.Set(kCommitUnits, units);
    ring.Set(kCommitToggle, !ring.Get(kCommitToggle));
    return units * MIU_WORD_BYTE_SIZE;
}

}  // namespace vemo::audio
