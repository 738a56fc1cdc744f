// Sets the ISP's statistics engines up for a channel.
#pragma once

#include "ispmid/drv/channel.h"

namespace vemo::ispmid {

// All engines, and the IQ engine's idea of the image's size and orientation.
void CameraIspAlgo_3A_IQ_Config(ChData& data);
void CameraIspAlgo_3A_StatisticDeInit();

// A caller that runs focus itself keeps its windows over a re-open: the first before the channel's format is set anew,
// the other two after it.
void CameraIspAlgo_3A_ConfigBackup(const ChData& data);
void CameraIspAlgo_3A_ConfigCheck(ChData& data);
void CameraIspAlgo_3A_ConfigRestore(ChData& data);

// AWB has one engine for the two exposures of an HDR channel. This moves it to the other one.
void SwitchAwbSource(ChData& data, u32 present);
// In real time that takes three frames: the engine is stopped, moved, and started.
void CameraIspAlgo_AWB_SwitchSourceHdrPipe(ChData& data);

}  // namespace vemo::ispmid
