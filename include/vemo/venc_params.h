/* The ids and blocks of the encoders' device commands and channel parameters. Blocks have version 1 unless noted. */
#ifndef VEMO_VENC_PARAMS_H
#define VEMO_VENC_PARAMS_H

#include <vemo/codec.h>
#include <vemo/venc_headers.h>

/* One of the E_VEMO_KFE_*, E_VEMO_KHE_* and E_VEMO_VENC_* ids below. */
typedef u32 VencParamType;

/* H.264 channel parameters. */
#define E_VEMO_KFE_RESOLUTION 0x80000000u /* VencResolutionParam */
#define E_VEMO_KFE_CROP 0x80000001u       /* VencCropParam */
#define E_VEMO_KFE_REFERENCE 0x80000002u  /* VencReferenceParam, set only */
#define E_VEMO_KFE_VUI 0x80000003u        /* VencH264VuiParam */
#define E_VEMO_KFE_DEBLOCKING 0x80000004u /* VencDeblockingParam */
#define E_VEMO_KFE_ENTROPY 0x80000005u    /* VencEntropyParam */
#define E_VEMO_KFE_CHROMA_QP 0x80000006u  /* VencH264ChromaQpParam, set only */
#define E_VEMO_KFE_IGNORED_FIRST 0x80000007u
#define E_VEMO_KFE_IGNORED_SECOND 0x80000008u
#define E_VEMO_KFE_MULTI_SLICE 0x80000009u /* VencMultiSliceParam */
#define E_VEMO_KFE_PROFILE 0x8000000Au     /* CodecValueParam: set as profile_idc, read as 0, 1 or 2 */
#define E_VEMO_KFE_ROI 0x8000000Bu         /* VencRoiParam */
#define E_VEMO_KFE_RC 0x8000000Cu          /* VencRcParam */
#define E_VEMO_KFE_RC_ADVANCED 0x8000000Du /* VencRcAdvancedParam */
#define E_VEMO_KFE_USER_DATA 0x8000000Eu   /* VencUserDataParam, set only */
#define E_VEMO_KFE_SEI 0x8000000Fu         /* VencH264SeiParam */

/* H.265 channel parameters, with the same blocks unless noted. */
#define E_VEMO_KHE_RESOLUTION 0x80010000u
#define E_VEMO_KHE_CROP 0x80010001u
#define E_VEMO_KHE_REFERENCE 0x80010002u
#define E_VEMO_KHE_VUI 0x80010003u /* VencH265VuiParam */
#define E_VEMO_KHE_DEBLOCKING 0x80010004u
#define E_VEMO_KHE_CHROMA_QP 0x80010005u /* VencH265ChromaQpParam */
#define E_VEMO_KHE_IGNORED_FIRST 0x80010006u
#define E_VEMO_KHE_IGNORED_SECOND 0x80010007u
#define E_VEMO_KHE_MULTI_SLICE 0x80010008u
#define E_VEMO_KHE_ROI 0x80010009u
#define E_VEMO_KHE_RC 0x8001000Au
#define E_VEMO_KHE_RC_ADVANCED 0x8001000Bu
#define E_VEMO_KHE_USER_DATA 0x8001000Cu
#define E_VEMO_KHE_SEI 0x8001000Eu /* VencH265SeiParam */

/* Channel parameters of every encoder. Other ids from FIRST to LAST are accepted without effect. */
#define E_VEMO_VENC_COMMON_FIRST 0x80030001u
#define E_VEMO_VENC_STREAM_ON 0x80030004u      /* no block; the JPEG encoder takes its work buffer here (vemo/jpe.h) */
#define E_VEMO_VENC_STREAM_OFF 0x80030005u     /* no block */
#define E_VEMO_VENC_REENCODE 0x8003000Cu       /* VencReencodeParam */
#define E_VEMO_VENC_FLUSH_HOOK 0x8003000Du     /* VencFlushHookParam, set only */
#define E_VEMO_VENC_INPLACE 0x8003000Fu        /* CodecFlagParam: reconstruct over the reference picture */
#define E_VEMO_VENC_INTRA_REFRESH 0x80030010u  /* VencIntraRefreshParam */
#define E_VEMO_VENC_SUB_FRAME_SYNC 0x80030015u /* VencSubFrameSyncParam, set only */
#define E_VEMO_VENC_CUSTOMER_MAP 0x80030018u   /* VencCustomerMapParam */
#define E_VEMO_VENC_MOTION_INFO 0x8003001Bu    /* VencMotionInfoParam, set only */
#define E_VEMO_VENC_NEXT_REFERENCE 0x80030022u /* VencNextReferenceParam, read only */
#define E_VEMO_VENC_TIMEOUT_FPS 0x80030025u    /* CodecValueParam, set only */
#define E_VEMO_VENC_COMMON_LAST 0x80030025u

