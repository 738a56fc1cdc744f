/*
 * The VPE scaler: crops, scales, mirrors and converts one input picture into up to six outputs, or rotates it.
 *
 * Call order:
 *
 *     VemoVpeSclInit(NULL);
 *     VemoVpeCreateSclInstance(&instance);
 *     VemoVpeSclInstanceAttach(instance, &input);
 *         VemoVpeSclPreCropConfig, VemoVpeSclPortSizeConfig, VemoVpeSclRotationConfig,
 *         VemoVpeSclPortMirrorFlipConfig, VemoVpeSclDmaPortConfig     in any order, and again between frames
 *         VemoVpeSclProcess(instance, queue, &frame);                 per frame ...
 *         VemoVpeSclSetWaitDone(instance, queue, 0);
 *         queue->KickOffCmdq(queue);
 *         VemoVpeSclCheckIrq(&interrupt);                             ... in the caller's own interrupt handler
 *     VemoVpeSclInstanceDetach(instance);
 *     VemoVpeDestroySclInstance(instance);
 *     VemoVpeSclDeInit();
 *
 * Settings reach the hardware with the instance's next frame. One that is refused stays stored, since the next call
 * may make it valid. DIVP borrows output port 5, the DIP input and the rotation engine: the caller keeps the two apart.
 *
 * Unless said otherwise, a function may sleep and gives 1 for success and 0 for failure.
 */
#ifndef VEMO_SCALER_H
#define VEMO_SCALER_H

#include <vemo/cmdq.h>
#include <vemo/scaler_support.h>
#include <vemo/types.h>

VEMO_BEGIN_DECLS

typedef struct SclInstCtx SclInstCtx;

/* Ports 0 to 5 are the outputs. */
enum SclPortId {
    kSclOutputPorts = 6,
    kSclPortRotationOutput = 9,
    kSclPortInput = 10, /* what reads the picture from memory */
    kSclPortIds = 11,
};

enum SclInputMode {
    kSclInputIsp = 0,
    kSclInputMemory = 1, /* device 0 is the read DMA, device 1 the DIP input */
    kSclInputVif = 2,
    kSclInputRotation = 3, /* from kSclPortInput to kSclPortRotationOutput */
    kSclInputMap = 4,      /* attaches, but this chip has no such input */
    kSclInputPattern = 5,  /* the test pattern, in place of the ISP (device 0) or the VIF (device 1) */
};

/* RGB formats are named by their bytes in memory. */
enum SclColorFormat {
    kSclFormatYuyv = 0,
    kSclFormatBgra = 1,
    kSclFormatRgba = 2,
    kSclFormatArgb = 3,
    kSclFormatRotationOnly = 4, /* the rotation engine's format 1 */
    kSclFormatSemiPlanar422 = 10,
    kSclFormatNv12 = 11,
    kSclFormatNv21 = 12,
    kSclFormatNv12Alias = 13,
    kSclFormatUyvy = 14,
    kSclFormatYvyu = 15,
    kSclFormatVyuy = 16,
    kSclFormatPlanar422 = 17,
    kSclFormatPlanar420 = 18,
    kSclFormatTile420 = 54, /* port 5 only */
};

/* Where a port's lines go. One port at most can feed each encoder, and one can have low latency. */
enum SclWdmaType {
    kSclWdmaNormal = 0,
    kSclWdmaVencDual = 1,
    kSclWdmaVencRing = 2,
    kSclWdmaJpegImi = 3, /* on the input port, the three JPEG types read from the JPEG decoder */
    kSclWdmaJpegEmi = 4,
    kSclWdmaJpegRing = 5,
    kSclWdmaLowLatency = 6, /* interrupts at matchLine */
};

enum SclRotation { kSclRotateOff = 0, kSclRotate90 = 1, kSclRotate180 = 2, kSclRotate270 = 3 };

/* With the first and the third, the scaling factor picks the coefficients; the others keep those that are loaded. */
enum SclFilterType { kSclFilterAuto = 0, kSclFilterLinear = 1, kSclFilterPolyphase = 2, kSclFilterCustom = 3 };

typedef struct SclAttachConfig {
    u16 width; /* of the input; both are cut to 8192 */
    u16 height;
    u32 inputMode; /* SclInputMode */
    u32 inputDevice;
    u32 outputPorts; /* bit n for port n */
} SclAttachConfig;
VEMO_ASSERT_SIZE(SclAttachConfig, 16);

