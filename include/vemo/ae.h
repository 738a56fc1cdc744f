/*
 * Auto-exposure: turns a frame's luminance statistics into a shutter time and gains.
 *
 *     AeInit -> DoAe for every frame (AeInitParamConversion when the sensor mode changes) -> AeRelease
 *
 * Requests go through the context's operations, in <vemo/ae_control.h>. Nothing here takes a lock or touches hardware:
 * the caller keeps frames and requests apart. Only AeInit and AeRelease may sleep.
 *
 * Units: gains have 1024 = 1x, shutter times are microseconds, an F-number is x 10, luminance is Y x 10 on the 8-bit
 * scale (0 to 2550), and a brightness value (BV) has 16384 to the stop.
 */
#ifndef VEMO_AE_H
#define VEMO_AE_H

#include <vemo/interp_lut.h>
#include <vemo/isp_stats.h>
#include <vemo/tuning.h>
#include <vemo/types.h>

VEMO_BEGIN_DECLS

typedef struct AeContext AeContext;

enum AeHdrKind {
    AE_HDR_NONE = 0,
    AE_HDR_INDEPENDENT = 1, /* the short exposure has gains of its own */
    AE_HDR_SHARED_GAIN = 2,
};

/* The bits of AeControlWords.mask. All but one switch a trace on. */
enum AeControlBit {
    AE_TRACE_SPLIT = 0x0001,
    AE_TRACE_APEX = 0x0002,
    AE_TRACE_TARGET = 0x0004,
    AE_PLAN_BY_ENERGY = 0x0010, /* interpolate the exposure table in plain units instead of stops */
    AE_TRACE_OPERATIONS = 0x0020,
    AE_TRACE_RESULT = 0x0040,
    AE_TRACE_BANDING = 0x0080,
    AE_TRACE_RUNTIME_FLICKER = 0x0100,
    AE_TRACE_EXPOSURE = 0x0200,
    AE_TRACE_IR_HISTOGRAM = 0x0400,
    AE_TRACE_STRATEGY_EX = 0x0800,
    AE_TRACE_INTERPOLATION = 0x1000,
    AE_FLICKER_NEEDS_AMPLITUDE = 0x2000, /* repeat a flicker measurement that saw no change at all */
    AE_TRACE_FLICKER_SUMS = 0x4000,
    AE_TRACE_FLICKER_SIGNS = 0x8000,
};

typedef struct AeControlWords {
    u32 run; /* anything but 1 holds the exposure; the scene is still measured */
    u32 mask;
} AeControlWords;

typedef struct AeExposureValues {
    u32 shutterUs;
    u32 sensorGain;
    u32 ispGain;
} AeExposureValues;

/* A frame without `statistics`, or with a grid that is empty or larger than 32 x 32, changes nothing. */
typedef struct AeInputParam {
    u32 size;
    const u16* histogram; /* 128 bins */
    u32 reservedAfterHistogram;
    const u16* irHistogram; /* 256 bins, or null */
    u32 gridWidth;
    u32 gridHeight;
    const IspAeBlock* statistics;
    const IspAeBlock* secondStatistics; /* for window 1, or null */
    u16 fNumber;
    AeExposureValues longExposure; /* as applied */
    AeExposureValues shortExposure;
    u32 previousLuma; /* `luma` of the last result */
    u32 reserved[3];
    u8 hdrKind; /* enum AeHdrKind */
    const AeControlWords* control;
    u32 frameRate; /* frames per second below 3000, else x 1000 */
} AeInputParam;
VEMO_ASSERT_SIZE32(AeInputParam, 88);
VEMO_ASSERT_OFFSET32(AeInputParam, longExposure, 36);
VEMO_ASSERT_OFFSET32(AeInputParam, hdrKind, 76);

typedef struct AeOutputParam {
    u32 reserved;
    u32 changed; /* 1: apply the exposure */
    AeExposureValues longExposure;
    AeExposureValues shortExposure; /* without HDR, DoAe repeats the long one here */
    s32 bv;
    u32 luma; /* the whole frame, weighted */
    u32 meanLuma;
    u32 secondLuma; /* window 1, weighted */
    u32 secondMeanLuma;
    u32 targetLuma;
    u32 stable;
    u32 atBoundary; /* the exposure table has nothing more to give */
    u32 hdrPointCount;
    u32 hdrPointGains[INTERP_LUT_POINTS]; /* the inputs of the HDR ratio curve */
    u32 frameRateRequest;                 /* always 0: AE leaves the frame rate alone */
    u16 fNumber;
    u8 topLevel;         /* the brightest level in the histogram, 0 to 255 */
    u16 gammaBlendPlus1; /* 513 is neutral */
} AeOutputParam;
VEMO_ASSERT_SIZE(AeOutputParam, 144);

/* What the sensor can do. AE reads only the ranges, the line times and maxIspGain. */
typedef struct AeSensorLimits {
    u32 size;
    u32 initialFNumber;
    u32 initialLuma;
    u32 initialShortShutterUs;
    u32 initialShutterUs;
    u32 initialSensorGain;
    u32 initialIspGain;
    u32 ispGainUnit;
    u8 reservedFlags[2];
    u16 minShutterUs;
    u16 minSensorGain;
    u16 shortMinShutterUs;
    u16 shortMinSensorGain;
    u16 reservedAfterMinima;
    u32 reservedBeforeSteps[3];
    u32 lineNs; /* the step of the shutter */
    u32 shortLineNs;
    u32 reservedAfterSteps[2];
    u32 maxIspGain; /* of both exposures */
    u32 maxShutterUs;
    u32 maxSensorGain;
    u32 shortMaxShutterUs;
    u32 shortMaxSensorGain;
    u32 reserved[15];
} AeSensorLimits;
VEMO_ASSERT_SIZE(AeSensorLimits, 152);

/*
 * Creates a context from the store's tuning and the input's grid size, and writes a first exposure to `output`. Gives
 * null when memory is short. The store and the limits are only read during the call.
 */
AeContext* AeInit(CfgDbgBuf* store, AeSensorLimits* limits, AeInputParam* input, AeOutputParam* output);

/* Takes new sensor limits; the next exposure that is planned keeps to them. Gives 0. */
s32 AeInitParamConversion(AeContext* context, AeSensorLimits* limits);

/* Runs one frame and fills `output`. Gives 0. */
s32 DoAe(AeContext* context, AeInputParam* input, AeOutputParam* output);

/* Accepts null. Gives 0. */
s32 AeRelease(AeContext* context);

VEMO_END_DECLS

#endif
