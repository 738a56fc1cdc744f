/*
 * The H.264 and H.265 decoder.
 *
 *   SetDevConfig (E_VEMO_VDEC_ALLOCATOR) -> CreateDevice -> SetDevConfig (callbacks) -> CreateInstance -> SetParam
 *   -> StreamOn -> write data, UpdateBSBuffer -> SeqInit -> interrupt callback -> CompletSeqInit
 *   -> for each picture: DecodeOneFrame -> interrupt callback -> DecodeFrameDone -> ClearDispFlag
 *   -> StreamOff -> SeqDeinit -> DestroyInstance -> DestroyDevice
 *
 * When DecodeFrameDone reports a new sequence: SeqChange -> ClearDispFlag for every picture still held
 * -> UpdateSeqChange -> interrupt callback -> DecodeFrameDone.
 *
 * Functions return 0 or one of the VEMO_CODEC_ERR_* numbers listed with them (6 for any null argument), and may sleep.
 * One thread at a time works on a channel.
 */
#ifndef VEMO_VDEC_H
#define VEMO_VDEC_H

#include <vemo/codec.h>

VEMO_BEGIN_DECLS

typedef struct VdecDevice VdecDevice;
typedef struct VdecInstance VdecInstance;

/* One of the ids below. Every block has version 1. */
typedef u32 VdecParamType;

/* Channel parameters. The other ids from FIRST to LAST are accepted without effect. */
#define E_VEMO_VDEC_FIRST 0x80020001u
#define E_VEMO_VDEC_INPLACE_MODE 0x80020001u /* VdecInplaceParam */
#define E_VEMO_VDEC_INPUT_MODE 0x80020004u   /* CodecValueParam: VEMO_VDEC_INPUT_* */
#define E_VEMO_VDEC_OUTPUT_SCALE 0x8002000Au /* VdecScaleParam, before CompletSeqInit */
#define E_VEMO_VDEC_LAST 0x8002000Eu

/* Device commands. */
#define E_VEMO_VDEC_ALLOCATOR 0x80020003u             /* VdecAllocatorParam */
#define E_VEMO_VDEC_MAX_DECODE_RESOLUTION 0x80020005u /* CodecMaxResolutionParam, before the device is created */
#define E_VEMO_VDEC_IRQ_CALLBACK 0x80020008u          /* CodecIrqCallbackParam */
#define E_VEMO_VDEC_RECOVER 0x80020009u               /* CodecValueParam, answers VEMO_CODEC_RECOVERY_* */
#define E_VEMO_VDEC_PRE_RESET 0x8002000Bu             /* CodecValueParam, answers VEMO_CODEC_RECOVERY_* */
#define E_VEMO_VDEC_EVENT_CALLBACK 0x8002000Cu        /* CodecEventCallbackParam */

/* Device queries. */
#define E_VEMO_VDEC_DEV_MAX_SRAM_SIZE 0x8002000Du /* CodecValueParam, after the device is created */
#define E_VEMO_VDEC_DYNAMIC_SRAM 0x8002000Eu      /* CodecFlagParam: on-chip memory is lent per picture */

enum { VEMO_VDEC_CODEC_H264 = 0, VEMO_VDEC_CODEC_H265 = 1 };

enum {
    VEMO_VDEC_INPUT_RING = 0,    /* a ring of at least 1 KB and a multiple of it, decoded as data arrives */
    VEMO_VDEC_INPUT_PICTURE = 1, /* whole pictures, placed with SetBSRdPtr; the default */
};

/* The header is not checked. */
typedef struct VdecAllocatorParam {
    VencParamHeader header;
    CodecMemAllocatorCallbacks callbacks;
} VdecAllocatorParam;

/* In modes 1 and 2 that many buffers, each taller by the motion range, hold all reference pictures. */
typedef struct VdecInplaceParam {
    VencParamHeader header;
    u32 mode;
    u32 maxVerticalMV; /* lines */
} VdecInplaceParam;

typedef struct VdecScaleParam {
    VencParamHeader header;
    u8 enable;
    u32 width;
    u32 height;
} VdecScaleParam;
VEMO_ASSERT_SIZE(VdecScaleParam, 20);

typedef struct VdecStreamOnParam {
    VencParamHeader header;
    u32 reserved1[2];
    CodecBuffer bitstream; /* at a multiple of 8; the kernel address serves only debug output and may be null */
    u32 reserved2[2];
    u8 displayPool;      /* 1: the decoder owns the output pictures; 0: each VdecPictureParam brings a buffer */
    u32 frameBufferHint; /* reference pictures the stream really uses, or 0 */
} VdecStreamOnParam;
VEMO_ASSERT_SIZE32(VdecStreamOnParam, 56);
VEMO_ASSERT_OFFSET32(VdecStreamOnParam, bitstream.size, 28);
VEMO_ASSERT_OFFSET32(VdecStreamOnParam, displayPool, 48);

typedef struct VdecBsBufferInfo {
    VencParamHeader header; /* not checked */
    u64 address;            /* in: the bitstream buffer given at StreamOn */
    u32 reserved[2];
    u32 readPointer; /* bus addresses */
    u32 writePointer;
    u32 room; /* bytes */
} VdecBsBufferInfo;
VEMO_ASSERT_OFFSET(VdecBsBufferInfo, readPointer, 24);

