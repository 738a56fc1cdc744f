// What the platform device and its nodes share.
#pragma once

#include <vemo/isp_handle.h>

#include "base/log.h"
#include "base/nodes.h"

namespace vemo::isp {

// Null before the probe and after the removal.
extern constinit IspDrvHandle* gIspDrvHandle;

// For debugging without an upper layer: the driver takes the interrupt line itself, once, and can ignore it.
void RequestOwnInterrupt();
void ToggleOwnInterrupt();

// DrvIsp_ForceIpReset. When a node's writer asks for it, its two lines and those of the reset go through the rate
// limit.
s32 ForceIpReset(IspDrvHandle* handle, u32 flags, bool askedByNode);

// /dev/isp, and the files of the class device.
extern const CamFileOps kFileOperations;
std::span<const Attribute> SysfsFiles();

}  // namespace vemo::isp
