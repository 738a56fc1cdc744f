/*
 * The operations of an auto-white-balance context, and their records. Units and calling rules are those of
 * <vemo/awb.h>. An operation gives 0, or -1 and changes nothing; the next DoAwb acts on what was set.
 */
#ifndef VEMO_AWB_CONTROL_H
#define VEMO_AWB_CONTROL_H

#include <vemo/awb.h>

VEMO_BEGIN_DECLS

enum {
    AWB_LIGHT_AREAS = 10, /* from the bluest light to the reddest */
    AWB_USER_AREAS = 4,
    AWB_LV_STEPS = 18,
    AWB_ZONES = 9 * 9,
    AWB_CT_STATISTICS_MAX = 64 * 90,
};

enum AwbApiState { AWB_STATE_NORMAL, AWB_STATE_PAUSED };
enum AwbApiMode { AWB_MODE_AUTO, AWB_MODE_MANUAL_GAINS, AWB_MODE_MANUAL_CT };
enum AwbAlgorithm { AWB_ALG_GRAY_WORLD, AWB_ALG_NORMAL, AWB_ALG_BALANCE, AWB_ALG_MULTI_LIGHT };

/* Each is held to 256..8191. */
typedef struct AwbGainLimits {
    u16 maxR, minR, maxB, minB;
} AwbGainLimits;

/* A rectangle of colours, by its corner with the least rg and the most bg. */
typedef struct AwbLightRect {
    u16 rg, bg, width, height;
} AwbLightRect;

/* bg must fall over areas 0 to 5 and rg rise over areas 5 to 9. */
typedef struct AwbGoldenLightArea {
    u16 first, last; /* the areas that take part */
    AwbLightRect areas[AWB_LIGHT_AREAS];
} AwbGoldenLightArea;
VEMO_ASSERT_SIZE(AwbGoldenLightArea, 84);

/* A square of colours around the one that these gains turn grey. Gains outside 256..8191 switch it off. */
typedef struct AwbUserArea {
    u16 rGain, bGain;
    u16 reserved;
    u8 size; /* 1 to 32 */
    u8 padding;
    u32 exclude; /* non-zero: such blocks are left out; else they are a light source */
} AwbUserArea;

typedef struct AwbUserExtraArea {
    u32 enable;
    AwbUserArea areas[AWB_USER_AREAS];
} AwbUserExtraArea;
VEMO_ASSERT_SIZE(AwbUserExtraArea, 52);

typedef struct AwbCaliGains {
    u16 r, b;
} AwbCaliGains;

/* The gains that the reference module and this unit need under one or two lights, the bluer light first. */
typedef struct AwbUnitCaliData {
    u32 header[2];
    u32 pointCount;
    AwbCaliGains golden[2];
    AwbCaliGains unit[2];
} AwbUnitCaliData;
VEMO_ASSERT_SIZE(AwbUnitCaliData, 28);

typedef struct AwbDayNightParam {
    u32 enable;
    s32 bvThreshold;    /* auto-exposure's, and only kept here */
    u32 colorThreshold; /* at most 2000: the squared distance from grey above which the scene has colour */
} AwbDayNightParam;
VEMO_ASSERT_SIZE(AwbDayNightParam, 12);

/* Keeps settled gains while the picture's mean colour stays put. */
typedef struct AwbStabilizerParam {
    u32 enable;
    u16 gainChange; /* of the grey-world gains, up to which the picture counts as unchanged */
    u16 frameLimit; /* how long a larger change is sat out, */
    u32 outLimit;   /* unless it is larger than this */
} AwbStabilizerParam;
VEMO_ASSERT_SIZE(AwbStabilizerParam, 12);