/* Stream errors. */
enum {
    VEMO_VDEC_ERROR_NO_SEQUENCE_HEADER = 0x20000,
    VEMO_VDEC_ERROR_NO_PICTURE_DATA = 0x20001,
    VEMO_VDEC_ERROR_SLICE = 0x20002,
    VEMO_VDEC_ERROR_PICTURE = 0x20003,
    VEMO_VDEC_ERROR_TIMEOUT = 0x20004,
    VEMO_VDEC_ERROR_FIRMWARE = 0x20005,
    VEMO_VDEC_ERROR_UNSUPPORTED = 0x20006,
    VEMO_VDEC_ERROR_OTHER = 0xFFFFF,
};

typedef struct VdecSeqInfo {
    VencParamHeader header; /* not checked */
    u32 width;
    u32 height;
    CodecRect crop;
    u32 reserved1[11];
    u32 readPointer;
    u32 writePointer;
    u32 reserved2;
    u32 linearBufferCount;
    u32 minFrameBufferCount;
    u32 error; /* 0 or VEMO_VDEC_ERROR_* */
} VdecSeqInfo;
VEMO_ASSERT_OFFSET(VdecSeqInfo, readPointer, 76);
VEMO_ASSERT_OFFSET(VdecSeqInfo, error, 96);

enum { VEMO_VDEC_SKIP_NONE = 0, VEMO_VDEC_SKIP_NON_INTRA = 1, VEMO_VDEC_SKIP_NON_REFERENCE = 2 };

/* How to decode one picture. With the display pool on, the output planes, size and crop are not read. */
typedef struct VdecPictureParam {
    VencParamHeader header; /* not checked */
    u8 compressedOutput;    /* tiled: strides are the width rounded up to 128, heights are rounded up to 64 */
    u8 repeat;              /* decode the same data again; picture input only */
    u32 skipMode;           /* VEMO_VDEC_SKIP_* */
    u32 reserved1[12];
    CodecBuffer luma; /* linear output: the stride is a multiple of 16, and sizes are not checked */
    CodecBuffer cb;
    CodecBuffer cr;
    u32 reserved2[2];
    u32 scaledWidth; /* even, from an eighth of the picture to all of it */
    u32 scaledHeight;
    u32 reserved3;
    CodecRect crop; /* of the scaled picture; x and width multiples of 16, y and height of 2; all 0 for none */
    CodecSramArea sram;
} VdecPictureParam;
VEMO_ASSERT_OFFSET32(VdecPictureParam, luma.stride, 80);
VEMO_ASSERT_OFFSET32(VdecPictureParam, cr, 112);
VEMO_ASSERT_OFFSET32(VdecPictureParam, scaledWidth, 144);
VEMO_ASSERT_OFFSET32(VdecPictureParam, crop, 156);
VEMO_ASSERT_OFFSET32(VdecPictureParam, sram.eImiMode, 200);

typedef struct VdecFrameDoneInfo {
    VencParamHeader header; /* not checked */
    u32 result;             /* the warning bits of a good picture, or VEMO_VDEC_ERROR_* */
    u32 sequenceChanged;
    CodecRect decodedRect;
    CodecRect displayRect;
    u32 decodedWidth;
    u32 decodedHeight;
    u32 outputWidth;
    u32 outputHeight;
    u32 readPointer;
    u32 writePointer;
    CodecBuffer luma; /* of the picture to show; only the addresses are written */
    CodecBuffer cb;
    CodecBuffer cr;
    u32 nalUnitType;
    u8 reportFlags; /* this and the next three are the firmware's, passed on as they come */
    u32 reportHigh;
    u32 reportLow;
    u64 report;
    s32 decodedIndex; /* negative for none */
    s32 displayIndex;
} VdecFrameDoneInfo;
VEMO_ASSERT_OFFSET32(VdecFrameDoneInfo, luma, 72);
VEMO_ASSERT_OFFSET32(VdecFrameDoneInfo, nalUnitType, 144);
VEMO_ASSERT_OFFSET32(VdecFrameDoneInfo, displayIndex, 172);

/*
 * Counts a user of the one decoder device (`deviceId` is ignored); the first user of the VPU loads its firmware.
 * 6 without allocator callbacks, 7 when the bridge cannot be set up, 8 when the firmware does not start, 12. A
 * failure undoes the whole call, the user count too.
 */
s32 VEMO_VDEC_CreateDevice(u32 deviceId, VdecDevice** device);

/*
 * Drops a user. The last one takes the allocator and the callbacks with it, and stops the VPU unless the encoder
 * device exists. 7 while the last user still has channels, 8.
 */
s32 VEMO_VDEC_DestroyDevice(VdecDevice* device);

/* Runs a device command. `device` may be null for the allocator and the resolution. 3, 16 when it comes too late. */
s32 VEMO_VDEC_SetDevConfig(VdecDevice* device, VdecParamType command, void* block);

