// What corrects the sensor: black level, green imbalance, infrared and defective pixels.
#include "base/math.h"
#include "ispalgo/iq/api/converters.h"
#include "ispalgo/iq/api/mapping.h"

namespace vemo::iq {
namespace {

// The gain that brings white back to full scale after `level` was taken off.
u16 RestoringGain(u16 level) {
    constexpr u32 kFullScale = 65535;
    constexpr u16 kWithNothingLeft = 64512;
    // Nothing would be left to scale, and the division below would be by zero.
    if (level == kFullScale) {
        return kWithNothingLeft;
    }
    // Level 0 gives exactly kUnityGain, and 13107, a fifth of full scale, gives 1.25 times that.
    // The quotient grows steeply near full scale, so it is saturated to what the field can hold.
    return Saturate<u16>(DivRoundUp(kFullScale * kUnityGain, kFullScale - level));
}

// The links carry the offsets, and Convert derives the gains from them. There is no Recover,
// because the set has no gain to show: a gain in the tuning file is replaced by the derived one as
// soon as the structure is converted.
struct Obc : Mapping<IqObcSet, ObcRecord> {
    static constexpr auto kEnable = &Record::IQ_OBC_EN;
    static constexpr Link kLinks[] = {
        LINK(r, IQ_OBC_R_OFST),
        LINK(gr, IQ_OBC_GR_OFST),
        LINK(gb, IQ_OBC_GB_OFST),
        LINK(b, IQ_OBC_B_OFST),
    };

    static void Convert(const Set& set, Record& record) {
        record.IQ_OBC_R_GAIN = RestoringGain(set.r);
        record.IQ_OBC_GR_GAIN = RestoringGain(set.gr);
        record.IQ_OBC_GB_GAIN = RestoringGain(set.gb);
        record.IQ_OBC_B_GAIN = RestoringGain(set.b);
    }
};

// Takes the same set type and arithmetic as Obc, but has fields and an enable of its own, so the
// two are set and bypassed independently.
struct ObcP1 : Mapping<IqObcSet, ObcP1Record> {
    static constexpr auto kEnable = &Record::IQ_OBC_P1_EN;
    static constexpr Link kLinks[] = {
        LINK(r, IQ_OBC_P1_R_OFST),
        LINK(gr, IQ_OBC_P1_GR_OFST),
        LINK(gb, IQ_OBC_P1_GB_OFST),
        LINK(b, IQ_OBC_P1_B_OFST),
    };

    static void Convert(const Set& set, Record& record) {
        record.IQ_OBC_P1_R_GAIN = RestoringGain(set.r);
        record.IQ_OBC_P1_GR_GAIN = RestoringGain(set.gr);
        record.IQ_OBC_P1_GB_GAIN = RestoringGain(set.gb);
        record.IQ_OBC_P1_B_GAIN = RestoringGain(set.b);
    }
};

// The strength is stored inverted: 31 becomes 0 and 0 becomes 31. Recovery applies the same
// subtraction, so the user sees the original number again.
struct CrossTalk : Mapping<IqCrossTalkSet, AntiCtRecord> {
    static constexpr auto kEnable = &Record::IQ_ANTICT_EN;
    static constexpr Link kLinks[] = {
        LINK(strength, IQ_ANTICT_SFT).SubtractedFrom(31),
        LINK(strengthByLuma, IQ_ANTICT_Y_LUT),
        LINK(threshold, IQ_ANTICT_TH),
        LINK(thresholdOffset, IQ_ANTICT_TH_OFFSET),
    };
};

struct RgbIr : Mapping<IqRgbIrSet, RgbIrRecord> {
    static constexpr auto kEnable = &Record::IQ_RGBIR_EN;
    static constexpr Link kLinks[] = {
        LINK(pattern4x4, IQ_RGBIR_MODE4x4),      LINK(removeIr, IQ_RGBIR_OFFSET_EN),
        LINK(ratioR, IQ_RGBIR_OFT_R_RATIO_BY_Y), LINK(ratioG, IQ_RGBIR_OFT_G_RATIO_BY_Y),
        LINK(ratioB, IQ_RGBIR_OFT_B_RATIO_BY_Y),
    };
};

// One user ratio or threshold fans out to several fields. On recovery the first link listed wins,
// so hotRatio shows the tuned IQ_DPC_COLOR_RATIO_LR and the other four are not seen. Reordering
// the links would change the defaults.
struct DynamicDp : Mapping<IqDynamicDpSet, DpcRecord> {
    // 255 becomes 4080. Recovery shifts back and drops the low four bits, so a tuned 100 is shown
    // as 6 and would be written again as 96.
    static constexpr u8 kTo12Bits = 4;
    // Fixed-point 1.0, for the blend values as well as for the slopes.
    static constexpr s32 kOne = 1024;

