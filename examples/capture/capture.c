/*
 * A camera on the chip model, in C: the test board's image sensor looks at a grey wall under a warm lamp, video input
 * takes its raw frames, the ISP develops them while exposure and white balance settle, the scaler halves the last one
 * and the JPEG encoder saves it. docs/program.md walks through it.
 *
 *     capture [FILE]        FILE: capture.jpg if not given
 */
#include <platform/memory.h>
#include <platform/os.h>
#include <platform/thread.h>
#include <string.h>
#include <vemo/camera_3a.h>
#include <vemo/camera_requests.h>
#include <vemo/cmdq.h>
#include <vemo/isp.h>
#include <vemo/jpe.h>
#include <vemo/scaler.h>
#include <vemo/sensor.h>
#include <vemo/vif.h>
#include <vemo/vpe_isp.h>

#include "examples/demo_sensor/demo_sensor.h"
#include "tests/support/model.h"

/* The host's C library, for the program's own output only (docs/program.md, "Your own output and files"). */
#include <stdio.h>

enum {
    kPad = 0, /* the sensor's pad, and the first of everything behind it */
    kGroup = 0,
    kDevice = 0,
    kPipe = 0,
    kPort = 0,
    kIspDevice = 0,
    kIspChannel = 0,
    kScalerPort = 0,
    kFramesPerSecond = 30,
    kFrames = 30,
    kWidth = 640, /* the sensor's 640x360 mode, taken whole */
    kHeight = 360,
    kRawPitch = kWidth * 12 / 8,
    kRawBuffers = 3,
    kSmallWidth = 320,
    kSmallHeight = 180,
    kRingBytes = 64 * 1024,
    kWaitMs = 1000,
};

/* The wall, a grey of 50 %, under a lamp that is strong in red and weak in blue. */
static const VemoModelLight kWall = {.red = 0.5 * 0.46, .green = 0.5 * 0.6, .blue = 0.5 * 0.24};

static VemoModelLight GreyWallInLamplight(double x, double y, void* context) {
    (void)x;
    (void)y;
    (void)context;
    return kWall;
}

/* A block of memory for an engine. */
typedef struct Block {
    void* data;
    BusAddr address;
    u32 size;
} Block;

static int Allocate(const char* name, u32 size, Block* block) {
    block->size = size;
    return CamOsDirectMemAlloc(name, size, &block->data, NULL, &block->address);
}

static void Release(Block* block) {
    if (block->data != NULL) {
        CamOsDirectMemRelease(block->data, block->size);
        block->data = NULL;
    }
}

/* The ISP's channel allocates its own buffers through these, and frees them by their bus address alone. */
enum { kIspBlocks = 16 };
static Block gIspBlocks[kIspBlocks];

static s32 IspAlloc(u32 userId, const char* name, u32 size, u64* address) {
    (void)userId;
    for (u32 n = 0; n < kIspBlocks; ++n) {
        if (gIspBlocks[n].data == NULL) {
            if (Allocate(name, size, &gIspBlocks[n]) != 0) {
                return -1;
            }
            *address = gIspBlocks[n].address;
            return 0;
        }
    }
    return -1;
}

static s32 IspFree(u32 userId, u64 address) {
    (void)userId;
    for (u32 n = 0; n < kIspBlocks; ++n) {
        if (gIspBlocks[n].data != NULL && gIspBlocks[n].address == address) {
            Release(&gIspBlocks[n]);
            return 0;
        }
    }
    return -1;
}

static void* IspMap(u64 address, u32 size, u8 cached) {
    (void)size;
    (void)cached;
    return CamOsDirectMemPhysToVirt((u32)address + CAM_OS_DRAM_BASE);
}

static void IspUnmap(void* memory) {
    (void)memory;
}

static s32 IspFlush(void* memory, u32 size) {
    CamOsMemFlush(memory, size);
    return 0;
}

static const MemAllocatorCallbacks kIspAllocator = {IspAlloc, IspFree, IspMap, IspUnmap, IspFlush};

/* The ISP's and the JPEG encoder's lines are the caller's to request. */
static int OnIspInterrupt(u32 irq, void* cookie) {
    (void)irq;
    (void)cookie;
    VemoVpeIspCheckIrq(kIspDevice, kIspIrqCheckFrame);
    return CAM_IRQ_HANDLED;
}

