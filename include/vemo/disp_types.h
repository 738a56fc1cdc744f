/* The records and constants of the display interface, <vemo/disp.h>. */
#ifndef VEMO_DISP_TYPES_H
#define VEMO_DISP_TYPES_H

#include <vemo/types.h>

struct CmdqInterface;

/* A device, a video layer, an input port or the write-back DMA. */
typedef struct DrvDispCtxConfig* VemoDispHandle;

typedef struct VemoDispRect {
    u16 x;
    u16 y;
    u16 width;
    u16 height;
} VemoDispRect;

/* Outputs and timings */

enum VemoDispInterface {
    VEMO_DISP_INTF_HDMI = 0x1,
    VEMO_DISP_INTF_CVBS = 0x2,
    VEMO_DISP_INTF_VGA = 0x4,
    VEMO_DISP_INTF_YPBPR = 0x8, /* refused */
    VEMO_DISP_INTF_LCD = 0x10,  /* refused: name the panel's bus instead */
    VEMO_DISP_INTF_TTL = 0x10000,
    VEMO_DISP_INTF_MIPIDSI = 0x20000,
    VEMO_DISP_INTF_BT656 = 0x40000,
    VEMO_DISP_INTF_BT601 = 0x80000,
    VEMO_DISP_INTF_BT1120 = 0x100000,
    VEMO_DISP_INTF_MCU = 0x200000,
    VEMO_DISP_INTF_SRGB = 0x400000,       /* serial RGB */
    VEMO_DISP_INTF_MCU_NO_FLM = 0x800000, /* an MCU panel without a frame marker */
};

enum VemoDispTiming {
    VEMO_DISP_TIMING_PAL,
    VEMO_DISP_TIMING_NTSC,
    VEMO_DISP_TIMING_960H_PAL,
    VEMO_DISP_TIMING_960H_NTSC,
    VEMO_DISP_TIMING_1080P24,
    VEMO_DISP_TIMING_1080P25,
    VEMO_DISP_TIMING_1080P30,
    VEMO_DISP_TIMING_720P50,
    VEMO_DISP_TIMING_720P60,
    VEMO_DISP_TIMING_1080I50,
    VEMO_DISP_TIMING_1080I60,
    VEMO_DISP_TIMING_1080P50,
    VEMO_DISP_TIMING_1080P60,
    VEMO_DISP_TIMING_576P50,
    VEMO_DISP_TIMING_480P60,
    VEMO_DISP_TIMING_640X480_60,
    VEMO_DISP_TIMING_800X600_60,
    VEMO_DISP_TIMING_1024X768_60,
    VEMO_DISP_TIMING_1280X1024_60,
    VEMO_DISP_TIMING_1366X768_60,
    VEMO_DISP_TIMING_1440X900_60,
    VEMO_DISP_TIMING_1280X800_60,
    VEMO_DISP_TIMING_1680X1050_60,
    VEMO_DISP_TIMING_1920X2160_30,
    VEMO_DISP_TIMING_1600X1200_60,
    VEMO_DISP_TIMING_1920X1200_60,
    VEMO_DISP_TIMING_2560X1440_30,
    VEMO_DISP_TIMING_2560X1600_60,
    VEMO_DISP_TIMING_3840X2160_30,
    VEMO_DISP_TIMING_3840X2160_60,
    VEMO_DISP_TIMING_USER, /* the values come from a VemoDispSyncInfo */
    VEMO_DISP_TIMING_NONE,
};

/* A timing in pixels and lines. The reserved parts belong to the caller and are not read. */
typedef struct VemoDispSyncInfo {
    u8 reservedScan[4];
    u16 vActive;
    u16 vBackPorch;
    u16 vFrontPorch;
    u16 hActive;
    u16 hBackPorch;
    u16 hFrontPorch;
    u8 reservedField[8];
    u16 hSyncWidth;
    u16 vSyncWidth;
    u8 reservedPolarity[4];
    u32 frameRate; /* Hz; the low 16 bits count */
} VemoDispSyncInfo;
VEMO_ASSERT_OFFSET(VemoDispSyncInfo, hActive, 10);
VEMO_ASSERT_OFFSET(VemoDispSyncInfo, hSyncWidth, 24);
VEMO_ASSERT_OFFSET(VemoDispSyncInfo, frameRate, 32);

