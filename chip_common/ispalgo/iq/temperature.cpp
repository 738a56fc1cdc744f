/*
 * Blends a tuned value between two temperature steps, or returns the manual or neutral value, as
 * IqTemp's settings decide. The steps come from the context, so IQ_Temp_Index_Check must have
 * placed the frame first.
 */
#include "ispalgo/iq/temperature.h"

#include "ispalgo/tuning/interpolation.h"

namespace vemo::iq {

s32 IQ_InterTempValue(const IqContext& ctx, s32 atLower, s32 atUpper) {
    // Steps only a few degrees apart must still divide into sixteenths.
    const auto spread = [](u32 degrees) { return degrees << 24; };
    const auto& steps = ctx.api.temp.temperature;
    return IQ_para_inter(0, 1, spread(ctx.input->sensorTemperature), spread(steps[ctx.temperature.lowerStep]),
                         spread(steps[ctx.temperature.upperStep]), atLower, atUpper);
}

s32 IQ_DOINTER_TEMP(const IqContext& ctx, s32 atLower, s32 atUpper, s32 manual, s32 neutral) {
    if (!IsEnabled(ctx.api.temp)) {
        return neutral;
    }
    return ctx.api.temp.enOpType == IQ_OP_AUTO ? IQ_InterTempValue(ctx, atLower, atUpper) : manual;
}

}  // namespace vemo::iq