static int OnJpegInterrupt(u32 irq, void* device) {
    (void)irq;
    JpeEngineStatus status;
    VEMO_JPE_GetEngStatus((JpeDevice*)device, &status);
    return CAM_IRQ_HANDLED;
}

/*
 * A picture in NV12: a plane of luma, and behind it one of interleaved chroma at half the size. The JPEG encoder takes
 * planes that start on 256 bytes only, so the chroma plane starts at the first multiple of 256 behind the luma: right
 * behind it only where width x height is a multiple of 256, as at 640x360 but not at 480x270.
 */
enum { kPlaneAlignment = 256 };

typedef struct Picture {
    Block memory; /* page-aligned, and so the luma plane too */
    u32 width;    /* a multiple of 16, and so the pitch too */
    u32 height;
} Picture;

static u32 ChromaOffset(u32 width, u32 height) {
    return (width * height + kPlaneAlignment - 1) / kPlaneAlignment * kPlaneAlignment;
}

static int MakePicture(const char* name, u32 width, u32 height, Picture* picture) {
    picture->width = width;
    picture->height = height;
    return Allocate(name, ChromaOffset(width, height) + width * height / 2, &picture->memory);
}

static BusAddr Chroma(const Picture* picture) {
    return picture->memory.address + ChromaOffset(picture->width, picture->height);
}

/* Sleeps until the queue has run all that it was given. */
static int RunQueue(CmdqInterface* queue) {
    if (queue->KickOffCmdq(queue) <= 0) {
        return -1;
    }
    for (u32 waited = 0; waited < kWaitMs; ++waited) {
        bool idle = false;
        if (queue->IsCmdqEmptyIdle(queue, &idle) == 0 && idle) {
            return 0;
        }
        CamOsMsSleep(1);
    }
    return -1;
}

static int StartSensor(void) {
    if (DemoSensorRegister(kPad) != 0) {
        return -1;
    }
    if (Vemo_SNR_SetPlaneMode(kPad, false) != 0 || Vemo_SNR_SetRes(kPad, kDemoSensor640x360) != 0 ||
        Vemo_SNR_SetFPS(kPad, kFramesPerSecond) != 0 || Vemo_SNR_SensorEnable(kPad) != 0) {
        DemoSensorRelease(kPad);
        return -1;
    }
    return 0;
}

static void StopSensor(void) {
    Vemo_SNR_SensorDisable(kPad);
    DemoSensorRelease(kPad);
}

static int StartVideoInput(Block raw[kRawBuffers]) {
    const VifRect whole = {0, 0, kWidth, kHeight};
    const VifGroupAttr group = {.interfaceMode = kVifIntfMipi, .hdrMode = kVifHdrOff};
    const VifDevAttr device = {.crop = whole, .pixelFormat = kVifPixelBayerFirst, .precision = kVifPrecision12};
    const VifPipeAttr pipe = {.enable = 1};
    const VifPortAttr port = {.enable = 1, .workMode = kVifFrameMode, .pixelFormat = kVifPixelBayerFirst};
    if (Vemo_VIF_GroupSetConfig(kGroup, &group, NULL) != 0 || Vemo_VIF_GroupEnable(kGroup) != 0 ||
        Vemo_VIF_DevSetConfig(kDevice, &device) != 0 || Vemo_VIF_DevEnable(kDevice) != 0 ||
        Vemo_VIF_PipeSetConfig(kDevice, kPipe, &pipe) != 0 || Vemo_VIF_PortSetConfig(kPipe, kPort, &port) != 0) {
        return -1;
    }
    for (u32 n = 0; n < kRawBuffers; ++n) {
        const VifRingBufElm empty = {.address = raw[n].address, .pitch = kRawPitch, .crop = whole};
        if (Vemo_VIF_QueueFrameBuffer(kDevice, kPort, &empty) != 0) {
            return -1;
        }
    }
    return 0;
}

