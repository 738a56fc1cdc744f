/*
 * The operations of an auto-exposure context, and their records. Units and calling rules are those of <vemo/ae.h>.
 *
 * An operation gives 0, or -1 and changes nothing. Most settings wait in a pending block, which the next DoAe takes
 * over as a whole.
 */
#ifndef VEMO_AE_CONTROL_H
#define VEMO_AE_CONTROL_H

#include <vemo/ae.h>

VEMO_BEGIN_DECLS

enum {
    AE_TABLE_ENTRIES = 16,
    AE_WEIGHT_TABLE_BYTES = 32 * 32,
    AE_HISTOGRAM_BINS = 128,
    AE_SPEED_POINTS = 4,
};

enum AeExposureMode { AE_MODE_AUTO, AE_MODE_AV, AE_MODE_SV, AE_MODE_TV, AE_MODE_MANUAL };
enum AeRunState { AE_STATE_START, AE_STATE_RUNNING, AE_STATE_RESUMED, AE_STATE_PAUSED, AE_STATE_STOPPED };
enum AeWeightType { AE_WEIGHT_AVERAGE, AE_WEIGHT_CENTER, AE_WEIGHT_SPOT, AE_WEIGHT_TYPES };
enum AeFlickerFrequency { AE_FLICKER_50HZ, AE_FLICKER_60HZ };
enum AeFlickerMode { AE_FLICKER_AUTO, AE_FLICKER_DISABLE, AE_FLICKER_MANUAL };
enum AeStrategy { AE_STRATEGY_BRIGHTTONE, AE_STRATEGY_DARKTONE, AE_STRATEGY_AUTO };

typedef struct AePlainExpoEntry {
    u32 fNumber; /* only the low 16 bits count */
    u32 shutterUs;
    u32 totalGain;
    u32 u4SensorGain;
} AePlainExpoEntry;

/* How the exposure grows, from the brightest scene to the darkest. The setter fills all but the count and entries. */
typedef struct AePlainExpoTbl {
    u16 u2NumPoints; /* 1 to 16 */
    u16 minIspGain;
    u16 minSensorGain;
    u16 minShutterUs;
    u32 maxIspGain;
    u32 maxSensorGain;
    u32 maxShutterUs;
    AePlainExpoEntry entries[AE_TABLE_ENTRIES];
    u32 padding;
    u64 energies[AE_TABLE_ENTRIES];
} AePlainExpoTbl;
VEMO_ASSERT_SIZE(AePlainExpoTbl, 408);
VEMO_ASSERT_OFFSET(AePlainExpoTbl, entries, 20);

/* Strengths, sensitivities and the weighting run from 0 to 1024. */
typedef struct AeStrategyParam {
    u32 strategy; /* enum AeStrategy */
    u32 weighting;
    InterpLut upperOffset; /* how far the target may rise, by BV */
    InterpLut lowerOffset; /* and fall */
    u32 brightStrength;
    u32 brightSensitivity;
    u32 darkStrength;
    u32 darkSensitivity;
    u32 balanceStrength;
    u32 balanceSensitivity;
} AeStrategyParam;
VEMO_ASSERT_SIZE(AeStrategyParam, 296);

/* One end of the histogram: four curves over the same BV points. */
typedef struct AeToneCurves {
    u32 count; /* 1 to 16 */
    s32 bv[INTERP_LUT_POINTS];
    s32 thresholdY[INTERP_LUT_POINTS]; /* 0 to 255 */
    s32 share[INTERP_LUT_POINTS];      /* per mille */
    s32 target[INTERP_LUT_POINTS];
    s32 maxOffset[INTERP_LUT_POINTS]; /* downward for the bright end, upward for the dark end */
} AeToneCurves;

typedef struct AeStrategyExParam {
    u32 enable;       /* 1: replaces the strategy above */
    u32 toneYMode;    /* 1: steer the mean of each share to its target; else its edge to the threshold */
    u32 darkPriority; /* 1: the dark end wins a conflict */
    AeToneCurves bright;
    AeToneCurves dark;
} AeStrategyExParam;
VEMO_ASSERT_SIZE(AeStrategyExParam, 660);

