/*
 * The JPEG encoder: one engine that codes baseline pictures for up to 16 contexts. The driver writes the header, and
 * the engine the scan behind it.
 *
 *   CreateDevice -> GetDevConfig (E_VEMO_VENC_IRQ_NUMBER; the caller requests that line) -> CreateInstance
 *   -> QueryBufSize -> SetParam (E_VEMO_VENC_STREAM_ON) -> SetParam (resolution, quality, ...)
 *   -> for each picture: EncodeOneFrame; with a command queue also BarrierOneFrame and the kick-off
 *                        -> interrupt: GetEngStatus [-> EncodeAddOutBuff] -> EncodeFrameDone
 *   -> SetParam (E_VEMO_VENC_STREAM_OFF) -> DestroyInstance -> DestroyDevice
 *
 * A picture without a command queue has the engine to itself from EncodeOneFrame to its EncodeFrameDone, and any other
 * EncodeOneFrame waits meanwhile. Pictures in a command queue line up there instead, two for each context, unless the
 * module parameter vemo_jpe.g_parallel_chn_inq is 0. All that are in flight together have to be in the same queue.
 *
 * Functions return 0 or one of the VEMO_CODEC_ERR_* numbers listed with them, and may sleep unless noted. The hardware
 * takes the low 32 bits of an address as a bus address; bit 31, the memory interface, is the same in all of a
 * picture's. The encoder allocates no memory for the hardware: the caller allocates the work buffer, the pictures
 * and the output buffers with its own allocator, and the encoder takes no allocator record.
 */
#ifndef VEMO_JPE_H
#define VEMO_JPE_H

#include <vemo/venc.h>

VEMO_BEGIN_DECLS

typedef struct JpeDevice JpeDevice;
typedef struct JpeContext JpeContext;

/*
 * Context parameters. Blocks have version 1 unless noted. Of the ids that all encoders share, these have an effect:
 *
 *   E_VEMO_VENC_STREAM_ON    VencInternalBuffers: the work buffer that QueryBufSize asked for, aligned to 256 bytes
 *   E_VEMO_VENC_STREAM_OFF   no block: puts the standard's quantisation tables back
 *   E_VEMO_VENC_REENCODE     VencReencodeParam: `qpStep` is taken off the quality of the next picture
 *   E_VEMO_VENC_FLUSH_HOOK   VencFlushHookParam, set only: flushes the header and the work buffer
 *
 * A comment (E_VEMO_JPE_USER_DATA) goes into one picture only. One set while a picture is in flight is not lost when
 * that picture is collected: it goes into the next picture fired.
 */
#define E_VEMO_JPE_RESOLUTION 0x80020001u      /* VencResolutionParam: width a multiple of 8, height of 2 */
#define E_VEMO_JPE_CROP 0x80020002u            /* VencCropParam: x is a multiple of 256, y of 16 */
#define E_VEMO_JPE_RC 0x80020003u              /* JpeRcParam */
#define E_VEMO_JPE_RESTART 0x80020004u         /* JpeRestartParam */
#define E_VEMO_JPE_HEADER_MODE 0x80020005u     /* CodecFlagParam: a header only after a change of configuration */
#define E_VEMO_JPE_USER_DATA 0x80020006u       /* VencUserDataParam, set only: a comment in the next picture */
#define E_VEMO_VENC_PARTIAL_NOTIFY 0x80030006u /* only prints a warning */

/* A device query, beside E_VEMO_VENC_IRQ_NUMBER, _ALIGNMENT, _SIZE_LIMITS, _SCHEDULING and _DYNAMIC_SRAM. */
#define E_VEMO_JPE_COMMAND_BYTES 0x80030002u /* CodecValueParam */

enum {
    VEMO_JPE_RC_FIXED_QUALITY = 11,
    VEMO_JPE_RC_CONSTANT_BIT_RATE = 12,
};

/*
 * Version 2. `qFactor` scales the tables of this very record, so read the block with VEMO_JPE_GetParam and change only
 * the mode and the Q-factor: a record that is zero but for them has tables of zeros, which scale to ones, and gives
 * files several times larger.
 */
typedef struct JpeRcParam {
    VencParamHeader header;
    u32 mode; /* VEMO_JPE_RC_*; another one changes nothing */
    union {
        u32 qFactor; /* only its low byte is read: 1 to 90 scales the tables, 50 leaving them as they are, and 91
                        to 255 counts as 90; 0 (and so 256) takes them unscaled */
        u32 bitRate; /* bits a second */
    };
    u8 lumaTable[64]; /* row by row */
    u8 chromaTable[64];
    u32 frameRateNumerator; /* 1 to 65,535 for a constant bit rate */
    u32 frameRateDenominator;
    u32 maxQFactor; /* 1 to 90, for a constant bit rate */
    u32 minQFactor;
    u32 reserved[4];
} JpeRcParam;
VEMO_ASSERT_SIZE(JpeRcParam, 176);
VEMO_ASSERT_OFFSET(JpeRcParam, frameRateNumerator, 144);

