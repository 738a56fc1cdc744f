/*
 * Sets up what a group receives: source, sync polarity, multiplexing, data format, frame rate,
 * cropping and line counts. Source and sync settings are accepted from a group's first channel and
 * ignored from the others. Settings of single sub-channels mostly pass through IndirectWindow,
 * which keeps its lock for as long as the object lives, so a read-back and the write based on it
 * form one step. The line-count methods change one part of a four-word set and therefore read the
 * rest back first.
 */
#include "vif/hal/input.h"

#include <optional>

#include "base/math.h"
#include "vif/hal/log.h"
#include "vif/hal/vantor6/indirect.h"

namespace vemo::vif {
namespace {

using Function = IndirectWindow::Function;

constexpr Flag kHsyncFromData{At(0x06), Bit(8)};
constexpr Flag kVsyncFromData{At(0x06), Bit(9)};
constexpr Flag kVsyncInverted{At(0x07), Bit(0)};
constexpr Flag kHsyncInverted{At(0x07), Bit(1)};
// The largest value that fits the two-bit field behind HalVif_SensorVsDly.
constexpr u32 kLongestVsyncDelay = 3;

// Together these clear bit 1 and bits 3 to 15 of the register; bits 0 and 2 are not among them.
constexpr Setting kBt656Defaults[] = {
    Flag{At(0x34), Bit(1)}(false),
    Field<>{At(0x34), {3, 7}}(0),
    Field<>{At(0x34), {8, 14}}(0),
    Flag{At(0x34), Bit(15)}(false),
};
// Lies within the range of bits 3 to 7 that kBt656Defaults clears, so it has to be set after the
// defaults are played.
constexpr Flag kBt656FromSecondPad{At(0x34), Bit(3)};

constexpr Flag kTdmEnable{At(0x3C), Bit(0)};
constexpr Flag kTdmSixteenBits{At(0x3C), Bit(1)};
constexpr Flag kTdmDoubleEdge{At(0x3C), Bit(2)};
constexpr Flag kTdmMultiplexed{At(0x3C), Bit(6)};
// Holds the channel count less one, which is how four channels fit into two bits.
constexpr Field<> kTdmLastChannel{At(0x3C), {8, 9}};

constexpr Reg kDecimationPhase = At(0x4A);

bool IsFirstOfGroup(u32 channel) {
    return SubChannelOf(channel) == 0;
}

// An uninverted sync has to be delayed to line up with the data.
void SetHsync(u32 channel, bool fromData, bool inverted) {
    ChannelBlock(channel).Set(kHsyncFromData, fromData);
    HalVif_SensorHsDly(channel, !inverted);
    ChannelBlock(channel).Set(kHsyncInverted, inverted);
}

// The polarity is passed in only to be logged; inverted and fromData decide what is written.
void SetVsync(u32 channel, bool fromData, bool inverted, u32 polarity) {
    ChannelBlock(channel).Set(kVsyncFromData, fromData);
    HalVif_SensorVsDly(channel, inverted ? 0 : kLongestVsyncDelay);
    ChannelBlock(channel).Set(kVsyncInverted, inverted);
    VIF_DEBUG("reg_vif_ch0_sensor_vsync_polarity:%x \n", polarity);
}

// An unknown rate gives no value rather than 0, because 0 is already the code for the full rate.
std::optional<u32> DecimationCode(VifFrameRate rate) {
    switch (rate) {
    case kVifRateFull:
        return 0x0;
    case kVifRateHalf:
        return 0x8;
    case kVifRateEighth:
        return 0x2;
    case kVifRateThreeQuarters:
        return 0xC;
    default:
        return std::nullopt;
    }
}

}  // namespace

void HalVif_GlobalInit() {
    for (u32 group = 0; group < kVifGroupCount; ++group) {
        // The enable bit sits in the block that the whole group shares, so one call per group is
        // enough.
        HalVif_SensorChannelEnable(FirstChannelOf(group), false);
    }
}

void HalVif_SelectSource(u32 channel, InputSource source) {
    if (!IsFirstOfGroup(channel)) {
        return;
    }
    // BT656 and BT1120 are two widths of the one ITU receiver.
    const ByteBank block = ChannelBlock(channel);
    const bool itu = source == InputSource::Bt656 || source == InputSource::Bt1120;
    // BT656 and BT1120 put the same value into the source field and differ in the sixteen-bit flag
    // below, which any source other than BT1120 clears.
    block.Set(kSource, Raw(itu ? InputSource::Bt656Itu : source));
    block.Set(kTdmSixteenBits, source == InputSource::Bt1120);
    if (source == InputSource::Bt656) {
        block.Play(kBt656Defaults);
        if (GroupOf(channel) == 1 || GroupOf(channel) == 2) {
            block.Set(kBt656FromSecondPad, true);
        }
    }
}

void HalVif_EnableParallelIF(u32 channel, bool on) {
    if (channel == 0) {
        // The interface is switched through the software reset bit, which is 1 while the interface
        // is on.
        HalVif_SensorSWReset(channel, on);
    } else {
        VIF_DEBUG("[VIF] Invalid VIF channel for parallel interface.");
    }
}

void HalVif_SensorHsyncPolarity(u32 channel, u32 polarity) {
    if (IsFirstOfGroup(channel)) {
        SetHsync(channel, false, polarity != 0);
        VIF_DEBUG("reg_vif_ch0_sensor_hsync_polarity:%x \n", polarity);
    }
}

void HalVif_SensorVsyncPolarity(u32 channel, u32 polarity) {
    if (IsFirstOfGroup(channel)) {
        SetVsync(channel, false, polarity != 0, polarity);
    }
}

// Sync comes from the data here, so the polarity is ignored and the sync is always set uninverted,
// with its delay on.
void HalVif_SensorHsyncPolarityBt656(u32 channel, u32 /*polarity*/) {
    if (IsFirstOfGroup(channel)) {
        SetHsync(channel, true, false);
    }
}

// The polarity reaches the log line only; the sync is always uninverted and gets the longest
// delay.
void HalVif_SensorVsyncPolarityBt656(u32 channel, u32 polarity) {
    if (IsFirstOfGroup(channel)) {
        SetVsync(channel, true, false, polarity);
    }
}

// Writes no register and hands the polarity back as it came.
u32 HalVif_SensorPclkPolarity(u32 /*channel*/, u32 polarity) {
    return polarity;
}

void HalVif_ITU_TDMEnable(u32 group, bool on) {
    if (group < kVifGroupCount) {
        GroupBlock(group).Set(kTdmEnable, on);
    }
}

void HalVif_ITU_TDMConfig(u32 group, VifMultiplexMode mode, VifClockEdge edge) {
    if (group >= kVifGroupCount) {
        return;
    }
    const ByteBank block = GroupBlock(group);
    // The mode is the exponent of the channel count: 2 gives 4 channels, last channel 3 and the
    // multiplexed flag set, while 0 gives 1 channel, last channel 0 and the flag clear. A larger
    // mode leaves both fields alone, but the clock edge is still applied.
    if (mode <= kVifMultiplexFour) {
        const u32 channels = 1u << mode;
        block.Set(kTdmLastChannel, channels - 1);
        block.Set(kTdmMultiplexed, channels > 1);
    }
    block.Set(kTdmDoubleEdge, edge == kVifClockDoubleEdge);
}

void HalVif_SensorFormatGroup(u32 channel, u32 formatGroup, u32 embeddedSync, u32 precisionCode) {
    const IndirectWindow window(channel);
    // Format group 1, sync 0 and precision code 1 combine to 0x11.
    const u32 format =
        kFormatGroup.Put(formatGroup) | kEmbeddedSync.Put(embeddedSync) | kPrecisionCode.Put(precisionCode);
    window.Write(Function::DataFormat, {format | (window.Word(0) & kDecimation.Mask())});
}

void HalVif_FrameMask(u32 channel, VifFrameRate rate) {
    const std::optional<u32> decimation = DecimationCode(rate);
    if (!decimation) {
        // Only a warning: the method carries on with code 0, the same as for the full rate.
        VIF_WARN("[%s] unsupport frame rate\n", __func__);
    }
    const IndirectWindow window(channel);
    window.ReadBack(Function::DataFormat);
    // Keeps the group, sync and precision bits and drops the old rate in bits 8 to 11. A low byte
    // of 0x15 with half rate is written back as 0x815.
    const u32 format = kLowByte.Get(window.Word(0));
    ChannelBlock(channel).Write(kDecimationPhase, 0);
    window.Write(Function::DataFormat, {format | kDecimation.Put(decimation.value_or(0))});
}

// The hardware takes inclusive edges: x 16 and width 1920 give 16 and 1935. Width and height must
// be at least 1, or the far edge falls before the near one.
void HalVif_Crop(u32 channel, u32 x, u32 y, u32 width, u32 height) {
    IndirectWindow(channel).Write(Function::Crop, {x, x + width - 1, y, y + height - 1});
}

// Each sub-channel has its own bit, so channel 6 sets bit 2. A call with on false changes nothing.
void HalVif_CropEnable(u32 channel, bool on) {
    if (on) {
        ChannelBlock(channel).Set(Flag{kCropEnables.reg, Bit(SubChannelOf(channel))}, true);
    }
}

void HalVif_Vif2IspLineCnt0(u32 channel, u32 line) {
    const IndirectWindow window(channel);
    window.ReadBack(Function::LineCount);
    // The old words are fetched while the arguments are built, before Write selects anything, and
    // the window's lock keeps others out in between.
    window.Write(Function::LineCount,
                 {line, window.Word(kSecondLine), window.Word(kPixelsLow), window.Word(kPixelsHigh)});
}

void HalVif_Vif2IspLineCnt1(u32 channel, u32 line) {
    const IndirectWindow window(channel);
    window.ReadBack(Function::LineCount);
    window.Write(Function::LineCount,
                 {window.Word(kFirstLine), line, window.Word(kPixelsLow), window.Word(kPixelsHigh)});
}

void HalVif_Vif2IspPixCnt(u32 channel, u32 /*unused*/, u32 pixels) {
    constexpr Bits kHighPart{16, 23};
    const IndirectWindow window(channel);
    window.ReadBack(Function::LineCount);
    // The count is split over two words: 0x12345 becomes 0x2345 and 0x1. Bits above 23 are
    // dropped.
    window.Write(Function::LineCount, {window.Word(kFirstLine), window.Word(kSecondLine), kWholeRegister.Get(pixels),
                                       kHighPart.Get(pixels)});
}

}  // namespace vemo::vif
