/*
 * The video encoders: VEMO_KFE_* makes H.264 channels and VEMO_KHE_* H.265 channels, on one shared device.
 *
 *   SetDevConfig (E_VEMO_VENC_ALLOCATOR) -> CreateDevice -> CreateInstance
 *   -> SetParam (resolution, rate control, ...) -> SetParam (E_VEMO_VENC_STREAM_ON)
 *   -> for each picture: EncodeOneFrame -> interrupt callback, or CheckInstanceStatus -> EncodeFrameDone
 *   -> SetParam (E_VEMO_VENC_STREAM_OFF) -> DestroyInstance -> DestroyDevice
 *
 * Functions return 0 or one of the VEMO_CODEC_ERR_* numbers listed with them, and may sleep unless noted. One thread
 * at a time works on a channel.
 */
#ifndef VEMO_VENC_H
#define VEMO_VENC_H

#include <vemo/codec.h>
#include <vemo/venc_params.h>

VEMO_BEGIN_DECLS

typedef struct VencDevice VencDevice;
typedef struct VencInstance VencInstance;

typedef struct VencSourcePlane {
    u64 address;
    u32 reserved[2];
    u32 size;
    u32 stride; /* bytes; the luma stride serves both planes, and is at least the picture's width */
} VencSourcePlane;

/* A picture to encode. The JPEG encoder takes the same record; fields marked JPEG mean nothing to the others. */
typedef struct VencInputFrame {
    u32 reserved1[4];
    void* cmdq;    /* JPEG: the CmdqInterface, or null */
    u8 forceIdr;   /* cleared once the picture has been started as an IDR picture */
    u32 inputMode; /* JPEG */
    u16 ringHeight;
    u16 sourceIndex; /* JPEG: the input hand-shake parameter */
    u32 ringAddress;
    u16 startLine; /* of the picture inside the source buffer */
    VencSourcePlane luma;
    VencSourcePlane chroma;
    u64 crAddress; /* JPEG */
    u32 reserved2[2];
    u64 outputAddress;         /* a multiple of 16, like the size */
    void* outputKernelAddress; /* JPEG */
    u32 reserved3;
    u32 outputSize;
    u32 reserved4[6];
    CodecFlushFunction flush; /* JPEG */
    u32 reserved5;
    u32 sizeHint; /* 0 for none */
    u32 reserved6;
    u8 qp; /* for UBR, clipped to the QP range */
    u32 userTag;
    CodecSramArea sram; /* E_VEMO_VENC_DEV_MAX_SRAM_SIZE bytes serve every picture size */
} VencInputFrame;
VEMO_ASSERT_OFFSET32(VencInputFrame, forceIdr, 0x14);
VEMO_ASSERT_OFFSET32(VencInputFrame, startLine, 0x24);
VEMO_ASSERT_OFFSET32(VencInputFrame, luma.stride, 0x3C);
VEMO_ASSERT_OFFSET32(VencInputFrame, outputAddress, 0x68);
VEMO_ASSERT_OFFSET32(VencInputFrame, outputSize, 0x78);
VEMO_ASSERT_OFFSET32(VencInputFrame, flush, 0x94);
VEMO_ASSERT_OFFSET32(VencInputFrame, qp, 0xA4);
VEMO_ASSERT_OFFSET32(VencInputFrame, sram.area.size, 0xBC);
VEMO_ASSERT_OFFSET32(VencInputFrame, sram.eImiMode, 0xC8);

enum {
    VEMO_VENC_FLAG_NOT_ENCODED = 0x2,
    VEMO_VENC_FLAG_RING_OVERFLOW = 0x800000, /* the source ring was overwritten while it was being read */
};

typedef struct VencPictureInfo {
    u32 headerSize; /* JPEG; 0 here */
    u32 reserved1[3];
    u64 firmwareReport;
    u32 reserved2;
    u32 intraBlocks;
    u32 predictedBlocks; /* the sum of the next two */
    u32 skippedBlocks;
    u32 interBlocks;
    u32 referenceType; /* VEMO_VENC_REF_* */
    u32 sourceIndex;
    u8 qp;
} VencPictureInfo;

typedef struct VencOutputFrame {
    u32 reserved1[2];
    u32 flags; /* VEMO_VENC_FLAG_* */
    u64 address;
    u32 size;
    VencPictureInfo info;
} VencOutputFrame;
VEMO_ASSERT_SIZE(VencOutputFrame, 0x58);
VEMO_ASSERT_OFFSET(VencOutputFrame, size, 0x18);
VEMO_ASSERT_OFFSET(VencOutputFrame, info.firmwareReport, 0x30);
VEMO_ASSERT_OFFSET(VencOutputFrame, info.referenceType, 0x4C);

typedef struct VencOutBuffer {
    u32 address;
    u32 addressHigh;
    u32 size;
} VencOutBuffer;

typedef struct VencReferenceBuffer {
    u32 reserved1[3];
    u32 size;
    u32 reserved2[2];
} VencReferenceBuffer;

/* The buffers that an encoder wants from its caller. */
typedef struct VencInternalBuffers {
    VencParamHeader header;
    void* workKernelAddress;
    u64 workAddress;
    u32 workSize;
    u32 reserved[3];
    u32 referenceCount;
    u32 referenceSize;
    VencReferenceBuffer references[6];
    VencReferenceBuffer extra;
} VencInternalBuffers;
VEMO_ASSERT_SIZE(VencInternalBuffers, 216);
VEMO_ASSERT_OFFSET(VencInternalBuffers, workSize, 0x18);
VEMO_ASSERT_OFFSET(VencInternalBuffers, referenceCount, 0x28);
VEMO_ASSERT_OFFSET(VencInternalBuffers, extra.size, 0xCC);

