/* The statistics that the ISP writes each frame, and the records that shape them. */
#ifndef VEMO_ISP_STATS_H
#define VEMO_ISP_STATS_H

#include <vemo/types.h>

enum {
    kIspAeBlocksAcross = 32,
    kIspAeBlocksDown = 32,
    kIspAwbMaxBlocksAcross = 128,
    kIspAwbMaxBlocksDown = 90,
    kIspHistogramBins = 256,
    kIspAfWindows = 16,
    kIspAfRowBytes = 448,
    kIspStatsAlignment = 16, /* bytes; the driver rounds a buffer's addresses up to it */
};

enum { ISP_NOISE_CHANNELS = 3, ISP_NOISE_BINS = 12, ISP_HDR_ALIGN_SAMPLES = 16 };

/* The means of one exposure block, on the 8-bit scale. */
typedef struct IspAeBlock {
    u8 r, g, b, y;
} IspAeBlock;

/* The means of one white-balance block, on the 8-bit scale. */
typedef struct IspAwbBlock {
    u8 r, g, b;
} IspAwbBlock;

/* One channel of one noise bin as the hardware writes it. The sums are two halves, the low one first. */
typedef struct IspNoiseSample {
    u16 level;
    u16 sumA[2];
    u16 countA;
    u16 sumB[2];
    u16 countB;
    u16 unused;
} IspNoiseSample;

/* One frame's statistics, written by DMA. Blocks lie row by row, and rows have no gap between them. */
typedef struct IspStatsBuffer {
    IspAeBlock ae[kIspAeBlocksAcross * kIspAeBlocksDown];
    IspAwbBlock awb[kIspAwbMaxBlocksAcross * kIspAwbMaxBlocksDown];
    u16 histogram[2][kIspHistogramBins];
    u8 af[kIspAfWindows][kIspAfRowBytes];
    IspAwbBlock awbHdr[kIspAwbMaxBlocksAcross * kIspAwbMaxBlocksDown];
    u16 rgbIr[kIspHistogramBins];
    IspNoiseSample noise[ISP_NOISE_BINS][ISP_NOISE_CHANNELS];
    u8 unused[64];
} IspStatsBuffer;
VEMO_ASSERT_SIZE(IspStatsBuffer, 82560);
VEMO_ASSERT_OFFSET(IspStatsBuffer, awb, 4096);
VEMO_ASSERT_OFFSET(IspStatsBuffer, histogram, 38656);
VEMO_ASSERT_OFFSET(IspStatsBuffer, af, 39680);
VEMO_ASSERT_OFFSET(IspStatsBuffer, awbHdr, 46848);
VEMO_ASSERT_OFFSET(IspStatsBuffer, rgbIr, 81408);
VEMO_ASSERT_OFFSET(IspStatsBuffer, noise, 81920);

/* The CPU addresses of the areas of one IspStatsBuffer; null for an area that is missing. */
typedef struct IspStatisBufInfo {
    void* ae;
    void* secondAe; /* always null on this chip */
    void* awb;
    void* histogram0;
    void* histogram1;
    void* af;
    void* awbHdr;
    void* rgbIr;
    void* noise;
} IspStatisBufInfo;
VEMO_ASSERT_SIZE32(IspStatisBufInfo, 36);

/* The noise measured in one colour channel, by brightness bin. */
typedef struct IspNoiseChannel {
    u16 level[ISP_NOISE_BINS];
    u32 sumA[ISP_NOISE_BINS];
    u16 countA[ISP_NOISE_BINS];
    u32 sumB[ISP_NOISE_BINS];
    u16 countB[ISP_NOISE_BINS];
} IspNoiseChannel;
VEMO_ASSERT_SIZE(IspNoiseChannel, 168);

/* The noise estimate of a frame, as DrvIsp_DNRReadIQNoiseEst reads it out, with two debug registers behind it. */
typedef struct IspNoiseStatistics {
    IspNoiseChannel channels[ISP_NOISE_CHANNELS];
    u32 reserved;
    u16 debugValue;     /* drives the engine's debug log, block switches and test patterns */
    u16 motionOverride; /* with debugValue 0xDB01: 3DNR motion threshold (high byte) and gain (low byte) */
} IspNoiseStatistics;
VEMO_ASSERT_SIZE(IspNoiseStatistics, 512);
VEMO_ASSERT_OFFSET(IspNoiseStatistics, debugValue, 508);

/* A rectangle in pixels. Note that the height comes before the width. */
typedef struct IspRect {
    u32 x, y, height, width;
} IspRect;

/* Where in the pipeline an engine takes its samples. AWB has no tap 7. */
enum IspStatsSource {
    kIspStatsSourceFirst = 2, /* also the first exposure of an HDR pair, for AWB */
    kIspStatsSourceBeforeWb = 4,
    kIspStatsSourceAfterGain = 5,
    kIspStatsSourceHdrBeforeWb = 6,
    kIspStatsSourceHdrAfterGain = 7,
};

typedef struct IspAeWinParam {
    u16 blockWidth; /* pixels; 0 takes a 32nd of the window */
    u16 blockHeight;
    u16 blocksAcross; /* for the caller's own use: the grid is always 32 x 32 */
    u16 blocksDown;
} IspAeWinParam;

