/*
 * API 2.0: the user's side of the image-quality engine, one structure for each ISP function that may be tuned.
 *
 * DrvAlgo_IF_ApiSet stores a structure and the next DoIq converts it. While a structure's bEnable is 1, its values
 * replace those of the tuning file. A structure starts disabled and holds the tuning file's values in the user's
 * units, so the usual way is: get, change, enable, set.
 *
 * Most structures are "stepped": they hold a parameter set for each of the 16 ISO steps, which the engine
 * interpolates by gain, and one manual set that serves all steps while enOpType is not 0. Of a 32-bit switch inside
 * a parameter set the engine reads the low byte.
 */
#ifndef VEMO_IQ_API_H
#define VEMO_IQ_API_H

#include <vemo/interp_lut.h>
#include <vemo/types.h>

enum {
    IQ_ISO_STEPS = 16,
    IQ_SHADING_LIGHTS = 3, /* shading tables, for low, middle and high colour temperature */
    IQ_HSV_SEGMENTS = 24,
    IQ_GAMMA_POINTS = 256,
    IQ_LSC_RINGS = 32,
    IQ_ALSC_MAX_COLUMNS = 27,
    IQ_ALSC_MAX_ROWS = 17,
    IQ_ALSC_MAX_CELLS = IQ_ALSC_MAX_COLUMNS * IQ_ALSC_MAX_ROWS,
    IQ_ALSC_SPACINGS = IQ_ALSC_MAX_COLUMNS - 1,
};

enum { IQ_OP_AUTO = 0, IQ_OP_MANUAL = 1 };

/* Names a structure in IqApiBypass and in the control record's apiResetId. */
typedef enum IqApiBlockId {
    IQ_API_FPN = 1,
    IQ_API_RGBMatrix = 2,
    IQ_API_Saturation = 3,
    IQ_API_OBC = 4,
    IQ_API_OBC_P1 = 5,
    IQ_API_FalseColor = 6,
    IQ_API_CrossTalk = 7,
    IQ_API_NRDeSpike = 8,
    IQ_API_Sharpness = 9,
    IQ_API_NR3D = 10,
    IQ_API_Brightness = 11,
    IQ_API_Lightness = 12,
    IQ_API_Contrast = 13,
    IQ_API_RGBGamma = 14,
    IQ_API_ColorToGray = 15,
    IQ_API_NRLuma = 16,
    IQ_API_Defog = 17,
    IQ_API_DynamicDP = 19,
    IQ_API_HSV = 20,
    IQ_API_WDR = 21,
    IQ_API_RGBIR = 22,
    IQ_API_YUVGamma = 23,
    IQ_API_COLORTRANS = 25,
    IQ_API_HDR = 26,
    IQ_API_Effect = 27,
    IQ_API_PFC = 28,
    IQ_API_NRChroma_Adv = 29,
    IQ_API_DEMOSAIC = 30,
    IQ_API_NR3D_P1 = 31,
    IQ_API_WDRCurveAdv = 32,
    IQ_API_NRChroma = 33,
    IQ_API_R2Y = 34,
    IQ_API_LSC = 35,
    IQ_API_LSC_CTRL = 36,
    IQ_API_ALSC = 37,
    IQ_API_ALSC_CTRL = 38,
    IQ_API_DynamicDP_CLUSTER = 39,
    IQ_API_PFC_EX = 40,
    IQ_API_HDR_EX = 41,
    IQ_API_SHP_EX = 42,
    IQ_API_NR3D_EX = 43,
    IQ_API_NRLuma_Adv = 44,
    IQ_API_DUMMY = 45,
    IQ_API_DUMMY_EX = 46,
    IQ_API_WDRCurveFull = 47,
    IQ_API_AdaptiveGamma = 48,
    IQ_API_NRChroma_Pre = 49,
    IQ_API_TEMP = 50,
    IQ_API_COUNT = 52,
} IqApiBlockId;