/* Device commands. */
#define E_VEMO_VENC_ALLOCATOR 0x80030014u             /* CodecMemAllocatorCallbacks, without a header */
#define E_VEMO_VENC_MAX_ENCODE_RESOLUTION 0x80030016u /* CodecMaxResolutionParam, before the device is created */
#define E_VEMO_VENC_FIRMWARE_PATH 0x80030019u         /* a text of at most 127 characters */
#define E_VEMO_VENC_IRQ_CALLBACK 0x8003001Cu          /* CodecIrqCallbackParam */
#define E_VEMO_VENC_RECOVER 0x8003001Du               /* CodecValueParam, answers VEMO_CODEC_RECOVERY_* */
#define E_VEMO_VENC_PRE_RESET 0x8003001Fu             /* CodecValueParam, answers VEMO_CODEC_RECOVERY_* */
#define E_VEMO_VENC_EVENT_CALLBACK 0x80030021u        /* CodecEventCallbackParam */
/* Clocks are chosen through sysfs: these three only print a message. */
#define E_VEMO_VENC_CLK 0x80030013u
#define E_VEMO_VENC_CLK_2ND 0x80030017u
#define E_VEMO_VENC_CLK_AXI 0x80030020u

/* Device queries. Those with a block type of their own clear its header. */
#define E_VEMO_VENC_IRQ_NUMBER 0x80030001u        /* CodecValueParam */
#define E_VEMO_VENC_ALIGNMENT 0x80030003u         /* VencAlignmentInfo */
#define E_VEMO_VENC_SIZE_LIMITS 0x8003000Eu       /* VencSizeLimits */
#define E_VEMO_VENC_SCHEDULING 0x8003001Au        /* VencSchedulingInfo */
#define E_VEMO_VENC_QP_LIMITS 0x8003001Eu         /* VencQpLimits */
#define E_VEMO_VENC_DEV_MAX_SRAM_SIZE 0x80030023u /* CodecValueParam, after the device is created */
#define E_VEMO_VENC_DYNAMIC_SRAM 0x80030024u      /* CodecFlagParam: on-chip memory is lent per picture */

/* Version 2. */
typedef struct VencAlignmentInfo {
    VencParamHeader header;
    u32 alignments[23];
} VencAlignmentInfo;
VEMO_ASSERT_SIZE(VencAlignmentInfo, 100);

typedef struct VencSizeLimits {
    VencParamHeader header;
    u32 minWidth;
    u32 minHeight;
    u32 maxWidth;
    u32 maxPixels;
} VencSizeLimits;

/* Version 2. */
typedef struct VencSchedulingInfo {
    VencParamHeader header;
    u8 features[4];
    u32 commandSizes[2];
    u8 picturesPerChannel;
    u8 parallelChannels;
} VencSchedulingInfo;
VEMO_ASSERT_SIZE(VencSchedulingInfo, 24);

typedef struct VencQpLimits {
    VencParamHeader header;
    s32 maxQp;
    s32 minQp;
    s32 maxRoiQpOffset;
    s32 minRoiQpOffset;
} VencQpLimits;

enum {
    VEMO_VENC_FORMAT_NV12 = 0,
    VEMO_VENC_FORMAT_NV21 = 1,
    VEMO_VENC_FORMAT_YUYV = 2,
    VEMO_VENC_FORMAT_YVYU = 3,
};

/* The width is a multiple of 8, the height of 2. A new size drops the crop. */
typedef struct VencResolutionParam {
    VencParamHeader header;
    u32 width;
    u32 height;
    u32 format; /* VEMO_VENC_FORMAT_* */
} VencResolutionParam;

/* x and y are multiples of 16. A read gives the conformance window: no offsets, and the size less its padding. */
typedef struct VencCropParam {
    VencParamHeader header;
    u32 reserved;
    CodecRect rect;
} VencCropParam;
VEMO_ASSERT_SIZE(VencCropParam, 28);

/*
 * Period 0 is the plain chain. Otherwise every (period + 1)-th picture refers to a long-term picture: the GOP's first
 * with kind 0, else the last such picture. Kind 1 with period 1, or with period 3 and selector 1, picks the two- and
 * four-picture layered structures instead.
 */
typedef struct VencReferenceParam {
    VencParamHeader header;
    u32 selector;
    u32 period;
    u8 kind;
    u32 reserved;
} VencReferenceParam;
VEMO_ASSERT_SIZE(VencReferenceParam, 24);

typedef struct VencDeblockingParam {
    VencParamHeader header;
    u32 disable_deblocking_filter_idc;
    s32 betaOffsetDiv2;
    s32 tcOffsetDiv2; /* H.264: the alpha offset */
} VencDeblockingParam;