typedef struct VemoDispDeviceTimingInfo {
    u32 timing;                       /* VemoDispTiming */
    const VemoDispSyncInfo* syncInfo; /* for VEMO_DISP_TIMING_USER only */
} VemoDispDeviceTimingInfo;
VEMO_ASSERT_SIZE32(VemoDispDeviceTimingInfo, 8);

/* One entry of the timing table, in pixels and lines. The reserved parts belong to the caller and are not read. */
typedef struct VemoDispPanelConfig {
    u8 reservedLink[24];
    u16 hSyncWidth;
    u16 hBackPorch;
    u16 vSyncWidth;
    u16 vBackPorch;
    u16 hStart; /* of the active area */
    u16 vStart;
    u16 width;
    u16 height;
    u16 reservedBeforeHTotal;
    u16 hTotal;
    u16 reservedBeforeVTotal[2];
    u16 vTotal;
    u16 reservedBeforeClock[3];
    u32 pixelClockHz;
    u16 reservedAfterClock[3];
    u16 spreadSpectrum[2];
    u8 reservedBeforeTiming[34];
    u32 timing; /* VemoDispTiming */
    u32 reservedAfterTiming;
    u8 valid;
} VemoDispPanelConfig;
VEMO_ASSERT_SIZE(VemoDispPanelConfig, 116);
VEMO_ASSERT_OFFSET(VemoDispPanelConfig, hTotal, 42);
VEMO_ASSERT_OFFSET(VemoDispPanelConfig, vTotal, 48);
VEMO_ASSERT_OFFSET(VemoDispPanelConfig, pixelClockHz, 56);
VEMO_ASSERT_OFFSET(VemoDispPanelConfig, spreadSpectrum, 66);
VEMO_ASSERT_OFFSET(VemoDispPanelConfig, timing, 104);
VEMO_ASSERT_OFFSET(VemoDispPanelConfig, valid, 112);

enum VemoDispTimeZone {
    VEMO_DISP_ZONE_NONE,
    VEMO_DISP_ZONE_SYNC,
    VEMO_DISP_ZONE_BACK_PORCH,
    VEMO_DISP_ZONE_ACTIVE,
    VEMO_DISP_ZONE_FRONT_PORCH,
};

typedef struct VemoDispTimeZoneConfig {
    u16 lines[5];
} VemoDispTimeZoneConfig;

typedef struct VemoDispDisplayInfo {
    u16 hTotal;
    u16 vTotal;
    u16 hStart;
    u16 vStart;
    u16 width;
    u16 height;
    u8 interlaced;
    u8 yuvOutput;
} VemoDispDisplayInfo;
VEMO_ASSERT_SIZE(VemoDispDisplayInfo, 14);

enum VemoDispDeviceConfigField {
    VEMO_DISP_CONFIG_BOOT_LOGO = 0x1,
    VEMO_DISP_CONFIG_COLOR_ID = 0x2,
    VEMO_DISP_CONFIG_GOP_BLEND_ID = 0x4, /* refused */
};

typedef struct VemoDispDeviceConfig {
    u32 fields; /* VemoDispDeviceConfigField bits */
    u8 bootLogo;
    u8 colorId; /* which of the device's two colour matrices the picture controls use; 1 at first */
    u8 gopBlendId;
} VemoDispDeviceConfig;
VEMO_ASSERT_SIZE(VemoDispDeviceConfig, 8);

/* Picture */

enum VemoDispCscMatrix {
    VEMO_DISP_CSC_BYPASS,
    VEMO_DISP_CSC_BT601_TO_BT709,
    VEMO_DISP_CSC_BT709_TO_BT601,
    VEMO_DISP_CSC_BT601_TO_RGB_PC,
    VEMO_DISP_CSC_BT709_TO_RGB_PC,
    VEMO_DISP_CSC_RGB_TO_BT601_PC,
    VEMO_DISP_CSC_RGB_TO_BT709_PC,
    VEMO_DISP_CSC_NONE,
};

/* Picture controls are percentages; 50 is neutral. */
typedef struct VemoDispCsc {
    u32 matrix; /* VemoDispCscMatrix */
    u32 luma;
    u32 contrast;
    u32 hue;
    u32 saturation;
} VemoDispCsc;

typedef struct VemoDispPictureParam {
    VemoDispCsc csc;
    u32 sharpness;
} VemoDispPictureParam;
VEMO_ASSERT_SIZE(VemoDispPictureParam, 24);