/* Declares the stepped structure `Name` of `bytes` bytes over the parameter set `Set`. */
#define IQ_STEPPED_STRUCTURE(Name, Set, bytes) \
    typedef struct Name {                      \
        u32 bEnable;                           \
        u32 enOpType;                          \
        Set stAuto[IQ_ISO_STEPS];              \
        Set stManual;                          \
    } Name;                                    \
    VEMO_ASSERT_SIZE(Name, bytes)

/* ---- The engine itself ---- */

typedef struct IqVersionInfo {
    u32 tuning; /* the user's own number; the only one that a set stores */
    u32 major;
    u32 minor;
} IqVersionInfo;

/* A mode of 1 switches off the ISP blocks that the structure feeds. */
typedef struct IqApiBypass {
    u32 mode;
    u32 block; /* IqApiBlockId; an input of the get too */
} IqApiBypass;

/* A structure that is only a switch. */
typedef struct IqSwitch {
    u32 bEnable;
} IqSwitch;

/* ---- Black level, shading and defects ---- */

/* Black levels on a 16-bit scale. The engine derives the gains that restore full scale. */
typedef struct IqObcSet {
    u16 r;
    u16 gr;
    u16 gb;
    u16 b;
} IqObcSet;
IQ_STEPPED_STRUCTURE(IqObc, IqObcSet, 144);

/* Radial lens shading: gains by distance from the centre, 1024 = 1x. A shift of 0 centres it on the frame. */
typedef struct IqLsc {
    u32 bEnable;
    u16 centerX;
    u16 centerY;
    u16 rateX;
    u16 rateY;
    u8 shift;
    u16 gainR[IQ_SHADING_LIGHTS][IQ_LSC_RINGS];
    u16 gainG[IQ_SHADING_LIGHTS][IQ_LSC_RINGS];
    u16 gainB[IQ_SHADING_LIGHTS][IQ_LSC_RINGS];
} IqLsc;
VEMO_ASSERT_SIZE(IqLsc, 592);
VEMO_ASSERT_OFFSET(IqLsc, gainR, 14);

/* Grid lens shading: gains row by row, `columns` to a row. Each side is 1..27, with at most 459 cells. */
typedef struct IqAlsc {
    u32 bEnable;
    u8 columns;
    u8 rows;
    u16 colorTemp[IQ_SHADING_LIGHTS]; /* kelvin; they choose the IqLsc tables too */
    u8 spacingMode;                   /* 0 (even) .. 15 (finest at the edges) */
    u32 userSpacing;                  /* 0: a 27 x 17 grid gets the spacings of spacingMode */
    u8 spacingX[IQ_ALSC_SPACINGS];
    u8 spacingY[IQ_ALSC_SPACINGS];
    u16 gainR[IQ_SHADING_LIGHTS][IQ_ALSC_MAX_CELLS];
    u16 gainG[IQ_SHADING_LIGHTS][IQ_ALSC_MAX_CELLS];
    u16 gainB[IQ_SHADING_LIGHTS][IQ_ALSC_MAX_CELLS];
} IqAlsc;
VEMO_ASSERT_SIZE(IqAlsc, 8336);
VEMO_ASSERT_OFFSET(IqAlsc, userSpacing, 16);
VEMO_ASSERT_OFFSET(IqAlsc, gainR, 72);
VEMO_ASSERT_OFFSET(IqAlsc, gainB, 5580);

/* Fades a shading correction out in the dark, where it would raise noise. 128 is full strength. */
typedef struct IqShadingControl {
    u32 bEnable;
    u8 ratioR[IQ_SHADING_LIGHTS];
    u8 ratioG[IQ_SHADING_LIGHTS];
    u8 ratioB[IQ_SHADING_LIGHTS];
    InterpLut strength; /* by brightness value (x 16384) */
} IqShadingControl;
VEMO_ASSERT_SIZE(IqShadingControl, 148);