/* 0 is CAVLC, 1 CABAC; both kinds of picture take the same. */
typedef struct VencEntropyParam {
    VencParamHeader header;
    u32 u32EntropyEncModeI;
    u32 u32EntropyEncModeP;
} VencEntropyParam;

typedef struct VencH264ChromaQpParam {
    VencParamHeader header;
    u32 reserved[2];
    s32 s32ChromaQpIndexOffset; /* -12 to 12 */
} VencH264ChromaQpParam;

typedef struct VencH265ChromaQpParam {
    VencParamHeader header;
    u32 reserved[3];
    s32 s32CbQpOffset; /* -12 to 12 */
    s32 s32CrQpOffset;
} VencH265ChromaQpParam;

/* Version 2. */
typedef struct VencMultiSliceParam {
    VencParamHeader header;
    u8 enable;
    u32 rows;         /* per slice, of 16 lines for H.264 and 32 for H.265 */
    u8 outputBySlice; /* rules out re-encoding */
} VencMultiSliceParam;
VEMO_ASSERT_SIZE(VencMultiSliceParam, 20);

enum { VEMO_VENC_ROI_RECTANGLE = 0, VEMO_VENC_ROI_QP_MAP = 1, VEMO_VENC_ROI_BACKGROUND_RATE = 2 };
enum { VEMO_VENC_ROI_COUNT = 16 };

typedef struct VencRoiRectangle {
    u32 u32Index; /* also for a read */
    u8 enable;
    u8 absolute;    /* not supported */
    s32 qp;         /* offset, -32 to 31 */
    CodecRect rect; /* multiples of 16 for H.264, of 32 for H.265 */
} VencRoiRectangle;

/* The caller fills the customer map itself: a byte per block, QP (or offset + 32) in bits 0-5, skip in bit 6. */
typedef struct VencQpMapConfig {
    u8 enable;
    u8 absolute; /* needs constant QP; offsets need rate control */
    u8 modeMap;
} VencQpMapConfig;

/* Outside the rectangles, only `destinationRate` of every `sourceRate` pictures are coded. */
typedef struct VencBackgroundRate {
    u32 reserved[2];
    s32 sourceRate;
    s32 destinationRate;
} VencBackgroundRate;

/* Version 2. All three modes work through the buffer of E_VEMO_VENC_CUSTOMER_MAP. */
typedef struct VencRoiParam {
    VencParamHeader header;
    u32 eRoiMode; /* VEMO_VENC_ROI_*; also for a read */
    union {
        VencRoiRectangle rectangle;
        VencQpMapConfig qpMap;
        VencBackgroundRate background;
    };
} VencRoiParam;
VEMO_ASSERT_SIZE(VencRoiParam, 40);

enum {
    VEMO_VENC_RC_H264_CBR = 1,
    VEMO_VENC_RC_H264_VBR = 2,
    VEMO_VENC_RC_H264_AVBR = 3,
    VEMO_VENC_RC_H264_UBR = 4, /* the caller picks the QP of each picture */
    VEMO_VENC_RC_H264_FIXED_QP = 5,
    VEMO_VENC_RC_H265_CBR = 6,
    VEMO_VENC_RC_H265_VBR = 7,
    VEMO_VENC_RC_H265_AVBR = 8,
    VEMO_VENC_RC_H265_UBR = 9,
    VEMO_VENC_RC_H265_FIXED_QP = 10,
};

typedef struct VencRcBitRate {
    u32 gop; /* pictures, 1 to 65535 */
    u32 reserved;
    u32 u32SrcFrmRateNum;
    u32 u32SrcFrmRateDen;
    u32 bitRate;  /* bits per second; the maximum for VBR and AVBR */
    u32 u32MaxQp; /* 12 to 48; not for CBR */
    u32 u32MinQp;
} VencRcBitRate;

typedef struct VencRcFixedQp {
    u32 gop;
    u32 u32SrcFrmRateNum;
    u32 u32SrcFrmRateDen;
    u32 iQp; /* 8 to 48 */
    u32 pQp;
} VencRcFixedQp;

/* Version 2. Must be set once before stream on: it brings the frame rate. */
typedef struct VencRcParam {
    VencParamHeader header;
    u32 mode; /* VEMO_VENC_RC_* of the channel's standard; the other's are refused with 3 */
    union {
        VencRcBitRate rate;
        VencRcFixedQp fixedQp;
        u32 reserved[41];
    };
} VencRcParam;
VEMO_ASSERT_SIZE(VencRcParam, 176);

