// The binding of a buffer to the statistics DMAs.
#include "isp/hal/statistics.h"
#include "isp/hal/vantor6/registers.h"

namespace vemo::isp {
namespace {

// Shares one statistics buffer between the DMAs that fill it and the CPU that reads it.
// HalIsp_HwStatisticsBuffAddrAssign keeps the CPU address in the handle and gives each engine the
// bus address of its area. The getters add the same offsets to the CPU address, so both sides meet
// in the same place. Until a buffer has been assigned, the getters return null.
constexpr AddressField kRgbIrAddress{Offset(0x50), 31};

// Tests the base before adding, because null plus an offset would look like a usable pointer.
u8* AreaAt(const IspHalHandle* hal, u32 offset) {
    return hal != nullptr && hal->stats_cpu_addr != nullptr ? hal->stats_cpu_addr + offset : nullptr;
}

}  // namespace

void HalIsp_HwStatisticsBuffAddrAssign(IspHalHandle& hal, u8* cpuAddr, BusAddr dmaAddr) {
    // Needs both addresses; if one is missing, the earlier binding stays complete, not half
    // replaced.
    if (cpuAddr == nullptr || dmaAddr == BusAddr{}) {
        return;
    }
    hal.stats_cpu_addr = cpuAddr;
    ISP_AE_SetStatsBuf(hal, dmaAddr + HalIsp_HwStatisticsGetOffsetAE());
    // AWB and the histogram are bound to their first area; the second can be reached through the
    // getters' `area`.
    ISP_AWB_SetStatsBuf(hal, dmaAddr + HalIsp_HwStatisticsGetOffsetAWB(kFirstArea));
    ISP_HISTO_SetStatsBuf(hal, dmaAddr + HalIsp_HwStatisticsGetOffsetHisto(kFirstArea));
    ISP_AF_SetStatsBuf(hal, dmaAddr + HalIsp_HwStatisticsGetOffsetAF());
    ISP_RGBIR_SetStatsBuf(hal, dmaAddr + HalIsp_HwStatisticsGetOffsetRGBIR());
    ISP_NE_SetStatsBuf(hal, dmaAddr + HalIsp_HwStatisticsGetOffsetNE());
}

u8* HalIsp_HwStatisticsGetBuffInfoAE(const IspHalHandle* hal, u32 area) {
    return area == kSecondArea ? nullptr : AreaAt(hal, HalIsp_HwStatisticsGetOffsetAE());
}

u8* HalIsp_HwStatisticsGetBuffInfoAWB(const IspHalHandle* hal, u32 area) {
    return AreaAt(hal, HalIsp_HwStatisticsGetOffsetAWB(area));
}

u8* HalIsp_HwStatisticsGetBuffInfoHisto(const IspHalHandle* hal, u32 area) {
    return AreaAt(hal, HalIsp_HwStatisticsGetOffsetHisto(area));
}

u8* HalIsp_HwStatisticsGetBuffInfoAF(const IspHalHandle* hal) {
    return AreaAt(hal, HalIsp_HwStatisticsGetOffsetAF());
}

u8* HalIsp_HwStatisticsGetBuffInfoRGBIR(const IspHalHandle* hal) {
    return AreaAt(hal, HalIsp_HwStatisticsGetOffsetRGBIR());
}

u8* HalIsp_HwStatisticsGetBuffInfoNE(const IspHalHandle* hal) {
    return AreaAt(hal, HalIsp_HwStatisticsGetOffsetNE());
}

void ISP_AE_SetStatsBuf(IspHalHandle& hal, BusAddr address) {
    SetAddress(hal.ae_awb_stats, stats::kAeAddress, address);
}

void ISP_AWB_SetStatsBuf(IspHalHandle& hal, BusAddr address) {
    SetAddress(hal.ae_awb_stats, stats::kAwbAddress, address);
}

void ISP_HISTO_SetStatsBuf(IspHalHandle& hal, BusAddr address) {
    SetAddress(hal.ae_awb_stats, stats::kHistogramAddress, address);
}

void ISP_AF_SetStatsBuf(IspHalHandle& hal, BusAddr address) {
    SetAddress(hal.af_stats, stats::kAfAddress, address);
}

void ISP_RGBIR_SetStatsBuf(IspHalHandle& hal, BusAddr address) {
    SetAddress(hal.rgbir, kRgbIrAddress, address);
}

// Writes the first motion slot of the rot bank, the one that ISP_MotionSetBaseAddr also sets.
void ISP_NE_SetStatsBuf(IspHalHandle& hal, BusAddr address) {
    SetAddress(hal.rot, kMotionAddress, address);
}

}  // namespace vemo::isp
