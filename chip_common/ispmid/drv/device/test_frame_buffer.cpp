/*
 * Gives a test run one raw frame in memory, which is the HDR pipe's own buffer in gCore. The two
 * file functions move bytes between that buffer and disk through the CPU's mapping. The fetch and
 * store functions touch no pixels: they build a request from the buffer's size and bus address,
 * take the raw format from the channel's HDR precision, and hand it to the raw DMA code. Except
 * for the allocation and the trigger, these functions return early until the buffer exists.
 */
#include "ispmid/drv/device/test_frame_buffer.h"

#include "base/file.h"
#include "base/tokeniser.h"
#include "ispmid/drv/device/test_attributes.h"
#include "ispmid/drv/device/test_report.h"
#include "ispmid/drv/hdr_pipe.h"
#include "ispmid/drv/raw_dma.h"

namespace vemo::ispmid {
namespace {

constexpr u32 kCompressCode = 9;
constexpr u32 kPathBytes = 128;
constexpr u32 kBytesPerPixel = 2;

// Empty when the buffer lies on the chip, where the CPU cannot reach it.
std::span<u8> FrameBytes() {
    if (!gCore.hdrBuffer) {
        return {};
    }
    const std::span<u8> memory = gCore.hdrBuffer->memory.Span();
    // The shorter of the mapping and the recorded size counts, so that file access stays inside
    // both.
    return memory.first(std::min<size_t>(memory.size(), gCore.hdrBuffer->size));
}

// These DMAs run over a whole frame, which a ring of some lines cannot hold.
bool HoldsFrame(const HdrPipeBuffer& buffer, u32 pitch) {
    // The product is formed in 64 bits, since in 32 bits it could wrap to a small number and let
    // an oversized frame pass.
    if (u64{pitch} * buffer.height > buffer.size) {
        ISP_ERROR_HERE();
        return false;
    }
    return true;
}

// Turns the channel's HDR precision into the format of a DMA request, and logs it. Any precision
// other than 8, 10 or 12 bits is taken as 16.
CameraPixelFormat AnnounceFormat(const ChData& data) {
    switch (data.hdrPrecision) {
    case kIspPrecision8:
        ISP_INFO("HDR 8-bits\n");
        return kCameraBayer8;
    case kIspPrecision10:
        ISP_INFO("HDR 10-bits\n");
        return kCameraBayer10;
    case kIspPrecision12:
        ISP_INFO("HDR 12-bits\n");
        return kCameraBayer12;
    default:
        ISP_INFO("HDR 16-bits\n");
        return kCameraBayer16;
    }
}

}  // namespace

void AllocateFrameBuffer() {
    ChData* data = FindOpenChannel(0);
    if (data == nullptr) {
        return;
    }
    // A copy, so that the cleared address and the HDR mode hold for this allocation alone and the
    // shared test attributes stay as they are.
    CameraOpenAttr attr = g_tIspFpgaOpenAttr;
    attr.imiAddress = {};
    attr.mode = kIspModeRealTimeHdr;
    if (CameraIsp_HdrPipeAllocateBuffer(kPipe0, attr, *data) != kOk) {
        Report("ISP_FRAME_BUF FAIL\n");
        ISP_ERROR("[%s] line: %d CameraIsp_HdrPipeAllocateBuffer Error!!!!!\n", __func__, __LINE__);
        return;
    }
    Report("ISP_FRAME_BUF PASS\n");

    // Relies on the allocation having set gCore.hdrBuffer whenever it returns kOk.
    const HdrPipeBuffer& buffer = *gCore.hdrBuffer;
    CamOsPrintf("\nHDR width=%d, height=%d, pitch=%d, precision=%d", buffer.width, buffer.height, buffer.pitch,
                data->hdrPrecision);
    CamOsPrintf("\nHDR buffer vir=0x%x, miu=0x%x, phy=0x%x, size=%d", AddressBits(buffer.memory.data()),
                Raw(buffer.bus), buffer.memory.Physical(), buffer.size);
}

void FillFrameBuffer(std::string_view path) {
    const std::span<u8> frame = FrameBytes();
    if (frame.empty()) {
        return;
    }
    char name[kPathBytes];
    // An empty path selects the default name. A path that does not fit is not opened at all,
    // because its cut form could name another file.
    const bool whole = CopyText(path.empty() ? "isp_wdma_raw.bin" : path, name, sizeof name);
    CamOsPrintf("\n[fill_buf] to open file: %s ...\n", name);

    File file = whole ? File::ForReading(name) : File();
    if (!file) {
        CamOsPrintf("\n....... open file FAIL !!!");
        return;
    }
    file.Read(frame);
    CamOsPrintf("\n....... load file done ~~~");
}

void SaveFrameBuffer() {
    const std::span<u8> frame = FrameBytes();
    if (frame.empty()) {
        return;
    }
    File file = File::ForWriting("IspWdmaRaw.Bin");
    // Only a complete write is announced. After a failed open or a short write nothing is printed.
    if (file && file.Write(frame) == frame.size()) {
        CamOsPrintf("\n[save_raw] Done...\n");
    }
}

void FetchFrameBuffer(bool secondPipe, u32 compressCode) {
    const ChData* data = FindOpenChannel(gCore.currentChannel);
    if (data == nullptr || !gCore.hdrBuffer) {
        return;
    }
    const HdrPipeBuffer& buffer = *gCore.hdrBuffer;
    CameraRawFetchCfg request{};
    request.pixelFormat = AnnounceFormat(*data);
    request.width = buffer.width;
    request.height = buffer.height;
    request.pitch = request.pixelFormat == kCameraBayer12 ? buffer.width : buffer.width * kBytesPerPixel;
    request.address = buffer.bus;
    request.bayerId = static_cast<s32>(data->bayerOrder);
    request.compress = compressCode == kCompressCode;
    if (HoldsFrame(buffer, request.pitch)) {
        CameraRawFetchLocked(data->id, secondPipe ? kPipe1 : kPipe0, request);
    }
}

void TriggerFetch(bool secondPipe) {
    // Passes a channel and a pipe but no address or size, so those have to come from an earlier
    // request such as FetchFrameBuffer's.
    CameraRawFetchTriggerLocked(gCore.currentChannel, secondPipe ? kPipe1 : kPipe0);
}

void StoreIntoFrameBuffer(u32 wdmaPipe) {
    const ChData* data = FindOpenChannel(gCore.currentChannel);
    if (data == nullptr || !gCore.hdrBuffer) {
        return;
    }
    const HdrPipeBuffer& buffer = *gCore.hdrBuffer;
    CameraRawStoreCfg request{};
    request.pixelFormat = AnnounceFormat(*data);
    request.width = buffer.width;
    request.height = buffer.height;
    // Both entries describe the same memory, as there is only one buffer. A width of 1920 gives a
    // pitch of 3840 bytes, and 1080 such lines need 4,147,200 bytes to pass HoldsFrame.
    request.pitch[0] = request.pitch[1] = buffer.width * kBytesPerPixel;
    request.address[0] = request.address[1] = buffer.bus;
    request.compress = 1;
    request.wdmaPipe = wdmaPipe;
    if (HoldsFrame(buffer, request.pitch[0])) {
        // Pipe 0 has a node of its own. Any other number shares one node, and the request's
        // wdmaPipe tells which pipe is meant.
        CameraRawStoreLocked(data->id, wdmaPipe != 0 ? kCameraNodeAnyPipe : kCameraNodePipe0, request);
    }
}

}  // namespace vemo::ispmid
