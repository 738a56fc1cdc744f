// The HDR merge, and the local tone mapping that brings its result back into range.
#include "base/math.h"
#include "ispalgo/iq/api/converters.h"
#include "ispalgo/iq/api/mapping.h"
#include "ispalgo/tuning/interpolation.h"

namespace vemo::iq {
namespace {

constexpr u16 kCurveMax = 4095;

// The links copy the fields that match one to one; Convert and Recover handle those that need
// arithmetic.
struct Wdr : Mapping<IqWdrSet, WdrLocRecord> {
    static constexpr u8 kTo12Bits = 4;
    static constexpr u32 kLimitLevels = 256;

    // The lower sixth of the user's strength spans half of the block's.
    static constexpr InterpLut kStrength = {.count = 3, .y = {0, 128, 255}, .x = {0, 40, 255}};
    // Has its bend at the same user strength as kStrength but rises a little higher there: a
    // strength of 40 gives a slope of 138 beside a block strength of 128.
    static constexpr InterpLut kSynthesisSlope = {.count = 3, .y = {0, 138, 255}, .x = {0, 40, 255}};

    static constexpr auto kEnable = &Record::IQ_WDRLOC_EN;
    static constexpr Link kLinks[] = {
        LINK(boxes, IQ_WDRLOC_BOXNUM),
        LINK(acGain, IQ_WDRLOC_ACGAIN),
        LINK(strengthByLuma, IQ_WDRLOC_ALPHA_C).ShiftedLeft(kTo12Bits),
        LINK(deSaturation, IQ_WDRLOC_OPS_V),
        LINK(saturationSource, IQ_WDRLOC_SAT_SRC),
        LINK(saturationByLuma, IQ_WDRLOC_SAT_C),
    };

    // The higher the user's limit, the less amplitude is left.
    static u16 Amplitude(u8 limit) { return std::min<u32>((kLimitLevels - limit) << kTo12Bits, kCurveMax); }
    // Undoes Amplitude. Rounding up is what brings the clamped end back: 4095 / 16 rounds up to
    // 256 and gives limit 0, where rounding down would give 1. An amplitude of 0 would give 256
    // and is held at 255.
    static u8 Limit(u16 amplitude) {
        return Saturate<u8>(static_cast<s32>(kLimitLevels - DivRoundUp(amplitude, 1 << kTo12Bits)));
    }

    static void Convert(const Set& set, Record& record) {
        record.IQ_WDRLOC_ACDC_EN = ~set.noAcDc;
        // A limit of 0 gives 256 << 4 = 4096, which is held at 4095; 128 gives 2048, and 255 still
        // leaves 16.
        record.IQ_WDRLOC_AMPLIMIT_DARK = Amplitude(set.darkLimit);
        record.IQ_WDRLOC_AMPLIMIT_BRIGHT = Amplitude(set.brightLimit);
        record.IQ_WDRLOC_STRENGTH = Interp_LUT_IQ(kStrength, set.strength);
        record.IQ_WDRLOC_SYN_SLP = Interp_LUT_IQ(kSynthesisSlope, set.strength);
    }

