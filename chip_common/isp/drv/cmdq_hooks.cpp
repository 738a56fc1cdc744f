// What the camera core needs to run the ISP from a command queue: the writer, the events and the fences.
#include <vemo/isp.h>

#include "isp/hal/cmdq_events.h"
#include "isp/hal/dma.h"

using namespace vemo::isp;

IspCmdqIF* DrvIsp_ChangeCmdqIF(IspDrvHandle* handle, IspCmdqIF* cmdq) {
    return DrvIsp_IsOpen(handle) ? HalIsp_ChangeCmdqIF(*handle->hal, cmdq) : nullptr;
}

s32 DrvIsp_ClrCmdqIrq(IspDrvHandle* handle, u32 sources) {
    HalIsp_ClrCmdqIrq(*handle->hal, sources);
    return 0;
}

s32 DrvIsp_MaskCmdqIrq(IspDrvHandle* handle, u32 sources, u32 maskAll) {
    HalIsp_MaskCmdqIrq(*handle->hal, sources, maskAll != 0);
    return 0;
}

s32 DrvIsp_ForceCmdqIrq(IspDrvHandle* handle, u32 sources, u32 on) {
    HalIsp_ForceCmdqIrq(*handle->hal, sources, on != 0);
    return 0;
}

s32 DrvIsp_PollCmdqIrq(IspDrvHandle* handle, u32 sources, u32 timeout) {
    HalIsp_PollCmdqIrq(*handle->hal, sources, timeout);
    return 0;
}

s32 DrvIsp_GetIspCmdqTrigBusId(IspDrvHandle*, u32 sources) {
    return static_cast<s32>(ISP_GetIpCmdsqTrigBusId(sources));
}

u32 DrvIsp_GetCmdqBuffSizePerFrame() {
    return HalIsp_GetCmdqBuffSizePerFrame();
}

s32 DrvIsp_SetRdmaFenceID(IspDrvHandle* handle, u32 rdma, u16 id) {
    ISP_SetRdmaFenceID(*handle->hal, rdma, id);
    return 0;
}

u16 DrvIsp_GetRdmaFenceID(IspDrvHandle* handle, u32 rdma) {
    return ISP_GetRdmaFenceID(*handle->hal, rdma);
}

s32 DrvIsp_SetDebugFenceID(IspDrvHandle* handle, u32 index, u16 value) {
    ISP_SetDebugFenceID(*handle->hal, index, value);
    return 0;
}

u16 DrvIsp_GetDebugFenceID(IspDrvHandle* handle, u32 index) {
    return ISP_GetDebugFenceID(*handle->hal, index);
}

u16 DrvIsp_GetVpeCmdqFenceId() {
    return HalIsp_GetVpeCmdqFenceId();
}