/* A zero takes the default in brackets. */
typedef struct IspAwbWinParam {
    u16 blocksAcross;     /* [128]; lowered until a block is 10 pixels wide */
    u16 blocksDown;       /* [90]; lowered until a block is 8 pixels high */
    u16 sampleWidth;      /* [4] the part of each block that is sampled, in pixels */
    u16 sampleHeight;     /* [2] */
    u16 darkSampleWidth;  /* [10] the same for dark scenes; this chip has no register for it */
    u16 darkSampleHeight; /* [8] */
    u8 scale;             /* [1] multiplies the means */
} IspAwbWinParam;

/* The grid that both histograms sample. */
typedef struct IspHistoAttr {
    u8 mode;
    u16 blockWidth, blockHeight; /* pixels */
    u16 blocksAcross, blocksDown;
    u16 x, y; /* pixels */
} IspHistoAttr;

/* The part of that grid that one histogram counts, in blocks. */
typedef struct IspHistoWindow {
    u16 xStart, xCount, yStart, yCount;
} IspHistoWindow;

typedef struct IspAfWindow {
    u32 xStart, yStart, xEnd, yEnd;
} IspAfWindow;

enum { kIspAfWindowScale = 1024 };

enum IspAfRoiMode { kIspAfFreeWindows, kIspAfMatrix };

typedef struct IspAfWindowConfig {
    u16 roiMode;   /* IspAfRoiMode */
    u16 roiCount;  /* the rows of the matrix, 1 to 16 */
    u32 baseWidth; /* the AF image in pixels, set by DrvIsp_3A_StatisticConfig */
    u32 baseHeight;
    IspAfWindow window[kIspAfWindows]; /* in 1/kIspAfWindowScale of the AF image */
} IspAfWindowConfig;
VEMO_ASSERT_SIZE(IspAfWindowConfig, 268);

/* The coefficients of one IIR stage, as sign and magnitude in 10, 11, 10, 8 and 8 bits. */
typedef struct IspAfIir {
    u16 a0, a1, a2, b1, b2;
} IspAfIir;

typedef struct IspAfMainFilter {
    IspAfIir iir;
    u16 inputLowClip, inputHighClip, outputLowClip, outputHighClip; /* 10 bits */
} IspAfMainFilter;

typedef struct IspAfExtraFilter {
    u16 enable;
    IspAfIir iir;
} IspAfExtraFilter;

typedef struct IspAfFilterAttr {
    IspAfMainFilter main[2];
    IspAfExtraFilter extra[4];
} IspAfFilterAttr;
VEMO_ASSERT_SIZE(IspAfFilterAttr, 84);

/* How filter outputs are thresholded and squared before they are summed. */
typedef struct IspAfFilterSq {
    u8 lumaClipEnable;
    u16 lumaThreshold; /* 10 bits */
    u8 sobelSquareEnable;
    u8 iirSquareEnable;
    u16 threshold[4];   /* 10 bits */
    u8 curveStep[12];   /* the curve's intervals as powers of two, 4 bits */
    u16 curveValue[13]; /* 13 bits */
} IspAfFilterSq;
VEMO_ASSERT_SIZE(IspAfFilterSq, 52);
VEMO_ASSERT_OFFSET(IspAfFilterSq, curveStep, 14);

typedef struct IspAfPreFilterStage {
    u8 enable;
    u8 tap[4]; /* 2 bits */
    u8 shift;  /* 2 bits */
} IspAfPreFilterStage;

typedef struct IspAfPreFilter {
    IspAfPreFilterStage stage[2];
} IspAfPreFilter;
VEMO_ASSERT_SIZE(IspAfPreFilter, 12);

/* The tone curve that luma passes before the filters. */
typedef struct IspAfYMap {
    u8 enable;
    u8 lumaSource;
    u8 step[8];   /* the curve's intervals as powers of two, 4 bits */
    u16 point[9]; /* 10 bits */
} IspAfYMap;
VEMO_ASSERT_SIZE(IspAfYMap, 28);

typedef struct IspAfLdgCurve {
    u16 luma[6]; /* 10 bits, rising */
    u8 gain[6];
} IspAfLdgCurve;

/* Luminance-dependent gain, which keeps highlights out of the focus value. */
typedef struct IspAfLdg {
    u8 enable[4];
    IspAfLdgCurve curve[2];
} IspAfLdg;
VEMO_ASSERT_SIZE(IspAfLdg, 40);

/* The weights that turn a Bayer cell into luma. */
typedef struct IspAfYParam {
    u8 r, g, b;
} IspAfYParam;

/* DrvIsp_3A_StatisticConfig fills the filter blocks that are left empty with its defaults. */
typedef struct IspAfConfig {
    IspAfWindowConfig windows;
    IspAfFilterAttr filterAttr;
    IspAfFilterSq filterSq;
    IspAfPreFilter preFilter;
    IspAfYMap yMap;
    IspAfLdg ldg;
    IspAfYParam yParam;
    u8 source; /* IspStatsSource */
} IspAfConfig;
VEMO_ASSERT_SIZE(IspAfConfig, 488);

#endif
