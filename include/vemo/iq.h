/*
 * The image-quality engine: turns the tuning items of one camera channel into the ISP's register image, for the
 * current gain, colour temperature and sensor temperature.
 *
 * Call order:
 *   IqInit          when the channel opens; computes every block once
 *   DoIq            after AE and AWB, on the frames that the channel's cadence picks
 *   DoIqPerFrame    on every frame, after DoIq where both run
 *   IqRelease       when the channel closes
 *
 * User requests reach the engine through <vemo/algo_if.h>. The engine has no thread, takes no lock and touches no
 * hardware: the caller keeps all calls on one context apart. Gains are in 1/1024 throughout.
 */
#ifndef VEMO_IQ_H
#define VEMO_IQ_H

#include <vemo/isp_shadow.h>
#include <vemo/isp_stats.h>
#include <vemo/types.h>

VEMO_BEGIN_DECLS

struct CfgDbgBuf;
typedef struct IqContext IqContext;

/* The ISP's processing blocks, in the order the engine computes them. */
typedef enum IqBlockId {
    ENU_DECOMP,
    ENU_BNR,
    ENU_NR3D,
    ENU_NR3D_P1,
    ENU_FPN,
    ENU_FPN_P1,
    ENU_OBC,
    ENU_OBC_P1,
    ENU_GAMA_16to16_ISP,
    ENU_GAMA_C2C_P1_ISP,
    ENU_LSC,
    ENU_LSC_P1,
    ENU_ALSC,
    ENU_ALSC_P1,
    ENU_HDR,
    ENU_GAMA_16to12,
    ENU_DPC,
    ENU_GE,
    ENU_ANTICT,
    ENU_RGBIR,
    ENU_WDRLOC,
    ENU_SpikeNR,
    ENU_SDC,
    ENU_DM,
    ENU_CCM,
    ENU_HSV,
    ENU_GAMA_C2A_ISP,
    ENU_R2Y,
    ENU_NLM,
    ENU_XNR,
    ENU_YEE,
    ENU_SIIR,
    ENU_ACLUT,
    ENU_PFC,
    ENU_GNR,
    ENU_UVM,
    ENU_WDRGBL,
    ENU_ADJUV,
    ENU_MXNR,
    ENU_YUVGAMA,
    ENU_YCUVM10,
    ENU_COLORTRANS,
    ENU_ITP,
    ENU_IQINFO,
    ENU_SHOWLUT,
    ENU_INDTBL,
    ENU_TEMPTURE,
    ENU_PARAINTER,
    ENU_EFFECT,
    ENU_BLKMAX, /* a real slot, with a trigger word like any other */
} IqBlockId;

enum { IQ_BLOCK_SLOTS = ENU_BLKMAX + 1 };

/* Which blocks a trigger names. */
typedef enum IqTriggerMode {
    IQ_PA_PENDING = 0,   /* only those already marked */
    IQ_PA_ISO_CCT = 1,   /* every block that follows gain or colour temperature */
    IQ_PA_ISO = 2,       /* those that follow the gain */
    IQ_PA_CCT = 3,       /* those that follow the colour temperature */
    IQ_PA_SINGLE = 4,    /* the given block */
    IQ_PA_INIT = 6,      /* all, from the tuning store */
    IQ_PA_BAD_TABLE = 7, /* the gain table is unusable: as IQ_PA_PENDING */
    IQ_PA_IDLE = 8,      /* none */
    IQ_PA_MAX = 9,       /* as a request: withdraws all earlier requests */
} IqTriggerMode;

typedef enum IqPipeMode {
    IQ_PIPE_LINEAR = 0,
    IQ_PIPE_HDR = 1,        /* the ISP merges two exposures */
    IQ_PIPE_SENSOR_HDR = 2, /* the sensor has merged them */
    IQ_PIPE_RGBIR = 3,
    IQ_PIPE_YUV = 4, /* YUV input, turned into Bayer ahead of the ISP */
} IqPipeMode;

enum { IQ_REMAP_THRESHOLDS = 5, IQ_CTRL_WORDS = 38 };

/*
 * The control and debug switches of an IQ set. The engine reads the low byte of a word, and the low half of a
 * threshold. The words named "core" are the camera core's.
 */