/* What the extended strategy last measured. */
typedef struct AeStrategyExInfo {
    u16 upperLimit;
    u16 lowerLimit;
    u16 brightShare; /* per mille */
    u16 darkShare;
    u16 brightToneLuma;
    u16 darkToneLuma;
    u16 gammaBlend; /* 512 is neutral */
} AeStrategyExInfo;
VEMO_ASSERT_SIZE(AeStrategyExInfo, 14);

/* The detector that watches for the other mains frequency while the exposure is stable. */
typedef struct AeFlickerExParam {
    u32 enable;
    u32 scoreOnly;           /* 0: also switch the frequency */
    u8 amplitudeSensitivity; /* 1 to 100 */
    u8 scoreThreshold;       /* 1 to 100; a score up to this speaks against the assumed frequency */
    u8 refreshCycles;        /* 1 to 10 cycles make a score */
    u8 validTimes;           /* 1 to 10 bad scores in a row make a switch */
    u32 assumes50Hz;
} AeFlickerExParam;
VEMO_ASSERT_SIZE(AeFlickerExParam, 16);

typedef struct AeRgbIrParam {
    u32 enable;
    u16 maxLumaWithIr;
    u16 minFeedbackRatio; /* 10000 = 1 */
} AeRgbIrParam;
VEMO_ASSERT_SIZE(AeRgbIrParam, 8);

/* Keeps a stable exposure while too few cells of the picture change. */
typedef struct AeStabilizerParam {
    u32 enable;
    u16 cellDifference; /* 0 to 20 */
    u16 changedPercent; /* 0 to 100 */
} AeStabilizerParam;
VEMO_ASSERT_SIZE(AeStabilizerParam, 8);

typedef struct AeDayNightParam {
    u32 enable;
    s32 bvThreshold;    /* below it is night */
    u32 colorThreshold; /* auto-white-balance's, and only kept here */
} AeDayNightParam;
VEMO_ASSERT_SIZE(AeDayNightParam, 12);

struct AeApex;
struct AeExposure;
struct AeHistogramQuery;
struct AeTablePosition;