static void StopVideoInput(void) {
    const VifPortAttr port = {.enable = 0, .workMode = kVifFrameMode, .pixelFormat = kVifPixelBayerFirst};
    const VifPipeAttr pipe = {.enable = 0};
    Vemo_VIF_PortSetConfig(kPipe, kPort, &port);
    Vemo_VIF_PipeSetConfig(kDevice, kPipe, &pipe);
    Vemo_VIF_DevDisable(kDevice);
    Vemo_VIF_GroupDisable(kGroup);
}

/* Sleeps until video input has filled a buffer, and takes it. */
static int TakeRawFrame(VifRingBufElm* frame) {
    for (u32 waited = 0; waited < kWaitMs; ++waited) {
        u32 ready = 0;
        if (Vemo_VIF_QueryFrames(kDevice, kPort, &ready) == 0 && ready > 0) {
            return Vemo_VIF_DequeueFrameBuffer(kDevice, kPort, frame);
        }
        CamOsMsSleep(1);
    }
    return -1;
}

static int GiveBackRawFrame(const VifRingBufElm* frame) {
    const VifRect whole = {0, 0, kWidth, kHeight};
    const VifRingBufElm empty = {.address = frame->address, .pitch = kRawPitch, .crop = whole};
    return Vemo_VIF_QueueFrameBuffer(kDevice, kPort, &empty);
}

static int OpenIsp(VemoVpeIspInstance** instance) {
    const VemoVpeIspInstanceIds ids = {kIspDevice, kIspChannel};
    const VemoVpeIspInputCfg input = {.pixelFormat = kVpeIspBayerFirst,
                                      .precision = kVifPrecision12,
                                      .width = kWidth,
                                      .height = kHeight,
                                      .inputMode = kVpeIspInputMemory,
                                      .hdrType = kCameraHdrOff,
                                      .vifPipePlus1 = kPipe + 1,
                                      .sensorPadPlus1 = kPad + 1};
    if (!VemoVpeIspInit() || !VemoVpeCreateIspInstance(&kIspAllocator, &ids, instance)) {
        return -1;
    }
    return VemoVpeIspInputConfig(*instance, &input) ? 0 : -1;
}

/* Develops a raw frame into `to`; the AE and AWB of the ISP's channel run on its statistics. */
static int Develop(VemoVpeIspInstance* isp, CmdqInterface* queue, const VifRingBufElm* raw, const Picture* to) {
    VemoVpeIspFrameConfig frame;
    memset(&frame, 0, sizeof frame);
    frame.address = raw->address;
    frame.pitch = raw->pitch;
    frame.meta = raw->frameNumber;
    frame.output.enable = 1;
    frame.output.pixelFormat = kVpeIspYuv420SemiPlanar;
    frame.output.address[0] = to->memory.address;
    frame.output.address[1] = Chroma(to);
    frame.output.pitch[0] = frame.output.pitch[1] = to->width;
    /* The engine remembers events that nobody waited for, and would take them for this frame's. */
    if (queue->ClearTriggerEvent(queue) != 0 || !VemoVpeIspProcess(isp, queue, &frame)) {
        return -1;
    }
    return RunQueue(queue);
}

/* Gains are multiples of 1/1024, and luma in tenths of an 8-bit level. */
static int Report(u32 frame, CameraAeStatus* ae, CameraAwbStatus* awb) {
    memset(ae, 0, sizeof *ae);
    memset(awb, 0, sizeof *awb);
    if (VemoIspApiGet(kIspDevice, kIspChannel, kRequestAeStatus, sizeof *ae, ae) != 0 ||
        VemoIspApiGet(kIspDevice, kIspChannel, kRequestAwbStatus, sizeof *awb, awb) != 0) {
        return -1;
    }
    printf("frame %2u   luma %3u.%u   shutter %5u us   gain %4u   red %4u   blue %4u\n", frame, ae->luma / 10,
           ae->luma % 10, ae->longExposure.shutterUs, ae->longExposure.sensorGain * ae->longExposure.ispGain / 1024,
           awb->gainR, awb->gainB);
    return 0;
}

static int Near(u32 value, u32 wanted, u32 tolerance) {
    return value + tolerance >= wanted && value <= wanted + tolerance;
}

