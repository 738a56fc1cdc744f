/*
 * Computes one frame's colour matrix and its hue and saturation wheel. Each entry point turns away
 * Hold, refreshes the tuning table in Parse mode, finds the frame's place on the scales of gain
 * and colour temperature, and builds the block's current record in stages. Later stages read or
 * overwrite what earlier ones left in that record, so their order is fixed. Both blocks depend on
 * ctx.matrixRatio: it fades the user's matrix from the identity, and the user's wheel from muted
 * to vivid.
 */
#include "ispalgo/iq/color_blocks.h"

#include <algorithm>

#include "base/math.h"
#include "ispalgo/iq/color_math.h"
#include "ispalgo/iq/compute.h"
#include "ispalgo/iq/hal/writer.h"
#include "ispalgo/iq/temperature.h"
#include "ispalgo/iq/tuning_access.h"

namespace vemo::iq {
namespace {

constexpr u32 kFullRatio = 100;

using Thresholds = std::array<u16, kCctSteps>;
constexpr Thresholds kFallbackThresholds = {2500, 3000, 5000};

// The frame's place on both scales, and the table that the block's values come from.
struct ColorSteps {
    StepSpan iso;
    StepSpan cct;
    BlockMode mode;

    template <class Record>
    const std::array<Record, kCctSteps>& TableOf(const BlockData<Record, kCctSteps>& block) const {
        // Parse reads the tuning table just as Tuned does, because by then the table has been
        // refilled.
        return mode == BlockMode::Api ? block.api : block.tuning;
    }
};

// What IQ_DOINTER_CCM interpolates between.
struct MatrixEnds {
    ColorMatrix lower;
    ColorMatrix upper;
    u16 lowerSaturation;
    u16 upperSaturation;
};

// The thresholds are checked after each parse, in the first record only. Up to the first zero they
// must rise strictly: {3000, 3000, 5000} is replaced as a whole by the fallback.
void IQ_PARSE_CCM(IqContext& ctx, const char* caller) {
    ParseBlock(ctx, ENU_CCM, caller);

    Thresholds& thresholds = ctx.blocks.ccm.tuning[0].IQ_CCM_CCT_THR;
    const auto& fallback = kFallbackThresholds;
    const auto end = std::ranges::find(thresholds, 0);
    if (std::ranges::max(thresholds) == 0) {
        CamOsPrintf("[%s] Parse u16CCTthr Error!!! (def: %d, %d, %d)\n", __func__, fallback[0], fallback[1],
                    fallback[2]);
        thresholds = fallback;
    } else if (std::adjacent_find(thresholds.begin(), end, std::greater_equal{}) != end) {
        CamOsPrintf("[%s] Check CCT thr to be L<M<H!!! (def: %d, %d, %d)\n", __func__, fallback[0], fallback[1],
                    fallback[2]);
        thresholds = fallback;
    } else {
        // A zero ends the list, so what follows it is cleared: {2500, 0, 5000} becomes {2500, 0,
        // 0}.
        std::fill(end, thresholds.end(), 0);
    }
}

// The user's matrix ratio at this gain. Unlike an item it is not rounded to sixteenths of a step.
u32 MatrixRatio(const IqContext& ctx, const StepSpan& iso) {
    const s32 lower = ctx.matrixRatio[iso.lower];
    s32 ratio = ctx.matrixRatio[iso.upper];
    // Outside the span the ratio of the nearer end holds, and the test also keeps the divisor
    // above zero. With ratios 40 and 80 at gains 1024 and 2048, a gain of 1536 gives 80 - 512 * 40
    // / 1024 = 60.
    if (iso.x < iso.x1 && iso.x0 < iso.x1) {
        ratio -= DivS64(s64{iso.x1 - std::max(iso.x, iso.x0)} * (ratio - lower), iso.x1 - iso.x0);
    }
    return std::min<u32>(ratio, kFullRatio);
}

// Ratio 0 gives the identity and 100 the matrix itself. IQ_CCM_inter decodes the signs, so a
// stored 8092, which is -100, becomes -50 at ratio 50 and is stored as 8142.
void FadeFromIdentity(ColorMatrix& matrix, u32 ratio) {
    for (u32 i = 0; i < matrix.size(); ++i) {
        matrix[i] = IQ_CCM_inter(0, 1, ratio, 0, kFullRatio, kIdentityMatrix[i], matrix[i]);
    }
}

MatrixEnds IQ_INTERPA_CCM(const IqContext& ctx, const ColorSteps& steps) {
    const auto& table = steps.TableOf(ctx.blocks.ccm);
    const StepSpan& saturation = steps.mode == BlockMode::Api ? steps.cct : steps.iso;
    MatrixEnds ends{table[steps.cct.lower].IQ_CCM_COEFF, table[steps.cct.upper].IQ_CCM_COEFF,
                    table[saturation.lower].IQ_CCM_SAT_GAIN, table[saturation.upper].IQ_CCM_SAT_GAIN};
    if (steps.mode == BlockMode::Api) {
        const u32 ratio = MatrixRatio(ctx, steps.iso);
        FadeFromIdentity(ends.lower, ratio);
        FadeFromIdentity(ends.upper, ratio);
    }
    return ends;
}

void IQ_DOINTER_CCM(IqContext& ctx, const ColorSteps& steps, const MatrixEnds& ends) {
    const InterpolationFlags flags(ctx, ENU_CCM);
    const StepSpan& cct = steps.cct;
    const StepSpan& iso = steps.iso;
    // This fills the whole record and must come first, or it would overwrite the matrix and the
    // saturation gain set below. The coefficients are done separately because they are 13-bit
    // signed values in 16-bit fields and need decoding.
    InterpolateBlock(ctx, ENU_CCM, steps.mode, cct);

    ColorMatrix matrix;
    for (u32 i = 0; i < matrix.size(); ++i) {
        matrix[i] = IQ_CCM_inter(0, flags.Of(IQ_CCM_COEFF), cct.x, cct.x0, cct.x1, ends.lower[i], ends.upper[i]);
    }
    CcmRecord& record = ctx.blocks.ccm.current;
    record.IQ_CCM_COEFF = IQ_CCM_multiplier(ctx.input->awbMatrix, matrix);
    record.IQ_CCM_SAT_GAIN =
        IQ_para_inter(0, flags.Of(IQ_CCM_SAT_GAIN), iso.x, iso.x0, iso.x1, ends.lowerSaturation, ends.upperSaturation);
}

// Needs the gain that IQ_DOINTER_CCM left in the record. Each colour scales it by a temperature
// ratio of its own.
Saturation SaturationOf(const IqContext& ctx) {
    Saturation saturation;
    for (u32 color = 0; color < kColors; ++color) {
        const TempRatio ratio(ctx, [&](const IqTempSet& set) { return set.matrixRatio[color]; });
        saturation[color] = ratio.Scale(ctx.blocks.ccm.current.IQ_CCM_SAT_GAIN);
    }
    return saturation;
}

void IQ_DOINTER_HSV(IqContext& ctx, const ColorSteps& steps) {
    const StepSpan& cct = steps.cct;
    InterpolateBlock(ctx, ENU_HSV, steps.mode, cct);

    const auto& table = steps.TableOf(ctx.blocks.hsv);
    const u32 enable = InterpolationFlags(ctx, ENU_HSV).Of(IQ_HSV_HUE);
    for (u32 segment = 0; segment < IQ_HSV_SEGMENTS; ++segment) {
        // Stored hues cannot be averaged as plain numbers: 138 stands for -10, so halfway between
        // it and 10 lies 0, not 74. This replaces what InterpolateBlock put there.
        ctx.blocks.hsv.current.IQ_HSV_HUE[segment] =
            IQ_HSV_hue_inter(0, enable, cct.x, cct.x0, cct.x1, table[cct.lower].IQ_HSV_HUE[segment],
                             table[cct.upper].IQ_HSV_HUE[segment]);
    }
}

struct Tint {
    s32 hue;
    s32 saturation;
};

// Limits the user's values at both steps before interpolating, so that no out-of-range entry takes
// part. The hue stays signed here, because offsets are still to be added to it.
Tint TintOf(const IqHsv& user, IqHsvWheel IqHsvSet::*wheel, const StepSpan& span, u32 segment) {
    const auto hue = [&](u32 step) {
        return std::clamp<s32>((SetOf(user, step).*wheel).hue[segment], -kMaxHue, kMaxHue);
    };
    const auto saturation = [&](u32 step) { return Saturate<u8>((SetOf(user, step).*wheel).saturation[segment]); };
    return {span.Interpolate(hue), span.Interpolate(saturation)};
}

// Replaces the wheel by the user's, which fades from its vivid to its muted form together with the colour matrix.
void IQ_HSV_Update_Iqsub_ByIso(IqContext& ctx, const ColorSteps& steps) {
    constexpr u32 kTwoGainsShift = 12;  // of three gains with 64 = 1x, to leave one
    const IqHsv& user = ctx.api.hsv;
    // With the user's settings off, the record stays as IQ_DOINTER_HSV left it.
    if (!IsEnabled(user)) {
        return;
    }
    const u32 ratio = steps.iso.Interpolate([&](u32 step) { return ctx.matrixRatio[step]; });
    const s32 global = steps.iso.Interpolate([&](u32 step) { return SetOf(user, step).globalSaturation; });

    HsvRecord& record = ctx.blocks.hsv.current;
    for (u32 segment = 0; segment < IQ_HSV_SEGMENTS; ++segment) {
        const Tint byIso = TintOf(user, &IqHsvSet::byIso, steps.iso, segment);
        const Tint muted = TintOf(user, &IqHsvSet::muted, steps.cct, segment);
        const Tint vivid = TintOf(user, &IqHsvSet::vivid, steps.cct, segment);
        // EncodeHue limits the sum as well: offsets of 50 and 30 give 64.
        const auto hue = [&](const Tint& tint) { return EncodeHue(byIso.hue + tint.hue); };
        const auto saturation = [&](const Tint& tint) {
            // With gains of 128, 64 and 64 the product is 524288, which shifts down to 128, or 2x.
            // Results above 255 stay at 255.
            return Saturate<u8>((global * tint.saturation * byIso.saturation) >> kTwoGainsShift);
        };
        record.IQ_HSV_HUE[segment] = IQ_HSV_hue_inter(0, 1, ratio, 0, kFullRatio, hue(muted), hue(vivid));
        record.IQ_HSV_SAT[segment] = IQ_para_inter(0, 1, ratio, 0, kFullRatio, saturation(muted), saturation(vivid));
    }
}

}  // namespace

s32 IQ_SET_CCM(IqContext& ctx, u32 isoStep, u32 cctIndex, BlockMode mode) {
    if (mode == BlockMode::Hold) {
        return -1;
    }
    if (mode == BlockMode::Parse) {
        IQ_PARSE_CCM(ctx, __func__);
    }
    const ColorSteps steps{IsoSpan(ctx, isoStep), CctSpan(ctx, cctIndex), mode};
    IQ_DOINTER_CCM(ctx, steps, IQ_INTERPA_CCM(ctx, steps));
    // The saturation goes on last, over the product with awbMatrix, and works in place on the
    // record. SaturationOf reads the gain from that record, so IQ_DOINTER_CCM has to run before
    // it.
    IQ_CCM_SaturctionCalc(ctx.blocks.ccm.current.IQ_CCM_COEFF, SaturationOf(ctx), SaturationMode::KeepGrey);
    IspRegSet(ctx, ENU_CCM);
    return 0;
}

s32 IQ_SET_HSV(IqContext& ctx, u32 isoStep, u32 cctIndex, BlockMode mode) {
    if (mode == BlockMode::Hold) {
        return -1;
    }
    if (mode == BlockMode::Parse) {
        ParseBlock(ctx, ENU_HSV, __func__);
    }
    const ColorSteps steps{IsoSpan(ctx, isoStep), CctSpan(ctx, cctIndex), mode};
    IQ_DOINTER_HSV(ctx, steps);
    IQ_HSV_Update_Iqsub_ByIso(ctx, steps);
    IspRegSet(ctx, ENU_HSV);
    return 0;
}

}  // namespace vemo::iq
