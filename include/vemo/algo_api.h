/*
 * The structures of the AE and AWB control ids of <vemo/algo_if.h>.
 *
 * An id without a structure here takes a plain u32, or the algorithm's own record from <vemo/ae_control.h> or
 * <vemo/awb_control.h>; the AF ids take those of <vemo/af.h>. Gains have 1024 = 1x, and an F-number is x 10.
 */
#ifndef VEMO_ALGO_API_H
#define VEMO_ALGO_API_H

#include <vemo/ae_control.h>
#include <vemo/awb_control.h>

/* ALGO_ID_AE_State */
enum { ALGO_AE_RUNNING = 0, ALGO_AE_PAUSED = 1 };

/* Moves the target by value / step stops. */
typedef struct AlgoEvComp {
    s32 value;
    u32 step;
} AlgoEvComp;

typedef struct AlgoExposure {
    u16 fNumber;
    u16 reserved;
    u32 sensorGain;
    u32 ispGain;
    u32 shutterUs;
} AlgoExposure;
VEMO_ASSERT_SIZE(AlgoExposure, 16);

/* A set limits each value to what the AE can take, here in the caller's structure too. */
typedef struct AlgoExposureLimit {
    u32 minShutterUs; /* 1 to 65535 */
    u32 maxShutterUs; /* 1 to the sensor's longest */
    u32 minFNumber;   /* both 10 to 220 */
    u32 maxFNumber;
    u32 minSensorGain; /* both 1024 to 65535 */
    u32 minIspGain;
    u32 maxSensorGain; /* both from 1024 */
    u32 maxIspGain;
} AlgoExposureLimit;
VEMO_ASSERT_SIZE(AlgoExposureLimit, 32);

typedef struct AlgoExposureTable {
    u32 count; /* 1 to 16 */
    AePlainExpoEntry entries[AE_TABLE_ENTRIES];
} AlgoExposureTable;
VEMO_ASSERT_SIZE(AlgoExposureTable, 260);

typedef struct AlgoWindowWeights {
    u32 type; /* enum AeWeightType */
    u8 average[AE_WEIGHT_TABLE_BYTES];
    u8 center[AE_WEIGHT_TABLE_BYTES];
    u8 spot[AE_WEIGHT_TABLE_BYTES];
} AlgoWindowWeights;
VEMO_ASSERT_SIZE(AlgoWindowWeights, 3076);

typedef struct AlgoConverge {
    u32 thresholdIn;
    u32 thresholdOut;
    u32 luma[AE_SPEED_POINTS];
    u32 speed[AE_SPEED_POINTS];
} AlgoConverge;
VEMO_ASSERT_SIZE(AlgoConverge, 40);

typedef struct AlgoLuma {
    u32 weighted;
    u32 mean;
    u32 histogram[AE_HISTOGRAM_BINS];
} AlgoLuma;
VEMO_ASSERT_SIZE(AlgoLuma, 520);

typedef struct AlgoExposureInfo {
    u32 stable;
    u32 atBoundary;
    AlgoExposure longExposure;
    AlgoExposure shortExposure;
    AlgoLuma luma;
    u32 lightValue; /* in tenths */
    s32 brightness; /* 16384 to the stop */
    u32 currentLuma;
} AlgoExposureInfo;
VEMO_ASSERT_SIZE(AlgoExposureInfo, 572);

/* What the detector of AeFlickerExParam has found. */
typedef struct AlgoFlickerInfo {
    u32 measured;
    u32 assumes50Hz;
    u16 score; /* 100: no sign of the other frequency */
} AlgoFlickerInfo;
VEMO_ASSERT_SIZE(AlgoFlickerInfo, 12);

/* AE fills in the first word and AWB the other two. */
typedef struct AlgoDayNightInfo {
    u32 night;
    u32 hasColor;
    u32 colorDistance;
} AlgoDayNightInfo;

typedef struct AlgoAwbAttr {
    u32 state; /* enum AwbApiState */
    u32 mode;  /* enum AwbApiMode */
    AwbGains manualGains;
    u8 convergeSpeed;
    u8 convergeIn;
    u8 convergeOut;
    u32 algorithm; /* enum AwbAlgorithm */
    u32 advancedMode;
    u8 strengthR;
    u8 strengthB;
    AwbGainLimits limits;
    u16 weightByLv[AWB_LV_STEPS][AWB_LIGHT_AREAS];
    u16 preferR[AWB_LV_STEPS][AWB_LIGHT_AREAS];
    u16 preferB[AWB_LV_STEPS][AWB_LIGHT_AREAS];
    u16 whitePointWeights[AWB_LIGHT_AREAS]; /* a set limits them to 1..400, here too */
    u32 zoneWeights[AWB_ZONES];
} AlgoAwbAttr;
VEMO_ASSERT_SIZE(AlgoAwbAttr, 1464);
VEMO_ASSERT_OFFSET(AlgoAwbAttr, algorithm, 20);
VEMO_ASSERT_OFFSET(AlgoAwbAttr, weightByLv, 38);

/* An AwbUserArea, packed differently. */
typedef struct AlgoAwbArea {
    u16 rGain;
    u16 bGain;
    u8 size;
    u32 exclude;
} AlgoAwbArea;

typedef struct AlgoAwbAttrEx {
    u32 enable;
    AlgoAwbArea areas[AWB_USER_AREAS];
} AlgoAwbAttrEx;
VEMO_ASSERT_SIZE(AlgoAwbAttrEx, 52);

/* Under two lights, the colour matrix moves from the identity towards one of these two. */
typedef struct AlgoAwbMultiLight {
    u32 enable;
    u8 sensitivity; /* 1 to 10 */
    u8 strength;    /* percent */
    u16 negativeEnd[9];
    u16 positiveEnd[9];
} AlgoAwbMultiLight;
VEMO_ASSERT_SIZE(AlgoAwbMultiLight, 44);

typedef struct AlgoAwbInfo {
    u32 stable;
    AwbGains gains;
    u16 colorTemp; /* kelvin */
    u8 whitePointArea;
    u32 twoLights;
    u8 firstLight;
    u8 secondLight;
} AlgoAwbInfo;
VEMO_ASSERT_SIZE(AlgoAwbInfo, 24);

/* R/G and B/G in percent, of width x height sampled blocks. */
typedef struct AlgoAwbColors {
    u16 width;
    u16 height;
    u16 rg[AWB_CT_STATISTICS_MAX];
    u16 bg[AWB_CT_STATISTICS_MAX];
} AlgoAwbColors;
VEMO_ASSERT_SIZE(AlgoAwbColors, 23044);

/* The last frame's statistics, as the ISP wrote them. */
typedef struct AlgoAwbStatistics {
    IspAwbBlock blocks[128 * 90];
} AlgoAwbStatistics;
VEMO_ASSERT_SIZE(AlgoAwbStatistics, 34560);

#endif