/*
 * What the wall predicts: AE holds the luma within 4.0 of its aim of 47.0, and AWB's gains come within 1 % of green
 * over red and green over blue, which make the wall grey.
 */
static int CheckSettled(const CameraAeStatus* ae, const CameraAwbStatus* awb) {
    const u32 red = (u32)(1024 * kWall.green / kWall.red + 0.5);
    const u32 blue = (u32)(1024 * kWall.green / kWall.blue + 0.5);
    if (!Near(ae->luma, 470, 40) || !Near(awb->gainR, red, red / 100) || !Near(awb->gainB, blue, blue / 100)) {
        printf("settled at luma %u, red %u and blue %u; the wall wants 470 +- 40, %u and %u\n", ae->luma, awb->gainR,
               awb->gainB, red, blue);
        return -1;
    }
    return 0;
}

/* A grey picture in NV12: luma within 4 of the settled luma `level`, and chroma within 2 of 128. */
static int CheckGrey(const Picture* picture, u32 level) {
    const u8* luma = (const u8*)picture->memory.data;
    const u8* chroma = luma + ChromaOffset(picture->width, picture->height);
    for (u32 at = 0; at < picture->width * picture->height; ++at) {
        if (!Near(luma[at], level, 4) || !Near(chroma[at / 2], 128, 2)) {
            printf("pixel %u of the small picture is not grey\n", at);
            return -1;
        }
    }
    return 0;
}

static void SetScalerPort(SclInstCtx* scaler, u32 port, const Picture* picture, SclProcessPortConfig* buffer) {
    const SclDmaPortConfig format = {.port = port, .format = kSclFormatNv12};
    const SclPortSizeConfig size = {.port = port, .width = (u16)picture->width, .height = (u16)picture->height};
    VemoVpeSclDmaPortConfig(scaler, &format);
    VemoVpeSclPortSizeConfig(scaler, &size);
    buffer->PhyAddr[0] = picture->memory.address;
    buffer->PhyAddr[1] = Chroma(picture);
    buffer->Stride[0] = buffer->Stride[1] = picture->width;
    buffer->En = 1;
}

/* Halves `from` into `to` through the queue. */
static int Scale(CmdqInterface* queue, const Picture* from, const Picture* to) {
    const SclAttachConfig input = {(u16)from->width, (u16)from->height, kSclInputMemory, 0, 1u << kScalerPort};
    SclInstCtx* scaler = NULL;
    SclProcessConfig frame;
    memset(&frame, 0, sizeof frame);
    int result = -1;
    if (VemoVpeSclInit(NULL) && VemoVpeCreateSclInstance(&scaler) && VemoVpeSclInstanceAttach(scaler, &input)) {
        SetScalerPort(scaler, kSclPortInput, from, &frame.ports[kSclPortInput]);
        SetScalerPort(scaler, kScalerPort, to, &frame.ports[kScalerPort]);
        if (queue->ClearTriggerEvent(queue) == 0 && VemoVpeSclProcess(scaler, queue, &frame) &&
            VemoVpeSclSetWaitDone(scaler, queue, 0)) {
            result = RunQueue(queue);
        }
        VemoVpeSclInstanceDetach(scaler);
    }
    if (scaler != NULL) {
        VemoVpeDestroySclInstance(scaler);
    }
    VemoVpeSclDeInit();
    return result;
}

/* The JPEG encoder, with its interrupt line and the work memory of its instance. */
typedef struct Encoder {
    JpeDevice* device;
    JpeContext* context;
    u32 line;
    Block work;
} Encoder;

static void CloseEncoder(Encoder* encoder) {
    if (encoder->context != NULL) {
        VEMO_JPE_SetParam(encoder->context, E_VEMO_VENC_STREAM_OFF, NULL);
        VEMO_JPE_DestroyInstance(encoder->context);
    }
    if (encoder->line != 0) {
        CamOsIrqFree(encoder->line, encoder->device);
    }
    if (encoder->device != NULL) {
        VEMO_JPE_DestroyDevice(encoder->device);
    }
    Release(&encoder->work);
}

