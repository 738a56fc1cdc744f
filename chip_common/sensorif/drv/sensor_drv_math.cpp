// Fixed-point logarithms, with which sensor drivers turn a gain into the decibel steps of their registers.
#include <vemo/sensor_driver.h>

#include <array>
#include <bit>

#include "base/registers.h"
#include "sensorif/drv/log.h"

namespace vemo::sensorif {
namespace {

constexpr u32 kResultFractionBits = 24;
constexpr u32 kTableFractionBits = 16;
constexpr u32 kTableStepBits = 8;
constexpr u32 kTableSteps = 1u << kTableStepBits;

// log2(1 + step / 256), bit by bit: squaring a number doubles its logarithm.
constexpr u32 TableEntry(u32 step) {
    constexpr u32 kPoint = 31;
    constexpr u32 kGuardBits = 8;
    u64 value = u64{kTableSteps + step} << (kPoint - kTableStepBits);
    u32 log = 0;
    for (u32 bit = 0; bit < kTableFractionBits + kGuardBits; ++bit) {
        value = value * value >> kPoint;
        const u32 overflow = static_cast<u32>(value >> (kPoint + 1));
        log = log << 1 | overflow;
        value >>= overflow;
    }
    return (log + (1u << (kGuardBits - 1))) >> kGuardBits;
}

constexpr auto kLog2Table = [] {
    std::array<u16, kTableSteps> table{};
    for (u32 step = 0; step < kTableSteps; ++step) {
        table[step] = static_cast<u16>(TableEntry(step));
    }
    return table;
}();
static_assert(kLog2Table[1] == 369 && kLog2Table[255] == 65351);

void WarnOfZero(const char* function, int line) {
    CamOsPrintf(VEMO_WARNING "sensor_drv_math:%d %s(0) has no value\n", line, function);
}

}  // namespace

extern "C" {

u64 EXT_log_2(u32 x) {
    constexpr Bits kStep{23, 30};
    constexpr Bits kBetweenSteps{0, 22};
    constexpr u32 kWidening = kResultFractionBits - kTableFractionBits;
    if (x == 0) {
        WarnOfZero(__func__, __LINE__);
        return 0;
    }
    const u32 whole = std::bit_width(x) - 1;
    const u32 mantissa = x << std::countl_zero(x);
    const u32 step = kStep.Get(mantissa);
    // The entry after the last would be 1.0, which 16 bits hold as the 0 of the first.
    const u16 slope = kLog2Table[(step + 1) % kTableSteps] - kLog2Table[step];
    const u32 interpolated = kBetweenSteps.Get(mantissa) * slope >> (kBetweenSteps.Width() - kWidening);
    return (whole << kResultFractionBits) + (kLog2Table[step] << kWidening) + interpolated;
}

u64 intlog10(u32 x) {
    constexpr u32 kLog10Of2FractionBits = 31;
    constexpr u32 kLog10Of2 = 646456993;
    if (x == 0) {
        WarnOfZero(__func__, __LINE__);
        return 0;
    }
    return EXT_log_2(x) * kLog10Of2 >> kLog10Of2FractionBits;
}

int DrvSensorTest() {
    constexpr u32 kGains = 5000;
    constexpr u32 kTenthsOfDbPerDecade = 200;
    constexpr u32 kTenthsOfDbPerStep = 3;
    for (u32 gain = 1; gain < kGains; ++gain) {
        const u32 tenthsOfDb = static_cast<u32>(kTenthsOfDbPerDecade * intlog10(gain) >> kResultFractionBits);
        SNR_INFO("%d\n", tenthsOfDb / kTenthsOfDbPerStep);
    }
    return 0;
}

}  // extern "C"

}  // namespace vemo::sensorif
