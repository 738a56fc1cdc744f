// Where detail is made: the demosaic with its false-colour filter, and the edge enhancement.
#include "base/math.h"
#include "ispalgo/iq/api/converters.h"
#include "ispalgo/iq/api/mapping.h"

namespace vemo::iq {
namespace {

// Most members are plain copies. The gains by label are not, because each is a product of two user
// values. Where a member feeds an UNDER and an OVER field, the UNDER link comes first and so
// supplies the default.
struct Sharpness : Mapping<IqSharpnessSet, YeeRecord> {
    // A user gain of 64 means 1.0.
    static constexpr u8 kGainOne = 64;
    // Columns of the band gain items. The user has a separate member for each band, while the
    // record keeps the three side by side.
    enum Band : u8 { kLow, kMid, kHigh };

    static constexpr auto kEnable = &Record::IQ_YEE_EN;
    static constexpr Link kLinks[] = {
        LINK(edgeGainHigh, IQ_YEE_EDGE_GAIN_HIGH),
        LINK(edgeLimitHigh, IQ_YEE_EDGE_LIMIT_HIGH),
        LINK(edgeLimitMid, IQ_YEE_EDGE_LIMIT_MID),
        LINK(edgeGainLow, IQ_YEE_EDGE_GAIN_LOW),
        LINK(edgeLimitLow, IQ_YEE_EDGE_LIMIT_LOW),
        LINK(edgeGainMid, IQ_YEE_EDGE_GAIN_MID),
        LINK(detailThresholdHigh, IQ_YEE_DETAIL_TH_HIGH),
        LINK(detailSlopeHigh, IQ_YEE_DETAIL_SLOPE_HIGH),
        LINK(detailSlopeMid, IQ_YEE_DETAIL_SLOPE_MID),
        LINK(detailThresholdLow, IQ_YEE_DETAIL_TH_LOW),
        LINK(detailSlopeLow, IQ_YEE_DETAIL_SLOPE_LOW),
        LINK(detailThresholdMid, IQ_YEE_DETAIL_TH_MID),
        LINK(edgeCoring, IQ_YEE_EDGE_CORING_LUT),
        LINK(edgeGain, IQ_YEE_EDGE_GAIN_LUT),
        LINK(detailCoring, IQ_YEE_DETAIL_CORING_LUT),
        LINK(detailGain, IQ_YEE_DETAIL_GAIN_LUT),
        LINK(edgeBandMid, IQ_YEE_EDGE_BAND_GAIN).AtColumn(kMid),
        LINK(edgeBandLow, IQ_YEE_EDGE_BAND_GAIN).AtColumn(kLow),
        LINK(edgeBandHigh, IQ_YEE_EDGE_BAND_GAIN).AtColumn(kHigh),
        LINK(detailBandMid, IQ_YEE_DETAIL_BAND_GAIN).AtColumn(kMid),
        LINK(detailBandLow, IQ_YEE_DETAIL_BAND_GAIN).AtColumn(kLow),
        LINK(detailBandHigh, IQ_YEE_DETAIL_BAND_GAIN).AtColumn(kHigh),
        LINK(direction, IQ_YEE_DIRECTION_LUT),
        LINK(weightByLabel, IQ_YEE_LABEL_WEISTR),
        LINK(gainByMotion, IQ_YEE_MOT_GAIN),
        LINK(coringByLabel, IQ_YEE_LABEL_CORING),
        LINK(coringByLuma, IQ_YEE_CORING_BY_LUMA),
        LINK(thresholdByLabel, IQ_YEE_LABEL_UNDER_TH),
        LINK(thresholdByLabel, IQ_YEE_LABEL_OVER_TH),
        LINK(coringByMotion, IQ_YEE_CORING_BY_MOT),
        LINK(gainByLuma, IQ_YEE_UNDER_GAIN_BY_LUMA),
        LINK(gainByLuma, IQ_YEE_OVER_GAIN_BY_LUMA),
        LINK(undershootLimit, IQ_YEE_UNDERSHOOT_LIMIT),
        LINK(overshootLimit, IQ_YEE_OVERSHOOT_LIMIT),
        LINK(limitByMotion, IQ_YEE_LIMIT_BY_MOT),
    };

    static void Convert(const Set& set, Record& record) {
        // A label gain of 100 with an undershoot gain of 96 gives 100 * 96 / 64 = 150. 200 with
        // 128 would give 400 and is held at 255. Fractions are cut off.
        for (u32 label = 0; label < std::size(set.gainByLabel); ++label) {
            record.IQ_YEE_LABEL_UNDER_GAIN[label] =
                Saturate<u8>(set.gainByLabel[label] * set.undershootGain / kGainOne);
            record.IQ_YEE_LABEL_OVER_GAIN[label] = Saturate<u8>(set.gainByLabel[label] * set.overshootGain / kGainOne);
        }
    }

