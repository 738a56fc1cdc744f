// The windows and filters of a channel's statistics.
//
// A setter keeps the value in the channel. For a real-time channel it also programs the ISP and answers that result; a
// frame-mode channel takes the value with its next frame. A missing channel or record does nothing and answers 0,
// unless stated.
#pragma once

#include <vemo/camera_3a.h>

namespace vemo::ispmid {

// Only 32 x 32 exists.
s32 CameraSetAeWinBlock(u32 channel, u32 across, u32 down);
s32 CameraSetAwbWinBlock(u32 channel, u32 across, u32 down, u8 sampling);
s32 CameraGetAwbWinBlock(u32 channel, u32* across, u32* down, u8* sampling);

// -1 for a missing channel, and for a range that the ISP refuses, which leaves the old one.
s32 CameraSetAeWinBlockRange(u32 channel, const IspRect* range);
s32 CameraSetAwbWinBlockRange(u32 channel, const IspRect* range);

// These are not kept.
s32 CameraSetHistoWins(u32 channel, const CameraHistoWindow* window);
s32 CameraGetHistoWins(u32 channel, CameraHistoWindow* window);

// In 1/1024 of the AF image. -1 for an index above 15.
s32 CameraSetAFWindow(u32 channel, const IspAfWindow* window, u32 index);
s32 CameraGetAFWindow(u32 channel, IspAfWindow* window, u32 index);

s32 CameraSetAF_ROI_Mode(u32 channel, const CameraAfRoiMode* mode);
s32 CameraGetAF_ROI_Mode(u32 channel, CameraAfRoiMode* mode);
s32 CameraSetAF_YParam(u32 channel, const IspAfYParam* weights);
s32 CameraGetAF_YParam(u32 channel, IspAfYParam* weights);
s32 CameraSetAF_Source(u32 channel, const u32* source);
s32 CameraGetAF_Source(u32 channel, u32* source);
s32 CameraSetAFFilterAttr(u32 channel, const IspAfFilterAttr* filter);
s32 CameraGetAFFilterAttr(u32 channel, IspAfFilterAttr* filter);
s32 CameraSetAFFilterSq(u32 channel, const IspAfFilterSq* square);
s32 CameraGetAFFilterSq(u32 channel, IspAfFilterSq* square);
s32 CameraSetAFPreFilter(u32 channel, const IspAfPreFilter* filter);
s32 CameraGetAFPreFilter(u32 channel, IspAfPreFilter* filter);
s32 CameraSetAFYMap(u32 channel, const IspAfYMap* map);
s32 CameraGetAFYMap(u32 channel, IspAfYMap* map);
s32 CameraSetAFLdg(u32 channel, const IspAfLdg* ldg);
s32 CameraGetAFLdg(u32 channel, IspAfLdg* ldg);

// Programs one of the windows of `config`.
s32 ProgramAfWindow(const IspAfWindowConfig& config, u32 index);

}  // namespace vemo::ispmid