/* Version 2. Set it after the resolution and the crop. An interval that spans the picture means none. */
typedef struct JpeRestartParam {
    VencParamHeader header;
    u16 rows; /* of macroblocks, between restart markers */
    u8 flag;  /* handed to the engine as it is */
} JpeRestartParam;
VEMO_ASSERT_SIZE(JpeRestartParam, 12);

/*
 * VencInputFrame.inputMode. All but the first need a command queue and an uncropped picture.
 *
 * In frame and ring input every plane that the engine reads starts on a multiple of 256 bytes, as the engine's address
 * registers drop bits 0 to 7; else EncodeOneFrame answers 17, and only the kernel log says why ("Jpe Input Luma:...
 * Chroma:... Need 256 Align"). In frame input that is the luma and the chroma address, each plus where the crop starts
 * in its plane: with 4:2:0, a crop that starts at an odd multiple of 16 lines needs a pitch that is an even multiple of
 * 16 pixels. In ring input, see EncodeOneFrame. So a 4:2:0 chroma plane that follows its luma plane starts at the
 * first multiple of 256 behind it: right behind it only where the luma's stride x height is a multiple of 256, as at
 * 640x360 but not at 480x270.
 *
 * The engine codes whole macroblocks, 16 pixels across and 16 lines down for 4:2:0 (8 for 4:2:2). Where the picture is
 * not a whole number of them, the driver gives the engine the size rounded up and how many of its columns and lines lie
 * beyond the picture; the header gives the picture's own size. The chip model codes those columns and lines as repeats
 * of the picture's last column and line, and reads nothing behind a plane's last line, so there a plane needs no rows
 * behind it. That is the model's choice: the driver tells the engine no more than the two counts. 480x270 in 4:2:0 is
 * 17 rows of macroblocks, the last of 14 lines and 7 chroma lines, and its planes are 270 and 135 lines of the stride,
 * the chroma plane at 129,792 bytes and ending at 194,592.
 */
enum {
    VEMO_JPE_INPUT_FRAME = 0,      /* luma and chroma where the crop starts: on 256 bytes */
    VEMO_JPE_INPUT_FRAME_RING = 1, /* always refused */
    VEMO_JPE_INPUT_RING = 2,       /* planes and their start rows: on 256 bytes */
    VEMO_JPE_INPUT_IMI = 3,        /* on-chip memory that the scaler feeds */
    VEMO_JPE_INPUT_EMI = 4,        /* always refused */
};

enum {
    VEMO_JPE_ENGINE_DONE = 0,
    VEMO_JPE_ENGINE_BUFFER_FULL = 1, /* answer with VEMO_JPE_EncodeAddOutBuff */
    VEMO_JPE_ENGINE_BUSY = 2,
    VEMO_JPE_ENGINE_RESET = 3,
    VEMO_JPE_ENGINE_DROPPED = 4, /* the on-chip memory overflowed */
    VEMO_JPE_ENGINE_OTHER = 5,
};

/* Addresses and size are given for a full buffer and for a reset, the context also for a picture that is done. */
typedef struct JpeEngineStatus {
    u32 state; /* VEMO_JPE_ENGINE_* */
    u64 lumaAddress;
    u64 outputAddress; /* of the buffer that has just been filled */
    u32 outputSize;    /* bytes in it */
    JpeContext* context;
} JpeEngineStatus;
VEMO_ASSERT_SIZE32(JpeEngineStatus, 32);

enum {
    VEMO_JPE_STATUS_IDLE = 0,
    VEMO_JPE_STATUS_BUSY = 1,
    VEMO_JPE_STATUS_DONE = 2,
    VEMO_JPE_STATUS_STALLED = 3, /* the engine has not moved since the last check */
    VEMO_JPE_STATUS_DROPPED = 4, /* done, but without a picture */
};

/*
 * Counts a user of the one device (`deviceId` is ignored), which the probe of the engine's node makes at load. 3 when
 * there is none: the probe failed, for instance without memory, or the node has been removed; 6.
 */
u32 VEMO_JPE_CreateDevice(u32 deviceId, JpeDevice** device);

/* Drops a user. 3, with nothing changed, for the last user while there are contexts; 6. */
u32 VEMO_JPE_DestroyDevice(JpeDevice* device);

/* Answers a device query. Only the interrupt number needs `device`. 3 for a bad block or an unknown id, 6. */
u32 VEMO_JPE_GetDevConfig(JpeDevice* device, VencParamType query, void* block);

/* Creates a context, with a fixed quality of 70. 6; 18 when there are 16, or without memory. */
u32 VEMO_JPE_CreateInstance(JpeDevice* device, JpeContext** context);

/* Frees a context. 3, with nothing changed, while it has a picture in flight; 6. */
u32 VEMO_JPE_DestroyInstance(JpeContext* context);

/* Sets a parameter. 3 for a bad block or value, 6, 8 for an unknown id, 17 for an unusable work buffer. */
u32 VEMO_JPE_SetParam(JpeContext* context, VencParamType id, void* block);

