// From an open attribute to a channel's format: what runs on it, and the block that configures the ISP.
#pragma once

#include "ispmid/drv/channel.h"

namespace vemo::ispmid {

// The values of gCore.simpleBayerApplies: the frames that still get the whole set-up after a simple-Bayer channel has
// opened, and the mark that a channel of another kind opened last.
constexpr u32 kSimpleBayerApplies = 32;
constexpr u32 kAlwaysApply = kSimpleBayerApplies + 1;

// Reports every fault that it finds, and brings the 3DNR level into range.
s32 CameraIsp_CheckOpenAttrParamValid(CameraOpenAttr& attr);

// In this order, for a valid attribute, once the channel has its sensor's plane information.
void CameraIsp_InitChannelFmt(const CameraOpenAttr& attr, ChData& data);
void CameraIsp_InitIspAttribute(const CameraOpenAttr& attr, ChData& data);

}  // namespace vemo::ispmid
