// The operations of the register layer for which this chip has no register. The driver calls them where a chip that
// has one needs it.
#pragma once

#include <vemo/types.h>

namespace vemo::isp {

// Takes any arguments, leaves outputs alone and answers 0.
struct NotOnThisChip {
    template <typename... Arguments>
    constexpr s32 operator()(const Arguments&...) const {
        return 0;
    }
};

// Input, cropping and routing.
inline constexpr NotOnThisChip ISP_SetISPCrop, ISP_GetISPCrop, ISP_SetBayerScaler, ISP_SetWDMACrop, ISP_GetWDMACrop,
    ISP_ISPMasterEnable, ISP_SenClkPol, ISP_SenPCLKDelay, ISP_GetYuvPipeId, ISP_RMUXSrc, ISP_RVFSrc, ISP_SensorBus,
    ISP_GetSensorBus, ISP_HsyncPipeDelayYCmode, ISP_HsyncPipeDelayYCmodeMask, ISP_InputEnable,
    ISP_WaitIspInputLineCount;

// Resets, clock gates and status.
inline constexpr NotOnThisChip ISP_AFIFOSWReset, ISP_3DSensorReset, ISP_3DSensorPowerOff, ISP_ISPDP_GatedClk,
    ISP_Raw_GatedClk, ISP_Kernel_GatedClk, ISP_DPRstEveryVsync, ISP_DisableRawDNClk, ISP_DisableISPDPClk,
    ISP_EnableRawDNWDMAClk, ISP_isISPBusy, ISP_isFIFOFull, ISP_VDOSInit, ISP_DmaCompressEnable;

// Statistics.
inline constexpr NotOnThisChip ISP_HDR_SetStatsBUF, ISP_HDR_StatsEnable, ISP_AE_GetStats, ISP_AWB_GetStats,
    ISP_AF_GetStats, ISP_AF_GetYMap, ISP_AF_GetLdg, ISP_AF_SetStatsMode, ISP_MOT_StatsEnable, ISP_MOT_SetAttr,
    ISP_AE_SetSubWinCfg, ISP_ClearAEAWBStats, ISP_SetAWBDSPMode, ISP_StatisticsMloadMiuSel, ISP_Statistics1MiuSel;

// Engines.
inline constexpr NotOnThisChip ISP_DNREngineParallelMode, ISP_DNRSetDMARingMode, ISP_DNRSetBlockWidth,
    ISP_DNRDramRowMode, ISP_DNRBlockHorizontalCnt, ISP_DNR_SelectPosition, ISP_ROTSetInputImageResolution,
    ISP_ROTGetInputImageResolution, ISP_ROTDataArrangeMode, ISP_ROTSetBlockWidth, ISP_ROTDramRowMode,
    ISP_WDRSetWdrLocalSize, ISP_WDRSetWdrLocalSizeEX;

// Image-quality set-up.
inline constexpr NotOnThisChip HalIsp_SetWDRTbl, HalIsp_GetWDRTbl, HalIsp_ReadWDRTbl, ISP_IQ_WBG_LSC_ALSC_SrcSel,
    ISP_IQ_Init_Cfg_CameraOpen;

}  // namespace vemo::isp
