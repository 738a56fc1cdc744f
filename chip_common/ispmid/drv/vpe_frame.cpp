// One frame through the VPE interface: its set-up, its output ports, and the fetch of its input.
#include "base/math.h"
#include "ispmid/drv/capture.h"
#include "ispmid/drv/raw_dma.h"
#include "ispmid/drv/submission.h"
#include "ispmid/drv/vpe_instance.h"
#include "ispmid/drv/writers.h"

using namespace vemo;
using namespace vemo::ispmid;

namespace {

// The helpers that log these names are also reached from VemoVpeIspProcess, so a message that
// carries one does not prove that the public function of that name was called.
constexpr const char* kExtPortCaller = "VemoVpeIspExtDmaPortConfig";
constexpr const char* kIrPortCaller = "VemoVpeIspIrDmaPortConfig";

constexpr u32 kPackedPitchAlignment = 8;
constexpr u32 kPackedBytesPerPixel = 2;
// The upper layer's number for an HDR kind whose frame is fetched as one image.
constexpr CameraHdrType kHdrSingleFetch = 5;

// Keeps the lower 32 bits, so 0x120000000 becomes 0x20000000.
constexpr BusAddr Low(u64 address) {
    return BusAddr{static_cast<u32>(address)};
}

// Expects the request's width to be set. The format is written before the alignment is checked, so
// after a false answer the request is half filled and must be dropped, as ConfigureExtPort does.
bool SetOutputFormat(const VemoVpeIspExtDmaPort& port, CameraRawStoreCfg& request) {
    // In all the formats accepted here, two neighbouring pixels share their chroma, so an odd
    // width would split a pair.
    const bool evenWidth = IsAligned(request.width, 2);
    if (IsPackedYuv(port.pixelFormat)) {
        request.pixelFormat = kCameraYuv422;
        request.yuvFormat = kIspExtWdmaYuv422Packed;
        // Packed YUV has a single plane, so only the first pitch matters. A YUYV picture 1920 wide
        // with a pitch of 3840 passes, as 3840 is 480 times 8.
        if (evenWidth && IsAligned(port.pitch[0], kPackedPitchAlignment)) {
            return true;
        }
        ISP_ERROR("[VPEISP]%s@%d, Pitch should be 8 alignment with YUV422 format. width = %d\n", kExtPortCaller,
                  __LINE__, port.cropWidth);
        return false;
    }

    const bool halfHeightChroma = port.pixelFormat == kVpeIspYuv420SemiPlanar;
    if (!halfHeightChroma && port.pixelFormat != kVpeIspYuv422SemiPlanar) {
        ISP_ERROR("[VPEISP]%s@%d, Un-supported output format\n", kExtPortCaller, __LINE__);
        return false;
    }
    request.pixelFormat = halfHeightChroma ? kCameraYuv420 : kCameraYuv422;
    request.yuvFormat = halfHeightChroma ? kIspExtWdmaYuv420SemiPlanar : kIspExtWdmaYuv422SemiPlanar;
    // Semi-planar formats keep luma and chroma in separate planes, so both pitches have to be
    // aligned.
    if (evenWidth && IsAligned(port.pitch[0], kDmaAlignment) && IsAligned(port.pitch[1], kDmaAlignment)) {
        return true;
    }
    ISP_ERROR("[VPEISP]%s@%d, Pitch should be 16 alignment with %s format. width = %d\n", kExtPortCaller, __LINE__,
              halfHeightChroma ? "YUV420" : "YUV422 SP", port.cropWidth);
    return false;
}

ImageSize StoredSize(ImageSize output, const VemoVpeIspExtDmaPort& port) {
    if (port.cropEnable == 0) {
        return output;
    }
    // The far edge of the crop counts, not its size alone: with an output 1920 wide, a crop 1000
    // wide fits at x 0 but ends at 2000 when it starts at 1000.
    if (u32{port.cropX} + port.cropWidth > output.width || u32{port.cropY} + port.cropHeight > output.height) {
        ISP_ERROR("[%s] DMA420 crop size is larger than ISP out max W/H(%d, %d), Crop: (%d, %d, %d, %d)\n",
                  kExtPortCaller, output.width, output.height, port.cropX, port.cropY, port.cropWidth, port.cropHeight);
    }
    return {port.cropWidth, port.cropHeight};
}

// Turns the upper layer's port into a store request for the YUV node. The caller must hold the
// core lock; ConfigurePort and both frame paths take it first.
bool ConfigureExtPort(const VemoVpeIspInstance& instance, const VemoVpeIspExtDmaPort& port) {
    ISP_DEBUG(
        "[VPEISP]%s Ctx: %x, PortEn: %d, Format:%d, Addr:(0x%llx, 0x%llx), Pitch:(0x%x, 0x%x), Crop: En: %d, (%d, %d, %d, %d)\n",
        kExtPortCaller, AddressBits(&instance), port.enable, port.pixelFormat, port.address[0], port.address[1],
        port.pitch[0], port.pitch[1], port.cropEnable, port.cropX, port.cropY, port.cropWidth, port.cropHeight);
    CameraRawStoreCfg request{.pitch = {port.pitch[0], port.pitch[1]}, .cropEnable = port.cropEnable};
    // A port that is off skips the size and format checks, but its request still goes to
    // CameraRawStoreLocked with the other members at their defaults.
    if (port.enable != 0) {
        const ImageSize size = StoredSize(instance.OutputSize(), port);
        request.width = size.width;
        request.height = size.height;
        request.address[0] = Low(port.address[0]);
        request.address[1] = Low(port.address[1]);
        request.compress = true;
        request.enable = port.enable;
        request.cropX = port.cropX;
        request.cropY = port.cropY;
        request.cropWidth = port.cropWidth;
        request.cropHeight = port.cropHeight;
        if (!SetOutputFormat(port, request)) {
            return false;
        }
    }
    if (CameraRawStoreLocked(instance.ids.channel, kCameraNodeYuvPort, request) != kOk) {
        ISP_ERROR("[VPEISP]%s@%d, ExtDmaPortConfig Fail\n", kExtPortCaller, __LINE__);
        return false;
    }
    return true;
}

bool ConfigureIrPort(const VemoVpeIspInstance& instance, const VemoVpeIspIrDmaPort& port) {
    ISP_DEBUG("[VPEISP]%s Ctx: %x, PortEn: %d, Addr:(0x%llx, 0x%llx), Pitch:(0x%x, 0x%x)\n", kIrPortCaller,
              AddressBits(&instance), port.enable, port.address[0], port.address[1], port.pitch[0], port.pitch[1]);
    // A port that is off gets a size of 0 by 0. One that is on stores the whole output, so the
    // crop further down is simply the full picture.
    const ImageSize size = port.enable != 0 ? instance.OutputSize() : ImageSize{};
    CameraRawStoreCfg request{.pitch = {port.pitch[0], port.pitch[1]},
                              .width = size.width,
                              .height = size.height,
                              .pixelFormat = kCameraBayer8,
                              .address = {Low(port.address[0]), Low(port.address[1])},
                              .enable = port.enable,
                              .cropWidth = size.width,
                              .cropHeight = size.height};
    if (CameraRawStoreLocked(instance.ids.channel, kCameraNodeIr, request) != kOk) {
        ISP_ERROR("[VPEISP]%s@%d, IrDmaPortConfig Fail\n", kIrPortCaller, __LINE__);
        return false;
    }
    return true;
}

// The port that writes the whole picture to where a tool has asked for it.
std::optional<VemoVpeIspExtDmaPort> _VemoIspCheckExtDmaRequestFromTool(const VemoVpeIspInstance& instance) {
    const std::optional<BusAddr> address = CameraIspCheckExtDmaRequestFromTool(instance.ids.channel);
    if (!address) {
        return std::nullopt;
    }
    const ImageSize size = instance.OutputSize();
    // YUYV takes two bytes per pixel, so a width of 1920 gives 3840. SetOutputFormat then applies
    // its rule of 8 to this pitch too: a width of 1922 gives 3844 and is refused.
    const u32 pitch = size.width * kPackedBytesPerPixel;
    // cropEnable is left at its default, and both addresses are the same because a packed picture
    // has only one plane.
    return VemoVpeIspExtDmaPort{.enable = 1,
                                .pixelFormat = kVpeIspYuyv,
                                .address = {Raw(*address), Raw(*address)},
                                .pitch = {pitch, pitch},
                                .cropWidth = static_cast<u16>(size.width),
                                .cropHeight = static_cast<u16>(size.height)};
}

// A tool gets only frames that the caller does not want itself.
bool ConfigureMemoryFrameOutput(const VemoVpeIspInstance& instance, const VemoVpeIspExtDmaPort& port) {
    // Without the output DMA there is nothing to set up, which counts as success.
    if (!CameraCheckExtWdma420()) {
        return true;
    }
    if (port.enable == 1) {
        return ConfigureExtPort(instance, port);
    }
    const std::optional<VemoVpeIspExtDmaPort> toolPort = _VemoIspCheckExtDmaRequestFromTool(instance);
    // No request from a tool is the ordinary case and also counts as success; only a port that
    // could not be configured answers false.
    return !toolPort || ConfigureExtPort(instance, *toolPort);
}

// The images that a Bayer frame holds, one below the other; 0 for a kind that cannot be fetched.
constexpr u32 ExposuresOf(CameraHdrType type) {
    if (type == kCameraHdrVirtualChannel || type == kCameraHdrLineOverlap) {
        return 2;
    }
    return type == kCameraHdrOff || type == kCameraHdrEmbedded || type == kHdrSingleFetch ? 1 : 0;
}

// Programs and starts one read per exposure, with the exposure's index as the pipe. It stops at
// the first failure, so a second exposure is not started when the first was refused.
bool Fetch(const VemoVpeIspInstance& instance, const VemoVpeIspFrameConfig& frame, u32 exposures) {
    const VemoVpeIspInputCfg& input = instance.input;
    CameraRawFetchCfg request{.pitch = frame.pitch,
                              .width = input.width,
                              .height = input.height,
                              .pixelFormat = _VemoVpeIspPixelFormatToBPP(input),
                              .bayerId = _VemoVpeIspPixelFormatToBayerID(input.pixelFormat),
                              .yuvOrder = _VemoVpeIspPixelFormatToYuvOrder(input.pixelFormat),
                              .address = Low(frame.address),
                              .hdrType = input.hdrType};
    for (u32 pipe = 0; pipe < exposures; ++pipe) {
        if (CameraRawFetchLocked(instance.ids.channel, pipe, request) != kOk ||
            CameraRawFetchTriggerLocked(instance.ids.channel, pipe) != kOk) {
            return false;
        }
        // The next exposure begins right below this one. With a height of 1080 and a pitch of
        // 2400, pipe 1 reads from 2592000 bytes after pipe 0.
        request.address += input.height * frame.pitch;
    }
    return true;
}

// Order matters here: the context switch binds the frame's buffers and sets up the pipe, the
// output ports follow, and the fetch that starts the frame comes last.
bool ProcessMemoryFrame(const VemoVpeIspInstance& instance, CmdqInterface* cmdq, const VemoVpeIspFrameConfig& frame,
                        u32 exposures) {
    const CoreLock lock;
    CameraChangeVemoCmdqIF(cmdq, false);
    // Declared after the lock, so it is destroyed before it: the queue is taken away while the
    // core is still locked, and on each way out, including a failed context switch.
    const ScopeExit removeQueue([] { CameraChangeVemoCmdqIF(nullptr, false); });
    if (CameraContextSwitch(instance.ids.channel, frame.meta) != kOk) {
        return false;
    }
    // The frame runs even when a port is refused, since it has its buffers by now.
    const bool wantsIr = IsBayer(instance.input.pixelFormat) && frame.irOutput.enable == 1;
    // An IR picture can only come from a Bayer input. For any other input the request is ignored
    // and the port counts as ready.
    const bool irReady = !wantsIr || ConfigureIrPort(instance, frame.irOutput);
    const bool outputReady = ConfigureMemoryFrameOutput(instance, frame.output);
    // Fetch stands first so that a port's false cannot short-circuit it; the refusal still shows
    // in the answer.
    return Fetch(instance, frame, exposures) && irReady && outputReady;
}

// A real-time frame arrives from the sensor without a fetch, so only its ports need work. With
// both off it returns before taking a lock or touching the queue.
bool ProcessRealTimeFrame(const VemoVpeIspInstance& instance, CmdqInterface* cmdq, const VemoVpeIspFrameConfig& frame) {
    if (frame.output.enable == 0 && frame.irOutput.enable == 0) {
        return true;
    }
    // The interface mutex comes before the core lock, as it does on the memory path. Taking them
    // the other way round in one place could deadlock the two paths.
    const Guard guard(g_VemoIspMutexLock);
    const CoreLock lock;
    CameraChangeVemoCmdqIF(cmdq, true);
    const bool irReady = frame.irOutput.enable != 1 || ConfigureIrPort(instance, frame.irOutput);
    const bool outputReady =
        frame.output.enable == 0 || !CameraCheckExtWdma420() || ConfigureExtPort(instance, frame.output);
    // For a channel that is not in frame mode, the context switch programs nothing and only fails
    // when the channel is not open. The ports are therefore already set by then.
    return CameraContextSwitch(instance.ids.channel, frame.meta) == kOk && irReady && outputReady;
}

// The read DMAs take one plane, so there is nothing to program.
bool _VemoVpeIspProcessYUV420() {
    ISP_DEBUG("Input YUV420 mode");
    return true;
}

// Shares the null check and the core lock between the two public port functions. The caller's name
// is passed in because __func__ would name this template instead.
template <typename Port>
bool ConfigurePort(const VemoVpeIspInstance* instance, const Port* port,
                   bool (*configure)(const VemoVpeIspInstance&, const Port&), const char* caller) {
    if (instance == nullptr || port == nullptr) {
        ISP_ERROR("[VPEISP]%s@%d, Input Data Empty, Ctx=%x, Cfg=%x\n", caller, __LINE__, AddressBits(instance),
                  AddressBits(port));
        return false;
    }
    const CoreLock lock;
    return configure(*instance, *port);
}

}  // namespace

