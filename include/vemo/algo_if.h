/*
 * The algorithm interface: the one door through which user requests reach the AE, AWB, AF and image-quality
 * contexts of a camera channel.
 *
 * A request is a control id and a structure of exactly that id's size. A set of an IQ structure takes effect at the
 * next DoIq, a set of an AE or AWB value at that algorithm's next run. The IQ structures are in <vemo/iq_api.h>,
 * those of AE and AWB in <vemo/algo_api.h>, and the calibration blobs in <vemo/calibration.h>.
 *
 * No function here sleeps or takes a lock: the caller keeps requests and frame processing of a channel apart. The
 * structures are kernel memory, aligned as their types require; calibration blobs may lie anywhere.
 */
#ifndef VEMO_ALGO_IF_H
#define VEMO_ALGO_IF_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

struct AeContext;
struct AwbContext;
struct AfContext;
struct IqContext;

/* The interface's own answers. Any other value is an algorithm's, passed through. */
enum {
    ALGO_IF_REFUSED = -1,
    ALGO_IF_OK = 0,
    ALGO_IF_NOT_AVAILABLE = 5,
    ALGO_IF_NO_CONTEXT = 6,
    ALGO_IF_MANUAL_WB_REFUSED = 7,
    ALGO_IF_BAD_INDEX = 10,
    ALGO_IF_NO_DATA = 12,
    ALGO_IF_BAD_VERSION = 13,
    ALGO_IF_BAD_SIZE = 14,
    ALGO_IF_BAD_ID = 15,
};

