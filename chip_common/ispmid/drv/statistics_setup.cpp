/*
 * Programs the statistics engines and carries a caller's own focus windows over a re-open.
 * CameraIspAlgo_3A_IQ_Config passes image size, orientation and statistics layout from
 * ChData::inOut to the driver. Backup, Check and Restore share one backup slot per channel and
 * rely on that order, since Restore compares the saved base size with the one that Check has
 * written. The AWB functions move the engine between the exposures of an HDR channel and keep
 * their progress in ChData::awb.
 */
#include "ispmid/drv/statistics_setup.h"

#include <vemo/algo_if.h>

#include "ispmid/drv/handler.h"
#include "ispmid/drv/windows.h"

namespace vemo::ispmid {
namespace {

constexpr u32 kMirror = 1;
constexpr u32 kFlip = 2;
constexpr u32 kTranspose = 4;
// By IspRotation.
constexpr u32 kOrientations[] = {
    0, kTranspose, kMirror | kFlip, kTranspose, kMirror, kFlip, kTranspose | kMirror, kTranspose | kMirror,
};

// Restore empties the slot when it reads it, so windows saved for one re-open are not put back at
// a later one.
constinit std::array<std::optional<IspAfWindowConfig>, kCameraChannels> tIspAttr_Backup;

void CameraIspAlgo_IQ_SizeConfig(const ChData& data) {
    DrvIsp_Init_Cfg_CameraOpen(Isp(), data.inOut.inputWidth, data.inOut.inputHeight);
    if (data.iq.context) {
        DrvAlgo_IF_IQ_SetMirrorFlip(data.iq.context.Get(), &kOrientations[data.inOut.rotation]);
    }
}

void CameraIspAlgo_3A_StatisticInit(Isp3AStatsConfig& config) {
    DrvIsp_3A_StatisticConfig(Isp(), &config);
}

void CameraIsp_StatisticsConfig(ChData& data) {
    if (!data.IsFrameMode()) {
        DrvIsp_AWB_SwitchHwBuffForHdrPipe(Isp(), kPipe1);
    }
    CameraIspAlgo_IQ_SizeConfig(data);
    CameraIspAlgo_3A_StatisticInit(data.inOut);
}

struct Rows {
    u32 start;
    u32 end;