enum {
    VEMO_VENC_STATUS_IDLE = 0,
    VEMO_VENC_STATUS_BUSY = 1,
    VEMO_VENC_STATUS_DONE = 2,
    VEMO_VENC_STATUS_ERROR = 3,
};

/*
 * Counts a user of the one encoder device (`deviceId` is ignored); the first user of the VPU loads its firmware.
 * 6 without allocator callbacks, 7 when the bridge cannot be set up, 8 when the firmware does not start, 12. A
 * failure undoes the whole call, the user count too.
 */
s32 VEMO_KFE_CreateDevice(u32 deviceId, VencDevice** device);
s32 VEMO_KHE_CreateDevice(u32 deviceId, VencDevice** device);

/*
 * Drops a user. The last one takes the allocator and the callbacks with it, and stops the VPU unless the decoder
 * device exists. 6 for a wrong handle, 7 while the last user still has channels, 8.
 */
s32 VEMO_KFE_DestroyDevice(VencDevice* device);
s32 VEMO_KHE_DestroyDevice(VencDevice* device);

/* Runs a device command. `device` may be null for the allocator, the resolution and the firmware path. 3, 6. */
s32 VEMO_KFE_SetDevConfig(VencDevice* device, VencParamType command, void* block);
s32 VEMO_KHE_SetDevConfig(VencDevice* device, VencParamType command, void* block);

/* Answers a device query. 3, 6, 16 before the device exists. */
s32 VEMO_KFE_GetDevConfig(VencDevice* device, VencParamType query, void* block);
s32 VEMO_KHE_GetDevConfig(VencDevice* device, VencParamType query, void* block);

/* Creates a channel; encoder and decoder have 32 together. 3, 6, 7 before the device exists, 13. */
s32 VEMO_KFE_CreateInstance(VencDevice* device, VencInstance** channel);
s32 VEMO_KHE_CreateInstance(VencDevice* device, VencInstance** channel);

/* Streams the channel off if need be, and frees it. 6; 3, with the channel kept, when the firmware will not let go. */
s32 VEMO_KFE_DestroyInstance(VencInstance* channel);
s32 VEMO_KHE_DestroyInstance(VencInstance* channel);

/*
 * Sets a parameter, or switches the stream on or off. A change to a running stream takes effect with the next
 * picture. 3 for a bad block or value or a refusal by the firmware, 6, 8 for an unknown id, 12.
 */
s32 VEMO_KFE_SetParam(VencInstance* channel, VencParamType id, void* block);
s32 VEMO_KHE_SetParam(VencInstance* channel, VencParamType id, void* block);

/* Reads a parameter into a block whose header the caller has filled. 3, 6, 8. */
s32 VEMO_KFE_GetParam(VencInstance* channel, VencParamType id, void* block);
s32 VEMO_KHE_GetParam(VencInstance* channel, VencParamType id, void* block);

/*
 * Starts a picture. The buffers belong to the hardware until it is done. 4 when the firmware refuses, 6, 7 before
 * stream on, 8 or 12 for unusable on-chip memory, 18 when the firmware's queue is full (try again).
 */
s32 VEMO_KFE_EncodeOneFrame(VencInstance* channel, VencInputFrame* frame);
s32 VEMO_KHE_EncodeOneFrame(VencInstance* channel, VencInputFrame* frame);

/* Collects the finished picture. 4 when there is none or it failed, 6, 7. */
s32 VEMO_KFE_EncodeFrameDone(VencInstance* channel, VencOutputFrame* output);
s32 VEMO_KHE_EncodeFrameDone(VencInstance* channel, VencOutputFrame* output);

/* Reports that the channel needs no buffers of the caller's. 6. */
s32 VEMO_KFE_QueryBufSize(VencInstance* channel, VencInternalBuffers* buffers);
s32 VEMO_KHE_QueryBufSize(VencInstance* channel, VencInternalBuffers* buffers);

/* Only prints that GetEngStatus has replaced it; 0. */
s32 VEMO_KFE_IsrProc(void);
s32 VEMO_KHE_IsrProc(void);

/*
 * Polls the VPU: takes one pending interrupt, if the module's handler has not, and describes it. 3 when there was none
 * for an encoder channel, 6. Any context.
 */
s32 VEMO_KFE_GetEngStatus(VencDevice* device, CodecIrqStatus* status);
s32 VEMO_KHE_GetEngStatus(VencDevice* device, CodecIrqStatus* status);

/* Gives the channel that waits for output space a new buffer. 3, 6, 9 when none waits. Any context. */
s32 VEMO_KFE_EncodeAddOutBuff(VencDevice* device, const VencOutBuffer* buffer);
s32 VEMO_KHE_EncodeAddOutBuff(VencDevice* device, const VencOutBuffer* buffer);

/* Counts the request; a started picture cannot be stopped. 6. Any context. */
s32 VEMO_KFE_EncodeCancel(VencInstance* channel);
s32 VEMO_KHE_EncodeCancel(VencInstance* channel);

/* Gives the VEMO_VENC_STATUS_* of the channel's picture. 6. Any context. */
s32 VEMO_KFE_CheckInstanceStatus(VencInstance* channel, u32* status);
s32 VEMO_KHE_CheckInstanceStatus(VencInstance* channel, u32* status);

/*
 * Stores the sum of the low six bits of `length` map bytes. 0, or 6 for a null `sum`. The caller brackets the call
 * with kernel_neon_begin and kernel_neon_end.
 */
s32 VEMO_NEON_VENC_ACCMAP(const u8* map, u32 length, u32* sum);

VEMO_END_DECLS

#endif