typedef enum AlgoControlId {
    ALGO_ID_IQ_VersionInfo = 0x1001,
    ALGO_ID_IQ_ParaInitStatus = 0x1002,
    ALGO_ID_IQ_FastMode = 0x1003,
    ALGO_ID_IQ_ColorToGray = 0x1004,
    ALGO_ID_IQ_Contrast = 0x1005,
    ALGO_ID_IQ_Brightness = 0x1006,
    ALGO_ID_IQ_Lightness = 0x1007,
    ALGO_ID_IQ_RGBGamma = 0x1008,
    ALGO_ID_IQ_YUVGamma = 0x1009,
    ALGO_ID_IQ_Saturation = 0x100A,
    ALGO_ID_IQ_Defog = 0x100B,
    ALGO_ID_IQ_RGBMatrix = 0x100C,
    ALGO_ID_IQ_FalseColor = 0x100D,
    ALGO_ID_IQ_NR3D = 0x100E,
    ALGO_ID_IQ_NRDeSpike = 0x100F,
    ALGO_ID_IQ_NRLuma = 0x1010,
    ALGO_ID_IQ_NRChroma = 0x1011,
    ALGO_ID_IQ_Sharpness = 0x1012,
    ALGO_ID_IQ_CrossTalk = 0x1013,
    ALGO_ID_IQ_OBC = 0x1014,
    ALGO_ID_IQ_OBC_P1 = 0x1015,
    ALGO_ID_IQ_WDR = 0x1016,
    ALGO_ID_IQ_DynamicDP = 0x1017,
    ALGO_ID_IQ_HSV = 0x1018,
    ALGO_ID_IQ_RGBIR = 0x1019,
    ALGO_ID_IQ_FPN = 0x101A,
    ALGO_ID_IQ_PFC = 0x101B,
    ALGO_ID_IQ_DEMOSAIC = 0x101C,
    ALGO_ID_IQ_COLORTRANS = 0x101D,
    ALGO_ID_IQ_HDR = 0x101E,
    ALGO_ID_IQ_Effect = 0x101F,
    ALGO_ID_IQ_EnSysMcnrMemory = 0x1020,
    ALGO_ID_IQ_LSC = 0x1021,
    ALGO_ID_IQ_IQMode = 0x1022,
    ALGO_ID_IQ_LinearityLUT = 0x1023,
    ALGO_ID_IQ_OBCCALIB = 0x1024,
    ALGO_ID_IQ_NR3D_P1 = 0x1025,
    ALGO_ID_IQ_WDRCurveAdv = 0x1026,
    ALGO_ID_IQ_R2Y = 0x1027,
    ALGO_ID_IQ_ALSC = 0x1028,
    ALGO_ID_IQ_LSC_CTRL = 0x1029,
    ALGO_ID_IQ_ALSC_CTRL = 0x102A,
    ALGO_ID_IQ_DynamicDP_CLUSTER = 0x102B,
    ALGO_ID_IQ_CCMInfo = 0x102C,
    ALGO_ID_IQ_NRLuma_Adv = 0x102D,
    ALGO_ID_IQ_NRChroma_Adv = 0x102E,
    ALGO_ID_IQ_PFC_EX = 0x102F,
    ALGO_ID_IQ_HDR_EX = 0x1030,
    ALGO_ID_IQ_SHP_EX = 0x1031,
    ALGO_ID_IQ_NR3D_EX = 0x1032,
    ALGO_ID_IQ_DUMMY = 0x1033,
    ALGO_ID_IQ_DUMMY_EX = 0x1034,
    ALGO_ID_IQ_WDRCurveFull = 0x1035,
    ALGO_ID_IQ_AdaptiveGamma = 0x1036,
    ALGO_ID_IQ_NRChroma_Pre = 0x1037,
    ALGO_ID_IQ_TEMP = 0x1038,
    ALGO_ID_IQ_TEMP_INFO = 0x1039,

    ALGO_ID_AE_HistoWghtY = 0x1401,
    ALGO_ID_AE_ExposureInfo = 0x1402,
    ALGO_ID_AE_EVComp = 0x1403,
    ALGO_ID_AE_ExpoMode = 0x1404,
    ALGO_ID_AE_ManualExpo = 0x1405,
    ALGO_ID_AE_State = 0x1406,
    ALGO_ID_AE_Target = 0x1407,
    ALGO_ID_AE_Converge = 0x1408,
    ALGO_ID_AE_ExposureLimit = 0x1409,
    ALGO_ID_AE_PlainLongExpoTable = 0x140A,
    ALGO_ID_AE_PlainShortExpoTable = 0x140B,
    ALGO_ID_AE_WinWgtType = 0x140C,
    ALGO_ID_AE_WinWgt = 0x140D,
    ALGO_ID_AE_Flicker = 0x140E,
    ALGO_ID_AE_Strategy = 0x140F,
    ALGO_ID_AE_RGBIRAE = 0x1410,
    ALGO_ID_AE_HDR = 0x1411,
    ALGO_ID_AE_ManualShortExpo = 0x1412,
    ALGO_ID_AE_FlickerEX = 0x1413,
    ALGO_ID_AE_FlickerInfo = 0x1414,
    ALGO_ID_AE_Stabilizer = 0x1415,
    ALGO_ID_AE_StrategyEX = 0x1416,
    ALGO_ID_AE_StrategyEXInfo = 0x1417,
    ALGO_ID_AE_DayNightDetection = 0x1418,
    ALGO_ID_AE_DayNightInfo = 0x1419,

    ALGO_ID_AWB_QueryInfo = 0x1801,
    ALGO_ID_AWB_Attr = 0x1802,
    ALGO_ID_AWB_AttrEx = 0x1803,
    ALGO_ID_AWB_MultiLSAttr = 0x1804,
    ALGO_ID_AWB_CTWeight = 0x1805, /* not served */
    ALGO_ID_AWB_CTMwbAttr = 0x1806,
    ALGO_ID_AWB_DayNightDetection = 0x1807,
    ALGO_ID_AWB_DayNightInfo = 0x1808,
    ALGO_ID_AWB_Stabilizer = 0x1809,

    ALGO_ID_AF_HWRoiMode = 0x1C01,
    ALGO_ID_AF_HWWin = 0x1C02,
    ALGO_ID_AF_HWFilterAttr = 0x1C03,
    ALGO_ID_AF_HWFilterSq = 0x1C04,
    ALGO_ID_AF_HWYParam = 0x1C05,
    ALGO_ID_AF_HWSource = 0x1C06,
    ALGO_ID_AF_HWPreFilter = 0x1C07,
    ALGO_ID_AF_HWYMap = 0x1C08,
    ALGO_ID_AF_HWLdg = 0x1C09,
    ALGO_ID_AF_Attr = 0x1C29,
    ALGO_ID_AF_Motor = 0x1C2A,
    ALGO_ID_AF_AccWeight = 0x1C2B,
    ALGO_ID_AF_OneShot = 0x1C2C,
    ALGO_ID_AF_SceneChange = 0x1C2D,
    ALGO_ID_AF_SearchStart = 0x1C2E,
    ALGO_ID_AF_Search = 0x1C2F,

    ALGO_ID_CALI_AWB = 0x240F,
    ALGO_ID_CALI_OBC = 0x2410,
    ALGO_ID_CALI_SDC = 0x2414,
    ALGO_ID_CALI_ALSC = 0x2415,
    ALGO_ID_CALI_FPN = 0x2416,
    ALGO_ID_CALI_LSC = 0x2417,

    ALGO_ID_IQ_IQind = 0x2802,
    ALGO_ID_IQ_APIBypassMode = 0x2803,

    ALGO_ID_AWB_CTCaliAttr = 0x2C03,
    ALGO_ID_AWB_CTStats = 0x2C04,
    ALGO_ID_AWB_HWStats = 0x2C05,
    ALGO_ID_AWB_CurCTCaliAttr = 0x2C06,
} AlgoControlId;