    // The product cannot be split again, so the tuned undershoot gains are shown as the label
    // gains and both factors as 1.0. Converting this default unchanged writes the undershoot gains
    // to both tables; the tuned overshoot gains are not shown.
    static void Recover(const Record& record, Set& set) {
        std::ranges::copy(record.IQ_YEE_LABEL_UNDER_GAIN, set.gainByLabel);
        set.undershootGain = kGainOne;
        set.overshootGain = kGainOne;
    }
};

// Shares the record and the enable with Sharpness, but writes other fields. One denoise threshold
// serves all three bands, and the default shown is that of the low band.
struct SharpnessEx : Mapping<IqSharpnessExSet, YeeRecord> {
    static constexpr auto kEnable = &Record::IQ_YEE_EN;
    static constexpr Link kLinks[] = {
        LINK(outputMode, IQ_YEE_OUTPUT_MODE),          LINK(denoiseThreshold, IQ_YEE_NR_TH_LOW),
        LINK(denoiseThreshold, IQ_YEE_NR_TH_MID),      LINK(denoiseThreshold, IQ_YEE_NR_TH_HIGH),
        LINK(denoiseWeight, IQ_YEE_NR_WEIGHT),         LINK(denoiseByLuma, IQ_YEE_NR_BY_LUMA_FINE),
        LINK(denoiseByLuma, IQ_YEE_NR_BY_LUMA_COARSE), LINK(denoiseByMotion, IQ_YEE_MOT_NR_STR),
        LINK(lumaKnots, IQ_YEE_LUMA_NODE_X),           LINK(denoiseBlend, IQ_YEE_NR_BLEND),
        LINK(coringKnots, IQ_YEE_CORING_NODE_X),       LINK(gainKnots, IQ_YEE_GAIN_NODE_X),
        LINK(strengthByHue, IQ_YEE_EE_HUE_LUT),        LINK(saturationThreshold, IQ_YEE_EE_SAT_TH),
    };
};

// DUMMY_EX feeds the block too, and must get its fields back after a reset.
void PrepareEdgeTable(IqContext& ctx, IqApiBlockId partner, Caller caller) {
    // When the answer is false, nothing was reset at this level. If the partner's converter reset
    // the table, it came through this function itself and has already put the DUMMY_EX fields
    // back. Caller::Partner keeps that call from touching the effect.
    if (ResetOrRunPartner(ctx, ENU_YEE, partner, caller)) {
        hal_IQ_API20_SET_ALL(ctx, IQ_API_DUMMY_EX, Caller::Partner);
    }
}

struct FalseColor : Mapping<IqFalseColorSet, DmRecord> {
    static constexpr u8 kShowFalseColor = 3;

    // Not the enable that Demosaic uses, although both write DmRecord, so bypassing one leaves the
    // other's switch alone.
    static constexpr auto kEnable = &Record::IQ_DM_DEMOIRE_EN;
    static constexpr Link kLinks[] = {
        LINK(colorSpace, IQ_DM_DEMOIRE_COLOR_SPACE_SEL),
        LINK(preserve, IQ_DM_DEMOIRE_PRESERVE),
        LINK(strength, IQ_DM_DEMOIRE_STR),
    };

    // Demosaic links IQ_DM_DBG_MODE as well, so the structure converted last decides its value.
    // With debug at 0 this writes 0 and does not keep an earlier mode.
    static void Convert(const Set& set, Record& record) {
        record.IQ_DM_DBG_MODE = set.debug != 0 ? kShowFalseColor : 0;
    }
    // Only mode 3 counts as debug here; other modes belong to Demosaic's debugMode and read as
    // off.
    static void Recover(const Record& record, Set& set) { set.debug = record.IQ_DM_DBG_MODE == kShowFalseColor; }
};

// The user gives one strength for each detail curve instead of the curve itself, and Convert
// scales a built-in shape by it. The single detail switch drives both enables, and its default
// comes from IQ_DM_HDTL_EN.
struct Demosaic : Mapping<IqDemosaicSet, DmRecord> {
    using DetailCurve = std::array<u8, 8>;
    // Strength 4 leaves a curve as it is, so strengths work in quarters.
    static constexpr u8 kDetailOne = 4;
    static constexpr DetailCurve kHighDetail = {0, 2, 4, 8, 4, 2, 0, 0};
    static constexpr DetailCurve kMidDetail = {0, 12, 16, 16, 12, 8, 4, 0};