/* Answers a device query; `device` is ignored. 3, 8, 16 before the device exists. */
s32 VEMO_VDEC_GetDevConfig(VdecDevice* device, VdecParamType query, void* pVdecParam);

/* Creates a channel for a VEMO_VDEC_CODEC_*. 3, 7 before the device exists, 12, 13, 18 when all 32 are taken. */
s32 VEMO_VDEC_CreateInstance(VdecDevice* device, u32 codec, VdecInstance** channel);

/* Stops the channel if need be, and frees it. 3, with the channel kept, when the firmware will not let go. */
s32 VEMO_VDEC_DestroyInstance(VdecInstance* channel);

/* Set and read a channel parameter. 3, 8 for an unknown id. */
s32 VEMO_VDEC_SetParam(VdecInstance* channel, VdecParamType id, void* block);
s32 VEMO_VDEC_GetParam(VdecInstance* channel, VdecParamType id, void* block);

/* Opens the firmware's instance on the caller's bitstream buffer. 3, 12. */
s32 VEMO_VDEC_StreamOn(VdecInstance* channel, const VdecStreamOnParam* param);

/* Closes it, waiting up to ten seconds for a running picture. Output pictures stay valid until SeqDeinit. 3. */
s32 VEMO_VDEC_StreamOff(VdecInstance* channel);

/* Reports the pointers and the free room of the bitstream buffer. 3. */
s32 VEMO_VDEC_GetBSBuffer(VdecInstance* channel, VdecBsBufferInfo* info);

/*
 * Declares `size` new bytes at the write pointer; 0 ends the stream. 3 for more than the room, or when the firmware
 * refuses, with the write pointer put back; 8 after the end with the display pool on.
 */
s32 VEMO_VDEC_UpdateBSBuffer(VdecInstance* channel, s32 size);

/* Moves the read pointer, and with `bUpdateWrPtr` 1 the write pointer too, to a bus address in the buffer. 3. */
s32 VEMO_VDEC_SetBSRdPtr(VdecInstance* channel, u32 u32BSRdPtr, u32 bUpdateWrPtr);

/*
 * Drops what the firmware holds. 3 when the firmware refuses, with the channel's VLC buffers kept; 9 when it has not
 * stopped after ten to twenty seconds.
 */
s32 VEMO_VDEC_FlushBSBuffer(VdecInstance* channel, VdecBsBufferInfo* info);

/*
 * Answers VEMO_CODEC_IRQ_DECODER_VLC_FULL with a larger buffer, after which the picture goes on. 3, 18, with the old
 * buffer kept when the new one cannot be had.
 */
s32 VEMO_VDEC_AddVlcBuffer(VdecInstance* channel);

/* Starts the search for the sequence header. Only `info->error` is written. 3. */
s32 VEMO_VDEC_SeqInit(VdecInstance* channel, VdecSeqInfo* info);

/*
 * Collects the header and sets up the frame buffers. 3 with `info->error`, or for frame-buffer counts beyond the 62
 * records, 8 for a picture too large or deeper than 8 bits, 12. After a failure, start again with SeqInit.
 */
s32 VEMO_VDEC_CompletSeqInit(VdecInstance* channel, VdecSeqInfo* info);

/* Describes the new sequence that DecodeFrameDone announced, without its crop. 8 as above, 9 when there is none. */
s32 VEMO_VDEC_SeqChange(VdecInstance* channel, VdecSeqInfo* info);

/*
 * Replaces the frame buffers and resumes the held picture. 3, 8 for a new size the device cannot take, 9 while a
 * picture is out for display, 12. The old buffers are freed first: after a failure no picture starts until a
 * later call has set up new ones.
 */
s32 VEMO_VDEC_UpdateSeqChange(VdecInstance* channel, const VdecPictureParam* decParam);

/* Frees the frame buffers after StreamOff. 3. */
s32 VEMO_VDEC_SeqDeinit(VdecInstance* channel);

/*
 * Starts a picture. 3, 7 before StreamOn, 8 after the end or for a wrong eImiMode, 17 for too little on-chip memory,
 * 18 while this channel, or three others, are decoding.
 */
s32 VEMO_VDEC_DecodeOneFrame(VdecInstance* channel, const VdecPictureParam* decParam);

/* Collects the finished picture. A damaged one gives 0 too, with the error in `info->result`. 3, 7. */
s32 VEMO_VDEC_DecodeFrameDone(VdecInstance* channel, VdecFrameDoneInfo* info);

/* Gives a picture of the display pool back. 3. */
s32 VEMO_VDEC_ClearDispFlag(VdecInstance* channel, s32 displayIndex);

/* These complete the set that the encoders have, and answer 8. */
s32 VEMO_VDEC_QueryBufSize(VdecInstance* channel, void* buffers);
s32 VEMO_VDEC_GetEngStatus(VdecDevice* device, CodecIrqStatus* status);
s32 VEMO_VDEC_DecodeAddInBuff(VdecInstance* channel, void* buffer);
s32 VEMO_VDEC_DecodeCancel(VdecInstance* channel);
s32 VEMO_VDEC_CheckInstanceStatus(VdecInstance* channel, u32* status);

VEMO_END_DECLS

#endif
