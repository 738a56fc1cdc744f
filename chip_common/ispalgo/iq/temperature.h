// What the sensor's temperature does to tuned values, by the user's IqTemp.
#pragma once

#include <algorithm>
#include <functional>

#include "ispalgo/iq/context.h"

namespace vemo::iq {

// The value at the current temperature, between those of the two steps around it.
s32 IQ_InterTempValue(const IqContext& ctx, s32 atLower, s32 atUpper);

// The same in automatic mode; `manual` in manual mode; `neutral` while IqTemp is disabled.
s32 IQ_DOINTER_TEMP(const IqContext& ctx, s32 atLower, s32 atUpper, s32 manual, s32 neutral);

// The same for the member of an IqTempSet that `pick` names or returns.
template <class Pick>
s32 TempValue(const IqContext& ctx, Pick pick, s32 neutral) {
    const IqTemp& temp = ctx.api.temp;
    return IQ_DOINTER_TEMP(ctx, std::invoke(pick, temp.stAuto[ctx.temperature.lowerStep]),
                           std::invoke(pick, temp.stAuto[ctx.temperature.upperStep]), std::invoke(pick, temp.stManual),
                           neutral);
}

class TempRatio {
public:
    static constexpr s32 kOne = 50;

    template <class Pick>
    TempRatio(const IqContext& ctx, Pick pick) : _ratio(TempValue(ctx, pick, kOne)) {}

    s32 Scale(s32 value) const { return value * _ratio / kOne; }

    // For a field of 0 to `max` that is stronger the higher it is.
    template <class Field>
    void Strengthen(Field& field, s32 max) const {
        field = std::min(Scale(field), max);
    }

    // For one that is stronger the lower it is.
    template <class Field>
    void StrengthenDownwards(Field& field, s32 max) const {
        field = std::clamp(max - Scale(max - field), 0, max);
    }

private:
    s32 _ratio;
};

}  // namespace vemo::iq
