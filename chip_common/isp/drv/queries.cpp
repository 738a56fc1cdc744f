// What the chip can do, its clock table, and the debug read-outs.
#include <vemo/isp.h>

#include "isp/hal/clock_generator.h"
#include "isp/hal/debug.h"
#include "isp/hal/engines.h"
#include "isp/hal/identity.h"

using namespace vemo;
using namespace vemo::isp;

u32 DrvIsp_CheckHdrCapability() {
    return HalIsp_CheckHdrCapability();
}

u32 DrvIsp_CheckRotationCapability(u32 rotation) {
    return HalIsp_CheckRotationCapability(rotation);
}

u32 DrvIsp_IsHwPost3DNR() {
    return HalIsp_IsHwPost3DNR();
}

u32 DrvIsp_CheckLineBufferCapability(u32 width, u32* limit) {
    return HalIsp_CheckLineBufferCapability(width, *limit);
}

u32 DrvIsp_ReadDramId() {
    return HalIsp_ReadDramId();
}

u32 DrvIsp_ReadResolutionId() {
    return HalIsp_ReadResolutionId();
}

u32 DrvIsp_WDMA_GetMiuReqParam(u32, u32, u32, u8* threshold, u8* burst) {
    return HalIsp_WDMA_GetMiuReqParam(*threshold, *burst);
}

u32 DrvIsp_RDMA_GetMiuReqParam(u32 width, u32 height, u8* threshold, u8* burst) {
    return HalIsp_RDMA_GetMiuReqParam(width, height, *threshold, *burst);
}

u32 DrvIsp_ROT_GetMiuReqNum() {
    return HalIsp_ROT_GetMiuReqNum();
}

u32 DrvIsp_MotionRdmaGetMiuReqNum() {
    return ISP_MotionRdmaGetMiuReqNum();
}

u32 DrvIsp_GetSupportClockNum() {
    return HalIspGetSupportClockNum();
}

u32 DrvIsp_GetClockRateByIdx(u32 index) {
    return HalIspGetClockRateByIdx(index);
}

s32 DrvIsp_GetClockIdxByRate(u32 rate) {
    return HalIspClkgenToId(rate);
}

u32 DrvIsp_GetDefaultClock(u32* index) {
    return HalIspGetDefaultClock(index);
}

s32 DrvIsp_SetClockRate(u32 rate) {
    return HalIspSetClockRate(rate);
}

s32 DrvIsp_SaveDebugValue(IspDrvHandle* handle, u16 value) {
    ISP_SaveDebugValue(*handle->hal, value);
    return 0;
}

u32 DrvIsp_GetDbgRotBaseAddr(IspDrvHandle*) {
    return ISP_GetDbgRotBaseAddr();
}

u32 DrvIsp_GetDbgInputLineCnt(IspDrvHandle*) {
    return ISP_GetDbgInputLineCnt();
}

void DrvIsp_Dump_Reg(u32 bank) {
    ISP_HAL_Dump_Reg(bank);
}

s32 DrvIsp_ShowIspInfo(IspDrvHandle*, char* buffer, u32 size) {
    PageWriter page({buffer, size});
    HalIsp_ShowInfo(page);
    return static_cast<s32>(page.Length());
}