/* Either standard takes all six. */
enum {
    VEMO_VENC_RC_ADVANCED_H264_CBR = 1,
    VEMO_VENC_RC_ADVANCED_H264_VBR = 2,
    VEMO_VENC_RC_ADVANCED_H264_AVBR = 3,
    VEMO_VENC_RC_ADVANCED_H265_CBR = 4,
    VEMO_VENC_RC_ADVANCED_H265_VBR = 5,
    VEMO_VENC_RC_ADVANCED_H265_AVBR = 6,
};

typedef struct VencRcAdvancedCbr {
    u32 u32MaxQp;
    u32 u32MinQp;
    s32 s32IPQPDelta;
    u32 u32MaxIQp;
    u32 u32MinIQp;
    u32 u32MaxIPProp; /* size of an I picture over that of a P picture, at most 256 */
    u32 u32MaxISize;  /* bytes */
    u32 u32MaxPSize;
} VencRcAdvancedCbr;

typedef struct VencRcAdvancedVbr {
    s32 s32IPQPDelta;
    s32 s32ChangePos; /* percent of the maximum bit rate at which the QP starts to rise, 5 to 100 */
    u32 u32MinIQp;
    u32 u32MaxIPProp;
    u32 u32MaxIQp;
    u32 u32MaxISize;
    u32 u32MaxPSize;
    u32 u32MinStillPercent; /* AVBR, 5 to 100 */
    u32 reserved;
    u32 u32MotionSensitivity; /* AVBR, 0 to 100 */
} VencRcAdvancedVbr;

typedef struct VencRcAdvancedParam {
    VencParamHeader header;
    u32 mode; /* VEMO_VENC_RC_ADVANCED_*; also for a read */
    union {
        VencRcAdvancedCbr cbr;
        VencRcAdvancedVbr vbr;
    };
} VencRcAdvancedParam;
VEMO_ASSERT_SIZE(VencRcAdvancedParam, 52);

/*
 * Goes out with the next picture as an unregistered-user-data SEI unit. An 0x03 is put after every two zero bytes
 * that come before a byte of 3 or less, so that the data may hold any bytes; the payload size counts the bytes before
 * that escaping.
 */
typedef struct VencUserDataParam {
    VencParamHeader header;
    const u8* data;
    u32 length; /* 1 to 1024 */
} VencUserDataParam;
VEMO_ASSERT_SIZE32(VencUserDataParam, 16);

/* The limits are dropped while in-place reconstruction, sub-frame synchronisation or output by slice is on. */
typedef struct VencReencodeParam {
    VencParamHeader header;
    s8 qpStep; /* for the next picture only */
    u32 limits[2];
} VencReencodeParam;
VEMO_ASSERT_SIZE(VencReencodeParam, 20);

/* Used instead of the platform's flush for the shared parameters and the QP map. */
typedef struct VencFlushHookParam {
    VencParamHeader header;
    CodecFlushFunction flush;
} VencFlushHookParam;
VEMO_ASSERT_SIZE32(VencFlushHookParam, 12);

typedef struct VencIntraRefreshParam {
    VencParamHeader header;
    u8 enable;
    u32 lines; /* per picture, in the rows of VencMultiSliceParam */
    u32 reserved;
} VencIntraRefreshParam;
VEMO_ASSERT_SIZE(VencIntraRefreshParam, 20);

enum { VEMO_VENC_SUB_FRAME_SYNC_RING = 2 };

typedef struct VencSubFrameSyncParam {
    VencParamHeader header;
    u32 mode;  /* any but VEMO_VENC_SUB_FRAME_SYNC_RING is off */
    u32 count; /* 1 to 3 */
} VencSubFrameSyncParam;

/* A byte per macroblock for H.264, four per 64 x 64 CTU for H.265. */
typedef struct VencCustomerMapParam {
    VencParamHeader header;
    CodecBuffer buffer;
} VencCustomerMapParam;
VEMO_ASSERT_SIZE32(VencCustomerMapParam, 32);

/* Version 2. Shares of the picture, out of 256, by growing amount of motion. */
typedef struct VencMotionInfoParam {
    VencParamHeader header;
    u16 histogram[16];
} VencMotionInfoParam;

enum {
    VEMO_VENC_REF_IDR = 0,
    VEMO_VENC_REF_BASE_FROM_IDR = 1,
    VEMO_VENC_REF_BASE = 2,
    VEMO_VENC_REF_ENHANCE = 4,
    VEMO_VENC_REF_ENHANCE_UNREFERENCED = 5,
    VEMO_VENC_REF_NOT_ENCODED = 6,
};

typedef struct VencNextReferenceParam {
    VencParamHeader header;
    u32 referenceType; /* VEMO_VENC_REF_* */
    u32 gopPosition;
    u8 longTerm; /* a base picture of a long-term structure */
} VencNextReferenceParam;
VEMO_ASSERT_SIZE(VencNextReferenceParam, 20);

#endif
