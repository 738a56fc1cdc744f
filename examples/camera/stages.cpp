/*
 * Runs a camera's engines one job at a time: video input fills raw buffers, the ISP turns them
 * into pictures, and a scaler and a JPEG encoder work on from there. Raw buffers circulate between
 * video input and the caller through Take and GiveBack. Develop, Scale and Encode share one
 * pattern: they get the record from Begin, let the driver append its commands, and block in Run
 * until the queue is idle. Constructors check their driver calls with MUST, while destructors
 * ignore results so that the teardown runs to its end.
 */
#include "examples/camera/stages.h"

#include <vemo/camera_requests.h>
#include <vemo/isp.h>
#include <vemo/sensor.h>

#include "examples/demo_sensor/demo_sensor.h"

// Some engines answer 0 for success, and some true.
#define MUST(condition) ((condition) ? void() : vemo::sim::Fatal(#condition " failed:\n" + Board::The().Log()))

namespace camera {
namespace {

// The first of everything: the sensor's pad and the video input's group, device, pipe and port behind it.
constexpr u32 kPad = 0;
constexpr u32 kGroup = 0;
constexpr u32 kDevice = 0;
constexpr u32 kPipe = 0;
constexpr u32 kPort = 0;
constexpr u32 kIspDevice = 0;
constexpr u32 kIspChannel = 0;
constexpr u32 kScalerPort = 0;

// Bits per raw pixel in memory. It has to agree with kVifPrecision12, which the video input and
// the ISP are given.
constexpr u32 kRawBits = 12;

// Capture switches the port on and off with this, so both calls carry the same mode and format.
VifPortAttr RawPort(bool enable) {
    return {.enable = enable, .workMode = kVifFrameMode, .pixelFormat = kVifPixelBayerFirst};
}

// Record must be the type that belongs to the request: the call gets only its size and an untyped
// address.
template <typename Record>
Record AskIsp(u32 request) {
    Record record{};
    MUST(VemoIspApiGet(kIspDevice, kIspChannel, request, sizeof record, &record) == 0);
    return record;
}

// Both planes have the same stride in bytes. A chroma row has half as many samples, but of two
// bytes each: 640 pixels need 320 x 2 = 640.
SclProcessPortConfig ScalerBuffer(const Nv12Picture& picture) {
    return {.PhyAddr = {picture.Luma(), picture.Chroma()}, .Stride = {picture.width, picture.width}, .En = true};
}

void SetScalerPort(SclInstCtx* instance, u32 port, const Nv12Picture& picture) {
    const SclDmaPortConfig format{.port = port, .format = kSclFormatNv12};
    const SclPortSizeConfig size{.port = port, .width = picture.width, .height = picture.height};
    MUST(VemoVpeSclDmaPortConfig(instance, &format));
    MUST(VemoVpeSclPortSizeConfig(instance, &size));
}

// A codec's parameter block opens with its size and version.
template <typename Block>
Block WithHeader(Block block = {}) {
    // The size is that of the concrete block type, and the fields that the caller has filled in
    // stay as they are.
    block.header = {.size = sizeof block, .version = 1};
    return block;
}

}  // namespace

Queue::Queue(Board& board) : _board(board), _id(VEMO_CMDQ_GetFreeId()) {
    const CmdqRingRequest ring{.size = 64 * 1024, .alignment = 16};
    const auto memory = board.Allocate(ring.size);
    // The block is exactly as large as the one ring that is requested from it.
    const CmdqMmapInfo block{.busAddress = memory.bus, .virtualAddress = memory.data(), .size = ring.size};
    MUST(VEMO_CMDQ_InitCmdqMmapInfo(&block) == 0);
    _record = VEMO_CMDQ_GetSysCmdqService(_id, &ring, false);
    MUST(_record != nullptr);
}

// Undoes the constructor backwards: the service goes before its id, and the memory that held the
// ring last.
Queue::~Queue() {
    VEMO_CMDQ_ReleaseSysCmdqService(_id);
    VEMO_CMDQ_ReleaseId(_id);
    VEMO_CMDQ_DeinitCmdqMmapInfo();
}

// Call this before a frame's first command is appended, and Run after its last.
CmdqInterface* Queue::Begin() const {
    // The engine remembers events that nobody waited for, and would take them for this frame's.
    MUST(_record->ClearTriggerEvent(_record) == 0);
    return _record;
}

void Queue::Run() const {
    // Unlike its neighbours, this call answers a positive number for success.
    MUST(_record->KickOffCmdq(_record) > 0);
    MUST(_board.RunUntil([this] {
        bool idle = false;
        // A failed query counts as not idle, so the wait goes on.
        return _record->IsCmdqEmptyIdle(_record, &idle) == 0 && idle;
    }));
}

// Brings up the sensor first, then group, device, pipe and port, and queues the empty buffers
// last. Frames are let in by Start, which leaves time to open the ISP in between.
Capture::Capture(Board& board, VifRect crop) : _board(board), _crop(crop) {
    constexpr u32 kFramesPerSecond = 30;
    constexpr u32 kBuffers = 3;

    MUST(Vemo_VIF_Init() == 0);
    MUST(DemoSensorRegister(kPad) == 0);
    MUST(Vemo_SNR_SetPlaneMode(kPad, false) == 0);
    MUST(Vemo_SNR_SetRes(kPad, kDemoSensor1920x1080) == 0);
    MUST(Vemo_SNR_SetFPS(kPad, kFramesPerSecond) == 0);
    MUST(Vemo_SNR_SensorEnable(kPad) == 0);

    const VifGroupAttr group{.interfaceMode = kVifIntfMipi, .hdrMode = kVifHdrOff};
    const VifDevAttr device{.crop = crop, .pixelFormat = kVifPixelBayerFirst, .precision = kVifPrecision12};
    const VifPipeAttr pipe{.enable = true};
    const VifPortAttr port = RawPort(true);
    MUST(Vemo_VIF_GroupSetConfig(kGroup, &group, nullptr) == 0);
    MUST(Vemo_VIF_GroupEnable(kGroup) == 0);
    MUST(Vemo_VIF_DevSetConfig(kDevice, &device) == 0);
    MUST(Vemo_VIF_DevEnable(kDevice) == 0);
    MUST(Vemo_VIF_PipeSetConfig(kDevice, kPipe, &pipe) == 0);
    MUST(Vemo_VIF_PortSetConfig(kPipe, kPort, &port) == 0);
    for (u32 buffer = 0; buffer < kBuffers; ++buffer) {
        // GiveBack also does the first filling of the ring; it needs only _crop, which is set by
        // now. For a crop of 1280x720 a buffer is 1920 x 720 = 1382400 bytes.
        GiveBack(board.Allocate(Pitch() * crop.height).bus);
    }
}

Capture::~Capture() {
    const VifPortAttr port = RawPort(false);
    const VifPipeAttr pipe{.enable = false};
    Vemo_VIF_PortSetConfig(kPipe, kPort, &port);
    Vemo_VIF_PipeSetConfig(kDevice, kPipe, &pipe);
    Vemo_VIF_DevDisable(kDevice);
    Vemo_VIF_GroupDisable(kGroup);
    Vemo_SNR_SensorDisable(kPad);
    DemoSensorRelease(kPad);
}

// Bytes in a row of packed raw pixels: 1280 x 12 / 8 = 1920. An odd width would lose half a byte
// to the division.
u32 Capture::Pitch() const {
    return _crop.width * kRawBits / 8;
}

void Capture::Start() const {
    MUST(Vemo_VIF_InputMask(kDevice, false) == 0);
}

void Capture::Stop() const {
    MUST(Vemo_VIF_InputMask(kDevice, true) == 0);
}

// Polls until a frame is ready, and only then dequeues. The buffer is out of the ring until
// GiveBack; with three taken and none returned, video input has nothing left to fill.
VifRingBufElm Capture::Take() const {
    MUST(_board.RunUntil([] {
        u32 ready = 0;
        return Vemo_VIF_QueryFrames(kDevice, kPort, &ready) == 0 && ready > 0;
    }));
    VifRingBufElm frame{};
    MUST(Vemo_VIF_DequeueFrameBuffer(kDevice, kPort, &frame) == 0);
    return frame;
}

void Capture::GiveBack(BusAddr buffer) const {
    // The address is enough to rebuild the entry, because all buffers share one pitch and crop.
    const VifRingBufElm empty{.address = buffer, .pitch = Pitch(), .crop = _crop};
    MUST(Vemo_VIF_QueueFrameBuffer(kDevice, kPort, &empty) == 0);
}

Isp::Isp(Board& board, const Capture& capture) {
    const VemoVpeIspInstanceIds ids{kIspDevice, kIspChannel};
    MUST(VemoVpeIspInit());
    MUST(VemoVpeCreateIspInstance(&vemo::test::kHeapAllocator, &ids, &_instance));

    u32 irq = 0;
    MUST(VemoVpeIspGetIrqNum(kIspDevice, &irq));
    // The handler captures nothing, but it calls into the ISP driver, so main frees the interrupts
    // before the stages are destroyed.
    board.OnInterrupt(irq, [] { VemoVpeIspCheckIrq(kIspDevice, kIspIrqCheckFrame); });

    // The size is the crop's, not the sensor's. Pipe and pad go in as index plus one, so pipe 0 is
    // passed as 1 and differs from a zeroed field.
    const VemoVpeIspInputCfg input{.pixelFormat = kVpeIspBayerFirst,
                                   .precision = kVifPrecision12,
                                   .width = capture.Crop().width,
                                   .height = capture.Crop().height,
                                   .inputMode = kVpeIspInputMemory,
                                   .hdrType = kCameraHdrOff,
                                   .vifPipePlus1 = kPipe + 1,
                                   .sensorPadPlus1 = kPad + 1};
    MUST(VemoVpeIspInputConfig(_instance, &input));
}

Isp::~Isp() {
    VemoVpeDestroyIspInstance(_instance);
    VemoVpeIspDeInit();
}

// The frame names addresses and pitches but no picture size, so `to` must have room for the size
// that the constructor configured. Once this returns, the raw buffer can go back to the ring.
void Isp::Develop(const Queue& queue, const VifRingBufElm& raw, const Nv12Picture& to) const {
    VemoVpeIspFrameConfig frame{.address = Raw(raw.address), .pitch = raw.pitch, .meta = raw.frameNumber};
    frame.output = {.enable = true,
                    .pixelFormat = kVpeIspYuv420SemiPlanar,
                    .address = {to.Luma(), to.Chroma()},
                    .pitch = {to.width, to.width}};
    MUST(VemoVpeIspProcess(_instance, queue.Begin(), &frame));
    queue.Run();
}

CameraAeStatus Isp::Exposure() const {
    return AskIsp<CameraAeStatus>(kRequestAeStatus);
}

CameraAwbStatus Isp::WhiteBalance() const {
    return AskIsp<CameraAwbStatus>(kRequestAwbStatus);
}

// Keeps the addresses of both pictures in _frame for later calls, without owning their memory, so
// the pictures must outlive the scaler. The last field of the attach record is a bit mask of
// output ports: port 0 gives 1.
Scaler::Scaler(const Nv12Picture& from, const Nv12Picture& to) {
    const SclAttachConfig input{from.width, from.height, kSclInputMemory, 0, 1 << kScalerPort};
    MUST(VemoVpeSclInit(nullptr));
    MUST(VemoVpeCreateSclInstance(&_instance));
    MUST(VemoVpeSclInstanceAttach(_instance, &input));
    SetScalerPort(_instance, kSclPortInput, from);
    SetScalerPort(_instance, kScalerPort, to);
    _frame.ports[kSclPortInput] = ScalerBuffer(from);
    _frame.ports[kScalerPort] = ScalerBuffer(to);
}

Scaler::~Scaler() {
    VemoVpeSclInstanceDetach(_instance);
    VemoVpeDestroySclInstance(_instance);
    VemoVpeSclDeInit();
}

void Scaler::Scale(const Queue& queue) const {
    CmdqInterface* commands = queue.Begin();
    MUST(VemoVpeSclProcess(_instance, commands, &_frame));
    // Puts the wait for the scaler into the queue behind its writes, so that an idle queue means a
    // finished picture.
    MUST(VemoVpeSclSetWaitDone(_instance, commands, 0));
    queue.Run();
}

JpegEncoder::JpegEncoder(Board& board, const Nv12Picture& from)
    : _from(from), _file(board.Allocate(from.memory.size())) {
    auto irq = WithHeader<CodecValueParam>();
    MUST(VEMO_JPE_CreateDevice(0, &_device) == 0);
    MUST(VEMO_JPE_GetDevConfig(_device, E_VEMO_VENC_IRQ_NUMBER, &irq) == 0);
    // The handler holds `this` and reads _device on each interrupt. The encoder therefore must not
    // move, and the interrupts have to be freed before it is destroyed.
    board.OnInterrupt(irq.value, [this] {
        JpeEngineStatus status{};
        VEMO_JPE_GetEngStatus(_device, &status);
    });

    auto buffers = WithHeader<VencInternalBuffers>();
    MUST(VEMO_JPE_CreateInstance(_device, &_context) == 0);
    // The driver fills in workSize here, and the same block goes back with the memory's addresses
    // when the stream is switched on.
    MUST(VEMO_JPE_QueryBufSize(_context, &buffers) == 0);
    const auto work = board.Allocate(buffers.workSize);
    buffers.workKernelAddress = work.data();
    buffers.workAddress = Raw(work.bus);
    MUST(VEMO_JPE_SetParam(_context, E_VEMO_VENC_STREAM_ON, &buffers) == 0);

    auto size =
        WithHeader(VencResolutionParam{.width = from.width, .height = from.height, .format = VEMO_VENC_FORMAT_NV12});
    MUST(VEMO_JPE_SetParam(_context, E_VEMO_JPE_RESOLUTION, &size) == 0);
}

JpegEncoder::~JpegEncoder() {
    VEMO_JPE_SetParam(_context, E_VEMO_VENC_STREAM_OFF, nullptr);
    VEMO_JPE_DestroyInstance(_context);
    VEMO_JPE_DestroyDevice(_device);
}

std::span<const u8> JpegEncoder::Encode(const Queue& queue) const {
    VencInputFrame frame{.cmdq = queue.Begin(),
                         .luma = {.address = _from.Luma(), .stride = _from.width},
                         .chroma = {.address = _from.Chroma(), .stride = _from.width},
                         .outputAddress = Raw(_file.bus),
                         .outputKernelAddress = _file.data(),
                         .outputSize = _file.size()};
    // Encoding and barrier are both queued before Run. The file's size can be asked for only
    // afterwards, when the engine has written it.
    MUST(VEMO_JPE_EncodeOneFrame(_context, &frame) == 0);
    MUST(VEMO_JPE_BarrierOneFrame(_context) == 0);
    queue.Run();

    VencOutputFrame done{};
    MUST(VEMO_JPE_EncodeFrameDone(_context, &done) == 0);
    // A view into _file, cut to the bytes written; it is valid no longer than the encoder.
    return {_file.data(), done.size};
}

}  // namespace camera
