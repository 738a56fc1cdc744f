/*
 * VIF, the video input front end. It takes the pixel streams of up to four sensor pads and hands them straight to
 * the ISP (real time) or writes them into buffers that the caller lends it (frame mode).
 *
 *   sensor pad 0-3 -> group 0-3 -> device 0-15 -> pipe 0-7 -> port 0-1
 *
 * Pads 0, 1, 2 and 3 feed groups 0, 2, 1 and 3. A group owns four devices (device = 4 x group + virtual channel),
 * and a device's channel has the same number. Port 0 is a pipe's main output; port 1 is a scaled Bayer copy of a
 * YUV input, in frame mode only.
 *
 * Call order:
 *   Vemo_VIF_Init
 *   Vemo_VIF_SetVIFDev2SensorPadMux (or Vemo_SNR_SetPlaneMode)
 *   Vemo_VIF_GroupSetConfig, Vemo_VIF_GroupEnable
 *   Vemo_VIF_DevSetConfig, Vemo_VIF_DevEnable
 *   Vemo_VIF_PipeSetConfig, Vemo_VIF_PortSetConfig (enable 1)
 *   Vemo_VIF_QueueFrameBuffer ..., Vemo_VIF_InputMask (mask 0)
 *   Vemo_VIF_QueryFrames, Vemo_VIF_DequeueFrameBuffer, Vemo_VIF_QueueFrameBuffer ...
 *   Vemo_VIF_PortSetConfig (enable 0), Vemo_VIF_DevDisable, Vemo_VIF_GroupDisable
 *
 * Unless a function says otherwise it runs in process context and returns 0, or -1 on failure. A number out of
 * range, a null record and a call before the VIF has been probed all fail and change nothing. The VIF requests its
 * interrupt line itself when it is probed; the callbacks below run in it.
 */
#ifndef VEMO_VIF_H
#define VEMO_VIF_H

#include <vemo/allocator.h>
#include <vemo/types.h>

VEMO_BEGIN_DECLS

enum {
    kVifPadCount = 4,
    kVifGroupCount = 4,
    kVifDevicesPerGroup = 4,
    kVifDeviceCount = 16,
    kVifPipeCount = 8,
    kVifPortCount = 2,
    kVifRingSlotCount = 8, /* buffers that one port can hold */
    kVifNone = 255         /* no pad, plane, pipe or channel */
};

typedef u32 VifIntfMode;
enum {
    kVifIntfBt656 = 0,
    kVifIntfParallel = 1,
    kVifIntfBt1120 = 2,
    kVifIntfBt1120Interleaved = 3,
    kVifIntfMipi = 4,
    kVifIntfNone = 5
};

/* How many channels share a BT656 or BT1120 bus. */
typedef u32 VifMultiplexMode;
enum { kVifMultiplexOne = 0, kVifMultiplexTwo = 1, kVifMultiplexFour = 2, kVifMultiplexNone = 3 };

typedef u32 VifHdrMode;
enum {
    kVifHdrOff = 0,
    kVifHdrVirtualChannel = 1, /* the second exposure arrives on the group's next device */
    kVifHdrLineOverlap = 2,    /* likewise */
    kVifHdrEmbedded = 3,       /* both exposures in one stream; a port cannot capture it in frame mode */
    kVifHdrLineInterleaved = 4 /* one frame of twice the height, split over the device and the next */
};

typedef u32 VifClockEdge;
enum { kVifClockSingleEdge = 0, kVifClockDoubleEdge = 2 };

typedef u32 VifPixelFormat;
enum {
    kVifPixelYuyv = 0,
    kVifPixelUyvy = 14,
    kVifPixelYvyu = 15,
    kVifPixelVyuy = 16,
    kVifPixelBayerFirst = 42, /* plus the Bayer order, 0-3 */
    kVifPixelBayerLast = 45,
    kVifPixelRgbIrFirst = 46 /* plus the RGB-IR pattern, 0-7 */
};

/* Bits per sample. */
typedef u32 VifPrecision;
enum { kVifPrecision8 = 0, kVifPrecision10 = 1, kVifPrecision12 = 2, kVifPrecision14 = 3, kVifPrecision16 = 4 };

