/*
 * What the video encoders, the video decoder and the JPEG encoder have in common. The module requests the VPU's
 * interrupt line when it is probed, and calls the CodecIrqCallback from it.
 */
#ifndef VEMO_CODEC_H
#define VEMO_CODEC_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

/* Results of the codec functions. Each function lists the ones it can give. */
enum {
    VEMO_CODEC_OK = 0,
    VEMO_CODEC_ERR_ILLEGAL_PARAM = 3,
    VEMO_CODEC_ERR_ENGINE = 4, /* the hardware refused or failed a picture */
    VEMO_CODEC_ERR_CANCEL = 5,
    VEMO_CODEC_ERR_NULL_PTR = 6,
    VEMO_CODEC_ERR_CALL_ORDER = 7,
    VEMO_CODEC_ERR_NOT_SUPPORT = 8, /* also: the firmware could not be started or stopped */
    VEMO_CODEC_ERR_NOT_PERMITTED = 9,
    VEMO_CODEC_ERR_NO_MEMORY = 12,
    VEMO_CODEC_ERR_NO_ROOM = 13, /* for a record, or in a command queue */
    VEMO_CODEC_ERR_NOT_READY = 16,
    VEMO_CODEC_ERR_BAD_BUFFER = 17,
    VEMO_CODEC_ERR_BUSY = 18,
};

/* Opens every parameter block: `size` is the sizeof of the block, `version` the one its id documents. */
typedef struct VencParamHeader {
    u32 size;
    u32 version;
} VencParamHeader;

/* A block that carries one number. */
typedef struct CodecValueParam {
    VencParamHeader header;
    u32 value;
} CodecValueParam;
VEMO_ASSERT_SIZE(CodecValueParam, 12);

/* A block that carries one switch. */
typedef struct CodecFlagParam {
    VencParamHeader header;
    u8 enable;
} CodecFlagParam;
VEMO_ASSERT_SIZE(CodecFlagParam, 12);

/* The largest picture a device is to accept. The header is not checked. */
typedef struct CodecMaxResolutionParam {
    VencParamHeader header;
    u32 width;
    u32 height;
} CodecMaxResolutionParam;

typedef struct CodecRect {
    u32 x;
    u32 y;
    u32 width;
    u32 height;
} CodecRect;

/* A buffer of the caller's. The hardware takes the low 32 bits of `address` as a bus address. */
typedef struct CodecBuffer {
    u64 address;
    void* kernelAddress;
    u32 size;
    u32 stride; /* bytes from one line to the next, for a picture plane */
} CodecBuffer;
VEMO_ASSERT_SIZE32(CodecBuffer, 24);

enum { VEMO_CODEC_IMI_PER_PICTURE = 1 };

/* The on-chip memory that the caller lends to the hardware for the length of one picture. */
typedef struct CodecSramArea {
    CodecBuffer area;
    u32 eImiMode; /* must be VEMO_CODEC_IMI_PER_PICTURE */
} CodecSramArea;

/* Writes `size` bytes at `address` from the CPU's cache to memory; 0 on success. */
typedef s32 (*CodecFlushFunction)(void* address, u32 size);

/*
 * Where the video codec takes its memory from. The callbacks may sleep. The first five are required; while no table
 * with an allocation callback is set, the codec's allocations fail instead of calling through a null pointer.
 *
 * The firmware's own memory outlives whichever device was created first, and is then given back through the other
 * device's table: the encoder's and the decoder's tables must stand for the same heap.
 */
typedef struct CodecMemAllocatorCallbacks {
    /* `owner` is the channel or null, `heapName` null for the default heap. 0 on success. */
    s32 (*alloc)(void* owner, const char* heapName, const char* name, u32 size, u64* address);
    s32 (*free)(void* owner, u64 address);
    void* (*map)(u64 address, u32 size, u8 cached);
    void (*unmap)(void* kernelAddress);
    CodecFlushFunction flush;
    /* Creates a heap of `heapSize` bytes for protection and names it; a size of -1 destroys it. 0 on success. */
    s32 (*GetKMaHeapName)(char* name, u32 nameSize, u32 flags, s32 heapSize);
    /* Lets only the listed bus clients write the heap. 0 on success, -2 when it already was in that state. */
    s32 (*SetMiuProtectKMa)(const char* heapName, const u16* clients, u32 clientCount, u8 enable);
} CodecMemAllocatorCallbacks;
VEMO_ASSERT_SIZE32(CodecMemAllocatorCallbacks, 28);