typedef struct SclCropConfig {
    u32 port;
    u8 enable;
    u16 x;
    u16 y;
    u16 width;
    u16 height;
} SclCropConfig;
VEMO_ASSERT_SIZE(SclCropConfig, 16);
VEMO_ASSERT_OFFSET(SclCropConfig, x, 6);

typedef struct SclPortSizeConfig {
    u32 port;
    u32 filterType;          /* SclFilterType */
    const void* filterTable; /* for kSclFilterCustom; compared, never read */
    u16 width;
    u16 height;
} SclPortSizeConfig;
VEMO_ASSERT_SIZE32(SclPortSizeConfig, 16);

typedef struct SclRotationConfig {
    u32 rotation; /* SclRotation */
} SclRotationConfig;
VEMO_ASSERT_SIZE(SclRotationConfig, 4);

typedef struct SclMirrorFlipConfig {
    u32 port;
    u8 mirror; /* left for right */
    u8 flip;   /* top for bottom */
} SclMirrorFlipConfig;
VEMO_ASSERT_SIZE(SclMirrorFlipConfig, 8);

typedef struct SclDmaPortConfig {
    u32 port;
    u32 format;      /* SclColorFormat */
    u32 compression; /* only 0, none, is supported */
    u32 wdmaType;    /* SclWdmaType */
    u16 matchLine;
} SclDmaPortConfig;
VEMO_ASSERT_SIZE(SclDmaPortConfig, 20);

/* Path 0 is a mailbox register, which holds one value; the other paths hold none. */
typedef struct SclSwMessage {
    CmdqInterface* cmdq; /* null: the CPU writes */
    u32 path;
    u16 count;
    u16* values;
    u16* masks; /* null, or a mask of 0: all bits */
} SclSwMessage;
VEMO_ASSERT_SIZE32(SclSwMessage, 20);

/* One port's buffer for one frame. Addresses are bus addresses, aligned to 16 bytes. */
typedef struct SclProcessPortConfig {
    u64 PhyAddr[3]; /* luma or the packed picture, chroma, second chroma */
    /* Bytes. In pixels (2 bytes each when packed YUV 4:2:2, 4 for ARGB), a multiple of 16 (tiles: 128) unless it
     * equals the width. */
    u32 Stride[3];
    /* The ring of a port that feeds an encoder. */
    u64 StartAddr[3];
    u64 EndAddr[3];
    u16 BufHeight; /* lines */
    u16 FrameIdx;
    u16 StartLine;
    u16 reserved;
    u8 En; /* the port takes part in this frame */
} SclProcessPortConfig;
VEMO_ASSERT_SIZE(SclProcessPortConfig, 104);
VEMO_ASSERT_OFFSET(SclProcessPortConfig, StartAddr, 40);
VEMO_ASSERT_OFFSET(SclProcessPortConfig, En, 96);

typedef struct SclProcessConfig {
    SclProcessPortConfig ports[kSclPortIds];
} SclProcessConfig;
VEMO_ASSERT_SIZE(SclProcessConfig, 1144);

enum SclIrqMode {
    kSclIrqModeDetailed = 0x01, /* with kSclIrqModeAllEvents: an end of frame that meets the next start is kept apart */
    kSclIrqModeInputPort = 0x02, /* the statistics show the input port */
    kSclIrqModeAllEvents = 0x20, /* not only the end of a frame */
};

typedef struct SclIrqConfig {
    u32 reserved;
    u32 mode;      /* SclIrqMode bits */
    u32 inputMode; /* SclInputMode */
    u32 inputDevice;
    u32 ports;          /* the output ports of this input */
    u32 matchLinePorts; /* those of ports 0 to 2 that interrupt at their matchLine */
    u8 enable;
} SclIrqConfig;
VEMO_ASSERT_SIZE(SclIrqConfig, 28);

/* Bits of VemoVpeSclCheckIrq's result. */
enum SclIrqEvent {
    kSclEventVsync = 0x01,
    kSclEventFrameDone = 0x02,
    kSclEventEncoderStart = 0x08,
    kSclEventMatchLine0 = 0x10,
    kSclEventMatchLine1 = 0x20,
    kSclEventMatchLine2 = 0x40,
};

typedef struct SclActiveBufInfo {
    u64 address[2]; /* of the first two planes */
    u8 untouched[80];
    u32 active; /* the port has been started and has not finished */
} SclActiveBufInfo;
VEMO_ASSERT_SIZE(SclActiveBufInfo, 104);
VEMO_ASSERT_OFFSET(SclActiveBufInfo, active, 96);