// Chooses the path by input mode first and by pixel format second. The instance and the frame are
// used without a check, so neither may be null.
bool VemoVpeIspProcess(VemoVpeIspInstance* instance, CmdqInterface* cmdq, const VemoVpeIspFrameConfig* frame) {
    const VemoVpeIspInputCfg& input = instance->input;
    // Leaves before the guard below, because ProcessRealTimeFrame takes the same mutex itself when
    // it has a port to set.
    if (input.inputMode == kVpeIspInputRealTime) {
        return ProcessRealTimeFrame(*instance, cmdq, *frame);
    }

    const Guard guard(g_VemoIspMutexLock);
    if (IsPackedYuv(input.pixelFormat) && input.inputMode <= kVpeIspInputMemory) {
        ISP_DEBUG("Input YUV422 mode");
        return ProcessMemoryFrame(*instance, cmdq, *frame, 1);
    }
    if (IsBayer(input.pixelFormat) && input.inputMode == kVpeIspInputMemory) {
        const u32 exposures = ExposuresOf(input.hdrType);
        // An HDR kind that cannot be fetched gives 0 and is refused here, before the queue is
        // installed or the frame is counted.
        return exposures != 0 && ProcessMemoryFrame(*instance, cmdq, *frame, exposures);
    }
    if (input.pixelFormat == kVpeIspUnknownInput) {
        ISP_ERROR("Unknown input type");
        return false;
    }
    // What gets here matched neither fetch path. The YUV420 handler runs only for that format, and
    // the other known formats answer true with nothing programmed.
    return input.pixelFormat != kVpeIspYuv420SemiPlanar || _VemoVpeIspProcessYUV420();
}

// Sets the port outside a frame. Unlike the frame paths, it installs no command queue of its own.
bool VemoVpeIspExtDmaPortConfig(VemoVpeIspInstance* instance, const VemoVpeIspExtDmaPort* port) {
    return ConfigurePort(instance, port, ConfigureExtPort, __func__);
}

bool VemoVpeIspIrDmaPortConfig(VemoVpeIspInstance* instance, const VemoVpeIspIrDmaPort* port) {
    return ConfigurePort(instance, port, ConfigureIrPort, __func__);
}
