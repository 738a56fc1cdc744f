/* The records with which the camera core sets up the ISP's input, its engines and its DMAs. */
#ifndef VEMO_ISP_CONFIG_H
#define VEMO_ISP_CONFIG_H

#include <vemo/isp_stats.h>
#include <vemo/types.h>

/* Where a channel's frames come from. */
enum IspInputMode {
    kIspModeRealTime = 0,
    kIspModeRealTimeHdr = 1,
    kIspModeFrame = 2,
    kIspModeFrameHdr = 3,
    kIspModeFrameBypass = 5,
};

/* The colours of the top-left two pixels. */
enum IspBayerOrder { kIspBayerRg, kIspBayerGr, kIspBayerBg, kIspBayerGb };

/* The RGB-IR patterns are 0 to 7. */
enum { kIspRgbIrNone = 8 };

/* How a raw frame lies in memory. The "4" forms pack four pixels to a unit. */
enum IspPrecision {
    kIspPrecision8 = 0,
    kIspPrecision10 = 1,
    kIspPrecision16 = 2,
    kIspPrecision12 = 3,
    kIspPrecision8x4 = 4,
    kIspPrecision10x4 = 5,
    kIspPrecision16x4 = 6,
    kIspPrecision12x4 = 7,
    kIspPrecisionCompressed = 10,
};

enum IspDataType { kIspDataYuv, kIspDataBayer };

/* All but kIspRotateNone and kIspRotateMirror need the rotation engine; 1, 3, 6 and 7 swap width and height. */
enum IspRotation {
    kIspRotateNone,
    kIspRotate90,
    kIspRotate180,
    kIspRotate270,
    kIspRotateMirror,
    kIspRotateFlip,
    kIspRotateTranspose,
    kIspRotateAntiTranspose,
};

/* A channel's input, output and statistics. The statistics set-up writes its defaults back into it. */
typedef struct IspInOutConfig {
    u32 mode;        /* IspInputMode */
    u32 hdrType;     /* 0 none, 1, 2 and 4 the HDR kinds, 3 embedded */
    u32 pixelFormat; /* the camera core's own code */
    u32 precision;   /* IspPrecision */
    u32 bayerOrder;  /* IspBayerOrder */
    u32 rgbIrFormat; /* 0 to 7, or kIspRgbIrNone */
    u32 ycOrder;     /* YUV input: 1 when luma comes first */
    u16 inputWidth, inputHeight;
    IspRect crop;                  /* also the size of the second (HDR) pipe's image */
    u32 outputWidth, outputHeight; /* the crop after rotation */
    u32 rotation;                  /* IspRotation */

    u8 frameMode;
    u8 hdrPipe;  /* both Bayer pipes run and are fused */
    u8 post3dnr; /* 3DNR, and rotation with it, sits behind the Bayer pipe, so output lines are counted rotated */
    u8 yuvInput;
    u8 aeEnable;
    u8 awbEnable;
    u8 simpleBayer; /* limits the statistics: no AF, and histograms only with AE */
    u8 gamma16to12;
    u8 asyncAck;
    u8 afApply; /* custom AF owns the AF block, so its register defaults are not loaded */
    u8 reserved[2];

    /* A range of zero size becomes the whole image, and the image is set with it. */
    IspAeWinParam aeParam;
    IspRect aeRange;
    IspRect aeImage;
    IspAwbWinParam awbParam;
    IspRect awbRange;
    IspRect awbImage;
    IspAfConfig af;
} IspInOutConfig;
VEMO_ASSERT_SIZE(IspInOutConfig, 648);

/* The part of the block that the statistics set-up reads is not a record of its own. */
typedef IspInOutConfig Isp3AStatsConfig;

/* How 3DNR stores its reference frame. */
enum IspDnrDepth { kIspDnrDepthPacked12 = 0, kIspDnrDepth8 = 2 };
enum IspDnrArrangement { kIspDnrTiled, kIspDnrLinear };

/* The frame addresses of 3DNR and motion: two sets of four. Without ring mode only the first of each set counts. */
enum { kIspRingFrames = 4, kIspSecondRing = kIspRingFrames };

