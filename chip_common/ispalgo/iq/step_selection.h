// Places a frame on the engine's scales: gain, colour temperature, shading light and sensor temperature.
#pragma once

#include "ispalgo/iq/context.h"
#include "ispalgo/tuning/interpolation.h"

namespace vemo::iq {

// Updates all four scales from the input, and says which blocks went stale.
IqTriggerMode IQ_ISOIndexGet(IqContext& ctx);

// The last two stages of IQ_ISOIndexGet. They may widen `stale`.
s32 IQ_ALSC_Index_Check(IqContext& ctx, IqTriggerMode& stale);
void IQ_Temp_Index_Check(IqContext& ctx, IqTriggerMode& stale);

// The next colour temperature on a gradual way from `from` to `to`.
u32 IQ_CCM_smooth(IqContext& ctx, u32 from, u32 to);

// The two steps around the frame on one scale, and where it lies between them.
struct StepSpan {
    u32 lower;
    u32 upper;
    u32 x;
    u32 x0;
    u32 x1;

    s32 Between(s32 atLower, s32 atUpper) const { return IQ_para_inter(0, 1, x, x0, x1, atLower, atUpper); }

    // The same for the value that `valueAt` gives of a step.
    template <class ValueAt>
    s32 Interpolate(ValueAt valueAt) const {
        return Between(valueAt(lower), valueAt(upper));
    }
};

StepSpan IsoSpan(const IqContext& ctx, u32 step);
StepSpan CctSpan(const IqContext& ctx, u32 index);
StepSpan LightSpan(const IqContext& ctx);

}  // namespace vemo::iq