typedef struct AwbFuncPtr {
    /* enum AwbApiState and enum AwbApiMode. A pause lasts until a mode is set in the normal state. */
    s32 (*SetApiState)(AwbContext* awb, u32 state);
    s32 (*GetApiState)(AwbContext* awb, u32* state);
    s32 (*SetApiMode)(AwbContext* awb, u32 mode);
    s32 (*GetApiMode)(AwbContext* awb, u32* mode);

    /* The manual gains; they are ignored unless all are below 8192. */
    s32 (*SetMwbAttr)(AwbContext* awb, const AwbGains* gains);
    s32 (*GetMwbAttr)(AwbContext* awb, AwbGains* gains);

    /* The percentage of the way to the target that a frame goes, held to 1..100. */
    s32 (*SetConvergeSpeed)(AwbContext* awb, u32 speed);
    s32 (*GetConvergeSpeed)(AwbContext* awb, u8* speed);

    /* How near the gains must come to the target, and how far it may then drift; a byte each. */
    s32 (*SetConvergeThd)(AwbContext* awb, u32 in, u32 out);
    s32 (*GetConvergeThd)(AwbContext* awb, u8* in, u8* out);

    /* enum AwbAlgorithm. */
    s32 (*SetAwbAlgMode)(AwbContext* awb, u32 algorithm);
    s32 (*GetAwbAlgMode)(AwbContext* awb, u16* algorithm);

    /* 1 lets the user areas take part. */
    s32 (*SetAwbAdvMode)(AwbContext* awb, u32 mode);
    s32 (*GetAwbAdvMode)(AwbContext* awb, u16* mode);

    /* Factors on the R and B gains; a byte each, 128 = 1. */
    s32 (*SetGainStrength)(AwbContext* awb, u32 r, u32 b);
    s32 (*GetGainStrength)(AwbContext* awb, u8* r, u8* b);

    s32 (*SetCtLimit)(AwbContext* awb, AwbGainLimits limits);
    s32 (*GetCtLimit)(AwbContext* awb, AwbGainLimits* limits);

    /* At one light value, 0 to 17, a percentage for each light area: its weight, and factors on its R and B gains. */
    s32 (*SetLvColorTempWeight)(AwbContext* awb, u32 lv, const u16 percent[AWB_LIGHT_AREAS]);
    s32 (*GetLvColorTempWeight)(AwbContext* awb, u32 lv, u16 percent[AWB_LIGHT_AREAS]);
    s32 (*SetPreferRRatio)(AwbContext* awb, u32 lv, const u16 percent[AWB_LIGHT_AREAS]);
    s32 (*GetPreferRRatio)(AwbContext* awb, u32 lv, u16 percent[AWB_LIGHT_AREAS]);
    s32 (*SetPreferBRatio)(AwbContext* awb, u32 lv, const u16 percent[AWB_LIGHT_AREAS]);
    s32 (*GetPreferBRatio)(AwbContext* awb, u32 lv, u16 percent[AWB_LIGHT_AREAS]);

    /* How much each area counts when the multi-light algorithm picks its white point. */
    s32 (*SetWpWeight)(AwbContext* awb, const u16 weights[AWB_LIGHT_AREAS]);
    s32 (*GetWpWeight)(AwbContext* awb, u16 weights[AWB_LIGHT_AREAS]);

    /* How much each of 9 x 9 zones of the picture counts. */
    s32 (*SetWeightWin)(AwbContext* awb, const u32 weights[AWB_ZONES]);
    s32 (*GetWeightWin)(AwbContext* awb, u32 weights[AWB_ZONES]);

    s32 (*SetUserExtraArea)(AwbContext* awb, AwbUserExtraArea areas);
    s32 (*GetUserExtraArea)(AwbContext* awb, AwbUserExtraArea* areas);

    /* The manual colour temperature. */
    s32 (*SetCTMwb)(AwbContext* awb, const u32* kelvin);
    s32 (*GetCTMwb)(AwbContext* awb, u32* kelvin);

    s32 (*SetDayNightDetectionParam)(AwbContext* awb, const AwbDayNightParam* param);
    s32 (*GetDayNightDetectionParam)(AwbContext* awb, AwbDayNightParam* param);

    /* The light areas of the reference module, and where the unit calibration has moved them. */
    s32 (*SetGoldenLightArea)(AwbContext* awb, const AwbGoldenLightArea* golden);
    s32 (*GetGoldenLightArea)(AwbContext* awb, AwbGoldenLightArea* golden);
    s32 (*GetCurLightArea)(AwbContext* awb, AwbLightRect areas[AWB_LIGHT_AREAS]);

    s32 (*SetStabilizer)(AwbContext* awb, const AwbStabilizerParam* param);
    s32 (*GetStabilizer)(AwbContext* awb, AwbStabilizerParam* param);

    s32 (*ApplyUnitCalibration)(AwbContext* awb, const AwbUnitCaliData* calibration);

    /*
     * The colour of each sampled block of the input record's statistics, row by row, or 0 and 0 for one that is too
     * dark or too bright. Each array takes up to AWB_CT_STATISTICS_MAX values. Fails while there are no statistics.
     */
    s32 (*GetCTStatistics)(AwbContext* awb, u16* width, u16* height, u16* rg, u16* bg);
} AwbFuncPtr;
VEMO_ASSERT_SIZE(AwbFuncPtr, 41 * sizeof(void*));

/* A context opens with its table. */
static inline AwbFuncPtr* AwbOperations(AwbContext* awb) {
    return (AwbFuncPtr*)awb;
}

VEMO_END_DECLS

#endif