typedef struct IqCtrlRecord {
    u32 runEnable; /* 0 makes DoIq do nothing */
    u32 printEnable;
    u32 debugBlock;
    u32 coreDebug[3];
    u32 applyDebugSwitches; /* 1: act on triggerSwitch and apiResetId in this frame */
    u32 fixIso;
    u32 fixedIsoStep;
    u32 triggerSwitch; /* 1 = trigger, 0 = trigger off */
    u32 triggerMode;   /* IqTriggerMode */
    u32 coreTrigger[3];
    u32 apiResetId; /* an API 2.0 block id that reads as disabled; 52 names all of them */
    u32 coreState[16];
    u32 remapThresholds[IQ_REMAP_THRESHOLDS]; /* ascending bounds of IqInputParam.remapInput */
    u32 coreSpare[2];
} IqCtrlRecord;
VEMO_ASSERT_SIZE(IqCtrlRecord, 4 * IQ_CTRL_WORDS);
VEMO_ASSERT_OFFSET(IqCtrlRecord, applyDebugSwitches, 4 * 6);
VEMO_ASSERT_OFFSET(IqCtrlRecord, apiResetId, 4 * 14);
VEMO_ASSERT_OFFSET(IqCtrlRecord, remapThresholds, 4 * 31);

/* What the engine knows of a frame. It keeps the address, and reads the record only during a call. */
typedef struct IqInputParam {
    u32 size;
    u32 frameCount;
    s32 brightness; /* AE's brightness value, x 16384 */
    u32 ispGain;
    u32 shortIspGain;
    u32 totalGain; /* sensor gain x ISP gain */
    u32 shutterUs;
    u32 sensorTemperature; /* degrees Celsius */
    u32 chipTemperature;
    u32 colorTemp; /* kelvin */
    u32 awbGainR;
    u32 awbGainG;
    u32 awbGainB;
    u32 awbUnityGain;
    u32 reservedAfterGains;
    u32 width;
    u32 height;
    u32 blockColumns;
    u32 blockRows;
    u16 remapInput;         /* RGB-IR sensors: picks the row of the ISO remap table */
    u16 gammaPosition;      /* AE's gamma-blend ratio + 1; 513 is neutral */
    u32 pipeMode;           /* IqPipeMode */
    const u8* aeStatistics; /* 1024 windows of {R, G, B, Y}; may be null */
    IqCtrlRecord* control;
    u32 reservedAfterControl;
    u32 awbMatrixValid;
    u16 awbMatrix[9];                /* row by row, 13-bit two's complement, 1024 = 1.0 */
    const IspNoiseStatistics* noise; /* null reads as all zero */
    void* calibration;               /* the camera core's */
    const u16* hdrAlignment;         /* ISP_HDR_ALIGN_SAMPLES exposure ratios; null reads as all zero */
} IqInputParam;
VEMO_ASSERT_SIZE32(IqInputParam, 132);
VEMO_ASSERT_OFFSET(IqInputParam, colorTemp, 36);
VEMO_ASSERT_OFFSET(IqInputParam, width, 60);
VEMO_ASSERT_OFFSET(IqInputParam, pipeMode, 80);
VEMO_ASSERT_OFFSET32(IqInputParam, awbMatrix, 100);
VEMO_ASSERT_OFFSET32(IqInputParam, noise, 120);

/*
 * Creates the context of a channel and writes every block into `shadow`. `store` must outlive the context, and
 * `input->control` must be set. `pipeMode` is not used: the input's holds. May sleep.
 * Returns null when an argument is missing or memory is short.
 */
IqContext* IqInit(struct CfgDbgBuf* store, IqInputParam* input, IspShadow* shadow, u32 pipeMode);

/* Frees a context; null is accepted. Returns 0. */
s32 IqRelease(IqContext* ctx);

/*
 * Converts changed user parameters, places the frame on the gain and colour-temperature scales, and writes the
 * blocks that went stale into `shadow`. Does nothing while the control record's run enable is 0. Returns 0.
 */
s32 DoIq(IqContext* ctx, IqInputParam* input, IspShadow* shadow);

/*
 * Writes the blocks that must follow every frame: black level, local WDR, colour-to-grey and adaptive gamma.
 * It also serves the debug value of the noise statistics. Returns 0.
 */
s32 DoIqPerFrame(IqContext* ctx, IqInputParam* input, IspShadow* shadow);

/* Write and read word `index` of the input's control record; an index above 37 is ignored and reads as 0. */
void IQ_Property_Set(IqInputParam* input, u32 index, u32 value);
u32 IQ_Property_Get(const IqInputParam* input, u32 index);

VEMO_END_DECLS

#endif
