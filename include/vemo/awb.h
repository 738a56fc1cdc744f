/*
 * Auto-white-balance: turns a frame's 128 x 90 colour means into gains for the four Bayer channels, a colour
 * temperature and, under two light sources, a colour matrix.
 *
 *     AwbInit -> DoAwb for every frame -> AwbRelease
 *
 * Requests go through the context's operations, in <vemo/awb_control.h>. Nothing here takes a lock or touches hardware:
 * the caller keeps frames and requests apart. Only AwbInit and AwbRelease may sleep.
 *
 * Gains have 1024 = 1x. A colour is given as rg and bg: R/G and B/G in percent.
 */
#ifndef VEMO_AWB_H
#define VEMO_AWB_H

#include <vemo/isp_stats.h>
#include <vemo/tuning.h>
#include <vemo/types.h>

VEMO_BEGIN_DECLS

typedef struct AwbContext AwbContext;

enum AwbDebugLevel { AWB_DEBUG_OFF, AWB_DEBUG_STATUS, AWB_DEBUG_AREAS, AWB_DEBUG_MULTI_LIGHT };

typedef struct AwbControlWords {
    u32 run; /* anything but 1 holds the gains */
    u32 reserved[3];
    u32 debugLevel; /* the low byte: enum AwbDebugLevel */
} AwbControlWords;

typedef struct AwbGains {
    u16 r, gr, gb, b;
} AwbGains;

/* The part of each block that the ISP samples, in pixels. */
typedef struct AwbSampling {
    u16 width, height;
} AwbSampling;

/* The camera core's statistics settings, which AWB only hands back. */
typedef struct AwbStatsSettings {
    u32 scale[2];
    u32 width, height; /* pixels */
    u16 blocksAcross, blocksDown;
} AwbStatsSettings;

typedef struct AwbInputParam {
    u32 size;
    u32 frameCount;
    s32 bv;                           /* from auto-exposure: the brightness value, 16384 to the stop, */
    u32 luma;                         /* and the luminance */
    u16 shadingColorTemp;             /* not read */
    u8 hdr;                           /* 1: hdrStatistics count as well */
    u16 initialR, initialG, initialB; /* read by AwbInit; all 1024 means none */
    AwbStatsSettings settings;
    AwbSampling brightSampling;
    AwbSampling darkSampling;
    u32 reserved;
    const IspAwbBlock* statistics; /* an area that is null is skipped */
    const IspAwbBlock* hdrStatistics;
    const AwbControlWords* control;
} AwbInputParam;
VEMO_ASSERT_SIZE32(AwbInputParam, 72);
VEMO_ASSERT_OFFSET(AwbInputParam, initialR, 20);
VEMO_ASSERT_OFFSET(AwbInputParam, settings, 28);
VEMO_ASSERT_OFFSET32(AwbInputParam, statistics, 60);

/* The caller keeps this record between frames: what a frame does not change is not written again. */
typedef struct AwbOutputParam {
    u32 size; /* the input's */
    AwbStatsSettings settings;
    AwbSampling sampling; /* the one that suits the scene's brightness */
    AwbSampling darkSampling;
    u8 stepCount; /* 1 to 20, larger for a darker frame */
    AwbGains gains;
    u16 colorTemp;   /* kelvin */
    u32 matrixValid; /* 1: the matrix changed in this frame */
    u16 matrix[9];   /* row by row, 1024 = 1 */
} AwbOutputParam;
VEMO_ASSERT_SIZE(AwbOutputParam, 68);

/*
 * Creates a context from the store's tuning, and writes the first gains and an identity matrix to `output`. Gives null
 * when memory is short. The input record must outlive the context.
 */
AwbContext* AwbInit(CfgDbgBuf* store, AwbInputParam* input, AwbOutputParam* output, u32 unused);

/* Runs one frame. Gives 0. */
s32 DoAwb(AwbContext* context, AwbInputParam* input, AwbOutputParam* output);

/* Accepts null. Gives 0. */
s32 AwbRelease(AwbContext* context);

VEMO_END_DECLS

#endif
