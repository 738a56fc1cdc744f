#include "ispmid/drv/device/test_capture.h"

#include "base/file.h"
#include "base/math.h"
#include "ispmid/drv/capture.h"
#include "ispmid/drv/device/test_attributes.h"
#include "ispmid/drv/handler.h"
#include "ispmid/drv/input.h"

namespace vemo::ispmid {
namespace {

constexpr const CameraOpenAttr& gAttr = g_tIspFpgaOpenAttr;

constexpr u32 kRawBytesPerPixel = 4;
constexpr u32 kPictureBytesPerPixel = 2;
constexpr ImageSize kPanelSize{800, 480};
constexpr u32 kSecondTapChannel = 2;
constexpr u32 kFetchesPerHdrCapture = 3;

// Long enough for a frame that has begun to end.
constexpr u32 kInputDrainMs = 50;
constexpr u32 kDmaDrainMs = 200;

// The buffer stays until shutdown, when an upper layer and its allocator are gone. So it comes from the core's own.
constexpr MemAllocatorCallbacks kOwnAllocator{CameraMemAlloc, CameraMemFree, CameraMemMap, CameraMemUnmap,
                                              CameraFlushCache};

struct Tap {
    u32 channel;
    CameraStoreNode node;
};

constinit Slot<DmaBuffer> gBuffer;
// What was last told to write into it.
constinit std::optional<Tap> gTap;

constexpr u32 BytesOf(ImageSize size, u32 bytesPerPixel) {
    return size.width * size.height * bytesPerPixel;
}

ImageSize TestSize() {
    return {gAttr.width, gAttr.height};
}

// False in the middle of a capture, while the pipe itself runs through the buffer.
bool DisarmHdrPipe(const ChData& data) {
    if (data.capture.counter != 0 && data.capture.hdrFetches < kFetchesPerHdrCapture) {
        return false;
    }
    CameraIsp_CaptureHdrPipeRawImage(data.id, false, {}, 0, 0, kCameraNone);
    return true;
}

bool Disarm(const Tap& tap) {
    ChData* data = FindOpenChannel(tap.channel);
    if (tap.node == kCameraNodePipe1) {
        return data == nullptr || DisarmHdrPipe(*data);
    }
    if (data != nullptr) {
        data->capture.toolRequest.reset();
        CameraISP_ImageStoreEnable(tap.channel, false, {}, 0, 0, tap.node);
    }
    // The call above leaves the output running for a frame-mode channel, and for the cropped node.
    if (tap.node != kCameraNodePipe0) {
        ClearSlot(ISP_IRQ_WQ_IMAGE_STORE_DONE);
        DrvIsp_ExtWdmaActDisable(Isp(), kIspExtWdmaYuv, 1);
    }
    return true;
}

// Ends the capture before, and answers a buffer of at least that size, or null.
const DmaBuffer* PrepareBuffer(const char* name, u32 bytes) {
    if (const CoreLock lock; gTap) {
        if (!Disarm(*gTap)) {
            return nullptr;
        }
        gTap.reset();
    }
    if (gBuffer && gBuffer->size() >= bytes) {
        return gBuffer.Get();
    }
    if (gBuffer) {
        CamOsMsSleep(kDmaDrainMs);
        gBuffer.Reset();
    }

    const CoreLock lock;
    DmaBuffer buffer = CameraAllocDmaBuffer(gAttr.channel, &kOwnAllocator, name, bytes, Mapping::Uncached);
    return buffer ? &gBuffer.Emplace(std::move(buffer)) : nullptr;
}

// What a raw capture of channel 0 needs now; 0 while it is closed.
u32 RawFrameBytes() {
    const ChData* data = FindOpenChannel(0);
    return data != nullptr
               ? BytesOf({AlignUp(data->inOut.inputWidth, kDmaAlignment), data->inOut.inputHeight}, kRawBytesPerPixel)
               : 0;
}

void StorePicture(const Tap& tap, const DmaBuffer& buffer, ImageSize size) {
    const CoreLock lock;
    if (CameraISP_ImageStoreEnable(tap.channel, true, buffer.Bus(), size.width, size.height, tap.node) == kOk) {
        gTap = tap;
    }
}

void MaskTestInput(bool masked) {
    const CoreLock lock;
    CameraIsp_MaskVifInput(gAttr.mode, 0, masked);
}

}  // namespace

void CaptureRawFrame(bool secondPipe) {
    u32 bytes = BytesOf(TestSize(), kRawBytesPerPixel);
    {
        const CoreLock lock;
        bytes = std::max(bytes, RawFrameBytes());
    }
    const DmaBuffer* buffer = PrepareBuffer("isp_raw", bytes);
    if (buffer == nullptr) {
        return;
    }
    const u32 pipe = secondPipe ? kPipe1 : kPipe0;
    CamOsPrintf("\nIsp RAW: Phs:0x%x, Virt:0x%x, Miu:0x%x\n", buffer->Physical(), AddressBits(buffer->data()),
                Raw(buffer->Bus()));
    CamOsPrintf("CameraIsp_CaptureRawImage Pipe: %d Start...\n", pipe);

    // The channel may have been opened anew meanwhile.
    const CoreLock lock;
    if (RawFrameBytes() <= buffer->size() && CameraIsp_CaptureRawImage(0, pipe, buffer->Bus()) == kOk) {
        gTap = Tap{0, secondPipe ? kCameraNodePipe1 : kCameraNodePipe0};
    }
}

void CapturePicture(bool quietInput) {
    if (quietInput) {
        MaskTestInput(true);
        CamOsMsSleep(kInputDrainMs);
    }
    if (const DmaBuffer* buffer = PrepareBuffer("isp_dma", BytesOf(TestSize(), kPictureBytesPerPixel))) {
        CamOsPrintf("Isp Dma: Phs:0x%x, Virt:0x%x, Miu:0x%x, OutW=%d, OutH=%d", buffer->Physical(),
                    AddressBits(buffer->data()), Raw(buffer->Bus()), gAttr.width, gAttr.height);
        const CameraStoreNode node = gAttr.channel == kSecondTapChannel ? kCameraNodeYuvSecondTap : kCameraNodeYuvPort;
        StorePicture({gAttr.channel, node}, *buffer, TestSize());
    }
    if (quietInput) {
        MaskTestInput(false);
    }
}

void CapturePanelPicture() {
    const u32 bytes = std::max(BytesOf(TestSize(), kPictureBytesPerPixel), BytesOf(kPanelSize, kPictureBytesPerPixel));
    if (const DmaBuffer* buffer = PrepareBuffer("Isp_dma", bytes)) {
        CamOsPrintf("Isp Dma: Phs:0x%x, Virt:0x%x, Miu:0x%x", buffer->Physical(), AddressBits(buffer->data()),
                    Raw(buffer->Bus()));
        StorePicture({0, kCameraNodeYuvCrop}, *buffer, kPanelSize);
    }
}

void SaveCapture() {
    if (!gBuffer) {
        return;
    }
    const u32 bytes = std::min(BytesOf(TestSize(), kPictureBytesPerPixel), gBuffer->size());
    const bool onItsSide = gAttr.rotation == kIspRotate90 || gAttr.rotation == kIspRotate270;
    File file = File::ForWriting(onItsSide ? "IspOutput_ROT.Bin" : "IspOutput.Bin");
    if (file && file.Write(gBuffer->Span().first(bytes)) == bytes) {
        CamOsPrintf("\n[save_dma] Done...\n");
    }
}

void ReleaseCaptureBuffer() {
    gBuffer.Reset();
}

}  // namespace vemo::ispmid