    // Only the two limits are read from the record here. The box count, noAcDc and the strength
    // get fixed starting values, so converting these defaults need not reproduce the tuned record.
    static void Recover(const Record& record, Set& set) {
        set.boxes = 3;
        set.noAcDc = 1;
        set.strength = 128;
        set.darkLimit = Limit(record.IQ_WDRLOC_AMPLIMIT_DARK);
        set.brightLimit = Limit(record.IQ_WDRLOC_AMPLIMIT_BRIGHT);
    }
};

// Each step's curve member names the tuning step whose blend curves it takes, and a number past
// the last step takes the last one. Reading from tuning rather than api keeps one step's choice
// from affecting another's.
void PickTunedBlendCurves(IqContext& ctx) {
    auto& block = ctx.blocks.wdrLoc;
    for (u32 step = 0; step < kIsoSteps; ++step) {
        const WdrLocRecord& picked = block.tuning[std::min<u32>(SetOf(ctx.api.wdr, step).curve, kIsoSteps - 1)];
        WdrLocRecord& record = block.api[step];
        record.IQ_WDRLOC_FB_S = picked.IQ_WDRLOC_FB_S;
        record.IQ_WDRLOC_FB_V = picked.IQ_WDRLOC_FB_V;
        record.IQ_WDRLOC_FB_S_HDR = picked.IQ_WDRLOC_FB_S_HDR;
        record.IQ_WDRLOC_FB_V_HDR = picked.IQ_WDRLOC_FB_V_HDR;
    }
}

// Holds each point at 4095, so 5000 becomes 4095. The target must be at least as long as the
// source, since only the source's length ends the copy.
void CopyCurve(std::span<const u16> from, std::span<u16> to) {
    std::ranges::transform(from, to.begin(), [](u16 value) { return std::min(value, kCurveMax); });
}

// A curve is replaced only where its flag is exactly 1; otherwise the record keeps what it held,
// which is the tuned curve or the one picked for the WDR structure.
void FillCurves(const IqWdrCurveFull& user, const IqWdrCurveSet& set, WdrLocRecord& record) {
    if (user.blendEnable == 1) {
        std::ranges::copy(set.blendShift, record.IQ_WDRLOC_FB_S.begin());
        CopyCurve(set.blendValue, record.IQ_WDRLOC_FB_V);
        // The user gives one pair of blend curves, and it serves the HDR fields too. They are
        // copied from the record, so they get the values after clamping.
        record.IQ_WDRLOC_FB_S_HDR = record.IQ_WDRLOC_FB_S;
        record.IQ_WDRLOC_FB_V_HDR = record.IQ_WDRLOC_FB_V;
    }
    if (user.nonlinearEnable == 1) {
        CopyCurve(set.nonlinear, record.IQ_WDRLOC_NONLINEAR_C);
    }
    if (user.linearEnable == 1) {
        CopyCurve(set.linear, record.IQ_WDRLOC_LINEAR_C);
    }
}

constexpr IqWdrCurveSet kDefaultCurves = [] {
    constexpr u16 kRampStep = 128;
    IqWdrCurveSet set{
        .blendShift = {5, 4, 5,  4,  4,  5,  4,  5,  5,  5,  6,  6,  7,  7,  8, 8,
                       9, 9, 10, 10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 13, 14},
        .blendValue = {0,    104,  152,  237,  277,  314,  383,  415,  475,  531,  582,  675,  757,  897,  1014, 1202,
                       1350, 1577, 1749, 2002, 2188, 2457, 2651, 2804, 3035, 3209, 3349, 3565, 3731, 3865, 3977, 191},
        .nonlinear = {},
        .linear = {},
    };
    // Both curves start as the same straight ramp: 0, 128, 256 and so on, 128 for each point.
    for (u32 i = 0; i < std::size(set.linear); ++i) {
        set.nonlinear[i] = set.linear[i] = kRampStep * i;
    }
    return set;
}();

// The one motionCurve of the user goes to both the P and the N field, while the knots of these two
// curves belong to HdrEx.
struct Hdr : Mapping<IqHdrSet, HdrRecord> {
    static constexpr auto kEnable = &Record::IQ_HDR_EN;
    static constexpr Link kLinks[] = {
        LINK(denoise, IQ_HDR_NR_EN),
        LINK(lumaLow, IQ_HDR_YWT_TH1),
        LINK(lumaHigh, IQ_HDR_YWT_TH2),
        LINK(noiseLevel, IQ_HDR_NOISE_LEVEL),
        LINK(motionThreshold, IQ_HDR_MOTION_TH),
        LINK(motionCurve, IQ_HDR_MOTIONP_ADJ_Y),
        LINK(motionCurve, IQ_HDR_MOTIONN_ADJ_Y),
    };
};

// Shares the record and the enable field with Hdr, but none of the linked fields, so each of the
// two can be laid over the other.
struct HdrEx : Mapping<IqHdrEx, HdrRecord> {
    static constexpr auto kEnable = &Record::IQ_HDR_EN;
    static constexpr Link kLinks[] = {
        LINK(debugMode, IQ_HDR_DBG_MODE),
        LINK(exposureRatio, IQ_HDR_SENSOR_EXP_RATIO),
        LINK(dynamicRatio, IQ_HDR_DYN_RATIO_EN),
        LINK(colorReference, IQ_HDR_C_REF_SEL),
        LINK(lumaSource, IQ_HDR_Y_SRC_SEL),
        LINK(noiseLumaSource, IQ_HDR_NOISE_LEVEL_LUMA_SEL),
        LINK(motionMaxMode, IQ_HDR_MOTION_MAXVAL_MODE),
        LINK(motionLumaThreshold, IQ_HDR_MOTION_BLEND_LUMA_TH),
        LINK(motionKnots, IQ_HDR_MOTIONP_ADJ_X),
        LINK(motionKnots, IQ_HDR_MOTIONN_ADJ_X),
    };
};

}  // namespace

void IQ_API20_SET_WDR_LOC(IqContext& ctx, Caller) {
    ConvertSteps<Wdr>(ctx, IQ_API_WDR, ctx.api.wdr, ctx.blocks.wdrLoc);
    // Tuned blend curves are picked only while the user supplies none; otherwise this would
    // overwrite the ones that IQ_API20_SET_WDRCurveFull is about to keep.
    if (!ctx.apiStatus.Bypassed(IQ_API_WDR) && IsEnabled(ctx.api.wdr) && ctx.api.wdrCurveFull.blendEnable == 0) {
        PickTunedBlendCurves(ctx);
    }
}

void IQ_API20_SET_WDRCurveFull(IqContext& ctx, Caller) {
    auto& block = ctx.blocks.wdrLoc;
    // Starting from the tuning brings back the tuned curve wherever a flag has since been cleared.
    // The WDR structure comes next and the user's curves last, because both write the blend curves
    // and the user's must win.
    block.api = block.tuning;
    hal_IQ_API20_SET_ALL(ctx, IQ_API_WDR, Caller::Partner);
    for (u32 step = 0; step < kIsoSteps; ++step) {
        FillCurves(ctx.api.wdrCurveFull, SetOf(ctx.api.wdrCurveFull, step), block.api[step]);
    }
}

void IQ_API20_SET_HDR(IqContext& ctx, Caller caller) {
    // The partner is dealt with before this structure's own conversion, so that the fields written
    // below are not lost to it. Passing caller on keeps the two converters from calling each other
    // without end.
    ResetOrRunPartner(ctx, ENU_HDR, IQ_API_HDR_EX, caller);
    ConvertSteps<Hdr>(ctx, IQ_API_HDR, ctx.api.hdr, ctx.blocks.hdr);
}

void IQ_API20_SET_HDR_EX(IqContext& ctx, Caller caller) {
    ResetOrRunPartner(ctx, ENU_HDR, IQ_API_HDR, caller);
    // Converts under IQ_API_HDR, not under an id of its own, so both halves of the block answer to
    // the same status.
    ConvertSteps<HdrEx>(ctx, IQ_API_HDR, ctx.api.hdrEx, ctx.blocks.hdr);
}

void InitDynamicRangeDefaults(IqContext& ctx) {
    RecoverSteps<Wdr>(ctx.blocks.wdrLoc, ctx.api.wdr);
    // Every set gets the same curves, whatever the tuning holds; the other three structures are
    // recovered from their blocks.
    ForEachSet(ctx.api.wdrCurveFull, [](IqWdrCurveSet& set) { set = kDefaultCurves; });
    RecoverSteps<Hdr>(ctx.blocks.hdr, ctx.api.hdr);
    RecoverSteps<HdrEx>(ctx.blocks.hdr, ctx.api.hdrEx);
}

}  // namespace vemo::iq
