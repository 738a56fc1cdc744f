// The fields that follow the frame's gains: the black level, and what PFC and the HDR merge must know of white balance.
#include <algorithm>

#include "base/math.h"
#include "ispalgo/iq/hal/vantor6/setters.h"

namespace vemo::iq {
namespace {

constexpr u32 kGainShift = 10;
constexpr u32 kChannels = 4;

// R, Gr, Gb, B.
template <class T>
using PerChannel = std::array<T, kChannels>;

// There is one green gain, which serves both Gr and Gb.
PerChannel<u32> WhiteBalanceOf(const IqInputParam& input) {
    return {input.awbGainR, input.awbGainG, input.awbGainG, input.awbGainB};
}

// The black level is taken off in two stages, one ahead of the digital gain and one behind it.
struct BlackLevelStage {
    Flag enable;
    Field<> offsets;
    Field<> gains;
};

// The registers of a stage follow one another: the enable, four offsets, four gains. For the stage
// at 80 that means 80, then 81 to 84, then 85 to 88.
constexpr BlackLevelStage StageAt(Reg first) {
    return {{first, Bit(0)}, {first.Next(1)}, {first.Next(1 + kChannels), Bits{0, 13}}};
}

constexpr BlackLevelStage kAheadOfGain = StageAt(Reg::AtIndex(0));
constexpr BlackLevelStage kBehindGain = StageAt(Reg::AtIndex(80));

struct BlackLevelShares {
    u32 ahead;
    u32 behind;
};

// The noise filters between the stages need some room below black; whatever exceeds that is taken off early.
BlackLevelShares ShareOut(u32 level, u32 digitalGain) {
    constexpr u64 kRoomBelowBlack = 1024;
    // The digital gain counts 1024 as 1. A level of 4096 at a gain of 2048 is amplified to 8192.
    // Of this, 7168 is above the room, so 7168 * 1024 / 2048 = 3584 is taken off ahead of the gain
    // and 8192 - 7168 = 1024 behind it. A gain of 0 amplifies to 0 and so never reaches the
    // division.
    const u64 amplified = (u64{digitalGain} * level) >> kGainShift;
    const u64 ahead =
        amplified > kRoomBelowBlack ? DivU64((amplified - kRoomBelowBlack) << kGainShift, digitalGain) : 0;
    // The second share is worked out from the rounded first one, so it picks up the rounding loss
    // and the two still add up to the amplified level.
    return {static_cast<u32>(ahead), static_cast<u32>(amplified - ((digitalGain * ahead) >> kGainShift))};
}

void ShareBlackLevels(const ObcRecord& record, u32 digitalGain, ImageBank bank) {
    const PerChannel<u16> levels = {record.IQ_OBC_R_OFST, record.IQ_OBC_GR_OFST, record.IQ_OBC_GB_OFST,
                                    record.IQ_OBC_B_OFST};
    const PerChannel<u16> gains = {record.IQ_OBC_R_GAIN, record.IQ_OBC_GR_GAIN, record.IQ_OBC_GB_GAIN,
                                   record.IQ_OBC_B_GAIN};
    bank.Set(kAheadOfGain.enable, record.IQ_OBC_EN != 0);
    bank.Set(kBehindGain.enable, record.IQ_OBC_EN != 0);
    for (u32 channel = 0; channel < kChannels; ++channel) {
        const BlackLevelShares shares = ShareOut(levels[channel], digitalGain);
        bank.Set(kAheadOfGain.offsets.Next(channel), shares.ahead);
        // The record's channel gains go into the later stage alone; in both stages they would be
        // applied twice.
        bank.Set(kAheadOfGain.gains.Next(channel), kUnityGain);
        bank.Set(kBehindGain.offsets.Next(channel), shares.behind);
        bank.Set(kBehindGain.gains.Next(channel), gains[channel]);
    }
}

constexpr PerChannel<Item> kPfcBlackLevels = {IQ_PFC_OBC_R, IQ_PFC_OBC_GR, IQ_PFC_OBC_GB, IQ_PFC_OBC_B};
constexpr PerChannel<Item> kPfcGains = {IQ_PFC_WBG_R, IQ_PFC_WBG_GR, IQ_PFC_WBG_GB, IQ_PFC_WBG_B};
constexpr PerChannel<Item> kPfcInverses = {IQ_PFC_DIV_VAL_R, IQ_PFC_DIV_VAL_GR, IQ_PFC_DIV_VAL_GB, IQ_PFC_DIV_VAL_B};

constexpr PerChannel<Item> kHdrLongGains = {IQ_HDR_LONG_WBG_GAIN_R, IQ_HDR_LONG_WBG_GAIN_GR, IQ_HDR_LONG_WBG_GAIN_GB,
                                            IQ_HDR_LONG_WBG_GAIN_B};
constexpr PerChannel<Item> kHdrShortGains = {IQ_HDR_SHORT_WBG_GAIN_R, IQ_HDR_SHORT_WBG_GAIN_GR,
                                             IQ_HDR_SHORT_WBG_GAIN_GB, IQ_HDR_SHORT_WBG_GAIN_B};

constexpr u32 kNormOne = 65536;

// Scales the long exposure down to the short one, and spreads the alignment histogram over what is left of it.
void PutExposureRatio(Image image, u32 ratio) {
    constexpr u32 kMergedRange = 16384;
    constexpr u32 kMaxScaling = 8191;
    constexpr u32 kMaxPixel = 4095;
    constexpr u32 kMotionOne = 0x100000;
    constexpr u32 kRatioOne = 64;
    // A ratio of 16 gives 16384 / 16 = 1024, which is 1 in these units. A ratio of 1 would give
    // 16384 and is held at 8191. The ratio is a divisor here, so the caller keeps it at 1 or more.
    const u32 scaling = std::min(kMergedRange / ratio, kMaxScaling);
    image.Put(IQ_HDR_VAL_SCALING, scaling);
    image.Put(IQ_HDR_MOTION_NORM_FACTOR, kMotionOne / scaling);
    // Written as at least 2, so a ratio of 1 is stored as 128 and not 64.
    image.Put(IQ_HDR_EXP_RATIO, kRatioOne * std::max(ratio, 2u));
    image.Put(IQ_HDR_SHORT_YC_UP, kMaxPixel / ratio);
    image.Put(IQ_HDR_LONG_CLIP_UB, (kMaxPixel * scaling + kUnityGain / 2) >> kGainShift);

    // In 1/1024 of the long exposure's range.
    constexpr u32 kDarkestBinned = 10;
    constexpr u32 kBrightestBinned = 1000;
    const u32 low = (kDarkestBinned * scaling) >> kGainShift;
    const u32 high = (kBrightestBinned * scaling) >> kGainShift;
    image.Put(IQ_HDR_BIN_X_TH1, low);
    image.Put(IQ_HDR_BIN_X_TH2, high);
    // At a scaling of 1024 the bins run from 10 to 1000. With a high ratio the range can be
    // narrower than the number of samples, and the lower limit of 1 then avoids a division by
    // zero.
    image.Put(IQ_HDR_BIN_WIDTH_NORM, kNormOne / std::max((high - low) / ISP_HDR_ALIGN_SAMPLES, 1u));
}

// Moves a quarter of the way to the mean of the samples that are not outliers.
u16 NextAlignmentLevel(u16 level, const u16* readOut) {
    const u16 low = level / 2;
    const u16 high = 3 * level / 2;
    u16 sum = 0;
    u32 count = 0;
    // A null read-out becomes an empty span and takes the same path as a frame of nothing but
    // outliers.
    for (const u16 sample : std::span(readOut, readOut != nullptr ? ISP_HDR_ALIGN_SAMPLES : 0)) {
        if (sample > low && sample < high) {
            sum += sample;
            ++count;
        }
    }
    // With no usable sample the level drifts back towards unity: 2048 becomes (6144 + 1024) / 4 =
    // 1792.
    return (3 * level + (count != 0 ? sum / count : kUnityGain)) / 4;
}

u16 NormOf(Item threshold, u16 from, u16 to) {
    // The reciprocal of the distance between two thresholds, so that the slope needs no division
    // later: thresholds 64 apart give 65536 / 64 = 1024. Both are first cut to the field of the
    // lower one. Equal or reversed thresholds count as 1 apart, and the resulting 65536 is
    // saturated to 65535.
    return Saturate<u16>(kNormOne / std::max(AsWritten(threshold, to) - AsWritten(threshold, from), 1));
}

// The merge gets its pixels with the black level taken off, and applies the white balance itself.
void PutMergeInputs(Image image, const IqInputParam& input) {
    image.Put({IQ_HDR_LONG_OBC_EN, IQ_HDR_SHORT_OBC_EN}, 0);
    image.Put({IQ_HDR_OB_ADD_OFT_R, IQ_HDR_OB_ADD_OFT_GR, IQ_HDR_OB_ADD_OFT_GB, IQ_HDR_OB_ADD_OFT_B}, 0);
    image.Put({IQ_HDR_LUMA_OB_MINUS_OFT_R, IQ_HDR_LUMA_OB_MINUS_OFT_GR, IQ_HDR_LUMA_OB_MINUS_OFT_GB,
               IQ_HDR_LUMA_OB_MINUS_OFT_B},
              0);
    image.Put({IQ_HDR_LONG_WBG_EN, IQ_HDR_SHORT_WBG_EN}, 1);
    const PerChannel<u32> gains = WhiteBalanceOf(input);
    for (u32 channel = 0; channel < kChannels; ++channel) {
        image.Put({kHdrLongGains[channel], kHdrShortGains[channel]}, gains[channel]);
    }
}

}  // namespace

void IspRegSetOBC(IqContext& ctx, Image image) {
    const ImageBank bank = image[BankId::Obc];
    // The linear mode shares the level out. The other modes below IQ_PIPE_YUV only have the later
    // stage switched off, and from IQ_PIPE_YUV on the fields stay as they are.
    if (ctx.input->pipeMode == IQ_PIPE_LINEAR) {
        ShareBlackLevels(ctx.blocks.obc.current, ctx.input->ispGain, bank);
    } else if (ctx.input->pipeMode < IQ_PIPE_YUV) {
        bank.Set(kBehindGain.enable, false);
    }
}

void IspRegSetPFC(IqContext& ctx, Image image) {
    constexpr u32 kMaxGain = 8191;
    constexpr u32 kGainTimesInverse = 0x400000;
    constexpr u32 kTo12Bits = 4;

    // The HDR merge has already done both the black level and the white balance.
    const bool merged = ctx.input->pipeMode == IQ_PIPE_HDR;
    const PerChannel<u32> gains = WhiteBalanceOf(*ctx.input);
    for (u32 channel = 0; channel < kChannels; ++channel) {
        // Read back from the image, not from the record, because only ShareOut knows how much is
        // left behind the gain. IspRegSetOBC must therefore have written its share first.
        const u32 black = merged ? 0 : image[BankId::Obc].Get(kBehindGain.offsets.Next(channel));
        const u32 gain = merged ? kUnityGain : gains[channel];
        image.Put(kPfcBlackLevels[channel], black >> kTo12Bits);
        image.Put(kPfcGains[channel], std::min(gain, kMaxGain));
        // A gain of 1024 gives an inverse of 4096, and 2048 gives 2048. Small gains hit the limit:
        // 256 would give 16384 and is stored as 8191. A gain of 0 gets an inverse of 0, which
        // avoids the division.
        image.Put(kPfcInverses[channel], gain == 0 ? 0 : std::min(kGainTimesInverse / gain, kMaxGain));
    }

    const bool reordered = ctx.orientation.ReordersLines();
    image.Put(IQ_PFC_INSRC_MODE, !reordered);
    // Otherwise the tuned switch stays as it was written.
    if (reordered) {
        image.Put(IQ_PFC_GSAT_SWITCH, 0);
    }
}

void IspRegSetHDR(IqContext& ctx, Image image) {
    constexpr u32 kClipPerLevel = 64;
    const HdrRecord& record = ctx.blocks.hdr.current;
    // The ratio is held in 1/1024 and loses its fraction here, so 8704, which is 8.5, counts as 8.
    // Anything below 1 is raised to 1, as PutExposureRatio divides by it.
    PutExposureRatio(image, std::max(record.IQ_HDR_SENSOR_EXP_RATIO >> kGainShift, 1));

    // A reference into the writer's state, since the level is smoothed from one call to the next.
    // An extra call in the same frame would move it a further step.
    u16& level = ctx.writer.hdrLevel;
    level = NextAlignmentLevel(level, ctx.input->hdrAlignment);
    image.Put(IQ_HDR_DYN_RATIO, level);
    // From a level of 1024 on, the product no longer fits 16 bits and is held at 65535.
    image.Put(IQ_HDR_SHORT_CLIP_UB, Saturate<u16>(kClipPerLevel * level));

    image.Put(IQ_HDR_NR_BLEND_NORM, NormOf(IQ_HDR_EDGE_TH1, record.IQ_HDR_EDGE_TH1, record.IQ_HDR_EDGE_TH2));
    image.Put(IQ_HDR_YWT_NORM, NormOf(IQ_HDR_YWT_TH1, record.IQ_HDR_YWT_TH1, record.IQ_HDR_YWT_TH2));
    PutMergeInputs(image, *ctx.input);
}

}  // namespace vemo::iq