/* Defective pixels found on the fly. The curves' inputs are the tuning file's; their last point lies at 4095. */
typedef struct IqDynamicDpSet {
    u32 hotEnable;
    u16 hotRatio;
    u32 darkEnable;
    u16 darkRatio;
    u16 threshold;
    u32 blendEnable;
    u16 blendByDifference[6];
    u16 blendByLuma[6];
} IqDynamicDpSet;
IQ_STEPPED_STRUCTURE(IqDynamicDp, IqDynamicDpSet, 756);
VEMO_ASSERT_OFFSET(IqDynamicDpSet, blendByDifference, 20);

typedef struct IqDynamicDpClusterSet {
    u32 edgeMode;
    u16 neighborDelta;
    u8 neighborSmooth;
    u32 sortEnable;
    u32 sortR;
    u32 sortGr;
    u32 sortGb;
    u32 sortB;
    u32 sort1x3;
    u16 hotByLuma[6];
    u16 darkByLuma[6];
    u16 smoothByLuma[6];
} IqDynamicDpClusterSet;
IQ_STEPPED_STRUCTURE(IqDynamicDpCluster, IqDynamicDpClusterSet, 1164);
VEMO_ASSERT_OFFSET(IqDynamicDpClusterSet, hotByLuma, 32);

/* Evens out the two greens. */
typedef struct IqCrossTalkSet {
    u8 strength; /* 0..31 */
    u8 strengthByLuma[15];
    u8 threshold;
    u16 thresholdOffset;
} IqCrossTalkSet;
IQ_STEPPED_STRUCTURE(IqCrossTalk, IqCrossTalkSet, 348);

/* How much infrared to take out of each colour, by brightness. */
typedef struct IqRgbIrSet {
    u32 pattern4x4;
    u32 removeIr;
    u16 ratioR[6];
    u16 ratioG[6];
    u16 ratioB[6];
} IqRgbIrSet;
IQ_STEPPED_STRUCTURE(IqRgbIr, IqRgbIrSet, 756);

/* Purple-fringe correction. */
typedef struct IqPfcSet {
    u8 strength;
    u8 strengthU;
    u8 strengthV;
    u8 strengthByEdge[8];
    u8 clipOffset;
    u8 lumaThreshold;
    u8 saturationThreshold;
    u8 greenSaturation;
    u8 strengthByContrast[8];
} IqPfcSet;
IQ_STEPPED_STRUCTURE(IqPfc, IqPfcSet, 400);

typedef struct IqPfcEx {
    u32 bEnable;
    u32 debug;
    u32 skipGreen;
    u8 skipX;
    u32 amplifySaturation;
    u8 strengthByHue[12];
} IqPfcEx;
VEMO_ASSERT_SIZE(IqPfcEx, 32);

/* ---- Noise reduction ---- */

typedef struct IqNrLumaSet {
    u8 strength;
    u8 weightShift;
    u8 weights[32];
} IqNrLumaSet;
IQ_STEPPED_STRUCTURE(IqNrLuma, IqNrLumaSet, 588);

typedef struct IqNrLumaAdvSet {
    u8 showEdges;
    u16 edgeThreshold[16];
    u8 smoothShift;
    u16 smoothThreshold[16];
    u8 smoothWeight[16];
    u8 smoothByMotion[16];
    u16 strength[2];
    u8 strengthByHue[24];
    u8 saturationThreshold[2];
    u8 strengthByMotion[16];
} IqNrLumaAdvSet;
IQ_STEPPED_STRUCTURE(IqNrLumaAdv, IqNrLumaAdvSet, 2492);
VEMO_ASSERT_OFFSET(IqNrLumaAdvSet, strength, 100);

typedef struct IqNrDeSpikeSet {
    u8 strength;
    u8 nearStep;
    u8 lumaStep;
    u8 farStep;
    u8 centerThreshold;
    u8 neighborThreshold;
    u8 threshold;
    u16 blend[5];
    u8 strengthByLuma[15];
} IqNrDeSpikeSet;
IQ_STEPPED_STRUCTURE(IqNrDeSpike, IqNrDeSpikeSet, 588);
VEMO_ASSERT_OFFSET(IqNrDeSpikeSet, strengthByLuma, 18);

