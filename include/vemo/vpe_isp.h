/*
 * The upper layer's way into the ISP: an instance for each camera channel, which runs exposure, white balance and
 * image quality on the frames that pass through it.
 *
 * Call order:
 *   a sensor (<vemo/sensor.h>), command memory and a queue (<vemo/cmdq.h>), and the VIF (<vemo/vif.h>), still masked
 *   VemoVpeIspInit
 *     VemoVpeCreateIspInstance
 *     VemoVpeIspGetIrqNum, and a handler on that line which calls VemoVpeIspCheckIrq
 *     VemoVpeIspRotationConfig, VemoVpeIspSnrEarlyInitParam       if wanted
 *     VemoVpeIspInputConfig                                       opens the channel; then unmask the VIF
 *       VemoVpeIspProcess, and a kick of the queue                for each frame
 *     VemoVpeIspInputClose                                        mask the VIF first
 *     VemoVpeDestroyIspInstance
 *   VemoVpeIspDeInit
 *
 * The queue must be a ring, not in force mode, that holds a whole frame's commands (32 KB). Let it finish one frame of
 * a channel before submitting that channel's next: both run from the same list of tuning registers. Every queue
 * latches the ISP's events, so open a frame with ClearTriggerEvent where another has been waiting for them.
 *
 * Unless a function says otherwise it may sleep, and returns true for success. Init, create, destroy and de-init must
 * not overlap one another.
 */
#ifndef VEMO_VPE_ISP_H
#define VEMO_VPE_ISP_H

#include <vemo/allocator.h>
#include <vemo/camera.h>
#include <vemo/cmdq.h>
#include <vemo/types.h>

VEMO_BEGIN_DECLS

typedef struct VemoVpeIspInstance VemoVpeIspInstance;

typedef struct VemoVpeIspInstanceIds {
    u32 deviceId;
    u32 channel; /* below kCameraChannels */
} VemoVpeIspInstanceIds;

/* The same numbers as VifPixelFormat. */
typedef u32 VemoVpeIspPixelFormat;
enum {
    kVpeIspYuyv = 0,
    kVpeIspUnknownInput = 4,
    kVpeIspYuv422SemiPlanar = 10, /* output only */
    kVpeIspYuv420SemiPlanar = 11,
    kVpeIspUyvy = 14,
    kVpeIspYvyu = 15,
    kVpeIspVyuy = 16,
    kVpeIspBayerFirst = 42, /* plus the Bayer order, 0 to 3, or 4 plus the RGB-IR pattern */
    kVpeIspBayerLast = 53,
};

typedef u32 VemoVpeIspInputMode;
enum {
    kVpeIspInputNone = 0,
    kVpeIspInputMemoryBypass = 1, /* from memory, with no processing */
    kVpeIspInputMemory = 2,
    kVpeIspInputRealTime = 3,
};

typedef struct VemoVpeIspInputCfg {
    u32 reserved;
    VemoVpeIspPixelFormat pixelFormat;
    u32 precision; /* VifPrecision */
    u32 reservedAfterPrecision;
    u32 width, height;
    VemoVpeIspInputMode inputMode;
    CameraHdrType hdrType;
    u32 dnrLevel;       /* 0 off, 1 and 2 on; rotation needs it */
    u32 compressed;     /* memory input of 10 or 12 bits that the VIF has compressed */
    u32 vifPipePlus1;   /* 0: look it up from the sensor */
    u32 sensorPadPlus1; /* 0: no sensor, and so no exposure or white-balance control */
    u8 ackTie;
    u32 reservedAfterAckTie[3];
    u32 openImi; /* real-time HDR without 3DNR: keep the line buffer on the chip */
} VemoVpeIspInputCfg;
VEMO_ASSERT_SIZE(VemoVpeIspInputCfg, 68);
VEMO_ASSERT_OFFSET(VemoVpeIspInputCfg, sensorPadPlus1, 44);

typedef struct VemoVpeIspRotation {
    u32 rotation; /* IspRotation */
} VemoVpeIspRotation;

/* The ISP's picture, written to memory. Addresses are bus addresses, and pitches are bytes. */
typedef struct VemoVpeIspExtDmaPort {
    u8 enable;
    VemoVpeIspPixelFormat pixelFormat; /* packed 4:2:2 (always as YUYV), or semi-planar */
    u64 address[2];
    u64 reserved;
    u32 pitch[2]; /* packed: the first is a multiple of 8; semi-planar: both of 16 */
    u32 reservedAfterPitch[4];
    u8 cropEnable;
    u16 cropX, cropY, cropWidth, cropHeight;
} VemoVpeIspExtDmaPort;
VEMO_ASSERT_SIZE(VemoVpeIspExtDmaPort, 72);
VEMO_ASSERT_OFFSET(VemoVpeIspExtDmaPort, pitch, 32);
VEMO_ASSERT_OFFSET(VemoVpeIspExtDmaPort, cropX, 58);

/* The infrared plane of an RGB-IR sensor: 8 bits, at half the width and height. */
typedef struct VemoVpeIspIrDmaPort {
    u8 enable;
    u64 address[2];
    u64 reserved;
    u32 pitch[2]; /* bytes */
} VemoVpeIspIrDmaPort;
VEMO_ASSERT_SIZE(VemoVpeIspIrDmaPort, 40);

