#include "isp/drv/dispatch.h"

#include <vemo/isp.h>

#include "isp/drv/work_queue.h"
#include "isp/hal/interrupts.h"
#include "isp/log.h"
#include "isrcb/isrcb.h"

namespace vemo::isp {
namespace {

// Events whose work needs a thread, in the order of posting.
struct SlotRoute {
    Event event;
    IspIrqWqSlot slot;
};
constexpr SlotRoute kSlotRoutes[] = {
    {Event::FrameStart, ISP_IRQ_WQ_FRAME_START},
    {Event::FrameDone, ISP_IRQ_WQ_FRAME_DONE},
    {Event::Wdma0Done, ISP_IRQ_WQ_RAW_STORE_DONE},
    {Event::Wdma1Done, ISP_IRQ_WQ_HDR_RAW_STORE_DONE},
    {Event::Rdma1Done, ISP_IRQ_WQ_HDR_RAW_FETCH_DONE},
    {Event::ImageStoreDone, ISP_IRQ_WQ_IMAGE_STORE_DONE},
    {Event::OutputLineHit, ISP_IRQ_WQ_IMAGE_STORE_LINE_HIT},
};

// Events for other components, which hear of them in the interrupt.
struct RegistryRoute {
    Event event;
    ISRCB_ID id;
};
constexpr RegistryRoute kRegistryRoutes[] = {
    {Event::Wdma0LineHit, isrcb::SensorFrameDone(0)}, {Event::Wdma1LineHit, isrcb::SensorFrameDone(1)},
    {Event::Wdma2LineHit, isrcb::SensorFrameDone(2)}, {Event::Wdma3LineHit, isrcb::SensorFrameDone(3)},
    {Event::Wdma4LineHit, isrcb::SensorFrameDone(4)}, {Event::Wdma5LineHit, isrcb::SensorFrameDone(5)},
    {Event::Wdma6LineHit, isrcb::SensorFrameDone(6)}, {Event::Wdma7LineHit, isrcb::SensorFrameDone(7)},
    {Event::Wdma2Done, isrcb::WdmaDone(2)},           {Event::Wdma3Done, isrcb::WdmaDone(3)},
    {Event::Wdma4Done, isrcb::WdmaDone(4)},           {Event::Wdma5Done, isrcb::WdmaDone(5)},
    {Event::Wdma6Done, isrcb::WdmaDone(6)},           {Event::Wdma7Done, isrcb::WdmaDone(7)},
    {Event::Pipe0FifoFull, isrcb::FifoFull(0)},       {Event::Pipe1FifoFull, isrcb::FifoFull(1)},
    {Event::Pipe2FifoFull, isrcb::FifoFull(2)},
};

void ReportLost(IspIrqWqSlot slot, const IspCallbackSlot& callback) {
    const u32 function = AddressBits(reinterpret_cast<const void*>(callback.function));
    const u32 data = AddressBits(callback.data);
    if (slot == ISP_IRQ_WQ_FRAME_START) {
        ISP_LOG(kIspLogTimeStamp, "ISP_IRQ_WQ_FRAME_START add WQ error! fpCB=0x%x, pData=0x%x\n", function, data);
    } else if (slot == ISP_IRQ_WQ_FRAME_DONE) {
        ISP_LOG(kIspLogTimeStamp, "ISP_IRQ_WQ_FRAME_DONE add WQ error! fpCB=0x%x, pData=0x%x\n", function, data);
        ISP_LOG(kIspLogTimeStamp, "NumWorks=%d, WorkCounter=%d, FuncCounter=%d, TimeoutCnt=%d\n",
                IspDriverThreadWqStatusNumWorks(), IspDriverThreadWqStatusWorkCounter(),
                IspDriverThreadWqStatusFuncCounter(), IspDriverThreadWqStatusTimeoutCounter());
    }
}

void Post(const IspDrvHandle& handle, IspIrqWqSlot slot, u32 eventWord) {
    const IspCallbackSlot callback = handle.slots[slot];
    const bool lost = IspDriverThreadWqAddInISR(callback.function, callback.data, eventWord) < 0;
    if (lost && callback.function != nullptr && callback.data != nullptr) {
        ReportLost(slot, callback);
    }
}

}  // namespace

void DrvIspISR(IspDrvHandle& handle) {
    u32 eventWord = 0;
    const u32 events = HalIspIsr(*handle.hal, eventWord);
    for (const auto& [event, slot] : kSlotRoutes) {
        if (events & EventBit(event)) {
            Post(handle, slot, eventWord);
        }
    }
    for (const auto& [event, id] : kRegistryRoutes) {
        if (events & EventBit(event)) {
            ISRCB_Proc(id);
        }
    }
}

}  // namespace vemo::isp

using namespace vemo::isp;

s32 DrvIsp_RegisterCallback(IspDrvHandle* handle, u32 slot, IspCallback function, void* data) {
    if (handle == nullptr || slot >= ISP_IRQ_WQ_SLOT_COUNT) {
        return -1;
    }
    handle->slots[slot] = {function, data};
    return 0;
}

s32 DrvIsp_CheckIrq(IspDrvHandle* handle, u32 checkId, u32* state) {
    if (!DrvIsp_IsOpen(handle)) {
        return -1;
    }
    const s32 result = HalIspCheckIrqMapTable(checkId, *state);
    DrvIspISR(*handle);
    return result;
}

s32 DrvIsp_EnableIrq(IspDrvHandle* handle, u32 checkId, u32 enable) {
    if (handle == nullptr) {
        return -1;
    }
    if (DrvIsp_IsOpen(handle)) {
        HalIspEnableIrqMapTable(checkId, enable != 0);
    }
    return 0;
}

s32 DrvIsp_IspMaskIntAll(IspDrvHandle*) {
    HalIspMaskIntAll();
    return 0;
}

u32 DrvIsp_GetIrqsCnt(u32 counter) {
    return HalIsp_GetIrqsCnt(counter);
}

u32 DrvIsp_GetFrameDoneIrqsCnt(u32 channel) {
    return ISP_GetIrqFrameDoneCount(channel);
}

u32 DrvIsp_GetSensorFrameCount() {
    return HalIsp_GetSensorFrameCount();
}

s32 DrvIsp_IrqRotProcFramePeriod(IspDrvHandle* handle) {
    ISP_IrqRotProcFramePeriod(*handle->hal);
    return 0;
}
