/*
 * Captures pictures to memory on request. Arming checks the size against the node, starts a raw
 * store and, for some nodes, registers a callback that counts finished stores and ends the capture
 * at the second. In frame mode the YUV port only records an address, which
 * CameraIspCheckExtDmaRequestFromTool later hands over. The counter in the channel links these
 * steps and restarts on each successful arm or disarm. Callbacks take the core mutex themselves;
 * the other functions do not, and arming reaches CameraRawStoreLocked, which CameraRawStore calls
 * with the mutex held.
 */
#include "ispmid/drv/capture.h"

#include "base/math.h"
#include "ispmid/drv/raw_dma.h"
#include "ispmid/drv/writers.h"

namespace vemo::ispmid {
namespace {

constexpr const char* kCaller = "CameraISP_ImageStoreEnable";
constexpr u32 kRawWidthAlignment = 4;
constexpr u32 kBytesPerPixel = 2;

// The pointer only carries the number and must never be dereferenced; ChannelNumberOf turns it
// back.
void* ArgumentOf(const ChData& data) {
    return reinterpret_cast<void*>(uintptr_t{data.id});
}

u32 ChannelNumberOf(void* argument) {
    return static_cast<u32>(reinterpret_cast<uintptr_t>(argument));
}

ChData* OpenChannelOrReport(u32 channel, const char* caller) {
    ChData* data = FindOpenChannel(channel);
    if (data == nullptr) {
        ISP_ERROR("%s, line:%d error!\n", caller, __LINE__);
    }
    return data;
}

// The first store that finishes is the frame that was already running, so the capture is the second.
bool IsCaptured(const ChData& data) {
    return data.capture.counter != 0;
}

void CameraISP_ImageStoreDoneProc(void* argument, u32) {
    const CoreLock lock;
    ChData* data = ChannelOfCallback(argument);
    if (data == nullptr) {
        ISP_ERROR_HERE();
        return;
    }
    // The comparison sees the count before the increment: the first store finds 0 and only counts,
    // the second finds 1 and stops the DMA. Later stores count on without stopping it again.
    if (data->capture.counter++ == 1) {
        DrvIsp_ExtWdmaActDisable(Isp(), kIspExtWdmaYuv, false);
        ISP_INFO("\n[YUV ImageStoreDone]\n");
    }
}

void StopRawStore() {
    const RouteScope cpu(WriteRoute::Cpu);
    DrvIsp_RawStorePipeDisable(Isp(), kPipe0);
    ClearSlot(ISP_IRQ_WQ_RAW_STORE_DONE);
}

void CameraIsp_CaptureRawDmaDoneProc(void* argument, u32) {
    const CoreLock lock;
    ChData* data = ChannelOfCallback(argument);
    if (data == nullptr) {
        return;
    }
    // Tested before the increment below, so the first store passes by and the second stops the
    // pipe.
    if (IsCaptured(*data)) {
        StopRawStore();
        ISP_INFO("\n[%s] Pipe0 DONE", __func__);
    }
    ISP_INFO("[R]");
    ++data->capture.counter;
}

bool UsesYuvPort(u32 node) {
    return node == kCameraNodeYuvPort || node == kCameraNodeYuvSecondTap;
}

bool HasSize(ImageSize wanted, ImageSize image) {
    // The caller must ask for the width already rounded up to a multiple of 4: a 1918x1080 image
    // is accepted as 1920x1080 and refused as 1918x1080.
    if (wanted == ImageSize{AlignUp(image.width, kRawWidthAlignment), image.height}) {
        return true;
    }
    ISP_ERROR("%s, line:%d error!\n", kCaller, __LINE__);
    ISP_ERROR("Input w,h=%d,%d, Ch w,h=%d,%d\n", wanted.width, wanted.height, image.width, image.height);
    return false;
}

// The pipe nodes are measured against the crop, the nodes from the YUV port to its second tap
// against the output. Nodes outside both groups have no size check here.
bool CanCapture(const ChData& data, ImageSize size, u32 node) {
    if (node == kCameraNodePipe0 || node == kCameraNodePipe1) {
        return HasSize(size, data.CropSize());
    }
    if (node == kCameraNodePipe0Tail) {
        ISP_ERROR("[%s] chip don't support P0TAIL raw capture via DMA6! Please use P0HEAD node to capture\n", kCaller);
        return false;
    }
    if (node >= kCameraNodeYuvPort && node <= kCameraNodeYuvSecondTap && !HasSize(size, data.OutputSize())) {
        return false;
    }
    // Both YUV nodes share one DMA writer, so a capture is refused while that writer is active.
    if (UsesYuvPort(node) && DrvIsp_IsExtWdmaActEnable(Isp()) != 0) {
        ISP_ERROR("[%s] DMA420 is NOT available!!!\n", kCaller);
        return false;
    }
    return true;
}

s32 Arm(ChData& data, BusAddr address, ImageSize size, u32 node) {
    if (!CanCapture(data, size, node)) {
        return kFailed;
    }
    // The output of a memory frame is part of its submission.
    if (node == kCameraNodeYuvPort && data.IsFrameMode()) {
        // No store is started and no callback is registered; a second request before the next
        // frame replaces the first address.
        data.capture.toolRequest = address;
        return kOk;
    }

    // Two bytes per pixel: a width of 1920 gives a pitch of 3840.
    const u32 pitch = size.width * kBytesPerPixel;
    CameraRawStoreCfg request{.pitch = {pitch, pitch},
                              .width = size.width,
                              .height = size.height,
                              .pixelFormat = kCameraBayer16,
                              .address = {AlignedForDma(address), AlignedForDma(address)},
                              .compress = true,
                              .enable = true,
                              .cropEnable = true,
                              .cropWidth = size.width,
                              .cropHeight = size.height};
    if (CameraRawStoreLocked(data.id, node, request) != kOk) {
        return kFailed;
    }
    // Pipe 0 is not among these, because CameraIsp_CaptureRawImage registers a different callback
    // for it, in the raw-store slot.
    if (node == kCameraNodeBayerTap || node == kCameraNodeIr || node == kCameraNodeYuvCrop) {
        WatchSlot(ISP_IRQ_WQ_IMAGE_STORE_DONE, CameraISP_ImageStoreDoneProc, data);
    }
    ISP_INFO("ISP ExtWDMA width:%d, height:%d, u32PhysicalAddr:0x%x\n", size.width, size.height, Raw(address));
    return kOk;
}

void Disarm(const ChData& data, u32 node) {
    const bool tail = node == kCameraNodePipe0Tail;
    // The tail node can go through both blocks: this one only if one of the two DMA checks holds,
    // the next one regardless.
    if (node == kCameraNodePipe0 || (tail && (DrvIsp_IsExtWdma2() != 0 || CameraCheckExtWdma420()))) {
        StopRawStore();
    }
    if (tail || node == kCameraNodeBayerTap || node == kCameraNodeIr || UsesYuvPort(node)) {
        ClearSlot(ISP_IRQ_WQ_IMAGE_STORE_DONE);
        // In frame mode only the callback slot is cleared, and the DMA writer is left alone.
        if (!data.IsFrameMode()) {
            DrvIsp_ExtWdmaActDisable(Isp(), UsesYuvPort(node) ? kIspExtWdmaYuv : kIspExtWdmaIr, false);
        }
        ISP_INFO("Disable ISP ExtWDMA\n");
    }
}

}  // namespace

void WatchSlot(IspIrqWqSlot slot, IspCallback callback, const ChData& data) {
    DrvIsp_RegisterCallback(Isp(), slot, callback, ArgumentOf(data));
}

void ClearSlot(IspIrqWqSlot slot) {
    DrvIsp_RegisterCallback(Isp(), slot, nullptr, nullptr);
}

void ClearCaptureSlots(const ChData& data) {
    for (u32 slot = ISP_IRQ_WQ_IMAGE_STORE_DONE; slot < ISP_IRQ_WQ_SLOT_COUNT; ++slot) {
        // Compares the registered argument, so that closing one channel does not cancel a capture
        // that another has armed.
        if (Isp()->slots[slot].data == ArgumentOf(data)) {
            ClearSlot(static_cast<IspIrqWqSlot>(slot));
        }
    }
}

ChData* ChannelOfCallback(void* argument) {
    return FindOpenChannel(ChannelNumberOf(argument));
}

// Only counts; unlike the two done callbacks, it does not stop a DMA.
void CameraISP_ImageStoreLineCntHitProc(void* argument, u32) {
    const CoreLock lock;
    if (ChData* data = ChannelOfCallback(argument)) {
        ++data->capture.counter;
    } else {
        ISP_ERROR("%s, line:%d Ch:%d error!\n", __func__, __LINE__, ChannelNumberOf(argument));
    }
}

s32 CameraISP_ImageStoreEnable(u32 channel, bool enable, BusAddr address, u32 width, u32 height, u32 node) {
    ChData* data = OpenChannelOrReport(channel, __func__);
    if (data == nullptr) {
        return kFailed;
    }
    if (!enable) {
        Disarm(*data, node);
    } else if (Arm(*data, address, {width, height}, node) != kOk) {
        return kFailed;
    }
    // Reached only on success, so a failed arm keeps the old count. Callbacks that count wait for
    // the core mutex, so with the caller holding it, none can slip in between arming and this
    // reset.
    data->capture.counter = 0;
    return kOk;
}

s32 CameraIsp_CaptureRawImage(u32 channel, u32 pipe, BusAddr address) {
    const ChData* data = FindOpenChannel(channel);
    if (data == nullptr || data->IsFrameMode()) {
        return kFailed;
    }
    const ImageSize input = data->InputSize();
    // Pipe 1 gets the input size as it is; only pipe 0 has its width rounded up, as HasSize
    // demands.
    if (pipe == kPipe1) {
        const auto format = static_cast<CameraPixelFormat>(data->inOut.pixelFormat);
        return CameraIsp_CaptureHdrPipeRawImage(channel, true, address, input.width, input.height, format);
    }
    // Other pipe numbers report success although nothing is armed.
    if (pipe != kPipe0) {
        return kOk;
    }
    const u32 width = AlignUp(input.width, kRawWidthAlignment);
    // The size comes from the input but is checked against the crop, so the call fails if the crop
    // has another height or rounds up to another width.
    if (CameraISP_ImageStoreEnable(channel, true, address, width, input.height, kCameraNodePipe0) != kOk) {
        return kFailed;
    }
    WatchSlot(ISP_IRQ_WQ_RAW_STORE_DONE, CameraIsp_CaptureRawDmaDoneProc, *data);
    return kOk;
}

// The three results are zeroed first, so they read 0 after a failure. None of the pointers may be
// null.
s32 CameraISP_ImageGetResolution(u32 channel, u32 kind, u32* width, u32* height, u32* format) {
    *width = 0;
    *height = 0;
    *format = 0;
    const ChData* data = OpenChannelOrReport(channel, __func__);
    if (data == nullptr) {
        return kFailed;
    }
    const ImageSize size = kind == kImageRaw || kind == kImageRaw12 ? data->CropSize() : data->OutputSize();
    *width = size.width;
    *height = size.height;
    *format = kind == kImageRaw ? data->inOut.pixelFormat : u32{kCameraBayer12};
    return kOk;
}

// The flag in bit 31 is masked out, so a stored 0x80000002 reads as 2. A channel that is not open
// gives 0 and a failure.
s32 CameraISP_ImageStoreGetCounter(u32 channel, u32* counter) {
    const ChData* data = OpenChannelOrReport(channel, __func__);
    *counter = data != nullptr ? data->capture.counter & ~kHdrCaptureDiverted : 0;
    return data != nullptr ? kOk : kFailed;
}

std::optional<BusAddr> CameraIspCheckExtDmaRequestFromTool(u32 channel) {
    ChData* data = OpenChannelOrReport(channel, __func__);
    if (data == nullptr || !data->capture.toolRequest) {
        return std::nullopt;
    }
    ISP_INFO("[%s] Ch = %d\n", __func__, channel);
    // Counted when the address is collected, not when the picture is finished, as this path
    // registers no callback.
    ++data->capture.counter;
    // The exchange empties the request, so each address is handed out once.
    return std::exchange(data->capture.toolRequest, std::nullopt);
}

}  // namespace vemo::ispmid