typedef struct VemoVpeIspFrameConfig {
    u64 address; /* of the input; an HDR frame has its second exposure pitch x height further on */
    u64 reserved[2];
    u32 pitch; /* bytes */
    u32 reservedAfterPitch[3];
    u64 meta; /* the VIF buffer's frameNumber, by which gains meet the exposure they were made for; 48 bits count */
    u64 reservedAfterMeta[9];
    VemoVpeIspExtDmaPort output;
    VemoVpeIspIrDmaPort irOutput;
} VemoVpeIspFrameConfig;
VEMO_ASSERT_OFFSET(VemoVpeIspFrameConfig, pitch, 24);
VEMO_ASSERT_OFFSET(VemoVpeIspFrameConfig, meta, 40);
VEMO_ASSERT_OFFSET(VemoVpeIspFrameConfig, output, 120);
VEMO_ASSERT_OFFSET(VemoVpeIspFrameConfig, irOutput, 192);

/* Start and stop the ISP. A second call of either does nothing. */
bool VemoVpeIspInit(void);
bool VemoVpeIspDeInit(void);

/* Makes an instance. The channel's buffers come from `allocator`, which is copied; null keeps the one in use. */
bool VemoVpeCreateIspInstance(const MemAllocatorCallbacks* allocator, const VemoVpeIspInstanceIds* ids,
                              VemoVpeIspInstance** instance);

/* Closes the channel and frees the instance. */
bool VemoVpeDestroyIspInstance(VemoVpeIspInstance* instance);

/* These two take effect at the next VemoVpeIspInputConfig. A block whose size is 0 fails, and clears the last one. */
bool VemoVpeIspRotationConfig(VemoVpeIspInstance* instance, const VemoVpeIspRotation* rotation);
bool VemoVpeIspSnrEarlyInitParam(VemoVpeIspInstance* instance, const CameraSensorEarlyInit* block);

/* Opens or re-opens the channel, as VemoCameraOpen does. An input mode above 3 is stored and opens nothing. */
bool VemoVpeIspInputConfig(VemoVpeIspInstance* instance, const VemoVpeIspInputCfg* config);

/* Closes the channel, as VemoCameraClose does. */
void VemoVpeIspInputClose(VemoVpeIspInstance* instance);

/*
 * Queues one frame on `cmdq`, which the caller then kicks; the queue is idle again when the frame is complete. A
 * real-time channel runs by itself and needs this only for frames that are to be written to a port. Memory input in
 * YUV 4:2:0, or in Bayer with bypass, succeeds without queueing anything.
 */
bool VemoVpeIspProcess(VemoVpeIspInstance* instance, CmdqInterface* cmdq, const VemoVpeIspFrameConfig* frame);

/* Program a port outside VemoVpeIspProcess, which does it for the frame's own. */
bool VemoVpeIspExtDmaPortConfig(VemoVpeIspInstance* instance, const VemoVpeIspExtDmaPort* port);
bool VemoVpeIspIrDmaPortConfig(VemoVpeIspInstance* instance, const VemoVpeIspIrDmaPort* port);

/* The ISP's interrupt line, which the caller requests. `device` is never read. */
bool VemoVpeIspGetIrqNum(u32 device, u32* number);

/* Switches the interrupt for the end of a frame. `mode` is kIspIrqCheckFrame (<vemo/isp.h>). */
bool VemoVpeIspEnableIrq(u32 device, u32 mode, u32 enable);

/* Serves the interrupt and returns an IspIrqState. Interrupt context. */
u32 VemoVpeIspCheckIrq(u32 device, u32 mode);

/* Has nothing left to do after VemoVpeIspCheckIrq. Any context. */
bool VemoVpeIspClearIrq(u32 device);

/* See CameraIspConfigAckTie1. */
bool VemoVpeIspConfigAckTie1(VemoVpeIspInstance* instance, u8 enable);

/* Gives the bytes of statistics in a VemoVpeIspMetaBuffer, and fills one. */
bool VemoVpeIspGetCaps(VemoVpeIspInstance* instance, u32* capabilities);
bool VemoVpeIspAssignMetadataBuffer(VemoVpeIspInstance* instance, VemoVpeIspMetaBuffer* buffer);

/* See CameraIsp_SetNextFramePTS. `sequence` is not read. */
bool VemoVpeIspNextFramePTS(VemoVpeIspInstance* instance, u32 sequence, const CameraFramePts* pts);

/* Keeps the upper layer's debug level. Messages follow <vemo/isp_log.h>, not this. */
bool VemoVpeIspDbgLevel(const u8* level);

/*
 * Write and read one tuning or control item of an open channel: `size` bytes of kernel memory at `data`. The ids of
 * the algorithms are in <vemo/algo_if.h>; those of the camera core, and the results, in <vemo/camera_requests.h>.
 */
s32 VemoIspApiSet(u32 device, u32 channel, u32 id, u32 size, void* data);
s32 VemoIspApiGet(u32 device, u32 channel, u32 id, u32 size, void* data);

VEMO_END_DECLS

#endif