    static constexpr auto kEnable = &Record::IQ_DPC_EN;
    static constexpr Link kLinks[] = {
        LINK(hotEnable, IQ_DPC_LIGHT_EN),
        LINK(hotRatio, IQ_DPC_COLOR_RATIO_LR).ShiftedLeft(kTo12Bits),
        LINK(hotRatio, IQ_DPC_COLOR_RATIO_LGR).ShiftedLeft(kTo12Bits),
        LINK(hotRatio, IQ_DPC_COLOR_RATIO_LGB).ShiftedLeft(kTo12Bits),
        LINK(hotRatio, IQ_DPC_COLOR_RATIO_LB).ShiftedLeft(kTo12Bits),
        LINK(hotRatio, IQ_DPC_COLOR_RATIO_LOFF).ShiftedLeft(kTo12Bits),
        LINK(darkEnable, IQ_DPC_DARK_EN),
        LINK(darkRatio, IQ_DPC_COLOR_RATIO_DR).ShiftedLeft(kTo12Bits),
        LINK(darkRatio, IQ_DPC_COLOR_RATIO_DGR).ShiftedLeft(kTo12Bits),
        LINK(darkRatio, IQ_DPC_COLOR_RATIO_DGB).ShiftedLeft(kTo12Bits),
        LINK(darkRatio, IQ_DPC_COLOR_RATIO_DB).ShiftedLeft(kTo12Bits),
        LINK(darkRatio, IQ_DPC_COLOR_RATIO_DOFF).ShiftedLeft(kTo12Bits),
        LINK(threshold, IQ_DPC_TH_R).ShiftedLeft(kTo12Bits),
        LINK(threshold, IQ_DPC_TH_GR).ShiftedLeft(kTo12Bits),
        LINK(threshold, IQ_DPC_TH_GB).ShiftedLeft(kTo12Bits),
        LINK(threshold, IQ_DPC_TH_B).ShiftedLeft(kTo12Bits),
        LINK(blendEnable, IQ_DPC_BLEND_EN),
        LINK(blendByDifference, IQ_DPC_THR_LUT_OUT),
        LINK(blendByLuma, IQ_DPC_Y_LUT_OUT),
    };

    // The curve starts at (0, startY). Its last point, at the top of the range, lives on only as a slope.
    static void FillSlopes(std::span<const u16> xs, std::span<const u16> ys, s32 startY, std::span<s32> slopes) {
        // Stands in for the x of the last segment, which has no entry in xs. Hence ys needs at
        // least as many entries as slopes, one more than xs when the top segment is included.
        constexpr s32 kTop = 4095;
        s32 lastX = 0;
        s32 lastY = startY;
        for (u32 i = 0; i < slopes.size(); ++i) {
            const s32 x = i < xs.size() ? xs[i] : kTop;
            // From (0, 0) to (256, 512) the slope is 512 * 1024 / 256 = 2048, or 2.0; a falling
            // segment gives a negative one. Two knots at the same x would divide by zero, so such
            // a segment gets slope 0.
            slopes[i] = x == lastX ? 0 : (ys[i] - lastY) * kOne / (x - lastX);
            lastX = x;
            lastY = ys[i];
        }
    }

    // The x knots are read from the record and no link writes them, so the slopes fit the knots
    // already in the table. Blending by difference starts at 0, blending by luma at full weight.
    static void Convert(const Set& set, Record& record) {
        FillSlopes(record.IQ_DPC_THR_LUT_IN, set.blendByDifference, 0, record.IQ_DPC_THR_LUT_SLOPE);
        FillSlopes(record.IQ_DPC_Y_LUT_IN, set.blendByLuma, kOne, record.IQ_DPC_Y_LUT_SLOPE);
    }