/* A codec's parameter block opens with its size and version. */
static int OpenEncoder(Encoder* encoder, const Picture* from) {
    CodecValueParam irq = {.header = {.size = sizeof irq, .version = 1}};
    VencInternalBuffers buffers = {.header = {.size = sizeof buffers, .version = 1}};
    VencResolutionParam size = {.header = {.size = sizeof size, .version = 1},
                                .width = from->width,
                                .height = from->height,
                                .format = VEMO_VENC_FORMAT_NV12};
    memset(encoder, 0, sizeof *encoder);
    if (VEMO_JPE_CreateDevice(0, &encoder->device) != 0 ||
        VEMO_JPE_GetDevConfig(encoder->device, E_VEMO_VENC_IRQ_NUMBER, &irq) != 0 ||
        CamOsIrqRequest(irq.value, OnJpegInterrupt, 0, "capture jpeg", encoder->device) != 0) {
        CloseEncoder(encoder);
        return -1;
    }
    encoder->line = irq.value;
    if (VEMO_JPE_CreateInstance(encoder->device, &encoder->context) != 0 ||
        VEMO_JPE_QueryBufSize(encoder->context, &buffers) != 0 ||
        Allocate("capture jpeg work", buffers.workSize, &encoder->work) != 0) {
        CloseEncoder(encoder);
        return -1;
    }
    buffers.workKernelAddress = encoder->work.data;
    buffers.workAddress = encoder->work.address;
    if (VEMO_JPE_SetParam(encoder->context, E_VEMO_VENC_STREAM_ON, &buffers) != 0 ||
        VEMO_JPE_SetParam(encoder->context, E_VEMO_JPE_RESOLUTION, &size) != 0) {
        CloseEncoder(encoder);
        return -1;
    }
    return 0;
}

/* Encodes `from` into `file` through the queue, and answers the size of the JPEG file, or 0. */
static u32 Encode(const Encoder* encoder, CmdqInterface* queue, const Picture* from, const Block* file) {
    VencInputFrame frame = {.cmdq = queue,
                            .luma = {.address = from->memory.address, .stride = from->width},
                            .chroma = {.address = Chroma(from), .stride = from->width},
                            .outputAddress = file->address,
                            .outputKernelAddress = file->data,
                            .outputSize = file->size};
    VencOutputFrame done;
    memset(&done, 0, sizeof done);
    if (queue->ClearTriggerEvent(queue) != 0 || VEMO_JPE_EncodeOneFrame(encoder->context, &frame) != 0 ||
        VEMO_JPE_BarrierOneFrame(encoder->context) != 0 || RunQueue(queue) != 0 ||
        VEMO_JPE_EncodeFrameDone(encoder->context, &done) != 0) {
        return 0;
    }
    return done.size;
}

static int SaveFile(const char* path, const Block* file, u32 size) {
    FILE* out = fopen(path, "wb");
    const int written = out != NULL && fwrite(file->data, 1, size, out) == size;
    if (out != NULL && fclose(out) != 0) {
        return -1;
    }
    if (!written) {
        return -1;
    }
    printf("wrote %s, %u bytes\n", path, size);
    return 0;
}

/* All the memory that the engines read and write, besides the queue's ring and what the ISP allocates itself. */
typedef struct Memory {
    Block raw[kRawBuffers];
    Picture full;
    Picture small;
    Block file;
} Memory;

static int AllocateMemory(Memory* memory) {
    for (u32 n = 0; n < kRawBuffers; ++n) {
        if (Allocate("capture raw", kRawPitch * kHeight, &memory->raw[n]) != 0) {
            return -1;
        }
    }
    if (MakePicture("capture full", kWidth, kHeight, &memory->full) != 0 ||
        MakePicture("capture small", kSmallWidth, kSmallHeight, &memory->small) != 0) {
        return -1;
    }
    /* Far more than a grey picture's JPEG takes, though not every picture's (vemo/jpe.h, EncodeOneFrame). */
    return Allocate("capture file", memory->small.memory.size, &memory->file);
}

static void ReleaseMemory(Memory* memory) {
    for (u32 n = 0; n < kRawBuffers; ++n) {
        Release(&memory->raw[n]);
    }
    Release(&memory->full.memory);
    Release(&memory->small.memory);
    Release(&memory->file);
}

