// The ISP's field of the chip's clock generator, and the table of its rates.
#pragma once

#include <vemo/types.h>

namespace vemo::isp {

constexpr u32 kIspClockRates = 8;
constexpr u32 kIspClockGenerator = 0;

u32 HalIspGetSupportClockNum();
// In Hz; 0 past the table.
u32 HalIspGetClockRateByIdx(u32 index);
// In Hz. `index` may be null.
u32 HalIspGetDefaultClock(u32* index);
// Takes an index, MHz or Hz, and answers the index or -1.
s32 HalIspClkgenToId(u32 value);
// 0 gates the clock; a rate that is not in the table selects the first.
s32 HalIspSetClockRate(u32 rate);

s32 HalClkgenCtrl(u32 generator, u32 index, bool enable);
s32 HalClkgenGetFreq(u32 generator, u32& megahertz, bool& enabled);

}  // namespace vemo::isp