/* Reads a parameter into a block whose header the caller has filled. 3, 6, 8. */
u32 VEMO_JPE_GetParam(JpeContext* context, VencParamType id, void* block);

/*
 * Writes the header to the output buffer and starts the picture, or queues the commands that will. The buffers belong
 * to the hardware until it is done. A call that fails leaves nothing in flight and gives the engine back, so that the
 * next call, from any context, need not wait for an EncodeFrameDone; after 13 the queue may hold a part of the
 * commands, which start nothing. While the call waits for the engine, its context stays free for the other calls of
 * other threads, an EncodeFrameDone of the picture that holds the engine among them.
 *
 * The stride, `luma.stride`, is in bytes, for the chroma plane of 4:2:0 too. The engine takes a pitch of
 * max(stride, width) pixels for 4:2:0 and max(stride / 2, width) pixels for 4:2:2 (so a stride below a line's bytes
 * means lines without a gap), and counts it in units of 16 pixels. In frame and ring input, a pitch that is not a
 * multiple of 16 pixels or is above 16,383 pixels, or an odd 4:2:2 stride above a line's bytes, gives 17: a picture
 * whose width is not a multiple of 16 needs a stride padded to one.
 *
 * A ring (`ringHeight` lines, the picture from `startLine` on) is counted in rows of blocks, 16 lines for 4:2:0 and 8
 * for 4:2:2, of which it may have 1 to 2,048; the picture starts at the row that holds `startLine` and goes on at the
 * ring's first row after its last. A ring outside these bounds, or whose planes or start row do not begin on 256
 * bytes, gives 17: with 4:2:0, an odd start row needs a pitch that is an even multiple of 16 pixels. A start line or
 * height that is not a multiple of 16 only prints a warning. A packed 4:2:2 ring is handed to the engine by its entry
 * point alone, the first byte of its start row: the luma address plus start row x 8 lines x the pitch in pixels x 2
 * bytes.
 *
 * The output buffer takes the header, 640 bytes without a comment (at either rate control, with a restart interval or
 * without), and then the scan. No size holds every scan. On the chip model, 480x270 in 4:2:0 took 3,342 bytes for three
 * flat colours at quality 70, and 97,980 for noise at 70, 149,387 at 90 and 304,871 with tables of ones, against the
 * picture's 194,400 bytes. A scan that fills the buffer stops the engine, which interrupts with
 * VEMO_JPE_ENGINE_BUFFER_FULL, and goes on only in a buffer that VEMO_JPE_EncodeAddOutBuff gives; until then the
 * picture does not end.
 *
 * 3 for an unusable mode or configuration, a buffer too small for the header, or a third picture in flight; 6; 8 or 12
 * for unusable on-chip memory; 13 when the queue has no room; 17 for a missing buffer, one on the other memory
 * interface, an output buffer whose address or size is not a multiple of 16, a plane of frame or ring input that does
 * not start on 256 bytes (see the input modes above), or a stride or a ring that the engine cannot hold.
 */
u32 VEMO_JPE_EncodeOneFrame(JpeContext* context, VencInputFrame* frame);

/*
 * Queues, behind the context's last picture, the commands that wait for it and mark it as done. Does nothing for a
 * picture without a queue. Such a picture raises the same event, so a queue has to clear its events before it follows
 * one. 6, 13.
 */
u32 VEMO_JPE_BarrierOneFrame(JpeContext* context);

/*
 * Collects the context's oldest finished picture: its size, header included, and the size of the header. The picture
 * starts at the frame's `outputKernelAddress` (`outputAddress` on the bus); `output->address` is not written. A
 * dropped one has size 0 and VEMO_VENC_FLAG_RING_OVERFLOW; `flags` is written for a dropped one only. 3 when none is
 * finished, 6.
 */
u32 VEMO_JPE_EncodeFrameDone(JpeContext* context, VencOutputFrame* output);

/* Gives the size of the work buffer, and makes the context ready to take one at stream on. 6. */
u32 VEMO_JPE_QueryBufSize(JpeContext* context, VencInternalBuffers* buffers);

/* Only prints that it is not supported; 0. */
u32 VEMO_JPE_IsrProc(void);

/* Serves the engine's interrupt and describes it. Interrupt context only, else 9; 6. */
u32 VEMO_JPE_GetEngStatus(JpeDevice* device, JpeEngineStatus* status);

/* Lets a picture go on in another buffer, whose address and size are multiples of 16. 6 also when none waits; 17. */
u32 VEMO_JPE_EncodeAddOutBuff(JpeContext* context, const VencOutBuffer* buffer);

/* Gives up the picture that the engine is on, which still has to be collected. 5, 6. */
u32 VEMO_JPE_EncodeCancel(JpeContext* context);

/* Gives the VEMO_JPE_STATUS_* of the context's pictures. 6. */
u32 VEMO_JPE_CheckInstanceStatus(JpeContext* context, u32* status);

VEMO_END_DECLS

#endif