typedef u32 VifWorkMode;
enum { kVifRealTime = 0, kVifFrameMode = 1, kVifWorkModeOff = 2 };

typedef u32 VifFrameRate;
enum {
    kVifRateFull = 0,
    kVifRateHalf = 1,
    kVifRateQuarter = 2,
    kVifRateEighth = 3,
    kVifRateThreeQuarters = 4,
    kVifRateManual = 5
};

typedef u32 VifEventType;
enum {
    kVifEventFrameStart = 0,
    kVifEventFrameEnd = 1,     /* frame mode only: a write DMA has finished */
    kVifEventLineCount = 2,    /* the code to register with ... */
    kVifEventLineCountHit = 3, /* ... and the code that the callback then receives */
    kVifEventFifoFull = 4      /* indexed by group, not by channel */
};

/* The state of a buffer; a dequeued buffer holds a frame only when it is kVifBufferReady. */
enum { kVifBufferQueued = 0, kVifBufferFilling = 1, kVifBufferReady = 2, kVifBufferIdle = 3, kVifBufferDiscarded = 4 };

enum { kVifScanTwoFields = 3 };

/* What Vemo_VIF_DevReset and Vemo_VIF_GroupReset reset. */
enum { kVifResetInterface = 0, kVifResetDma = 1, kVifResetFifoAndDma = 2 };
enum { kVifGroupResetFifo = 0 };

/* Runs in interrupt context. `data` is a VifFrameInfo for a frame end and null otherwise. */
typedef void (*VifEventCallback)(u32 index, VifEventType event, void* data, u32 user);

/* Runs in interrupt context and stores the time stamp of the frame that has just completed. */
typedef void (*VifGetPtsCallback)(u64* timeStamp);

/* The hardware reports nothing per frame, so every word is 0. */
typedef struct VifFrameInfo {
    u32 reserved[22];
} VifFrameInfo;

typedef struct VifRect {
    u16 x;
    u16 y;
    u16 width;
    u16 height;
} VifRect;

typedef struct VifGroupAttr {
    VifIntfMode interfaceMode;
    VifMultiplexMode multiplexMode; /* BT656 and BT1120 only */
    VifHdrMode hdrMode;             /* MIPI only */
    VifClockEdge clockEdge;         /* BT656 and BT1120 only */
    u32 vsyncPolarity;              /* the three polarities are fixed on this chip and not read */
    u32 hsyncPolarity;
    u32 clockPolarity;
} VifGroupAttr;
VEMO_ASSERT_OFFSET(VifGroupAttr, clockEdge, 12);

typedef struct VifDevAttr {
    VifRect crop;
    VifPixelFormat pixelFormat;
    VifPrecision precision;
    VifFrameRate frameMask; /* BT656 and BT1120 only: hardware frame decimation */
    u32 lineCountLine;      /* the line at which lineCountCallback runs */
    u32 reserved;
    VifEventCallback lineCountCallback; /* null for none */
} VifDevAttr;
VEMO_ASSERT_OFFSET(VifDevAttr, lineCountLine, 20);
VEMO_ASSERT_OFFSET32(VifDevAttr, lineCountCallback, 28);

typedef struct VifPipeAttr {
    u32 enable;     /* 1 routes the device to the pipe, 0 releases the pipe, other values change nothing */
    u32 downSample; /* halves the width of a YUV input */
} VifPipeAttr;
VEMO_ASSERT_SIZE(VifPipeAttr, 8);

typedef struct VifPortAttr {
    u32 enable;
    u32 compress;
    VifRect crop; /* port 1 only, like the output size */
    u32 outputHeight;
    u32 outputWidth;
    VifWorkMode workMode; /* real time exists on port 0 of pipes 0-2 only */
    VifPixelFormat pixelFormat;
    VifFrameRate frameRate; /* recorded, but every frame is captured */
    u32 combineFields;      /* BT656 port 0: both fields go into one buffer */
} VifPortAttr;
VEMO_ASSERT_SIZE(VifPortAttr, 40);