    // The last point of each curve has no output entry to copy back, so fixed values take its
    // place. This has to run after the copies, as RecoverSet does.
    static void Recover(const Record&, Set& set) {
        constexpr u16 kBlendAtWhite = 200;
        std::span(set.blendByDifference).back() = kOne;
        std::span(set.blendByLuma).back() = kBlendAtWhite;
    }
};

// Shares the record and the enable with DynamicDp, but none of the linked fields, so converting
// one leaves the other's values in place.
struct DynamicDpCluster : Mapping<IqDynamicDpClusterSet, DpcRecord> {
    static constexpr auto kEnable = &Record::IQ_DPC_EN;
    static constexpr Link kLinks[] = {
        LINK(edgeMode, IQ_DPC_EDGE_MODE),        LINK(neighborDelta, IQ_DPC_NEI_DELTA_TH),
        LINK(neighborSmooth, IQ_DPC_NEI_SMOOTH), LINK(sortEnable, IQ_DPC_SORT_EN),
        LINK(sortR, IQ_DPC_SORT_R_EN),           LINK(sortGr, IQ_DPC_SORT_GR_EN),
        LINK(sortGb, IQ_DPC_SORT_GB_EN),         LINK(sortB, IQ_DPC_SORT_B_EN),
        LINK(sort1x3, IQ_DPC_SORT_1x3_MODE_EN),  LINK(hotByLuma, IQ_DPC_SORT_LUMTBL_L),
        LINK(darkByLuma, IQ_DPC_SORT_LUMTBL_D),  LINK(smoothByLuma, IQ_DPC_SORT_LUMTBL_S),
    };
};

}  // namespace

void IQ_API20_SET_OBC(IqContext& ctx, Caller) {
    ConvertSteps<Obc>(ctx, IQ_API_OBC, ctx.api.obc, ctx.blocks.obc);
}

void IQ_API20_SET_OBC_P1(IqContext& ctx, Caller) {
    ConvertSteps<ObcP1>(ctx, IQ_API_OBC_P1, ctx.api.obcP1, ctx.blocks.obcP1);
}

void IQ_API20_SET_GE(IqContext& ctx, Caller) {
    ConvertSteps<CrossTalk>(ctx, IQ_API_CrossTalk, ctx.api.crossTalk, ctx.blocks.antiCt);
}

void IQ_API20_SET_RGBIR(IqContext& ctx, Caller) {
    ConvertSteps<RgbIr>(ctx, IQ_API_RGBIR, ctx.api.rgbIr, ctx.blocks.rgbIr);
}

void IQ_API20_SET_DPC(IqContext& ctx, Caller caller) {
    // The table must be prepared before the own fields are written, since a reset afterwards would
    // wipe them. With both structures enabled nothing is reset, and each one overwrites its own
    // fields. The answer is not needed, as no third structure here has to be put back.
    ResetOrRunPartner(ctx, ENU_DPC, IQ_API_DynamicDP_CLUSTER, caller);
    ConvertSteps<DynamicDp>(ctx, IQ_API_DynamicDP, ctx.api.dynamicDp, ctx.blocks.dpc);
}

// An extension has no bypass of its own: it goes by that of the structure it extends.
void IQ_API20_SET_DPC_CLUSTER(IqContext& ctx, Caller caller) {
    ResetOrRunPartner(ctx, ENU_DPC, IQ_API_DynamicDP, caller);
    ConvertSteps<DynamicDpCluster>(ctx, IQ_API_DynamicDP, ctx.api.dynamicDpCluster, ctx.blocks.dpc);
}

// Reads the tuning and start-up records, not the api tables, so a conversion does not alter what
// is shown as default. The two DPC structures are read from the same block.
void InitSensorDefaults(IqContext& ctx) {
    RecoverSteps<Obc>(ctx.blocks.obc, ctx.api.obc);
    RecoverSteps<ObcP1>(ctx.blocks.obcP1, ctx.api.obcP1);
    RecoverSteps<CrossTalk>(ctx.blocks.antiCt, ctx.api.crossTalk);
    RecoverSteps<RgbIr>(ctx.blocks.rgbIr, ctx.api.rgbIr);
    RecoverSteps<DynamicDp>(ctx.blocks.dpc, ctx.api.dynamicDp);
    RecoverSteps<DynamicDpCluster>(ctx.blocks.dpc, ctx.api.dynamicDpCluster);
}

}  // namespace vemo::iq