typedef struct AeFuncPtr {
    /* The steps of a frame. AE calls them through this table, so replacing one changes its behaviour. */
    s32 (*CalLumY)(AeContext* ae);
    s32 (*GetBV)(AeContext* ae);
    u32 (*GetLV)(AeContext* ae);
    s32 (*ProcessAE)(AeContext* ae);
    s32 (*StrategyEX_GetSceneTarget)(AeContext* ae);
    s32 (*StrategyEX_GetToneY)(AeContext* ae);
    s32 (*StrategyEX_GetCntPcntx10)(AeContext* ae);
    s32 (*StrategyEX_GetGMBlendRatio)(AeContext* ae);
    u32 (*GetSceneTarget)(AeContext* ae);
    s32 (*GetSceneDynamicRange)(AeContext* ae);
    s32 (*GetToneBalanceTarget)(AeContext* ae);
    u32 (*GetStrategyBTDT)(AeContext* ae);
    s32 (*CalHistogram)(AeContext* ae, struct AeHistogramQuery* query);
    u32 (*CalSortYByPcent)(AeContext* ae, u32 window, u32 fromBright, u32 perMille);
    s32 (*CalPvExpo)(AeContext* ae);
    s32 (*CalPvExpoShort)(AeContext* ae);
    s32 (*CalSmoothExpo)(AeContext* ae);
    s32 (*CalIntpApex)(AeContext* ae, s32 bv);
    s32 (*CalIntpApexShort)(AeContext* ae, s32 bv, u64 energy);
    s32 (*CalApexTblIdx)(AeContext* ae, struct AeTablePosition* position);
    s32 (*CalApexTblIdxShort)(AeContext* ae, struct AeTablePosition* position);
    s32 (*CalApexAuto2)(AeContext* ae, u8 darkSide, u8 brightSide, struct AeApex* next, struct AeExposure* exposure);
    s32 (*CalApexAV2)(AeContext* ae, u8 darkSide, u8 brightSide, struct AeApex* next);
    s32 (*CalApexSV2)(AeContext* ae, u8 darkSide, u8 brightSide, struct AeApex* next);
    s32 (*CalApexTV)(AeContext* ae, u8 darkSide, u8 brightSide, struct AeApex* next);
    s32 (*DoDeBanding)(AeContext* ae, struct AeApex* apex, struct AeExposure* exposure);
    u32 (*FurtherLimitOnAperture)(AeContext* ae);
    s32 (*FindClosestAV)(AeContext* ae, s32 av, u32 mode, u32 count);
    s32 (*LimitMinMax)(AeContext* ae, struct AeApex* apex, struct AeExposure* exposure);
    s32 (*SetExposure)(AeContext* ae, struct AeApex* apex, struct AeExposure* exposure);
    u32 (*GetExpTblMaxIdx)(AeContext* ae);
    u32 (*GetExpTblMaxIdxShort)(AeContext* ae);
    u32 (*isConverged)(AeContext* ae);
    u32 (*isReachBoundary)(AeContext* ae);
    u32 (*isStable)(AeContext* ae);
    u32 (*CheckLinearity)(AeContext* ae, const struct AeApex* previous, const struct AeApex* latest, u32 previousLuma,
                          u32 luma);
    u32 (*CheckTimeBuffer)(AeContext* ae);
    s32 (*SetNthWin)(AeContext* ae, u32 window, u32 width, u32 height, u32 columnOffset, s32 rowOffset, u32 counts);

    /* Moves the target by value / step stops; the step is held to 1..20. */
    s32 (*SetEVComp)(AeContext* ae, s32 value, u32 step);
    s32 (*GetEVComp)(AeContext* ae, s32* value, u32* step);

    /* enum AeExposureMode. The priority modes take their fixed part from the manual exposure. */
    s32 (*SetExpMode)(AeContext* ae, u32 mode);
    s32 (*GetExpMode)(AeContext* ae, u32* mode);

    /* A sensor gain or a shutter outside the sensor's range is refused. The getters hold what they report to that
     * range, so it can be set again. A sensor without a short exposure puts no limit on it. */
    s32 (*SetManualExpo)(AeContext* ae, u32 fNumber, u32 sensorGain, u32 ispGain, u32 shutterUs);
    s32 (*GetManualExpo)(AeContext* ae, u16* fNumber, u32* sensorGain, u32* ispGain, u32* shutterUs);
    s32 (*SetManualExpoShort)(AeContext* ae, u32 fNumber, u32 sensorGain, u32 ispGain, u32 shutterUs);
    s32 (*GetManualExpoShort)(AeContext* ae, u16* fNumber, u32* sensorGain, u32* ispGain, u32* shutterUs);

    s32 (*Pause)(AeContext* ae);
    s32 (*Resume)(AeContext* ae);
    s32 (*GetSMState)(AeContext* ae); /* gives the enum AeRunState */

    /* The luminance to aim at, by BV. */
    s32 (*SetTarget)(AeContext* ae, const InterpLut* target);
    s32 (*GetTarget)(AeContext* ae, InterpLut* target);

    /* How near the luminance must come to the target, and how far it may then drift; each is held to 1..255. */
    s32 (*SetConvergeThd)(AeContext* ae, u32 in, u32 out);
    s32 (*GetConvergeThd)(AeContext* ae, u32* in, u32* out);

    /* The share of the error (1024 = all) that a frame corrects, at four luminances. The middle two follow the target.
     */
    s32 (*SetConvergeSpeed)(AeContext* ae, const u32 luma[AE_SPEED_POINTS], const u32 speed[AE_SPEED_POINTS]);
    s32 (*GetConvergeSpeed)(AeContext* ae, u32 luma[AE_SPEED_POINTS], u32 speed[AE_SPEED_POINTS]);

    /*
     * The user's limits on the long exposure. Minima saturate at 65535. Setting an exposure table resets them all to
     * its own range. When the tuning's table is refused, they keep their defaults, ISP gain 1024 to 16383, sensor gain
     * 1024 to 1048576 and shutter 1 to 250000 us, and the exposure follows a built-in table.
     */
    s32 (*SetMinMaxShutterUS)(AeContext* ae, u32 minUs, u32 maxUs);
    s32 (*GetMinMaxShutterUS)(AeContext* ae, u16* minUs, u32* maxUs);
    s32 (*SetMinMaxAperture)(AeContext* ae, u32 brightEnd, u32 darkEnd);
    s32 (*GetMinMaxAperture)(AeContext* ae, u16* brightEnd, u16* darkEnd);
    s32 (*SetMaxGains)(AeContext* ae, u32 ispGain, u32 sensorGain);
    s32 (*GetMaxGains)(AeContext* ae, u32* ispGain, u32* sensorGain);
    s32 (*SetMinGains)(AeContext* ae, u32 ispGain, u32 sensorGain);
    s32 (*GetMinGains)(AeContext* ae, u16* ispGain, u16* sensorGain);

    /* A table with a zero in an entry is refused. The sensor's range applies as for a manual exposure. */
    s32 (*SetPlainExpTbl)(AeContext* ae, AePlainExpoTbl* table);
    s32 (*SetPlainShortExpTbl)(AeContext* ae, AePlainExpoTbl* table);
    s32 (*GetPlainExpTbl)(AeContext* ae, AePlainExpoTbl* table);
    s32 (*GetPlainShortExpTbl)(AeContext* ae, AePlainExpoTbl* table);

    /* enum AeWeightType, and a table of AE_WEIGHT_TABLE_BYTES for each; the getter skips a null one. */
    s32 (*SetAEWinWgtType)(AeContext* ae, u32 type);
    s32 (*GetAEWinWgtType)(AeContext* ae, u32* type);
    s32 (*SetAEWinWgtTbl)(AeContext* ae, const u8* average, const u8* center, const u8* spot);
    s32 (*GetAEWinWgtTbl)(AeContext* ae, u8* average, u8* center, u8* spot);

    /* enum AeFlickerFrequency and enum AeFlickerMode. AUTO detects the mains once and then turns into MANUAL. */
    s32 (*SetFlicker)(AeContext* ae, u32 frequency);
    s32 (*GetFlicker)(AeContext* ae, u32* frequency);
    s32 (*SetFlickerMode)(AeContext* ae, u32 mode);
    s32 (*GetFlickerMode)(AeContext* ae, u32* mode);
    s32 (*SetFlickerModeEX)(AeContext* ae, const AeFlickerExParam* param);
    s32 (*GetFlickerModeEX)(AeContext* ae, AeFlickerExParam* param);

    s32 (*SetAEStrategy)(AeContext* ae, const AeStrategyParam* param);
    s32 (*GetAEStrategy)(AeContext* ae, AeStrategyParam* param);
    s32 (*SetAEStrategyEX)(AeContext* ae, const AeStrategyExParam* param);
    s32 (*GetAEStrategyEX)(AeContext* ae, AeStrategyExParam* param);
    s32 (*SetRGBIRAE)(AeContext* ae, const AeRgbIrParam* param);
    s32 (*GetRGBIRAE)(AeContext* ae, AeRgbIrParam* param);

    /* Long exposure over short (1024 = 1, and positive), by the long exposure's total gain. */
    s32 (*SetAeHdrRatio)(AeContext* ae, const InterpLut* ratio);
    s32 (*GetAeHdrRatio)(AeContext* ae, InterpLut* ratio);

    s32 (*SetStabilizerParam)(AeContext* ae, const AeStabilizerParam* param);
    s32 (*GetStabilizerParam)(AeContext* ae, AeStabilizerParam* param);
    s32 (*SetDayNightDetectionParam)(AeContext* ae, const AeDayNightParam* param);
    s32 (*GetDayNightDetectionParam)(AeContext* ae, AeDayNightParam* param);

    /* The last frame. The light value (LV) is in tenths, 0 to 200. */
    u32 (*GetLumY)(AeContext* ae);
    u32 (*GetAvgY)(AeContext* ae);
    s32 (*GetHist)(AeContext* ae, u32 bins[AE_HISTOGRAM_BINS]);
    s32 (*GetCurBV)(AeContext* ae);
    u32 (*GetCurLV)(AeContext* ae);
    s32 (*GetCurExpo)(AeContext* ae, u16* fNumber, u32* sensorGain, u32* ispGain, u32* shutterUs);
    s32 (*GetCurShortExpo)(AeContext* ae, u16* fNumber, u32* sensorGain, u32* ispGain, u32* shutterUs);
} AeFuncPtr;
VEMO_ASSERT_SIZE(AeFuncPtr, 96 * sizeof(void*));
VEMO_ASSERT_OFFSET(AeFuncPtr, SetEVComp, 38 * sizeof(void*));

/* A context opens with its table. */
static inline AeFuncPtr* AeOperations(AeContext* ae) {
    return (AeFuncPtr*)ae;
}

VEMO_END_DECLS

#endif
