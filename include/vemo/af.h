/*
 * Auto-focus: reads the focus values of up to 16 x 16 windows and says where the lens should go. The caller moves it.
 *
 *     AfInit -> DoAf for every frame, and the context's operations between frames -> AfRelease
 *
 * A frame's statistics are taken to belong to the lens position of the frame before. Nothing here takes a lock or
 * touches hardware; only AfInit and AfRelease may sleep. Positions and steps are in the motor's own units.
 */
#ifndef VEMO_AF_H
#define VEMO_AF_H

#include <vemo/isp_stats.h>
#include <vemo/tuning.h>
#include <vemo/types.h>

VEMO_BEGIN_DECLS

typedef struct AfContext AfContext;

enum { AF_MAX_WINDOWS = kIspAfWindows * kIspAfWindows };

enum AfFilter { AF_FILTER_IIR_HIGH, AF_FILTER_IIR_LOW, AF_FILTER_SBL_V, AF_FILTER_SBL_H, AF_FILTER_LUMA, AF_FILTERS };
enum AfOperationMode { AF_MODE_AUTO, AF_MODE_MANUAL };
enum AfAlgorithm { AF_ALGORITHM_ONE_SHOT, AF_ALGORITHM_CONTINUOUS };

enum AfDebugBit {
    AF_TRACE_INPUT = 0x001,
    AF_TRACE_OUTPUT = 0x002,
    AF_TRACE_WINDOWS = 0x004,
    AF_TRACE_ONE_VALUES = 0x008,
    AF_TRACE_INSTABILITY = 0x010,
    AF_TRACE_ONE_SHOT = 0x020,
    AF_TRACE_CONTINUOUS = 0x040,
    AF_TRACE_SCENE = 0x080,
    AF_TRACE_HILL = 0x100,
    AF_TRACE_PEAK = 0x200,
    AF_TRACE_SEARCHED_ALL = 0x400,
    AF_TRACE_DIRECTION = 0x800,
};

/* What the motor can do. */
typedef struct AfMotorInfo {
    u32 minPosition, maxPosition;
    u32 minStep, maxStep;
    u32 initialPosition;
    u32 reserved[2];
} AfMotorInfo;

typedef struct AfControlWords {
    u32 run;   /* 0: DoAf does nothing */
    u16 debug; /* enum AfDebugBit */
} AfControlWords;

typedef struct AfInputParam {
    u32 reserved[2];
    u32 frameRate;        /* frames per second */
    const u8* statistics; /* the `af` area of an IspStatsBuffer; a frame without one is skipped */
    u16 position;         /* where the lens is now */
    const AfControlWords* control;
} AfInputParam;

typedef struct AfOutputParam {
    u32 moveMotor; /* 1: the target is not where the lens is */
    u32 targetPosition;
} AfOutputParam;

typedef struct AfRoiMode {
    u32 mode; /* non-zero: the windows form a matrix */
    u32 verticalBlocks;
} AfRoiMode;

typedef struct AfWindows {
    struct {
        u16 xStart, yStart, xEnd, yEnd;
    } window[kIspAfWindows];
} AfWindows;
VEMO_ASSERT_SIZE(AfWindows, 128);

typedef struct AfAttr {
    u32 paused;
    u32 mode; /* enum AfOperationMode */
    u16 manualPosition;
    u16 reserved;
    u32 algorithm; /* enum AfAlgorithm */
} AfAttr;
VEMO_ASSERT_SIZE(AfAttr, 16);

/* The part of the motor's travel and speed that AF uses. */
typedef struct AfMotorRange {
    u16 minPosition, maxPosition;
    u16 minStep, maxStep;
} AfMotorRange;

/* How the windows are averaged into one value per filter. */
typedef struct AfAccWeight {
    u8 windowsAcross, windowsDown; /* at most 16 each */
    u32 equalWeights;              /* 1: `weights` is ignored */
    u8 weights[AF_MAX_WINDOWS];    /* rows of 16 */
    u32 blendEnable;               /* mix the other three filters into IIR high, one after the other, */
    u8 blend[3];                   /* keeping this many 256ths each time */
} AfAccWeight;
VEMO_ASSERT_SIZE(AfAccWeight, 272);

typedef struct AfOneShot {
    u32 filter; /* enum AfFilter */
    u16 step;
} AfOneShot;
VEMO_ASSERT_SIZE(AfOneShot, 8);

/* A percentage that grows with the lens's last move. */
typedef struct AfSlopedPercent {
    u8 offset, slope;
} AfSlopedPercent;

/* A scene has changed when more than `count` percent of the windows differ by more than `difference` percent. */
typedef struct AfSceneChange {
    u32 previousFilter; /* until a focus is found, each frame is compared with the one before */
    AfSlopedPercent lumaDifference, lumaCount;
    AfSlopedPercent filterDifference, filterCount;
    u32 focusFilter; /* afterwards, with the frame that was in focus */
    u8 focusLumaDifference, focusLumaCount;
    u8 focusFilterDifference, focusFilterCount;
    u32 stableFrames; /* a search starts once the scene has been still for this long */
} AfSceneChange;
VEMO_ASSERT_SIZE(AfSceneChange, 24);

