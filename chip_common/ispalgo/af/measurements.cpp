// Reads the focus values of a frame, and keeps track of the best one.
#include "base/math.h"
#include "ispalgo/af/steps.h"

namespace vemo::af {
namespace {

// Little-endian sums as the ISP writes them. Of a 40-bit one the upper 32 bits are used.
struct Sum40 {
    // The lowest byte, which ValueOf leaves out.
    u8 fraction;
    u8 bytes[4];
};

struct Sum24 {
    u8 bytes[3];
};

// Each measure is stored as a run of sums for one row of windows. The members consist of bytes
// alone, so there is no padding and the struct can be laid over the buffer at any address. Their
// order is the layout in memory.
struct StatisticsRow {
    Sum40 iirHigh[kIspAfWindows];
    Sum40 iirLow[kIspAfWindows];
    Sum40 luma[kIspAfWindows];
    Sum40 sobelVertical[kIspAfWindows];
    Sum40 sobelHorizontal[kIspAfWindows];
    Sum24 pixelCount[kIspAfWindows];
};
// Stops the build if a change to the members would shift the rows that follow the first.
VEMO_ASSERT_SIZE(StatisticsRow, kIspAfRowBytes);

template <class Sum>
u32 ValueOf(const Sum& sum) {
    u32 value = 0;
    // The size of `bytes` sets the number of rounds, 4 or 3. The bytes 0x34, 0x12, 0, 0 give
    // 0x1234, whatever the byte order of the processor.
    for (u32 i = 0; i < sizeof sum.bytes; ++i) {
        value |= u32{sum.bytes[i]} << 8 * i;
    }
    return value;
}

// `keptShare` is in 256ths; the mix is rounded.
constexpr u32 kShareBits = 8;
constexpr u32 kWholeShare = 1u << kShareBits;

// A share above 256 would wrap in the subtraction. With a share of 128, 100 and 101 mix to 100.5,
// which the added half rounds up to 101.
u64 Mix(u64 kept, u64 other, u32 keptShare) {
    return (keptShare * kept + (kWholeShare - keptShare) * other + kWholeShare / 2) >> kShareBits;
}

}  // namespace

void AF_Acc_UpdateAllValue(AfContext* af, const u8* statistics) {
    const auto* rows = reinterpret_cast<const StatisticsRow*>(statistics);
    auto& windows = af->measured.windows;
    // Inside the lambda `__func__` would name the lambda's own call operator, so the name of the
    // outer function is captured for the log.
    ForEachWindow(af, [&, caller = __func__](u32 index) {
        // Windows are numbered row by row: index 2 * kIspAfWindows + 3 is column 3 of row 2.
        const StatisticsRow& row = rows[index / kIspAfWindows];
        const u32 column = index % kIspAfWindows;
        windows[AF_FILTER_IIR_HIGH][index] = ValueOf(row.iirHigh[column]);
        windows[AF_FILTER_IIR_LOW][index] = ValueOf(row.iirLow[column]);
        windows[AF_FILTER_SBL_V][index] = ValueOf(row.sobelVertical[column]);
        windows[AF_FILTER_SBL_H][index] = ValueOf(row.sobelHorizontal[column]);
        windows[AF_FILTER_LUMA][index] = ValueOf(row.luma[column]);
        af->measured.pixelCounts[index] = ValueOf(row.pixelCount[column]);
        VEMO_LOG_IF(af->debug & AF_TRACE_WINDOWS,
                    "[%s-%04d] u16HistPos[AF_ACC_DELAY] = %d, index = %d, u32IIRH_All = %04d, u32IIRL_All = %04d, "
                    "u32SBLV_All = %0d, u32SBLH_All = %04d, u32Luma_All = %04d \n",
                    caller, __LINE__, af->motor.history[AF_ACC_DELAY], index, windows[AF_FILTER_IIR_HIGH][index],
                    windows[AF_FILTER_IIR_LOW][index], windows[AF_FILTER_SBL_V][index], windows[AF_FILTER_SBL_H][index],
                    windows[AF_FILTER_LUMA][index]);
    });
}

// Turns the windows of each filter into one weighted mean: values 100 and 200 with weights 1 and 3
// give 700 / 4 = 175.
void AF_Acc_UpdateOneValue(AfContext* af) {
    const AfAccWeight& setting = af->settings.weight;
    auto& values = af->measured.oneValues;
    for (u32 filter = 0; filter < AF_FILTERS; ++filter) {
        u64 sum = 0;
        u32 totalWeight = 0;
        ForEachWindow(af, [&](u32 index) {
            const u32 weight = setting.equalWeights == 1 ? 1 : setting.weights[index];
            sum += u64{weight} * af->measured.windows[filter][index];
            totalWeight += weight;
        });
        // If all weights are 0 the divisor becomes 1 and the mean is 0.
        values[filter] = DivU64(sum, std::max(totalWeight, 1u));
    }
    // Each round mixes one more filter into the result of the round before, so the order counts.
    // With two shares of 128 the original value ends up with a quarter, the first filter with a
    // quarter and the second with half.
    for (u32 i = 0; setting.blendEnable && i < std::size(setting.blend); ++i) {
        values[AF_FILTER_IIR_HIGH] = Mix(values[AF_FILTER_IIR_HIGH], values[AF_FILTER_IIR_LOW + i], setting.blend[i]);
    }
    AF_TRACE(
        af, AF_TRACE_ONE_VALUES,
        "[%s-%04d] u16HistPos[AF_ACC_DELAY] = %d, u64IIRH = %04llu, u64IIRL = %04llu, u64SBLV = %04llu, u64SBLH = %04llu, "
        "u64Luma = %04llu \n",
        af->motor.history[AF_ACC_DELAY], values[AF_FILTER_IIR_HIGH], values[AF_FILTER_IIR_LOW], values[AF_FILTER_SBL_V],
        values[AF_FILTER_SBL_H], values[AF_FILTER_LUMA]);
}

// A filter that does not exist stands for the first one.
const WindowValues& AF_Acc_GetAccPtr(const AfContext* af, u32 filter) {
    return af->measured.windows[filter < AF_FILTERS ? filter : 0];
}

// The limit differs from that of AF_Acc_GetAccPtr because AF_Acc_UpdateHistOneValue keeps a
// history for the first kSharpnessFilters filters only. Any other number reads the history of
// filter 0.
const std::array<u32, kHistoryDepth>& HistoryOf(const AfContext* af, u32 filter) {
    return af->measured.history[filter < kSharpnessFilters ? filter : 0];
}

void AF_Acc_UpdateHistOneValue(AfContext* af) {
    for (u32 filter = 0; filter < kSharpnessFilters; ++filter) {
        auto& history = af->measured.history[filter];
        // The newest value is at the front and the oldest drops out. Calling this twice in a frame
        // would enter the same value twice and put it out of step with the motor history.
        std::shift_right(history.begin(), history.end(), 1);
        history.front() = af->measured.oneValues[filter];
    }
}

void AF_Acc_ResetHistOneValue(AfContext* af) {
    af->measured.history = {};
}

// Expects the histories to hold the current frame already. The newest value belongs to where the
// lens was AF_ACC_DELAY frames ago, so it is paired with that position.
void AF_Acc_UpdateLocalOneValue(AfContext* af, u32 filter) {
    const auto& values = HistoryOf(af, filter);
    const auto& positions = af->motor.history;
    const Sample now{values[0], positions[AF_ACC_DELAY]};
    LocalStatistics& local = af->local;
    // This comes before the test for a new maximum, which may set the flag again. For 10, 30, 20
    // the second call stores 30 as maximum and 10 as the sample before it, and the third stores 20
    // as the one after.
    if (std::exchange(local.awaitsAfterMax, false)) {
        local.afterMax = now;
    }
    // On a tie the earlier position is kept.
    if (now.value > local.max.value) {
        local.max = now;
        local.beforeMax = {values[1], positions[AF_ACC_DELAY + 1]};
        local.awaitsAfterMax = true;
    }
    local.min = std::min(local.min, now.value);
    local.maxSinceTurn = std::max(local.maxSinceTurn, now.value);
}

void AF_Acc_ResetLocalOneValue(AfContext* af) {
    // If no value above 0 follows, the best position remains the minimum of the range, which is
    // still a valid target.
    af->local = {.max = {0, af->settings.range.minPosition}};
}

}  // namespace vemo::af
