/*
 * Finds where a frame lies on the gain, colour temperature, shading light and sensor temperature
 * scales, and tells which groups of blocks must be recomputed. IQ_ISOIndexGet runs the stages in
 * that order, and each later stage can only widen the answer of the earlier ones. The positions
 * are kept in the context, where the span functions read them to give the two steps for an
 * interpolation. Hysteresis and dead bands keep small changes of gain, light and sensor
 * temperature from causing work.
 */
#include "ispalgo/iq/step_selection.h"

#include <algorithm>

#include "base/math.h"

namespace vemo::iq {
namespace {

// A gain this far from the reference, in 1/1024, is worth a new interpolation: about 19 %.
constexpr u32 kGainChangeThreshold = 194;

// How far towards the next shading light the colour temperature must go before the tables change.
constexpr s32 kLightHysteresisPercent = 60;

// A change of one degree is ignored; two degrees count.
constexpr u32 kTemperatureDeadBand = 1;

const GainTable& GainsOf(const IqContext& ctx) {
    return ctx.paraMode == ParaMode::Night ? ctx.iso.nightGains : ctx.iso.dayGains;
}

// Tuning files may leave the top of the table empty, so only an entry that all of them use is tested.
bool IsUsable(const GainTable& gains) {
    constexpr u32 kTestedStep = 9;
    // A table that was never filled has equal entries here and is rejected.
    return gains[kTestedStep] > gains[0];
}

// Returns the first step whose bound is not below the gain. The last entry is left out of the
// search, so a gain above all bounds lands on the last step. With bounds 1024, 2048 and 4096, a
// gain of 1500 gives step 1.
u32 StepOfGain(const GainTable& gains, u32 gain) {
    return std::find_if(gains.begin(), gains.end() - 1, [&](u32 bound) { return bound >= gain; }) - gains.begin();
}

// By day, an RGB-IR sensor's colours are noisier than its gain says, by as much as the infrared taken out of them.
void Remap(IqContext& ctx) {
    const auto& bounds = ctx.input->control->remapThresholds;
    const auto reaches = [&](u32 bound) { return ctx.input->remapInput <= static_cast<u16>(bound); };
    // When the input exceeds every bound, the level equals the number of bounds, so the remap
    // table needs one row more than there are bounds.
    const u32 level = std::ranges::find_if(bounds, reaches) - std::begin(bounds);

    IsoState& iso = ctx.iso;
    iso.step = std::min<u32>(iso.remap[level][iso.iso_ind_now], kIsoSteps - 1);
    // The gain doubles for each step moved: going from step 2 to step 5 turns 1024 into 8192. The
    // shift is done in 64 bits so that a large result can be saturated instead of losing its top
    // bits.
    iso.gain = Saturate<u32>(u64{iso.gain} << AbsDiff(iso.step, iso.iso_ind_now));
}

bool GainMoved(u32 gain, u32 reference) {
    // The lower limit of 1 keeps the right side above zero; otherwise two zero gains would count
    // as a move.
    const u32 smaller = std::max(std::min(gain, reference), 1u);
    // With a reference of 1024, a gain of 1219 counts as moved and 1218 does not.
    return u64{AbsDiff(gain, reference)} * kUnityGain >= u64{smaller} * (kGainChangeThreshold + 1);
}

// Whether the blocks that follow the gain went stale.
bool SelectIsoStep(IqContext& ctx) {
    IsoState& iso = ctx.iso;
    // Must be read before the step is overwritten below. It is the step after remapping, as is the
    // one it is compared with.
    const u32 previous = iso.step;
    iso.iso_ind_now = iso.forced ? iso.forcedStep : StepOfGain(GainsOf(ctx), iso.AEGain_now);
    iso.step = iso.iso_ind_now;
    iso.gain = iso.AEGain_now;
    // Comes after the step and gain are set, because Remap starts from both.
    if (ctx.blocks.rgbIr.tuning[0].IQ_RGBIR_EN == 1 && ctx.paraMode != ParaMode::Night) {
        Remap(ctx);
    }

    // Without interpolation a block depends on the step alone, so a gain that moves within its
    // step changes nothing.
    if (!iso.anyBlockInterpolates) {
        return iso.step != previous;
    }
    if (!GainMoved(iso.AEGain_now, iso.referenceGain)) {
        return false;
    }
    // The reference moves only when a change is reported, so a slow drift adds up until it passes
    // the threshold.
    iso.referenceGain = iso.AEGain_now;
    return true;
}

// Step k reaches from above threshold k - 1 up to threshold k. The unused thresholds at the end are 0 and never match.
u32 StepOfColorTemp(const std::array<u32, kCctSteps>& thresholds, u32 kelvin) {
    u32 step = kCctSteps - 1;
    // Walks down from the end. With thresholds 2800, 4000, 6500, 0, a colour temperature of 5000
    // passes the 0 and stops at step 2, while exactly 4000 goes on to step 1. Anything above 6500
    // also stays at step 2.
    while (step > 0 && thresholds[step - 1] >= std::min(kelvin, thresholds[step])) {
        --step;
    }
    return step;
}

// Whether the colour temperature changed.
bool SelectCctStep(IqContext& ctx) {
    ColorTempState& cct = ctx.cct;
    const IqRgbMatrix& user = ctx.api.rgbMatrix;
    for (u32 step = 0; step < kCctSteps; ++step) {
        cct.thresholds[step] =
            IsEnabled(user) ? user.stAuto[step].colorTemp : ctx.blocks.ccm.tuning[0].IQ_CCM_CCT_THR[step];
    }
    // Compared before the old value is replaced. There is no dead band here: a difference of one
    // counts.
    const bool changed = cct.cct_now != ctx.input->colorTemp;
    cct.cct_now = ctx.input->colorTemp;
    cct.cct_ind_now = StepOfColorTemp(cct.thresholds, cct.cct_now);
    return changed;
}

// Relies on the lights being in ascending order, since it stops at the first light that is no
// farther than the next. A tie goes to the lower light.
u32 NearestLight(const ColorTempState& cct) {
    const auto distance = [&](u32 light) { return Abs<s32>(static_cast<s16>(cct.cct_thr_alsc[light] - cct.cct_now)); };
    if (distance(0) <= distance(1)) {
        return 0;
    }
    return distance(1) <= distance(2) ? 1 : 2;
}

// Needs a neighbour in the given direction, so the last light must not be asked about rising, nor
// the first about falling. With lights at 3000 and 4000, the lower one is kept up to 3600,
// although the upper one is nearer from 3501 on.
bool StaysWithLight(const ColorTempState& cct, u32 light, bool rising) {
    const u32 here = cct.cct_thr_alsc[light];
    const s32 gap = cct.cct_thr_alsc[rising ? light + 1 : light - 1] - here;
    const u32 distance = rising ? cct.cct_now - here : here - cct.cct_now;
    return distance <= static_cast<u32>(Abs<s32>(static_cast<s16>(kLightHysteresisPercent * gap / 100)));
}

// Any mode other than pending widens to both groups, even one that already stands for colour
// temperature alone.
IqTriggerMode WithColorTemp(IqTriggerMode stale) {
    return stale == IQ_PA_PENDING ? IQ_PA_CCT : IQ_PA_ISO_CCT;
}

template <class Scale>
StepSpan SpanBelow(u32 step, const Scale& scale, u32 x) {
    // At step 0 both ends are the same step, so there is no index below the table.
    const u32 lower = step == 0 ? 0 : step - 1;
    return {lower, step, x, scale[lower], scale[step]};
}

}  // namespace

IqTriggerMode IQ_ISOIndexGet(IqContext& ctx) {
    ctx.iso.AEGain_now = ctx.input->totalGain;
    if (!IsUsable(GainsOf(ctx))) {
        CamOsPrintf("[%s] CFG IQ Parsing Error, please check CFG\n", __func__);
        return IQ_PA_BAD_TABLE;
    }

    IqTriggerMode stale = SelectIsoStep(ctx) ? IQ_PA_ISO : IQ_PA_PENDING;
    if (SelectCctStep(ctx)) {
        stale = WithColorTemp(stale);
    }
    if (ctx.fastMode == 1) {
        stale = IQ_PA_ISO_CCT;
    }
    // The light check needs the colour temperature that SelectCctStep has just stored.
    IQ_ALSC_Index_Check(ctx, stale);
    IQ_Temp_Index_Check(ctx, stale);
    return stale;
}

s32 IQ_ALSC_Index_Check(IqContext& ctx, IqTriggerMode& stale) {
    ColorTempState& cct = ctx.cct;
    const IqAlsc& user = ctx.api.alsc;
    for (u32 light = 0; light < kShadingLights; ++light) {
        cct.cct_thr_alsc[light] =
            IsEnabled(user) ? user.colorTemp[light] : ctx.blocks.alsc.tuning[light].IQ_ALSC_CCT_THR;
    }
    cct.cct_ind_alsc_now = NearestLight(cct);

    const u32 previous = cct.cct_ind_alsc_pre;
    if (previous >= kShadingLights) {
        CamOsPrintf("\n** [%s] cct_ind_alsc_pre > 2**/\n", __func__);
        return -1;
    }
    // The two lights differ once the first test fails, which guarantees the neighbour that
    // StaysWithLight needs.
    if (cct.cct_ind_alsc_now == previous || StaysWithLight(cct, previous, cct.cct_ind_alsc_now > previous)) {
        cct.cct_ind_alsc_now = previous;
        return 0;
    }
    cct.cct_ind_alsc_pre = cct.cct_ind_alsc_now;
    stale = WithColorTemp(stale);
    return 0;
}

void IQ_Temp_Index_Check(IqContext& ctx, IqTriggerMode& stale) {
    TemperatureState& state = ctx.temperature;
    state.now = ctx.input->sensorTemperature;
    if (!IsEnabled(ctx.api.temp)) {
        return;
    }
    if (AbsDiff(state.now, state.lastCounted) > kTemperatureDeadBand) {
        // Updated only when the change counts, so single degrees in the same direction add up.
        state.lastCounted = state.now;
        stale = IQ_PA_ISO_CCT;
    }

    const auto& steps = ctx.api.temp.temperature;
    const auto* upper = std::ranges::find_if(steps, [&](u8 degrees) { return degrees >= state.now; });
    if (upper != std::end(steps)) {
        state.upperStep = upper - std::begin(steps);
    }
    state.lowerStep = state.upperStep == 0 ? 0 : state.upperStep - 1;
}

u32 IQ_CCM_smooth(IqContext& ctx, u32 from, u32 to) {
    constexpr u32 kStepShift = 5;
    constexpr s32 kMaxStepKelvin = 1000;
    if (from == to) {
        return to;
    }

    auto& line = ctx.cct.smoothing;
    // Covers 1/32 of the way: from 3000 to 6200 each step is 100. The signed cast makes the step
    // negative on the way down.
    const s32 step = std::clamp(static_cast<s32>(to - from) >> kStepShift, -kMaxStepKelvin, kMaxStepKelvin);
    // Takes the oldest step before the line is refilled or shifted. A step added at the back
    // therefore acts only after the ones ahead of it.
    const u32 next = ctx.cct.cct_now + line.front();
    if (ctx.cct.cct_now == from) {
        line.fill(step);
    } else {
        std::shift_left(line.begin(), line.end(), 1);
        line.back() = step;
    }

    const u32 bounded = std::clamp(next, std::min(from, to), std::max(from, to));
    // The way has reached an end, so the remaining steps are dropped; they would push past it
    // again.
    if (bounded != next) {
        line.fill(0);
    }
    return bounded;
}

StepSpan IsoSpan(const IqContext& ctx, u32 step) {
    return SpanBelow(step, GainsOf(ctx), ctx.iso.gain);
}

StepSpan CctSpan(const IqContext& ctx, u32 index) {
    return SpanBelow(index, ctx.cct.thresholds, ctx.cct.cct_now);
}

// Chosen from the colour temperature itself and not from the light held by hysteresis, so the span
// surrounds the frame whenever it lies between two lights.
StepSpan LightSpan(const IqContext& ctx) {
    const auto& lights = ctx.cct.cct_thr_alsc;
    const u32 kelvin = ctx.cct.cct_now;
    const u32 upper = kelvin <= lights[0] ? 0 : kelvin <= lights[1] ? 1 : 2;
    return SpanBelow(upper, lights, kelvin);
}

}  // namespace vemo::iq