/* A frame buffer on its way into or out of a port's ring. */
typedef struct VifRingBufElm {
    BusAddr address; /* 16-byte aligned; an HDR buffer holds the second exposure pitch x height further on */
    u32 addressHigh;
    BusAddr secondPlane; /* dequeue writes 0 here, and into the next word and secondPlanePitch */
    u32 secondPlaneHigh;
    u32 reserved[4];
    u32 pitch; /* bytes, a multiple of 16; a two-field buffer comes back with twice its pitch */
    u32 secondPlanePitch;
    VifRect crop;
    u64 timeStamp; /* from the VifGetPtsCallback */
    u32 status;    /* dequeue only: kVifBuffer... */
    u32 scanMode;  /* queue only: kVifScanTwoFields interleaves two fields */
    u32 user;      /* carried through the ring, like the next two */
    VifPixelFormat pixelFormat;
    VifPrecision precision;
    u64 frameNumber; /* dequeue only: the ring's sequence number, with pipe + 8 x port in the top byte */
    u32 dropped;     /* dequeue only: 1 when the frame is damaged or incomplete */
} VifRingBufElm;
VEMO_ASSERT_OFFSET(VifRingBufElm, pitch, 32);
VEMO_ASSERT_OFFSET(VifRingBufElm, timeStamp, 48);
VEMO_ASSERT_OFFSET(VifRingBufElm, frameNumber, 80);
VEMO_ASSERT_SIZE(VifRingBufElm, 96);

typedef struct VifPortStat {
    u32 reserved;
    u8 fillIndex;
    u8 writeIndex;
    u8 dequeueIndex;
    u8 reservedIndex;
    u32 frameStartCount;
    u32 readyCount;
    u32 noBufferCount;
    u32 measuredPixels; /* per line, as the input counts them */
    u32 measuredLines;
    u32 dmaInfo[2];    /* of the pipe's port 0: write units per line - 1, and lines - 1 */
    u32 subDmaInfo[2]; /* zeros */
    u8 slotState[kVifRingSlotCount];
} VifPortStat;
VEMO_ASSERT_SIZE(VifPortStat, 52);

/* Which sensor feeds a group, and which of its planes each device carries (kVifNone for none). */
typedef struct VifPadMux {
    u32 pad;
    u32 plane[kVifDevicesPerGroup];
} VifPadMux;
VEMO_ASSERT_SIZE(VifPadMux, 20);

enum { kVifInputYuv = 0, kVifInputBayer = 1 };

/* A channel's input as the hardware holds it. */
typedef struct VifChannelInfo {
    u8 enabled;
    u8 source;
    u8 inputFormat;   /* kVifInputYuv or kVifInputBayer */
    u8 precisionCode; /* 0, 1, 2, 3 for 8, 10, 16, 12 bits */
    u8 reserved;
    u8 sourceCopy;
    u8 padding[2];
    u32 cropWidth;
    u32 cropHeight;
    u32 pixelCount; /* measured */
    u32 lineCount;
    u32 cropX;
    u32 cropY;
} VifChannelInfo;
VEMO_ASSERT_SIZE(VifChannelInfo, 32);

/* Probes the VIF; module start-up does this. A second call does nothing. -19 without its device-tree node. */
int DrvVif_Init(void);

/* Gives back the VIF's interrupt, nodes and mappings. A second call does nothing. -19 without the node. */
int DrvVif_Deinit(void);

/* Masks every input and interrupt and releases every pipe. */
int Vemo_VIF_Init(void);

/* These three have nothing to do on this chip and return 0. */
int Vemo_VIF_Deinit(void);
int Vemo_VIF_Reset(void);
int Vemo_VIF_PipeQuery(void);

/* Has no effect and returns 0: a sensor driver sets its own clock. */
int Vemo_VIF_SetMclk(u32 group, u32 setting);

/* Records, and reads back, which pad and planes a group carries. */
int Vemo_VIF_SetVIFDev2SensorPadMux(u32 group, const VifPadMux* mux);
int Vemo_VIF_GetVIFDev2SensorPadMux(u32 group, VifPadMux* mux);

