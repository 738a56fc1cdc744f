/*
 * Lens-distortion correction: de-warps a picture from memory to memory, block by block, by tables that the caller has
 * prepared. vemo hands the tables' addresses to the engine and never reads them.
 *
 * Call order:
 *
 *     VEMO_LDC_CreateDevice(0, &device);
 *     VEMO_LDC_CreateInstance(device, &instance);            two at most
 *         VEMO_LDC_SetFrmAttr(instance, &frame, queue);      these five for each block, all with the same queue
 *         VEMO_LDC_SetBlkAttr(instance, &block, queue);      or all with NULL, for writes by the CPU
 *         VEMO_LDC_SetWDmaAttr(instance, &output, queue);
 *         VEMO_LDC_SetBlkFence(instance, number);
 *         VEMO_LDC_Trigger(instance, queue);
 *         VEMO_LDC_IsrProc(device);                          from the caller's interrupt handler, on the line
 *                                                            that VEMO_LDC_GetDevConfig gives as kLdcConfigIrq
 *         VEMO_LDC_ReTrigger(instance);                      when a block has to run again
 *     VEMO_LDC_DestroyInstance(instance);
 *     VEMO_LDC_DestroyDevice(device);
 *
 * The instances share one set of registers, so the calls for a block of one must not be mixed with those of the other.
 * Every function gives an LdcResult and may sleep, unless it says otherwise.
 */
#ifndef VEMO_LDC_H
#define VEMO_LDC_H

#include <vemo/cmdq.h>
#include <vemo/codec.h>

VEMO_BEGIN_DECLS

enum LdcResult {
    kLdcOk = 0,
    kLdcBlockError = 2, /* VEMO_LDC_IsrProc only */
    kLdcFailed = 3,
    kLdcBadArgument = 6, /* also an instance whose device is gone */
    kLdcNoInstance = 7,  /* VEMO_LDC_IsrProc only */
    kLdcNoMemory = 18,
};

enum LdcInputFormat {
    kLdcInputNv12 = 0,
    kLdcInputI420 = 1,
};

enum LdcOutputFormat {
    kLdcOutputNv12 = 0,
    kLdcOutputI420 = 1,
    kLdcOutputPacked422 = 2,
    kLdcOutputSemiPlanar422 = 3,
    kLdcOutputPlanar422 = 4,
    kLdcOutputArgb8888 = 5,
    kLdcOutputBgra8888 = 6,
};

/* What VEMO_LDC_GetDevConfig can tell. The counts are those of the instance that was triggered last. */
enum LdcDevConfigId {
    kLdcConfigIrq = 0,
    kLdcConfigCapacity = 1, /* always 230,400 */
    kLdcConfigFramesIn = 2,
    kLdcConfigFramesDone = 3,
    kLdcConfigBlocksDone = 4,  /* of the current frame */
    kLdcConfigBlockErrors = 5, /* of the current frame */
    kLdcConfigInterruptsDone = 6,
    kLdcConfigInterruptErrors = 7,
};

enum { kLdcDevConfigVersion = 1 };

typedef struct LdcDevice LdcDevice;
typedef struct LdcInstance LdcInstance;

/* An address in a slot of 64 bits. */
typedef struct LdcAddress {
    BusAddr bus;
    u32 reserved;
} LdcAddress;

/* The input of one view. A frame may have several views, which bear the same frame id. */
typedef struct LdcFrmAttr {
    u32 format; /* LdcInputFormat */
    u32 fbMode; /* 0 to 4: 2048, 1024, 512, 256, 128 */
    u32 reserved[2];
    LdcAddress planes[3]; /* Y, U (or UV), V; multiples of 32, and not 0 where the format has the plane */
    u32 pitch;            /* 13 bits */
    u32 reservedAfterPitch[2];
    u32 viewBlocks;
    u32 frameId;
    u8 counted; /* not 0: this call opens a view in the statistics */
} LdcFrmAttr;
VEMO_ASSERT_OFFSET(LdcFrmAttr, planes, 16);
VEMO_ASSERT_OFFSET(LdcFrmAttr, pitch, 40);
VEMO_ASSERT_OFFSET(LdcFrmAttr, viewBlocks, 52);
VEMO_ASSERT_OFFSET(LdcFrmAttr, counted, 60);

/* 13 bits each. */
typedef struct LdcWindow {
    u16 x;
    u16 y;
    u16 width;
    u16 height;
} LdcWindow;