/* Why the VPU interrupted. */
enum {
    VEMO_CODEC_IRQ_PICTURE_DONE = 0,
    VEMO_CODEC_IRQ_BITSTREAM = 1,   /* encoder: the output buffer is full; decoder: the input ran dry */
    VEMO_CODEC_IRQ_LOW_LATENCY = 3, /* a piece of the encoded picture is ready */
    VEMO_CODEC_IRQ_NONE = 5,
    VEMO_CODEC_IRQ_ENCODER_VLC = 7,
    VEMO_CODEC_IRQ_INSTANCE_ERROR = 8,
    VEMO_CODEC_IRQ_SEQUENCE_READY = 9,
    VEMO_CODEC_IRQ_DECODER_VLC_FULL = 10, /* answer with VEMO_VDEC_AddVlcBuffer */
};

typedef struct CodecIrqStatus {
    u32 event; /* VEMO_CODEC_IRQ_* */
    u32 reserved;
    u64 bufferAddress; /* encoder: its output buffer; decoder: its read pointer */
    u64 dataAddress;   /* encoder: the first byte produced; decoder: its bitstream buffer */
    u32 dataSize;      /* encoder: bytes produced */
    void* channel;     /* the VencInstance or VdecInstance */
} CodecIrqStatus;
VEMO_ASSERT_SIZE32(CodecIrqStatus, 32);

/* What encoder and decoder, which share the VPU, are told of each other's faults and recoveries. */
enum {
    VEMO_CODEC_EVENT_RESUMED = 0,
    VEMO_CODEC_EVENT_ERROR_NOTICE = 1, /* a channel failed; the other side deals with it */
    VEMO_CODEC_EVENT_ERROR_HANDLE = 2, /* a channel failed; change the event to pass the recovery on */
    VEMO_CODEC_EVENT_PRE_RESET = 3,    /* change the event to VEMO_CODEC_EVENT_STOPPED to agree */
    VEMO_CODEC_EVENT_STOPPED = 4,
    VEMO_CODEC_EVENT_RELOADED = 5,
};

typedef struct CodecEventMsg {
    u32 event;     /* VEMO_CODEC_EVENT_* */
    void* channel; /* the channel that failed, for the two error events */
} CodecEventMsg;
VEMO_ASSERT_SIZE32(CodecEventMsg, 8);

/* Runs in the VPU's interrupt. */
typedef void (*CodecIrqCallback)(s32 irq, CodecIrqStatus* status);
/*
 * Runs in the VPU's interrupt for the error events. The others come from the thread that asked for the recovery: the
 * callback may then stop streams, but must not create or destroy devices or channels.
 */
typedef void (*CodecEventCallback)(s32 irq, CodecEventMsg* message);

typedef struct CodecIrqCallbackParam {
    VencParamHeader header;
    CodecIrqCallback callback;
} CodecIrqCallbackParam;
VEMO_ASSERT_SIZE32(CodecIrqCallbackParam, 12);

typedef struct CodecEventCallbackParam {
    VencParamHeader header;
    CodecEventCallback callback;
} CodecEventCallbackParam;
VEMO_ASSERT_SIZE32(CodecEventCallbackParam, 12);

/* The answer that the pre-reset and recover commands leave in their CodecValueParam. */
enum {
    VEMO_CODEC_RECOVERY_FAILED = 0,
    VEMO_CODEC_RECOVERY_DONE = 1,
    VEMO_CODEC_RECOVERY_WAIT = 2, /* the other side is still busy; an event will follow */
};

/* Register and unregister the codec platform driver. The module's own start-up and shutdown call them. */
int drv_venc_init(void);
void drv_venc_exit(void);

VEMO_END_DECLS

#endif