typedef struct AfSearchStart {
    u16 step;
    u16 turnPosition; /* below it a search sets out upward, else downward */
    u32 filter;
} AfSearchStart;
VEMO_ASSERT_SIZE(AfSearchStart, 8);

/* When a search has passed the peak, and when it set out the wrong way: frames of falling values, or percent lost. */
typedef struct AfSearch {
    AfSlopedPercent minContrast; /* here the slope is on the share of the range not yet seen */
    u8 peakFallingFrames, peakDrop;
    u8 wrongWayFallingFrames, wrongWayDrop;
} AfSearch;
VEMO_ASSERT_SIZE(AfSearch, 6);

/* An operation gives 0, or -1 and changes nothing. A new setting restarts the algorithm that it belongs to. */
typedef struct AfFuncPtr {
    s32 (*Trigger)(AfContext* af);
    s32 (*ForceTrigger)(AfContext* af, u32* request); /* triggers if the request is set, and clears it */

    /* Settings of the ISP, which AF only keeps for the caller to program. These setters store and still give -1. */
    s32 (*SetHWRoiMode)(AfContext* af, const AfRoiMode* setting);
    s32 (*GetHWRoiMode)(AfContext* af, AfRoiMode* setting);
    s32 (*SetHWWin)(AfContext* af, const AfWindows* setting);
    s32 (*GetHWWin)(AfContext* af, AfWindows* setting);
    s32 (*SetHWFilterAttr)(AfContext* af, const IspAfFilterAttr* setting);
    s32 (*GetHWFilterAttr)(AfContext* af, IspAfFilterAttr* setting);
    s32 (*SetHWFilterSq)(AfContext* af, const IspAfFilterSq* setting);
    s32 (*GetHWFilterSq)(AfContext* af, IspAfFilterSq* setting);
    s32 (*SetHWYParam)(AfContext* af, const IspAfYParam* setting);
    s32 (*GetHWYParam)(AfContext* af, IspAfYParam* setting);
    s32 (*SetHWSource)(AfContext* af, const u32* setting);
    s32 (*GetHWSource)(AfContext* af, u32* setting);
    s32 (*SetHWPreFilter)(AfContext* af, const IspAfPreFilter* setting);
    s32 (*GetHWPreFilter)(AfContext* af, IspAfPreFilter* setting);
    s32 (*SetHWYMap)(AfContext* af, const IspAfYMap* setting);
    s32 (*GetHWYMap)(AfContext* af, IspAfYMap* setting);
    s32 (*SetHWLdg)(AfContext* af, const IspAfLdg* setting);
    s32 (*GetHWLdg)(AfContext* af, IspAfLdg* setting);

    /* Positions and steps must lie in the AfMotorRange, and that in the motor's own. */
    s32 (*SetAttr)(AfContext* af, const AfAttr* setting);
    s32 (*GetAttr)(AfContext* af, AfAttr* setting);
    s32 (*SetMotor)(AfContext* af, const AfMotorRange* setting);
    s32 (*GetMotor)(AfContext* af, AfMotorRange* setting);
    s32 (*SetAccWeight)(AfContext* af, const AfAccWeight* setting); /* more than one row needs a matrix ROI mode */
    s32 (*GetAccWeight)(AfContext* af, AfAccWeight* setting);
    s32 (*SetOneShot)(AfContext* af, const AfOneShot* setting);
    s32 (*GetOneShot)(AfContext* af, AfOneShot* setting);
    s32 (*SetSceneChange)(AfContext* af, const AfSceneChange* setting);
    s32 (*GetSceneChange)(AfContext* af, AfSceneChange* setting);
    s32 (*SetSearchStart)(AfContext* af, const AfSearchStart* setting);
    s32 (*GetSearchStart)(AfContext* af, AfSearchStart* setting);
    s32 (*SetSearch)(AfContext* af, const AfSearch* setting);
    s32 (*GetSearch)(AfContext* af, AfSearch* setting);
} AfFuncPtr;
VEMO_ASSERT_SIZE(AfFuncPtr, 34 * sizeof(void*));

/* A context opens with its table. */
static inline AfFuncPtr* AfOperations(AfContext* af) {
    return (AfFuncPtr*)af;
}

/* Creates a context and writes the initial position to `output`; null when memory is short. The store is not used. */
AfContext* AfInit(CfgDbgBuf* store, AfMotorInfo* motor, AfInputParam* input, AfOutputParam* output);

/* Runs one frame; the first 30 are let pass. Gives 0. */
s32 DoAf(AfContext* context, AfInputParam* input, AfOutputParam* output);

/* Accepts null. Gives 0. */
s32 AfRelease(AfContext* context);

VEMO_END_DECLS

#endif