    static constexpr auto kEnable = &Record::IQ_DM_EN;
    static constexpr Link kLinks[] = {
        LINK(debugMode, IQ_DM_DBG_MODE),
        LINK(isotropyThreshold, IQ_DM_ISO_TH),
        LINK(gradientThreshold, IQ_DM_GRADIENT_THRD),
        LINK(smooth, IQ_DM_SMOOTH_EN),
        LINK(smoothRange, IQ_DM_SMOOTH_RANGE),
        LINK(smoothStrength, IQ_DM_SMOOTH_STR),
        LINK(detail, IQ_DM_HDTL_EN),
        LINK(detail, IQ_DM_MDTL_EN),
        LINK(bypassColorCheck, IQ_DM_BYPASS_COLORCHECK),
        LINK(colorRatio, IQ_DM_COLOR_RATIO),
        LINK(colorOffset, IQ_DM_COLOR_OFT),
    };

    static DetailCurve Scaled(DetailCurve curve, u8 strength) {
        constexpr s32 kMaxGain = 63;
        for (u8& gain : curve) {
            // A gain of 16 becomes 32 at strength 8. At strength 16 it would be 64 and is held at
            // 63. Small gains are cut: 2 at strength 3 gives 1. The curve is passed by value, so
            // the constants stay untouched.
            gain = std::min(gain * strength / kDetailOne, kMaxGain);
        }
        return curve;
    }

    // The YN and YP tables get the same curve, since the user has no separate strengths for them.
    static void Convert(const Set& set, Record& record) {
        record.IQ_DM_HDTL_GAIN_YN = record.IQ_DM_HDTL_GAIN_YP = Scaled(kHighDetail, set.highDetail);
        record.IQ_DM_MDTL_GAIN_YN = record.IQ_DM_MDTL_GAIN_YP = Scaled(kMidDetail, set.midDetail);
    }

    // A tuned curve need not be a multiple of the built-in one, so no strength is worked out from
    // it. Converting the default of 4 therefore writes the built-in curves, not the tuned ones.
    static void Recover(const Record&, Set& set) {
        set.highDetail = kDetailOne;
        set.midDetail = kDetailOne;
    }
};

}  // namespace

void IQ_API20_SET_YEE(IqContext& ctx, Caller caller) {
    // Has to come before the own fields are written, because it may reset the whole table.
    PrepareEdgeTable(ctx, IQ_API_SHP_EX, caller);
    ConvertSteps<Sharpness>(ctx, IQ_API_Sharpness, ctx.api.sharpness, ctx.blocks.yee);
}

void IQ_API20_SET_YEE_EX(IqContext& ctx, Caller caller) {
    PrepareEdgeTable(ctx, IQ_API_Sharpness, caller);
    // Goes by the bypass of IQ_API_Sharpness, so one bypass mode switches the shared enable off
    // for both structures.
    ConvertSteps<SharpnessEx>(ctx, IQ_API_Sharpness, ctx.api.sharpnessEx, ctx.blocks.yee);
}

void IQ_API20_SET_FCOLOR(IqContext& ctx, Caller caller) {
    // Demosaic is converted first when it is enabled or bypassed, so the debug mode written here
    // stays. Setting the demosaic runs the two the other way round.
    ResetOrRunPartner(ctx, ENU_DM, IQ_API_DEMOSAIC, caller);
    ConvertSteps<FalseColor>(ctx, IQ_API_FalseColor, ctx.api.falseColor, ctx.blocks.dm);
}

void IQ_API20_SET_DEMOSAIC(IqContext& ctx, Caller caller) {
    ResetOrRunPartner(ctx, ENU_DM, IQ_API_FalseColor, caller);
    ConvertSteps<Demosaic>(ctx, IQ_API_DEMOSAIC, ctx.api.demosaic, ctx.blocks.dm);
}

// Each pair reads different fields of one block, except for IQ_DM_DBG_MODE, which both DM
// structures interpret in their own way.
void InitSharpnessDefaults(IqContext& ctx) {
    RecoverSteps<Sharpness>(ctx.blocks.yee, ctx.api.sharpness);
    RecoverSteps<SharpnessEx>(ctx.blocks.yee, ctx.api.sharpnessEx);
    RecoverSteps<FalseColor>(ctx.blocks.dm, ctx.api.falseColor);
    RecoverSteps<Demosaic>(ctx.blocks.dm, ctx.api.demosaic);
}

}  // namespace vemo::iq