typedef struct VemoDispVgaParam {
    VemoDispCsc csc;
    u32 gain; /* each step from 50 moves the DAC trim by one */
    u32 sharpness;
} VemoDispVgaParam;
VEMO_ASSERT_SIZE(VemoDispVgaParam, 28);

#define VEMO_DISP_GAMMA_POINTS 33

typedef struct VemoDispGammaParam {
    u8 enable;
    u16 entryCount;
    const u8* red;
    const u8* green;
    const u8* blue;
} VemoDispGammaParam;
VEMO_ASSERT_SIZE32(VemoDispGammaParam, 16);

typedef struct VemoDispColorTemp {
    u16 redOffset; /* the offsets are stored but not applied */
    u16 greenOffset;
    u16 blueOffset;
    u16 redGain; /* 0 to 255; 128 is 1.0 */
    u16 greenGain;
    u16 blueGain;
} VemoDispColorTemp;
VEMO_ASSERT_SIZE(VemoDispColorTemp, 12);

typedef struct VemoDispCvbsParam {
    u8 enable;
} VemoDispCvbsParam;

enum VemoDispPqFlag {
    /* `data` is a PQ bin. It is read in place and must stay valid until another one is loaded in its place; a bin
     * that is refused leaves the earlier one in use. */
    VEMO_DISP_PQ_LOAD_BIN = 1,
    /* `data` is a u32: the source index, and in the upper half the device (and panel) 0 or 1. */
    VEMO_DISP_PQ_SET_SRC_ID = 2,
    /* `data` is a u32: unless it is 0, the tables and picture settings of the current source are applied. */
    VEMO_DISP_PQ_PROCESS = 3,
};

typedef struct VemoDispPqConfig {
    u32 flag; /* VemoDispPqFlag */
    u32 size; /* of `data`, in bytes */
    const void* data;
} VemoDispPqConfig;
VEMO_ASSERT_SIZE32(VemoDispPqConfig, 12);

/* Layers and ports */

enum VemoDispPixelFormat {
    VEMO_DISP_PIXEL_YUV422_YUYV,
    VEMO_DISP_PIXEL_ARGB8888,
    VEMO_DISP_PIXEL_ABGR8888,
    VEMO_DISP_PIXEL_BGRA8888,
    VEMO_DISP_PIXEL_RGB565,
    VEMO_DISP_PIXEL_ARGB1555,
    VEMO_DISP_PIXEL_ARGB4444,
    VEMO_DISP_PIXEL_YUV_SEMIPLANAR_422 = 10,
    VEMO_DISP_PIXEL_YUV_SEMIPLANAR_420 = 11,
    VEMO_DISP_PIXEL_YUV_KVR_420 = 13,
};

enum VemoDispCompression {
    VEMO_DISP_COMPRESS_NONE,
    VEMO_DISP_COMPRESS_SEG,
    VEMO_DISP_COMPRESS_LINE,
    VEMO_DISP_COMPRESS_FRAME,
};

enum VemoDispTileMode {
    VEMO_DISP_TILE_NONE,
    VEMO_DISP_TILE_16X16,
    VEMO_DISP_TILE_16X32,
    VEMO_DISP_TILE_32X16,
    VEMO_DISP_TILE_32X32,
};

enum VemoDispRotation {
    VEMO_DISP_ROTATE_NONE,
    VEMO_DISP_ROTATE_90,
    VEMO_DISP_ROTATE_180, /* refused */
    VEMO_DISP_ROTATE_270,
};

enum VemoDispMemory {
    VEMO_DISP_MEMORY_IMI, /* on-chip */
    VEMO_DISP_MEMORY_EMI, /* external */
};

typedef struct VemoDispVideoLayerAttr {
    VemoDispRect window;
    u32 width;
    u32 height;
    u32 pixelFormat; /* VemoDispPixelFormat */
} VemoDispVideoLayerAttr;
VEMO_ASSERT_SIZE(VemoDispVideoLayerAttr, 20);

typedef struct VemoDispCompressAttr {
    u8 enable;
} VemoDispCompressAttr;

typedef struct VemoDispVideoFrame {
    u32 pixelFormat; /* VemoDispPixelFormat */
    u32 compression; /* VemoDispCompression */
    u32 tileMode;    /* VemoDispTileMode */
    u64 address[3];  /* bus addresses, multiples of 16 */
    u32 stride[3];   /* bytes, multiples of 16 */
} VemoDispVideoFrame;
VEMO_ASSERT_SIZE(VemoDispVideoFrame, 56);
VEMO_ASSERT_OFFSET(VemoDispVideoFrame, address, 16);