/*
 * Applies the `size` bytes at `data` as the structure of control `id`. Any context may be null. Some sets write
 * limited values back into the structure. For a calibration id, `size` is the blob's.
 * Returns ALGO_IF_OK, ALGO_IF_BAD_ID (not served in this direction), ALGO_IF_BAD_SIZE, ALGO_IF_NO_CONTEXT,
 * ALGO_IF_NO_DATA (null data), or the operation's own refusal.
 */
s32 DrvAlgo_IF_ApiSet(u32 id, struct AeContext* ae, struct AwbContext* awb, struct AfContext* af, struct IqContext* iq,
                      u32 size, void* data);

/* Fills the structure of control `id` with the current values. Arguments and answers as for DrvAlgo_IF_ApiSet. */
s32 DrvAlgo_IF_ApiGet(u32 id, struct AeContext* ae, struct AwbContext* awb, struct AfContext* af, struct IqContext* iq,
                      u32 size, void* data);

/*
 * Asks the next DoIq to recompute the blocks that `mode` (IqTriggerMode) names; `block` (IqBlockId) counts for
 * IQ_PA_SINGLE. Returns ALGO_IF_OK or ALGO_IF_NO_CONTEXT.
 */
s32 DrvAlgo_IF_IQ_ForceTrigIQ(struct IqContext* iq, u32 mode, u32 block);

/*
 * Tells the engine how the picture is turned ahead of the ISP: bit 0 of `*orientation` mirrors, bit 1 flips, bit 2
 * transposes. Returns ALGO_IF_OK or ALGO_IF_NO_CONTEXT.
 */
s32 DrvAlgo_IF_IQ_SetMirrorFlip(struct IqContext* iq, const u32* orientation);

typedef enum AlgoFlicker {
    ALGO_FLICKER_OFF = 0,
    ALGO_FLICKER_60HZ = 1,
    ALGO_FLICKER_50HZ = 2,
    ALGO_FLICKER_AUTO = 3,
} AlgoFlicker;

/* Sets the anti-flicker mode (AlgoFlicker; a larger value is off). Returns ALGO_IF_OK or ALGO_IF_NO_CONTEXT. */
s32 DrvAlgo_IF_AE_SetFlicker(struct AeContext* ae, const u32* flicker);

VEMO_END_DECLS

#endif