/* Starts the clock and the hardware. `allocator`, or null, serves DrvSclOsDirectMemAlloc. A second call does nothing.
 */
u32 VemoVpeSclInit(const SclMemAllocatorCallbacks* allocator);

/* Stops both again, and frees the instances that are left. Always 1. */
u32 VemoVpeSclDeInit(void);

/* Traces the calls: 1 their records, 2 the results of configuring, 8 those of frames and interrupts. Any context. */
u32 VemoVpeSclDbgLevel(const u8* level);

/* There can be 50 instances. */
u32 VemoVpeCreateSclInstance(SclInstCtx** instance);

/* Frees the instance's settings, so that its slot can be created again. Fails only for null. */
u32 VemoVpeDestroySclInstance(SclInstCtx* instance);

/*
 * Binds ports to an input; they start as NV12 at the input's size. Fails for a port that the ISP or the VIF has, unless
 * this is the same input with the same ports.
 */
u32 VemoVpeSclInstanceAttach(SclInstCtx* instance, const SclAttachConfig* config);

/* Forgets all settings. The last instance of an input also waits for its frame, 0.1 s or so at most, and closes it. */
u32 VemoVpeSclInstanceDetach(SclInstCtx* instance);

/* Picks the part of the input that an output port scales. Until the port is given a size, that is its size too. */
u32 VemoVpeSclPreCropConfig(SclInstCtx* instance, const SclCropConfig* config);

/* Widths are even, and so are the heights of 4:2:0 formats. The size of kSclPortInput is that of the input. */
u32 VemoVpeSclPortSizeConfig(SclInstCtx* instance, const SclPortSizeConfig* config);

/* Only kSclInputRotation rotates. */
u32 VemoVpeSclRotationConfig(SclInstCtx* instance, const SclRotationConfig* config);

/* Mirrors (left for right) or flips (top for bottom) a port's picture. Fails for a port that does not exist. */
u32 VemoVpeSclPortMirrorFlipConfig(SclInstCtx* instance, const SclMirrorFlipConfig* config);

/* The rotation engine has no NV21, YVYU, VYUY or tiles. */
u32 VemoVpeSclDmaPortConfig(SclInstCtx* instance, const SclDmaPortConfig* config);

/* Reads the hardware's QP histogram word of an output port. `value` may be null. */
u32 VemoVpeSclGetQpHistogram(SclInstCtx* instance, u32 port, u32* value);

/* Resets the instance's input path at once. */
u32 VemoVpeSclReset(SclInstCtx* instance);

/* Writes the mailbox, in step with the frames when the message has a queue. */
u32 VemoVpeSclSendSwMessage(SclInstCtx* instance, const SclSwMessage* message);

/* Reads the mailbox now, and sets the message's count. */
u32 VemoVpeSclReceiveSwMessage(SclInstCtx* instance, SclSwMessage* message);

/*
 * Queues a frame's registers and its start on `cmdq`; without one, the CPU writes them now. After a failure no port
 * starts. A rotation starts only when VemoVpeSclCheckIrq has seen the end of the one before.
 */
u32 VemoVpeSclProcess(SclInstCtx* instance, CmdqInterface* cmdq, const SclProcessConfig* frame);

/* Queues the wait for the frame's end; without a queue, waits for it here, 2 s at most. `unused` is ignored. */
u32 VemoVpeSclSetWaitDone(SclInstCtx* instance, CmdqInterface* cmdq, u32 unused);

/* Gives the interrupt line of an input, which the caller requests. Any context. */
u32 VemoVpeSclGetIrqNum(u32* irq, const SclIrqConfig* config);

/* Switches an input's interrupts on or off. Fails to switch them on twice. Any context. */
u32 VemoVpeSclEnableIrq(const SclIrqConfig* config);

/* Does nothing, as VemoVpeSclCheckIrq has acknowledged already. Always 1. Any context. */
u32 VemoVpeSclClearIrq(void);

/* Acknowledges an input's interrupt and gives its SclIrqEvent bits. For the interrupt handler. */
u32 VemoVpeSclCheckIrq(const SclIrqConfig* config);

/* Fills kSclPortIds entries, by port, with the addresses that the hardware has now. Always 1. Any context. */
u32 VemoVpeSclGetActiveBuf(SclActiveBufInfo* ports);

VEMO_END_DECLS

#endif
