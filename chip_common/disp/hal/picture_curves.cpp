/*
 * Interpolates linearly between the five points of a curve, and moves its middle point while both
 * ends stay put.
 */
#include "disp/hal/picture_curves.h"

#include <algorithm>

#include "disp/debug.h"

namespace vemo::disp {

u16 _HalDispPictureIfCalculateNonLInear(const Curve& curve, u32 percent) {
    constexpr u32 kPercentPerSegment = 25;
    constexpr u32 kSegments = 4;
    const u32 x = std::min(percent, kSegments * kPercentPerSegment);
    // 100 percent belongs to the last segment, not to a fifth one: fromLeft is then 25 and the
    // result is curve[4].
    const u32 segment = std::min(x / kPercentPerSegment, kSegments - 1);
    const u32 fromLeft = x - segment * kPercentPerSegment;
    const u32 left = curve[segment];
    const u32 right = curve[segment + 1];
    // The values are unsigned, so a falling segment is measured upwards from its right end.
    if (left < right) {
        return static_cast<u16>(left + fromLeft * (right - left) / kPercentPerSegment);
    }
    return static_cast<u16>(right + (kPercentPerSegment - fromLeft) * (left - right) / kPercentPerSegment);
}

void _HalDispPictureIfUpdateNoneLinearCurveOsd50(Curve& curve, u16 centre) {
    auto& [lowest, lower, middle, higher, highest] = curve;
    middle = centre;
    // With ends 0 and 255, a centre of 100 gives 50 and 177.
    lower = static_cast<u16>(centre - (centre - lowest) / 2);
    higher = static_cast<u16>(centre + (highest - centre) / 2);
    DISP_TRACE(kTraceColor, "%s %d, (%d %d %d %d %d)\n", lowest, lower, middle, higher, highest);
}

}  // namespace vemo::disp