    bool Holds(u32 row) const { return row >= start && row <= end; }
};

// The rows of a matrix must not meet, which they can once they are scaled down to a lower image.
bool RowsStayApart(const IspAfWindowConfig& config, u32 height) {
    if (config.roiCount == 0 || config.roiCount > kIspAfWindows) {
        return false;
    }
    const auto rowsOf = [&](u32 index) {
        const IspAfWindow& window = config.window[index];
        return Rows{window.yStart * height / kIspAfWindowScale, window.yEnd * height / kIspAfWindowScale};
    };
    // Each pair is tried in both orders, because a window that encloses another has neither end
    // inside it. With rows 10-50 and 20-30, neither 10 nor 50 lies in 20-30, but 20 does lie in
    // 10-50. Holds includes both ends, so sharing a single row counts as meeting.
    for (u32 index = 0; index < config.roiCount; ++index) {
        const Rows rows = rowsOf(index);
        for (u32 otherIndex = 0; otherIndex < config.roiCount; ++otherIndex) {
            const Rows other = rowsOf(otherIndex);
            const bool counts = otherIndex != index && other.start != 0 && other.end != 0;
            if (counts && (other.Holds(rows.start) || other.Holds(rows.end))) {
                CamOsPrintf("<%s> Warning!! Old AF window is overlapped!! (%d, %d; %d, %d)\r\n",
                            "CameraIspAlgo_3A_ConfigRestore", rows.start, rows.end, other.start, other.end);
                return false;
            }
        }
    }
    return true;
}

}  // namespace

void CameraIspAlgo_3A_IQ_Config(ChData& data) {
    CameraIsp_StatisticsConfig(data);
}

void CameraIspAlgo_3A_StatisticDeInit() {
    DrvIsp_3A_StatisticDisable(Isp());
    gCore.simpleBayerApplies = 0;
}

void CameraIspAlgo_3A_ConfigBackup(const ChData& data) {
    if (data.custom.Has(kCustomAf)) {
        tIspAttr_Backup[data.id] = data.inOut.af.windows;
    }
}

void CameraIspAlgo_3A_ConfigCheck(ChData& data) {
    if (!data.open) {
        return;
    }
    data.inOut.afApply = true;
    if (data.custom.Has(kCustomAf)) {
        data.inOut.af.windows.baseWidth = data.inOut.inputWidth;
        data.inOut.af.windows.baseHeight = data.inOut.inputHeight;
    }
}

void CameraIspAlgo_3A_ConfigRestore(ChData& data) {
    if (!data.inOut.afApply || !data.custom.Has(kCustomAf)) {
        return;
    }
    // The backup is taken out before it is judged, so a refusal below drops it for good and leaves
    // the windows in the configuration as they are.
    const std::optional<IspAfWindowConfig> backup = std::exchange(tIspAttr_Backup[data.id], std::nullopt);
    if (!backup || backup->baseWidth == 0 || backup->baseHeight == 0) {
        return;
    }
    IspAfWindowConfig& config = data.inOut.af.windows;
    const bool shrinks = backup->baseWidth > config.baseWidth || backup->baseHeight > config.baseHeight;
    if (shrinks && backup->roiMode == kIspAfMatrix && !RowsStayApart(*backup, config.baseHeight)) {
        return;
    }

    // The base size is not copied: the windows are fractions of kIspAfWindowScale, so they apply
    // to the new size that Check has noted.
    config.roiMode = backup->roiMode;
    config.roiCount = backup->roiCount;
    std::ranges::copy(backup->window, config.window);
    DrvIsp_SetAfROIMode(Isp(), config.roiMode, config.roiCount);
    for (u32 index = 0; index < kIspAfWindows; ++index) {
        ProgramAfWindow(config, index);
    }
}

void SwitchAwbSource(ChData& data, u32 present) {
    // The configured source and the hardware buffer have to change together: the first source goes
    // with kPipe0, the other one with kPipe1.
    const bool toSecondPipe = present == kIspStatsSourceFirst;
    data.awb.source = toSecondPipe ? kIspStatsSourceHdrBeforeWb : kIspStatsSourceFirst;
    DrvIsp_AWB_StatisticConfigHDR(Isp(), &data.inOut, data.awb.source);
    DrvIsp_AWB_SwitchHwBuffForHdrPipe(Isp(), toSecondPipe ? kPipe1 : kPipe0);
}

void CameraIspAlgo_AWB_SwitchSourceHdrPipe(ChData& data) {
    const u32 sensorFrame = DrvIsp_GetSensorFrameCount();
    // A second call within the same sensor frame does nothing, so each step below gets a frame of
    // its own.
    if (!data.IsHdr() || std::exchange(data.awb.lastSensorFrame, sensorFrame) == sensorFrame) {
        return;
    }
    // With the engine running and sourceSwitched false, the first frame stops it, the second moves
    // the source and sets the flag, and the third starts it and clears the flag. The fourth finds
    // it running and begins again.
    u8 running = 0;
    DrvIsp_AWB_GetStatsEnable(Isp(), &running);
    if (running != 0) {
        DrvIsp_AWB_StatsEnable(Isp(), false);
        return;
    }

    if (data.awb.sourceSwitched) {
        DrvIsp_AWB_StatsEnable(Isp(), true);
    } else {
        u32 source = 0;
        DrvIsp_AWB_GetSourceSelect(Isp(), &source);
        SwitchAwbSource(data, source);
    }
    data.awb.sourceSwitched = !data.awb.sourceSwitched;
}

}  // namespace vemo::ispmid