/* Chooses a group's bus. `allocator` may be null; nothing is ever allocated through it. */
int Vemo_VIF_GroupSetConfig(u32 group, const VifGroupAttr* attr, const MemAllocatorCallbacks* allocator);

/* Starts and stops a configured group, and with it the group's FIFO-full events. */
int Vemo_VIF_GroupEnable(u32 group);
int Vemo_VIF_GroupDisable(u32 group);

/* Resets the group's input FIFO; `kind` must be kVifGroupResetFifo. */
int Vemo_VIF_GroupReset(u32 group, u32 kind);

/* Sets the crop and format of a device of a configured group, and in an HDR group those of the next device. */
int Vemo_VIF_DevSetConfig(u32 device, const VifDevAttr* attr);

/* Starts and stops a device, and in an HDR group the next one with it. */
int Vemo_VIF_DevEnable(u32 device);
int Vemo_VIF_DevDisable(u32 device);

/* `kind` is kVifReset...; kVifResetFifoAndDma needs a device that is routed to a pipe. */
int Vemo_VIF_DevReset(u32 device, u32 kind);

/* Routes a device to a pipe or releases the pipe. HDR capture also takes pipe + 1. */
int Vemo_VIF_PipeSetConfig(u32 device, u32 pipe, const VifPipeAttr* attr);

/* Switches a port of a routed pipe on or off. Switching on empties the port's ring. */
int Vemo_VIF_PortSetConfig(u32 pipe, u32 port, const VifPortAttr* attr);

/* Reports the ring and the measured input of a routed pipe's port. */
int Vemo_VIF_PortStatQuery(u32 pipe, u32 port, VifPortStat* stat);

/*
 * Lends a buffer to a port. Fails when the port already holds eight. A buffer completes only once the next one is
 * being filled, so the last one stays in the ring until another follows it.
 */
int Vemo_VIF_QueueFrameBuffer(u32 device, u32 port, const VifRingBufElm* buffer);

/* Counts the frames that can be dequeued. */
int Vemo_VIF_QueryFrames(u32 channel, u32 port, u32* ready);

/*
 * Takes back the oldest buffer, whether or not it holds a frame: `status` tells. An empty ring gives
 * kVifBufferIdle and no address. While the port is on, a buffer that comes back as kVifBufferFilling may still be
 * written until the end of the frame under way.
 */
int Vemo_VIF_DequeueFrameBuffer(u32 channel, u32 port, VifRingBufElm* buffer);

/*
 * Masks (1) or unmasks (0) a device's input, and waits up to a second for the hardware to follow. Inputs start
 * masked. The two devices of an HDR pair change together between two frames, so their sensor must be running.
 */
int Vemo_VIF_InputMask(u32 device, u32 mask);

/* Stores 1 when the input is masked; for an HDR pair, when both are. */
int Vemo_VIF_GetInputMask(u32 device, u8* masked);

/* Sets (or with null removes) the callback of one event of channel `index`. `reserved` is ignored. */
int Vemo_VIF_RegisterEventCallback(u32 index, VifEventType event, VifEventCallback callback, u32 reserved, u32 user);

/* Sets the source of the buffers' time stamps; with null they are 0. */
int Vemo_VIF_RegisterGetPtsCallback(VifGetPtsCallback callback);

/* The 48-bit frame sequence of the ring with the device's number; all ones for a device out of range. Any context. */
u64 Vemo_Vif_GetSensorFrmCnt64(u32 device);

/*
 * Muxes a pad's pins for a bus (0 parallel, 1 MIPI, 3 BT656, 4 BT1120) in the modes that the device tree gives;
 * `padMode` is not read. -2 for a pad above 3 or a bus that the pad does not have.
 */
int DrvVif_SetIOPad(u32 pad, u32 busType, u32 padMode);

/* The group of a device. Any context. */
int HalVif_DevID2GroupID(u32 device, u32* group);

/* Reads a channel's input set-up and measured size back from the hardware. Fails before the probe. Any context. */
int HalVif_GetInfo(u32 channel, VifChannelInfo* info);

VEMO_END_DECLS

#endif