typedef struct IqNrChromaSet {
    u8 matchRatio; /* 0..31 */
    u16 threshold;
    u16 strengthByLuma[6]; /* 0..511 */
} IqNrChromaSet;
IQ_STEPPED_STRUCTURE(IqNrChroma, IqNrChromaSet, 280);

typedef struct IqNrChromaPreSet {
    u32 median;
    u16 strength; /* 0..256 */
    u8 motionLumaStep;
    u8 motionChromaStep;
    u16 downThreshold;
    u16 meanLumaThreshold;
    u16 meanChromaThreshold;
    u16 medianLumaThreshold;
    u16 medianChromaThreshold;
    u16 chromaDiffLow;
    u8 chromaDiffGap;
} IqNrChromaPreSet;
IQ_STEPPED_STRUCTURE(IqNrChromaPre, IqNrChromaPreSet, 416);

typedef struct IqNrChromaAdvSet {
    u8 weightByLuma[8];
    u8 lumaDiffLimit[8];
    u8 weightByChroma[8];
    u8 sigma;
    u8 limitByMotion[16]; /* from still to moving */
    u8 motionClip;
    u8 motionDesaturation;
    u8 motionColorRecovery;
    u8 strength;
} IqNrChromaAdvSet;
IQ_STEPPED_STRUCTURE(IqNrChromaAdv, IqNrChromaAdvSet, 776);
VEMO_ASSERT_OFFSET(IqNrChromaAdvSet, motionDesaturation, 42);

typedef struct IqNr3dSet {
    u8 motionThreshold;
    u16 motionGain;
    u8 strength;
    u8 firStrength;
    u8 thresholdByLuma[16]; /* 64 = 1x; the first 12 count */
    u8 gainByLuma[16];      /* likewise */
    u8 movingToStill[16];
    u16 temporalCurve[16];
    u8 spatialByMotion[16]; /* 0..16 */
    u8 spatialWriteBack;
    u8 historyPeriod[16];
    u16 blurOffset;
    u8 blurShift;
} IqNr3dSet;
IQ_STEPPED_STRUCTURE(IqNr3d, IqNr3dSet, 2116);
VEMO_ASSERT_OFFSET(IqNr3dSet, temporalCurve, 54);
VEMO_ASSERT_OFFSET(IqNr3dSet, blurOffset, 120);

/* Thresholds come in pairs, the lower one first. */
typedef struct IqNr3dEx {
    u32 bEnable;
    u32 debug;
    u8 sadSelect;
    u8 showMotionMap;
    u32 alphaRefine;
    u8 refineLumaThreshold[2];
    u8 refineMotionThreshold[2];
    u32 purpleRemoval;
    u16 purpleDifference;
    u8 purpleRatio[4];
    u8 purpleContrastThreshold[2];
    u8 purpleMotionThreshold[2];
} IqNr3dEx;
VEMO_ASSERT_SIZE(IqNr3dEx, 36);
VEMO_ASSERT_OFFSET(IqNr3dEx, purpleRatio, 26);

/* ---- Sharpness ---- */

