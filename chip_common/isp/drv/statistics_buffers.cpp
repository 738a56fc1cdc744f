// Binds a statistics buffer to the ISP, and finds or copies its areas.
#include <vemo/isp.h>

#include <cstring>

#include "base/math.h"
#include "isp/hal/not_on_this_chip.h"
#include "isp/hal/statistics.h"
#include "isp/log.h"

using namespace vemo;
using namespace vemo::isp;

namespace {

struct Area {
    void* IspStatisBufInfo::*address;
    u32 offset;
    u32 size;
};

constexpr Area kAreas[] = {
    {&IspStatisBufInfo::ae, HalIsp_HwStatisticsGetOffsetAE(), HalIsp_HwStatisticsGetSizeAE()},
    {&IspStatisBufInfo::histogram0, HalIsp_HwStatisticsGetOffsetHisto(kFirstArea), HalIsp_HwStatisticsGetSizeHisto()},
    {&IspStatisBufInfo::histogram1, HalIsp_HwStatisticsGetOffsetHisto(kSecondArea), HalIsp_HwStatisticsGetSizeHisto()},
    {&IspStatisBufInfo::awb, HalIsp_HwStatisticsGetOffsetAWB(kFirstArea), HalIsp_HwStatisticsGetSizeAWB()},
    {&IspStatisBufInfo::af, HalIsp_HwStatisticsGetOffsetAF(), HalIsp_HwStatisticsGetSizeAF()},
    {&IspStatisBufInfo::awbHdr, HalIsp_HwStatisticsGetOffsetAWB(kSecondArea), HalIsp_HwStatisticsGetSizeAWB()},
    {&IspStatisBufInfo::rgbIr, HalIsp_HwStatisticsGetOffsetRGBIR(), HalIsp_HwStatisticsGetSizeRGBIR()},
    {&IspStatisBufInfo::noise, HalIsp_HwStatisticsGetOffsetNE(), HalIsp_HwStatisticsGetSizeNE()},
};

u8* Aligned(void* address) {
    constexpr uintptr_t kLowBits = kIspStatsAlignment - 1;
    return reinterpret_cast<u8*>((reinterpret_cast<uintptr_t>(address) + kLowBits) & ~kLowBits);
}

IspStatisBufInfo BoundAreas(const IspDrvHandle* handle) {
    const IspHalHandle* hal = handle != nullptr ? handle->hal : nullptr;
    return {
        .ae = HalIsp_HwStatisticsGetBuffInfoAE(hal, kFirstArea),
        .secondAe = HalIsp_HwStatisticsGetBuffInfoAE(hal, kSecondArea),
        .awb = HalIsp_HwStatisticsGetBuffInfoAWB(hal, kFirstArea),
        .histogram0 = HalIsp_HwStatisticsGetBuffInfoHisto(hal, kFirstArea),
        .histogram1 = HalIsp_HwStatisticsGetBuffInfoHisto(hal, kSecondArea),
        .af = HalIsp_HwStatisticsGetBuffInfoAF(hal),
        .awbHdr = HalIsp_HwStatisticsGetBuffInfoAWB(hal, kSecondArea),
        .rgbIr = HalIsp_HwStatisticsGetBuffInfoRGBIR(hal),
        .noise = HalIsp_HwStatisticsGetBuffInfoNE(hal),
    };
}

}  // namespace

u32 DrvIsp_HWBufferAllocSize() {
    return HalIsp_HwStatisticsMemSize();
}

s32 DrvIsp_HWBufferAssign(IspDrvHandle* handle, BusAddr dmaAddr, void* cpuAddr) {
    handle->statsDmaAddr = BusAddr{AlignUp(Raw(dmaAddr), kIspStatsAlignment)};
    handle->statsCpuAddr = Aligned(cpuAddr);
    HalIsp_HwStatisticsBuffAddrAssign(*handle->hal, handle->statsCpuAddr, handle->statsDmaAddr);
    return 0;
}

s32 DrvIsp_GetStatisBufInfo(IspDrvHandle* handle, IspStatisBufInfo* info) {
    if (handle == nullptr || info == nullptr) {
        return -1;
    }
    *info = BoundAreas(handle);
    return 0;
}

s32 DrvIsp_BufferPtrAssign(IspDrvHandle* handle, void* base, IspStatisBufInfo* info) {
    if (info == nullptr) {
        return -1;
    }
    *info = BoundAreas(handle);
    for (const Area& area : kAreas) {
        if (info->*area.address != nullptr) {
            info->*area.address = Aligned(base) + area.offset;
        }
    }
    return 0;
}

s32 DrvIsp_CopyStatisBufInfo(IspDrvHandle* handle, const IspStatisBufInfo* destinations) {
    if (handle == nullptr || destinations == nullptr) {
        return -1;
    }
    const IspStatisBufInfo sources = BoundAreas(handle);
    for (const Area& area : kAreas) {
        const void* from = sources.*area.address;
        void* to = destinations->*area.address;
        if (from != nullptr && to != nullptr && to != from) {
            std::memcpy(to, from, area.size);
        }
    }
    return 0;
}

s32 DrvIsp_AWB_SwitchHwBuffForHdrPipe(IspDrvHandle* handle, u32 pipe) {
    if (handle->statsCpuAddr == nullptr) {
        ISP_ERROR_HERE();
        return -1;
    }
    const u32 offset = HalIsp_HwStatisticsGetOffsetAWB(pipe == 0 ? kSecondArea : kFirstArea);
    ISP_AWB_SetStatsBuf(*handle->hal, handle->statsDmaAddr + offset);
    return 0;
}

s32 DrvIsp_StatisticsMloadMiuSel(IspDrvHandle* handle, u32 miu) {
    return ISP_StatisticsMloadMiuSel(handle->hal, miu);
}

s32 DrvIsp_Statistics1MiuSel(IspDrvHandle* handle, u32 miu) {
    return ISP_Statistics1MiuSel(handle->hal, miu);
}