/* Develops kFrames frames into `to`, while AE steers the sensor and AWB the ISP's gains, and checks where they end. */
static int TakeFrames(VemoVpeIspInstance* isp, CmdqInterface* queue, const Picture* to, u32* level) {
    CameraAeStatus ae;
    CameraAwbStatus awb;
    /* The ISP's channel is open: now let the frames in. */
    int failed = Vemo_VIF_InputMask(kDevice, false);
    for (u32 frame = 1; frame <= kFrames && failed == 0; ++frame) {
        VifRingBufElm raw;
        memset(&raw, 0, sizeof raw);
        failed = TakeRawFrame(&raw) != 0 || Develop(isp, queue, &raw, to) != 0 || GiveBackRawFrame(&raw) != 0 ||
                 Report(frame, &ae, &awb) != 0;
    }
    Vemo_VIF_InputMask(kDevice, true);
    /* A frame that failed before its report leaves the status unread. */
    if (failed) {
        return -1;
    }
    *level = (ae.luma + 5) / 10;
    return CheckSettled(&ae, &awb);
}

/* Halves the last picture, and saves it as a JPEG. */
static int Save(CmdqInterface* queue, const Memory* memory, u32 level, const char* path) {
    Encoder encoder;
    if (Scale(queue, &memory->full, &memory->small) != 0 || CheckGrey(&memory->small, level) != 0 ||
        OpenEncoder(&encoder, &memory->small) != 0) {
        return -1;
    }
    const u32 size = Encode(&encoder, queue, &memory->small, &memory->file);
    CloseEncoder(&encoder);
    return size > 0 ? SaveFile(path, &memory->file, size) : -1;
}

static int Capture(CmdqInterface* queue, const char* path) {
    Memory memory;
    memset(&memory, 0, sizeof memory);
    int result = -1;
    u32 level = 0;
    if (AllocateMemory(&memory) == 0 && StartSensor() == 0) {
        VemoVpeIspInstance* isp = NULL;
        u32 ispLine = 0;
        if (StartVideoInput(memory.raw) == 0 && OpenIsp(&isp) == 0 && VemoVpeIspGetIrqNum(kIspDevice, &ispLine) &&
            CamOsIrqRequest(ispLine, OnIspInterrupt, 0, "capture isp", NULL) == 0) {
            result = TakeFrames(isp, queue, &memory.full, &level);
            CamOsIrqFree(ispLine, NULL);
        }
        if (isp != NULL) {
            VemoVpeDestroyIspInstance(isp);
        }
        VemoVpeIspDeInit();
        StopVideoInput();
        StopSensor();
    }
    if (result == 0) {
        result = Save(queue, &memory, level, path);
    }
    ReleaseMemory(&memory);
    return result;
}

/* A command queue in a ring of its own, to which the ISP, the scaler and the encoder append their commands. */
static int CaptureThroughQueue(const Block* ring, const char* path) {
    const CmdqMmapInfo block = {.busAddress = ring->address, .virtualAddress = ring->data, .size = ring->size};
    const CmdqRingRequest request = {.size = ring->size, .alignment = 16};
    if (VEMO_CMDQ_InitCmdqMmapInfo(&block) != 0) {
        return -1;
    }
    int result = -1;
    const s32 id = VEMO_CMDQ_GetFreeId();
    if (id >= 0) {
        CmdqInterface* queue = VEMO_CMDQ_GetSysCmdqService((u32)id, &request, 0);
        if (queue != NULL) {
            result = Capture(queue, path);
            VEMO_CMDQ_ReleaseSysCmdqService((u32)id);
        }
        VEMO_CMDQ_ReleaseId(id);
    }
    VEMO_CMDQ_DeinitCmdqMmapInfo();
    return result;
}

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "capture.jpg";
    VemoModelLoad();
    VemoModelAttachImageSensor(kPad, GreyWallInLamplight, NULL);

    Block ring = {NULL, 0, 0};
    int result = -1;
    if (Allocate("capture commands", kRingBytes, &ring) == 0 && Vemo_VIF_Init() == 0) {
        result = CaptureThroughQueue(&ring, path);
    }
    Release(&ring);
    VemoModelUnload();
    return result == 0 ? 0 : 1;
}