/* One block. The windows, the grid and the option belong to the tables, and reach the engine as they are. */
typedef struct LdcBlkAttr {
    LdcWindow source;
    LdcWindow destination;
    u8 reserved[10];
    u8 grid[2]; /* 3 bits each */
    u8 option;  /* 1 bit */
    /* Multiples of 32, and not 0. The mask table is used only while the parameter m_u32LdcMaskTblEn is set. */
    LdcAddress positionTable;
    LdcAddress deltaTable;
    LdcAddress maskTable;
} LdcBlkAttr;
VEMO_ASSERT_OFFSET(LdcBlkAttr, grid, 26);
VEMO_ASSERT_OFFSET(LdcBlkAttr, positionTable, 32);
VEMO_ASSERT_OFFSET(LdcBlkAttr, maskTable, 48);

/* Where a block is written. */
typedef struct LdcWDmaAttr {
    u32 format; /* LdcOutputFormat; anything else is taken as NV12 */
    u32 reserved;
    LdcAddress planes[3]; /* multiples of 8; the first not 0 */
    u32 pitch;            /* bytes */
    u32 chromaPitch;      /* bytes */
    u32 reservedAfterPitches;
    u8 mirror;
    u8 flip;
    u32 width;
    u32 height;
} LdcWDmaAttr;
VEMO_ASSERT_OFFSET(LdcWDmaAttr, pitch, 32);
VEMO_ASSERT_OFFSET(LdcWDmaAttr, mirror, 44);
VEMO_ASSERT_OFFSET(LdcWDmaAttr, width, 48);

typedef struct LdcDevConfigParam {
    VencParamHeader header; /* sizeof, kLdcDevConfigVersion */
    u32 value;
} LdcDevConfigParam;
VEMO_ASSERT_SIZE(LdcDevConfigParam, 12);

/* Starts the clock and the engine of a device-tree node: "velq,ldc" for id 0, else "velq,ldc<id>". */
s32 VEMO_LDC_CreateDevice(u32 id, LdcDevice** device);

/* Stops the engine and its clock; free the interrupt first. Instances that are left refuse every later call. */
s32 VEMO_LDC_DestroyDevice(LdcDevice* device);

/* Answers an LdcDevConfigId. kLdcFailed for a wrong header; kLdcBadArgument for a count of no instance. Any context. */
s32 VEMO_LDC_GetDevConfig(LdcDevice* device, u32 id, LdcDevConfigParam* parameter);

/* kLdcFailed when the device has two already. */
s32 VEMO_LDC_CreateInstance(LdcDevice* device, LdcInstance** instance);

/* Frees the instance and its place in the device. */
s32 VEMO_LDC_DestroyInstance(LdcInstance* instance);

/*
 * Sets the input. With a queue it also begins a new batch, which has room for 159 writes: those of two blocks.
 * kLdcBadArgument for a missing plane, and kLdcFailed when the queue refuses a write; do not trigger after either.
 */
s32 VEMO_LDC_SetFrmAttr(LdcInstance* instance, const LdcFrmAttr* frame, CmdqInterface* queue);

/* Sets the block's geometry and tables. kLdcBadArgument for a missing table. */
s32 VEMO_LDC_SetBlkAttr(LdcInstance* instance, const LdcBlkAttr* block, CmdqInterface* queue);

/* Sets the output. kLdcBadArgument for a missing first plane. */
s32 VEMO_LDC_SetWDmaAttr(LdcInstance* instance, const LdcWDmaAttr* output, CmdqInterface* queue);

/* Numbers the next block within its view, for VEMO_LDC_ReTrigger to tell which one is stuck. Does not sleep. */
s32 VEMO_LDC_SetBlkFence(LdcInstance* instance, u32 fence);

/*
 * Starts the block. With a queue it adds the batch and a wait for the block's end, for the caller to kick off.
 * kLdcFailed when the batch has overflowed or the queue does not take it; drop what is queued then (CmdqAbortBuffer).
 * kLdcFailed too, with nothing started, while another call is triggering the same instance.
 */
s32 VEMO_LDC_Trigger(LdcInstance* instance, CmdqInterface* queue);

/* Resets the engine and starts the block again, if the fences show that it has not finished. */
s32 VEMO_LDC_ReTrigger(LdcInstance* instance);

/* Acknowledges the interrupt and counts the block: kLdcOk, kLdcBlockError or kLdcNoInstance. Any context. */
s32 VEMO_LDC_IsrProc(LdcDevice* device);

/* The bytes from an open kernel file's position, which stays, to its end; 0 for an error pointer or a failed seek. */
u32 DRV_LDC_GetFileSize(void* file);

VEMO_END_DECLS

#endif