typedef struct VemoDispInputPortAttr {
    VemoDispRect window;
    u16 sourceWidth;
    u16 sourceHeight;
} VemoDispInputPortAttr;
VEMO_ASSERT_SIZE(VemoDispInputPortAttr, 12);

typedef struct VemoDispRotateConfig {
    u32 rotation; /* VemoDispRotation */
} VemoDispRotateConfig;

typedef struct VemoDispRingBuffAttr {
    u8 enable;
    u16 height; /* lines; not 0 when enabled */
    u32 startLine;
    u32 memory; /* VemoDispMemory */
} VemoDispRingBuffAttr;
VEMO_ASSERT_SIZE(VemoDispRingBuffAttr, 12);

/* Write-back DMA */

typedef struct VemoDispDmaBindConfig {
    VemoDispHandle source;
    VemoDispHandle destination;
} VemoDispDmaBindConfig;
VEMO_ASSERT_SIZE32(VemoDispDmaBindConfig, 8);

enum VemoDispCapturePoint {
    VEMO_DISP_CAPTURE_FRONT, /* YCbCr, before the colour engine */
    VEMO_DISP_CAPTURE_BACK,  /* RGB, behind it; converted back on the way out */
};

enum VemoDispDmaMode {
    VEMO_DISP_DMA_FRAME,
    VEMO_DISP_DMA_RING,
};

typedef struct VemoDispDmaAttr {
    u32 capturePoint; /* VemoDispCapturePoint */
    u32 inputFormat;  /* VemoDispPixelFormat */
    u32 inputCompression;
    u16 inputWidth;
    u16 inputHeight;
    u32 memory; /* VemoDispMemory */
    u32 mode;   /* VemoDispDmaMode */
    u32 outputFormat;
    u32 outputCompression;
    u16 outputWidth;
    u16 outputHeight;
} VemoDispDmaAttr;
VEMO_ASSERT_SIZE(VemoDispDmaAttr, 36);

typedef struct VemoDispDmaBufferAttr {
    u8 enable;
    u64 address[3]; /* bus addresses, multiples of 16 */
    u32 stride[3];  /* bytes */
    u16 ringHeight; /* lines; this and the next two count in ring mode only */
    u16 ringStartLine;
    u16 frameIndex;
} VemoDispDmaBufferAttr;
VEMO_ASSERT_SIZE(VemoDispDmaBufferAttr, 56);
VEMO_ASSERT_OFFSET(VemoDispDmaBufferAttr, ringHeight, 44);

/* Interrupts and register access */

enum VemoDispIrqType {
    VEMO_DISP_IRQ_VSYNC = 0x1,
    VEMO_DISP_IRQ_DMA_DONE = 0x8000,
};

typedef struct VemoDispIrqFlag {
    u32 type; /* the VemoDispIrqType that was looked for */
    u32 flag; /* the same bit if it is pending, else 0 */
} VemoDispIrqFlag;

enum VemoDispRegAccess {
    VEMO_DISP_ACCESS_CPU,  /* each write goes to the register at once */
    VEMO_DISP_ACCESS_CMDQ, /* writes are collected until the register flip */
};

typedef struct VemoDispRegAccessConfig {
    u32 mode;                   /* VemoDispRegAccess */
    struct CmdqInterface* cmdq; /* null keeps the present one */
} VemoDispRegAccessConfig;
VEMO_ASSERT_SIZE32(VemoDispRegAccessConfig, 8);

typedef struct VemoDispRegFlipConfig {
    u8 enable;                  /* 0 only resets the device's counters */
    struct CmdqInterface* cmdq; /* null: the CPU plays a device's collected writes */
} VemoDispRegFlipConfig;
VEMO_ASSERT_SIZE32(VemoDispRegFlipConfig, 8);

typedef struct VemoDispRegWaitDoneConfig {
    u32 waitType; /* only traced */
    struct CmdqInterface* cmdq;
} VemoDispRegWaitDoneConfig;
VEMO_ASSERT_SIZE32(VemoDispRegWaitDoneConfig, 8);

typedef struct DrvDispOsTask {
    s32 state; /* 1 running, -1 none */
    void* thread;
} DrvDispOsTask;
VEMO_ASSERT_SIZE32(DrvDispOsTask, 8);

#endif