/* Edges and fine detail are enhanced apart, each in a low, a middle and a high band of frequency. */
typedef struct IqSharpnessSet {
    u8 edgeGainHigh;
    u8 edgeLimitHigh;
    u8 edgeLimitMid;
    u8 edgeGainLow;
    u8 edgeLimitLow;
    u8 edgeGainMid;
    u8 detailThresholdHigh;
    u8 detailSlopeHigh;
    u8 detailSlopeMid;
    u8 detailThresholdLow;
    u8 detailSlopeLow;
    u8 detailThresholdMid;
    u16 edgeCoring[16];
    u16 edgeGain[16];
    u16 detailCoring[16];
    u16 detailGain[16];
    u16 edgeBandMid;
    u16 edgeBandLow;
    u16 edgeBandHigh;
    u16 detailBandMid;
    u16 detailBandLow;
    u16 detailBandHigh;
    u8 direction[16];
    u16 weightByLabel[9]; /* a label is one of nine classes of local structure */
    u8 gainByMotion[16];
    u8 coringByLabel[9];
    u8 coringByLuma[7];
    u8 thresholdByLabel[9];
    u8 coringByMotion[16];
    u8 undershootGain; /* 64 = 1x */
    u8 overshootGain;  /* 64 = 1x */
    u8 gainByLabel[9];
    u16 gainByLuma[7];
    u16 undershootLimit;
    u16 overshootLimit;
    u8 limitByMotion[16];
} IqSharpnessSet;
IQ_STEPPED_STRUCTURE(IqSharpness, IqSharpnessSet, 4904);
VEMO_ASSERT_OFFSET(IqSharpnessSet, edgeBandMid, 140);
VEMO_ASSERT_OFFSET(IqSharpnessSet, undershootGain, 243);
VEMO_ASSERT_OFFSET(IqSharpnessSet, limitByMotion, 272);

typedef struct IqSharpnessExSet {
    u32 outputMode;
    u8 denoiseThreshold;
    u16 denoiseWeight[8];
    u8 denoiseByLuma[7];
    u8 denoiseByMotion[16];
    u8 lumaKnots[6];
    u8 denoiseBlend;
    u8 coringKnots[6];
    u8 gainKnots[6];
    u8 strengthByHue[24];
    u8 saturationThreshold[2];
} IqSharpnessExSet;
IQ_STEPPED_STRUCTURE(IqSharpnessEx, IqSharpnessExSet, 1572);
VEMO_ASSERT_OFFSET(IqSharpnessExSet, strengthByHue, 64);

/* ---- Colour ---- */

/* Coefficients are 13-bit two's complement, 1024 = 1.0. The engine keeps the sums up to date. */
typedef struct IqMatrixRow {
    u16 coefficients[3];
    s16 sum;
} IqMatrixRow;

typedef struct IqRgbMatrixAutoSet {
    u16 colorTemp; /* kelvin, ascending; 0 ends the list */
    IqMatrixRow rows[3];
    u8 saturation; /* of ISO step k: percent of the way from the identity to the matrix */
} IqRgbMatrixAutoSet;

typedef struct IqRgbMatrixManualSet {
    IqMatrixRow rows[3];
    u8 saturation;
} IqRgbMatrixManualSet;

/* The automatic matrices are steps of colour temperature, not of gain. */
typedef struct IqRgbMatrix {
    u32 bEnable;
    u32 enOpType;
    u32 isoActive; /* 1: parameter mode 1 (night) uses the identity */
    IqRgbMatrixAutoSet stAuto[IQ_ISO_STEPS];
    IqRgbMatrixManualSet stManual;
} IqRgbMatrix;
VEMO_ASSERT_SIZE(IqRgbMatrix, 488);
VEMO_ASSERT_OFFSET(IqRgbMatrix, stManual, 460);

/* The matrix in use. */
typedef struct IqCcmInfo {
    IqMatrixRow rows[3];
    u16 colorTemp;
} IqCcmInfo;
VEMO_ASSERT_SIZE(IqCcmInfo, 26);

/* Knots are exponents: the widths 2^knot must add up to at most 255 after four and to more after five. */
typedef struct IqSaturationSet {
    u8 gain; /* 32 = 1x */
    u8 lumaKnots[5];
    u8 gainByLuma[6];
    u8 chromaKnots[5];
    u8 gainByChroma[6];
    u8 coring;
} IqSaturationSet;
IQ_STEPPED_STRUCTURE(IqSaturation, IqSaturationSet, 416);

/* Hue offsets (-64..64) and saturation gains (0..255, 64 = 1x) around the colour wheel. */
typedef struct IqHsvWheel {
    s16 hue[IQ_HSV_SEGMENTS];
    u16 saturation[IQ_HSV_SEGMENTS];
} IqHsvWheel;

