// The two entries for tuning and control requests. They take the core mutex themselves.
#pragma once

#include <vemo/types.h>

namespace vemo::ispmid {

s32 KX_CAM_IspApiSet(u32 device, u32 channel, u32 id, u32 size, void* payload);
s32 KX_CAM_IspApiGet(u32 device, u32 channel, u32 id, u32 size, void* payload);

}  // namespace vemo::ispmid
