#include "sensorif/hal/board.h"

#include <array>

#include "base/math.h"

namespace vemo::sensorif {
namespace {

// The reference board's wiring, by pad, until the device tree names others.
constinit std::array<u32, kSensorPadCount> gSensorI2CMaster = {1, 2, 1, 0};

}  // namespace

int HalSensorSetI2CMaster(u32 pad, u32 master) {
    if (pad >= kSensorPadCount) {
        return -1;
    }
    gSensorI2CMaster[pad] = master;
    return 0;
}

std::optional<u32> HalSensorGetI2CMaster(u32 pad) {
    return pad < kSensorPadCount ? std::optional(gSensorI2CMaster[pad]) : std::nullopt;
}

u32 HalSensorPatchCropStartX(u32 x) {
    constexpr u32 kPixelsPerClock = 4;
    return AlignUp(x, kPixelsPerClock);
}

}  // namespace vemo::sensorif