/* Set k is colour-temperature step k for `vivid` and `muted`, and ISO step k for the rest. */
typedef struct IqHsvSet {
    IqHsvWheel vivid; /* at an IqRgbMatrix saturation of 100 */
    IqHsvWheel byIso;
    IqHsvWheel muted; /* at 0 */
    u8 globalSaturation;
} IqHsvSet;
IQ_STEPPED_STRUCTURE(IqHsv, IqHsvSet, 4940);

/* RGB to YUV; 13-bit two's complement, 1024 = 1.0. */
typedef struct IqR2y {
    u32 bEnable;
    s16 coefficients[9];
    u8 add16;
} IqR2y;
VEMO_ASSERT_SIZE(IqR2y, 24);

/* The RGB-to-YUV matrix that the output should have: rows Y, U, V in 10-bit two's complement, 256 = 1.0. */
typedef struct IqColorTrans {
    u32 bEnable;
    u16 offsetY;
    u16 offsetU;
    u16 offsetV;
    u16 matrix[9];
} IqColorTrans;
VEMO_ASSERT_SIZE(IqColorTrans, 28);

typedef struct IqFalseColorSet {
    u32 debug;
    u8 colorSpace;
    u8 preserve;
    u8 strength;
} IqFalseColorSet;
IQ_STEPPED_STRUCTURE(IqFalseColor, IqFalseColorSet, 144);

typedef struct IqDemosaicSet {
    u8 debugMode;
    u8 isotropyThreshold;
    u8 gradientThreshold;
    u32 smooth;
    u8 smoothRange;
    u8 smoothStrength;
    u32 detail;
    u32 bypassColorCheck;
    u8 colorRatio;
    u8 colorOffset;
    u8 highDetail; /* 4 = 1x */
    u8 midDetail;  /* 4 = 1x */
} IqDemosaicSet;
IQ_STEPPED_STRUCTURE(IqDemosaic, IqDemosaicSet, 416);

typedef enum IqEffectStyle {
    IQ_EFFECT_VIVID,
    IQ_EFFECT_FADED,
    IQ_EFFECT_SEPIA,
    IQ_EFFECT_GREY,
    IQ_EFFECT_EMBOSS,
    IQ_EFFECT_NEGATIVE,
    IQ_EFFECT_SKETCH,
    IQ_EFFECT_CARTOON,
    IQ_EFFECT_NONE,
} IqEffectStyle;

typedef struct IqEffect {
    u32 bEnable;
    u32 eStyle;  /* IqEffectStyle */
    u32 u8Level; /* percent, for the first two styles */
} IqEffect;

/* ---- Tone ---- */

/* Brightness, lightness or contrast: 0..100, neutral at 50. */
IQ_STEPPED_STRUCTURE(IqLevel, u32, 76);

/* 0..100, neutral at 50. */
IQ_STEPPED_STRUCTURE(IqDefog, u8, 28);

/* 10-bit curves. One serves all three colours: the green while an IqLevel is enabled, otherwise the red. */
typedef struct IqRgbGammaSet {
    u16 r[IQ_GAMMA_POINTS];
    u16 g[IQ_GAMMA_POINTS];
    u16 b[IQ_GAMMA_POINTS];
} IqRgbGammaSet;
IQ_STEPPED_STRUCTURE(IqRgbGamma, IqRgbGammaSet, 26120);

/* The curves that AE's gamma-blend ratio pulls IqRgbGamma towards. */
typedef struct IqAdaptiveGamma {
    u32 bEnable;
    u16 low[IQ_GAMMA_POINTS];
    u16 high[IQ_GAMMA_POINTS];
} IqAdaptiveGamma;
VEMO_ASSERT_SIZE(IqAdaptiveGamma, 1028);

typedef struct IqYuvGammaSet {
    u16 y[IQ_GAMMA_POINTS];
    u16 u[IQ_GAMMA_POINTS / 2];
    u16 v[IQ_GAMMA_POINTS / 2];
} IqYuvGammaSet;
IQ_STEPPED_STRUCTURE(IqYuvGamma, IqYuvGammaSet, 17416);

