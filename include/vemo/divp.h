/*
 * DIVP: one conversion from memory to memory for each job, with crop, scaling, mirror, flip and a change of format, or
 * else a quarter turn. It borrows the scaler's output port 5, DIP input and rotation engine, and the caller keeps the
 * two from using those at once.
 *
 * Call order:
 *
 *     VEMO_DIVP_Init(0);
 *     VEMO_DIVP_CreateInstance(0, 0, 0, 0, 0, 0, &instance);
 *         VEMO_DIVP_SetAttr(instance, id, &value);                             as needed; attributes stay
 *         VEMO_DIVP_ProcessDramData(instance, &input, &output, queue);         through a command queue ...
 *         VEMO_DIVP_WaitCmdQFrameDone(queue, kDivpEventFrameDone, 0);
 *         VEMO_DIVP_ProcessDramData(instance, &input, &output, NULL);          ... or by the CPU, which ends in the
 *         VEMO_DIVP_CleanFrameDoneIsr();                                       interrupt (EnableFrameDoneIsr)
 *     VEMO_DIVP_DestroyInstance(instance);
 *     VEMO_DIVP_DeInit(0);
 *
 * Nothing is locked: call from one thread at a time. Unless said otherwise, a function may sleep and gives 0 for
 * success and -1 for failure. The only device id is 0.
 */
#ifndef VEMO_DIVP_H
#define VEMO_DIVP_H

#include <vemo/cmdq.h>

VEMO_BEGIN_DECLS

enum {
    kDivpChannels = 34,
    kDivpJobRefused = 255,
    kDivpEventFrameDone = kCmdqEventWdma3DoneAlias,
};

/*
 * The RGB formats are named as 32-bit words. A quarter turn takes YUYV, ARGB8888, RGB565 and YUV420SP. Pictures pass
 * through YUV, except in a quarter turn, which moves pixels as they are; so an ARGB8888 or ABGR8888 output otherwise
 * has an alpha of 0 whatever the input's.
 */
enum DivpFormatCode {
    kDivpFormatYuyv = 0,
    kDivpFormatArgb8888 = 1,
    kDivpFormatAbgr8888 = 2,
    kDivpFormatRgb565 = 4, /* only with a quarter turn */
    kDivpFormatYuv420Sp = 11,
    kDivpFormatYvu420Sp = 12,
    kDivpFormatUyvy = 14,
    kDivpFormatYvyu = 15,
    kDivpFormatVyuy = 16,
    kDivpFormatTile = 19, /* output only */
};

enum DivpAttribute {
    kDivpAttrTnr = 0,         /* u32; only 0 is supported */
    kDivpAttrDi = 1,          /* u32; only 0 is supported */
    kDivpAttrRotation = 2,    /* u32, a DivpRotation */
    kDivpAttrIgnored = 3,     /* accepted, without effect */
    kDivpAttrMirrorFlip = 4,  /* DivpMirrorFlip */
    kDivpAttrInputSource = 5, /* u32, a DivpInputSource */
};

/* A quarter turn, or three, goes with no other change to the picture. */
enum DivpRotation {
    kDivpRotateNone = 0,
    kDivpRotate90 = 1,
    kDivpRotate180 = 2,
    kDivpRotate270 = 3,
};

/* With any but the first, the job takes the next frame of that input of the scaler. */
enum DivpInputSource {
    kDivpSourceDram = 0,
    kDivpSourceIsp = 1,
    kDivpSourceReadDma = 2,
    kDivpSourceVif = 3,
};

typedef struct DivpInstance DivpInstance;

typedef struct DivpMirrorFlip {
    u8 mirror;
    u8 flip;
} DivpMirrorFlip;

/* An address, a multiple of 16, in a slot of 64 bits. */
typedef struct DivpAddress {
    BusAddr bus;
    u32 reserved;
} DivpAddress;

/*
 * At least 16 by 2 pixels. The stride is in bytes, and holds a multiple of 16 pixels, and of 128 for tiles: 2 bytes a
 * pixel for the packed YUV 4:2:2 formats and RGB565, 4 for ARGB8888 and ABGR8888, 1 for the planes of YUV420SP. An
 * input's width is a multiple of 16 and an output's is even; two-plane formats go up to 4224 in and 4096 out.
 */
typedef struct DivpPicture {
    DivpAddress planes[3];
    u32 reserved;
    u16 width;
    u16 height;
    u16 stride; /* bytes */
} DivpPicture;
VEMO_ASSERT_OFFSET(DivpPicture, width, 28);
VEMO_ASSERT_OFFSET(DivpPicture, stride, 32);

/* All even, and inside the input. All 0 for the whole of it. */
typedef struct DivpWindow {
    u16 x;
    u16 y;
    u16 width;
    u16 height;
} DivpWindow;

typedef struct DivpInputInfo {
    DivpPicture picture;
    u32 reserved[3];
    u32 format; /* DivpFormatCode */
    u32 reservedAfterFormat[2];
    DivpWindow crop;
} DivpInputInfo;
VEMO_ASSERT_OFFSET(DivpInputInfo, format, 48);
VEMO_ASSERT_OFFSET(DivpInputInfo, crop, 60);

typedef struct DivpOutputInfo {
    DivpPicture picture;
    u32 reserved;
    u32 format; /* DivpFormatCode */
} DivpOutputInfo;
VEMO_ASSERT_OFFSET(DivpOutputInfo, format, 40);

/* Starts the clock, and loads the colour matrices and the filters over the scaler's own. */
s32 VEMO_DIVP_Init(u32 device);

/* Leaves the engine idle and stops the clock. */
s32 VEMO_DIVP_DeInit(u32 device);

/* Stores the capability bits, which are always 7. Any context. */
s32 VEMO_DIVP_GetChipCapbility(u32 device, u32* capabilities);

/* Takes the lowest free channel. The four tags are the caller's own, which the instance only keeps. */
s32 VEMO_DIVP_CreateInstance(u32 device, u16 shortTag, u16 secondShortTag, u32 tag, u32 secondTag, u32 unused,
                             DivpInstance** instance);

/* Frees the channel. The last instance leaves the engine idle. */
s32 VEMO_DIVP_DestroyInstance(DivpInstance* instance);

/* Not supported: always fails, whatever it is given. */
s32 VEMO_DIVP_CaptureTiming(void);

/* Sets a DivpAttribute for the instance's later jobs. Does not sleep. */
s32 VEMO_DIVP_SetAttr(DivpInstance* instance, u32 id, const void* value);

/*
 * Programs and starts a job, in `queue` for the caller to kick off, or by the CPU when that is NULL. Gives 0, or
 * kDivpJobRefused, with nothing started, for a job beyond the engine's limits or a write that the queue refused.
 */
s32 VEMO_DIVP_ProcessDramData(DivpInstance* instance, const DivpInputInfo* input, const DivpOutputInfo* output,
                              CmdqInterface* queue);

/* Says whether later jobs, of all instances, interrupt at their end. Any context. */
s32 VEMO_DIVP_EnableFrameDoneIsr(u8 enable);

/* Acknowledges that interrupt. Any context. */
s32 VEMO_DIVP_CleanFrameDoneIsr(void);

/* Queues a wait for the end of the job, and its acknowledgement. `event` must be kDivpEventFrameDone. */
s32 VEMO_DIVP_WaitCmdQFrameDone(CmdqInterface* queue, u32 event, u32 unused);

/* Stores the number of the interrupt, for the caller to request. */
s32 VEMO_DIVP_GetIrqNum(u32* irq);

VEMO_END_DECLS

#endif
