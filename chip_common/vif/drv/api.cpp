// The exported interface. Everything that comes from the upper layer is checked here or in the function it calls.
#include "base/sync.h"
#include "vif/drv/capture.h"
#include "vif/drv/configure.h"
#include "vif/drv/context.h"
#include "vif/drv/events.h"
#include "vif/drv/input_mask.h"
#include "vif/drv/interrupt.h"
#include "vif/drv/raw_store.h"
#include "vif/drv/ring.h"
#include "vif/hal/fifo.h"
#include "vif/hal/log.h"
#include "vif/routing.h"

namespace vemo::vif {
namespace {

constinit Mutex gDeviceConfigLock;
constinit Mutex gDeviceEnableLock;
constinit Mutex gPortConfigLock;

bool IsGroup(u32 group) {
    return group < kVifGroupCount && IsProbed();
}

bool IsDevice(u32 device) {
    return device < kVifDeviceCount && IsProbed();
}

int InvalidInterface() {
    VIF_DEBUG("Invaild device interface mode\n");
    return -1;
}

int SetUpGroup(u32 group, const VifGroupAttr& attr, const MemAllocatorCallbacks* allocator) {
    switch (attr.interfaceMode) {
    case kVifIntfBt656:
        return DrvVif_GroupSetConfig_BT656(group, attr);
    case kVifIntfParallel:
        return DrvVif_GroupSetConfig_Parallel(group);
    case kVifIntfBt1120:
    case kVifIntfBt1120Interleaved:
        return DrvVif_GroupSetConfig_BT1120(group, attr);
    case kVifIntfMipi:
        return DrvVif_GroupSetConfig_MIPI(group, attr, allocator);
    default:
        return InvalidInterface();
    }
}

int AwaitMask(u32 channel, bool masked) {
    if (DrvVif_CheckInputMask(channel, masked) != 0) {
        VIF_WARN("[%s] CheckInputMask FAIL ch %d, mask %d\n", __func__, channel, masked);
        return -1;
    }
    return 0;
}

// The wish is recorded even when the hardware already agrees with it, because it may do so only for another requester.
int MaskSingle(u32 channel, bool masked) {
    DrvVif_InputMaskFrameSync(channel, masked, kMaskForUpperLayer);
    if (DrvVif_CheckMaskStatus(channel) == masked) {
        return 0;
    }
    DrvVif_InputMask(channel, masked, kMaskForUpperLayer);
    return AwaitMask(channel, masked);
}

int MaskPair(u32 first, u32 second, bool masked) {
    DrvVif_InputMaskFrameSync(second, masked, kMaskForUpperLayer);
    DrvVif_InputMaskFrameSync(first, masked, kMaskForUpperLayer);
    if (DrvVif_CheckMaskStatus(first) == masked) {
        return 0;
    }
    DrvVif_TriggerMaskChange(first);
    return AwaitMask(second, masked) == 0 ? AwaitMask(first, masked) : -1;
}

}  // namespace

extern "C" {

int Vemo_VIF_Init() {
    if (!IsProbed()) {
        return -1;
    }
    MaskEveryInput();
    DrvVif_SetDefaultIntsMask();
    DrvVif_SetDefaultPipeConfig();
    return 0;
}

int Vemo_VIF_Deinit() {
    return 0;
}

int Vemo_VIF_Reset() {
    return 0;
}

int Vemo_VIF_PipeQuery() {
    return 0;
}

int Vemo_VIF_SetMclk(u32 group, u32 setting) {
    return DrvVif_SetMclk_Ext(group, setting);
}

int Vemo_VIF_SetVIFDev2SensorPadMux(u32 group, const VifPadMux* mux) {
    if (!IsGroup(group) || mux == nullptr) {
        return -1;
    }
    for (u32 sub = 0; sub < kVifDevicesPerGroup; ++sub) {
        DrvVif_SetDev2SNRPadMap(group, FirstChannelOf(group) + sub, static_cast<u8>(mux->pad),
                                static_cast<u8>(mux->plane[sub]));
    }
    DrvVif_SetUseDefaultPadMap(false);
    return 0;
}

int Vemo_VIF_GetVIFDev2SensorPadMux(u32 group, VifPadMux* mux) {
    if (!IsGroup(group) || mux == nullptr) {
        return -1;
    }
    for (u32 sub = 0; sub < kVifDevicesPerGroup; ++sub) {
        u8 pad = kVifNone;
        u8 plane = kVifNone;
        DrvVif_GetDev2SNRPadID(group, FirstChannelOf(group) + sub, &pad, &plane);
        mux->pad = pad;
        mux->plane[sub] = plane;
    }
    return 0;
}

int Vemo_VIF_GroupSetConfig(u32 group, const VifGroupAttr* attr, const MemAllocatorCallbacks* allocator) {
    if (!IsGroup(group) || attr == nullptr || SetUpGroup(group, *attr, allocator) != 0) {
        return -1;
    }
    const VifIntfMode mode = attr->interfaceMode;
    DrvVif_SetIntfMode(group, mode);
    DrvVif_SetMultiplexMode(group, IsBt656Family(mode) ? attr->multiplexMode : u32{kVifMultiplexNone});
    DrvVif_SetHdrMode(group, mode == kVifIntfMipi ? attr->hdrMode : u32{kVifHdrOff});
    return 0;
}

int Vemo_VIF_GroupEnable(u32 group) {
    return IsGroup(group) ? DrvVif_GroupEnable(group) : -1;
}

int Vemo_VIF_GroupDisable(u32 group) {
    return IsGroup(group) ? DrvVif_GroupDisable(group) : -1;
}

int Vemo_VIF_GroupReset(u32 group, u32 kind) {
    if (!IsGroup(group) || kind != kVifGroupResetFifo) {
        return -1;
    }
    DrvVifIsp_AFIFOReset(group);
    return 0;
}

int Vemo_VIF_DevSetConfig(u32 device, const VifDevAttr* attr) {
    constexpr u32 kLastGroup = kVifGroupCount - 1;
    if (!IsDevice(device) || attr == nullptr) {
        return -1;
    }
    const Guard guard(gDeviceConfigLock);
    const VifIntfMode mode = DrvVif_GetIntfMode(GroupOf(device));
    if (mode == kVifIntfNone) {
        return InvalidInterface();
    }
    // Unlike the others, the last FIFO does not come out of reset connected to its group.
    if (device == FirstChannelOf(kLastGroup)) {
        HalVif_FIFOMUXSelect(device, kLastGroup, true);
    }
    if (attr->lineCountCallback != nullptr) {
        DrvVif_LineCnt1(device, attr->lineCountLine);
        DrvVif_RegisterLineCntCb(device, attr->lineCountCallback, 0);
    }
    if (IsBt656Family(mode)) {
        return DrvVif_DevSetConfig_BT656(device, *attr);
    }
    return mode == kVifIntfParallel ? DrvVif_DevSetConfig_Parallel(device, *attr)
                                    : DrvVif_DevSetConfig_MIPI(device, *attr);
}

int Vemo_VIF_DevEnable(u32 device) {
    const Guard guard(gDeviceEnableLock);
    return IsDevice(device) ? DrvVif_DevEnable(device) : -1;
}

int Vemo_VIF_DevDisable(u32 device) {
    const Guard guard(gDeviceEnableLock);
    return IsDevice(device) ? DrvVif_DevDisable(device) : -1;
}

// The first two kinds take the channel's number for a ring index.
int Vemo_VIF_DevReset(u32 device, u32 kind) {
    if (!IsDevice(device)) {
        return -1;
    }
    switch (kind) {
    case kVifResetInterface:
        DrvVifIsp_SWReset(device);
        return 0;
    case kVifResetDma:
        DrvVifIsp_WDMAReset(device);
        return 0;
    case kVifResetFifoAndDma:
        return DrvVifIsp_AFIFO_WDMAReset(device);
    default:
        return -1;
    }
}

int Vemo_VIF_PipeSetConfig(u32 device, u32 pipe, const VifPipeAttr* attr) {
    return IsProbed() && attr != nullptr ? DrvVif_PipeSetConfig(device, pipe, *attr) : -1;
}

int Vemo_VIF_PortSetConfig(u32 pipe, u32 port, const VifPortAttr* attr) {
    const Guard guard(gPortConfigLock);
    return IsProbed() && attr != nullptr ? ConfigurePort(pipe, port, *attr) : -1;
}

int Vemo_VIF_PortStatQuery(u32 pipe, u32 port, VifPortStat* stat) {
    if (!IsProbed() || pipe >= kVifPipeCount || port >= kVifPortCount || stat == nullptr) {
        return -1;
    }
    return DrvVif_PortStatQuery(pipe, port, stat);
}

int Vemo_VIF_QueueFrameBuffer(u32 device, u32 port, const VifRingBufElm* buffer) {
    return IsDevice(device) && buffer != nullptr ? DrvVif_QueueFrameBuffer(device, port, *buffer) : -1;
}

int Vemo_VIF_QueryFrames(u32 channel, u32 port, u32* ready) {
    return IsDevice(channel) && ready != nullptr ? DrvVif_QueryFrames(channel, port, ready) : -1;
}

int Vemo_VIF_DequeueFrameBuffer(u32 channel, u32 port, VifRingBufElm* buffer) {
    return IsDevice(channel) && buffer != nullptr ? DrvVif_DequeueFrameBuffer(channel, port, buffer) : -1;
}

int Vemo_VIF_InputMask(u32 device, u32 mask) {
    u32 second = kVifNone;
    if (!IsDevice(device)) {
        return -1;
    }
    if (!RunsAsHdrPair(device)) {
        return MaskSingle(device, mask != 0);
    }
    return DrvVif_FindNextDevID(device, &second) == 0 ? MaskPair(device, second, mask != 0) : -1;
}

int Vemo_VIF_GetInputMask(u32 device, u8* masked) {
    u32 last = device;
    if (!IsDevice(device) || masked == nullptr || (RunsAsHdrPair(device) && DrvVif_FindNextDevID(device, &last) != 0)) {
        return -1;
    }
    *masked = DrvVif_CheckMaskStatus(last) && DrvVif_CheckMaskStatus(device);
    return 0;
}

int Vemo_VIF_RegisterEventCallback(u32 index, VifEventType event, VifEventCallback callback, u32 /*reserved*/,
                                   u32 user) {
    if (!IsDevice(index)) {
        return -1;
    }
    switch (event) {
    case kVifEventFrameStart:
        DrvVif_RegisterFrameStartCb(index, callback, user);
        return 0;
    case kVifEventFrameEnd:
        DrvVif_RegisterFrameEndCb(index, callback, user);
        return 0;
    case kVifEventLineCount:
        DrvVif_RegisterLineCntCb(index, callback, user);
        return 0;
    case kVifEventFifoFull:
        DrvVif_RegisterFifoFullCb(index, callback, user);
        return 0;
    default:
        return -1;
    }
}

int Vemo_VIF_RegisterGetPtsCallback(VifGetPtsCallback callback) {
    SetTimeStampSource(callback);
    return 0;
}

u64 Vemo_Vif_GetSensorFrmCnt64(u32 device) {
    return IsDevice(device) ? DrvVif_GetSensorFrmCnt64(static_cast<s32>(device)) : ~u64{0};
}

}  // extern "C"

int DrvVif_GetSensorInputFmt(u32 channel) {
    VifChannelInfo info{};
    return IsProbed() && HalVif_GetInfo(channel, &info) == 0 ? info.inputFormat : -1;
}

int DrvVif_GetWdmaInputFmt(u32 ring) {
    return DrvVif_GetSensorInputFmt(DrvVif_GetPhyChnByPipe(PipeOf(ring)));
}

}  // namespace vemo::vif