typedef struct IspDnrConfig {
    u16 width, height;
    u32 bayerOrder;  /* IspBayerOrder */
    u32 depthMode;   /* IspDnrDepth */
    u32 arrangement; /* IspDnrArrangement; rotation needs tiles */
    u32 blockWidth;  /* these two shape tiles on other chips */
    u32 dramRowMode;
    BusAddr historyAddr;
    BusAddr referenceAddr[2 * kIspRingFrames];
    u32 historyDownscale;                                  /* the history keeps one pixel of 2^n across, 0 to 3 */
    u8 rdmaRequests, rdmaCycles, wdmaRequests, wdmaCycles; /* memory-bus request lengths */
    u32 ringMode;
} IspDnrConfig;

typedef struct IspRotConfig {
    u32 rotation; /* IspRotation */
    u16 width, height;
    u32 bitDepth; /* 0 for 8-bit reference frames, 1 for packed ones */
    u32 arrangement;
    u32 blockWidth;
    u32 dramRowMode;
    BusAddr addr[kIspRingFrames]; /* the 3DNR reference frames */
    u16 rdmaRequests, rdmaCycles;
    u32 ringMode;
} IspRotConfig;

typedef struct IspMotionConfig {
    u32 enable;
    u32 rotation; /* IspRotation */
    u16 width, height;
    u16 wdmaRequests, wdmaCycles, rdmaRequests, rdmaCycles;
    u32 ringMode;
    BusAddr addr[2 * kIspRingFrames];
} IspMotionConfig;

/* The noise estimate borrows the motion engine's DMA, and reads `enable` and `rotation` of the same record. */
typedef IspMotionConfig IspNeConfig;

typedef struct IspRawStoreConfig {
    u32 width, height;
    u32 precision; /* IspPrecision; rewritten to its four-pixel form when `pack` is set */
    u32 pack;
    u8 autoMode; /* store every frame without a trigger */
    u8 requestThreshold;
    u8 burstNumber;
} IspRawStoreConfig;

typedef struct IspRawFetchConfig {
    u32 width, height;
    u32 pitch;      /* bytes */
    u32 lead;       /* pixels; 16 bits are used */
    u32 precision;  /* IspPrecision: 0 to 3, or compressed */
    u32 bayerOrder; /* IspBayerOrder */
    u32 ycOrder;
    u32 pack;
    u32 autoMode;        /* low byte: fetch without a trigger */
    u32 frameIndex;      /* for the caller's own use */
    u32 vsyncLine;       /* the write DMA's line at which this fetch starts; this and the next two have 16 bits */
    u32 vsyncFromLine;   /* 1: start at that line; 0: at the external v-sync */
    u32 autoTriggerMode; /* with autoMode only */
    u32 dataType;        /* IspDataType */
    u8 requestThreshold; /* 0 keeps the present value */
    u8 burstNumber;      /* likewise */
} IspRawFetchConfig;

/* What the external output taps. Kinds 2 to 6 are points of the Bayer pipe. */
enum IspExtWdmaKind {
    kIspExtWdmaRawDenoised = 3,
    kIspExtWdmaYuv = 7,
    kIspExtWdmaIr = 8,
    kIspExtWdmaPipeCrop = 9,
    kIspExtWdmaPipeCropAtOrigin = 10,
};

enum IspExtWdmaFormat {
    kIspExtWdmaYuv422Packed,
    kIspExtWdmaYuv422SemiPlanar,
    kIspExtWdmaYuv422Planar,
    kIspExtWdmaYuv420SemiPlanar,
    kIspExtWdmaYuv420Planar,
    kIspExtWdmaFourBytes,
};

/* The external output. The YUV kind uses everything from planeAddr on; the others use the size, origin and autoMode. */
typedef struct __attribute__((packed)) IspExtWdmaConfig {
    u32 width, height;
    u32 x, y;
    u32 kind; /* IspExtWdmaKind */
    BusAddr plane0Addr, plane1Addr;
    u32 plane0Pitch, plane1Pitch; /* bytes */
    u16 enable;
    u32 format; /* IspExtWdmaFormat */
    u16 cropEnable;
    u32 cropX, cropY, cropWidth, cropHeight;
    u8 autoMode;
    u8 busRequest[6]; /* this chip's request settings are fixed */
    u8 outputFlag;    /* picks the second tap of the YUV pipe */
} IspExtWdmaConfig;
VEMO_ASSERT_SIZE(IspExtWdmaConfig, 68);
VEMO_ASSERT_OFFSET(IspExtWdmaConfig, format, 38);
VEMO_ASSERT_OFFSET(IspExtWdmaConfig, autoMode, 60);

#endif