/* Local tone mapping. */
typedef struct IqWdrSet {
    u8 boxes; /* 1 (coarse) .. 4 (fine) */
    u32 noAcDc;
    u8 acGain;
    u8 curve; /* the ISO step of the tuning file whose frame-blend curves to take */
    u8 strengthByLuma[33];
    u8 strength;
    u8 darkLimit;
    u8 brightLimit;
    u16 deSaturation[8];
    u8 saturationSource;
    u8 saturationByLuma[33];
} IqWdrSet;
IQ_STEPPED_STRUCTURE(IqWdr, IqWdrSet, 1640);
VEMO_ASSERT_OFFSET(IqWdrSet, deSaturation, 46);

/* 12-bit curves. */
typedef struct IqWdrCurveSet {
    u8 blendShift[31];
    u16 blendValue[32];
    u16 nonlinear[33];
    u16 linear[33];
} IqWdrCurveSet;

typedef struct IqWdrCurveFull {
    u32 blendEnable;
    u32 nonlinearEnable;
    u32 linearEnable;
    u32 enOpType;
    u32 reserved[2];
    IqWdrCurveSet stAuto[IQ_ISO_STEPS];
    IqWdrCurveSet stManual;
} IqWdrCurveFull;
VEMO_ASSERT_SIZE(IqWdrCurveFull, 3900);

typedef struct IqHdrSet {
    u32 denoise;
    u16 lumaLow; /* the merge goes from the long to the short exposure between these two */
    u16 lumaHigh;
    u16 noiseLevel[16];
    u16 motionThreshold;
    u16 motionCurve[7];
} IqHdrSet;
IQ_STEPPED_STRUCTURE(IqHdr, IqHdrSet, 960);

typedef struct IqHdrEx {
    u32 bEnable;
    u32 debugMode;
    u16 exposureRatio; /* 1024 = 1x */
    u32 dynamicRatio;
    u8 colorReference;
    u8 lumaSource;
    u8 noiseLumaSource;
    u8 motionMaxMode;
    u16 motionLumaThreshold;
    u8 motionKnots[6];
} IqHdrEx;
VEMO_ASSERT_SIZE(IqHdrEx, 28);

/* ---- Sensor temperature ---- */

/* What a temperature does to the tuned values. A ratio of 50 is 1.0. */
typedef struct IqTempSet {
    s16 blackOffset;
    u8 defectRatio;
    u8 crossTalkRatio;
    u8 spikeRatio;
    u8 motionThresholdRatio;
    u8 motionGainRatio;
    u8 bayerNrRatio;
    u8 undershootRatio;
    u8 overshootRatio;
    u8 saturationRatio;
    u8 matrixRatio[3]; /* R, G, B */
} IqTempSet;

typedef struct IqTemp {
    u32 bEnable;
    u8 temperature[IQ_ISO_STEPS]; /* degrees Celsius of each automatic set, ascending */
    u32 enOpType;
    IqTempSet stAuto[IQ_ISO_STEPS];
    IqTempSet stManual;
} IqTemp;
VEMO_ASSERT_SIZE(IqTemp, 264);

/* ---- Spare structures. A value of -1 means "as tuned"; bHelp prints what the words do. ---- */

typedef struct IqDummySet {
    s16 Dummy0[256];
    s16 Dummy1[256];
    s16 Dummy2[256];
    s16 Dummy3;
    s16 Dummy4;
} IqDummySet;

typedef struct IqDummy {
    u32 bEnable;
    u32 enOpType;
    u32 bHelp;
    IqDummySet stAuto[IQ_ISO_STEPS];
    IqDummySet stManual;
} IqDummy;
VEMO_ASSERT_SIZE(IqDummy, 26192);

typedef struct IqDummyEx {
    u32 bEnable;
    u32 bHelp;
    IqDummySet values;
} IqDummyEx;
VEMO_ASSERT_SIZE(IqDummyEx, 1548);

#endif
