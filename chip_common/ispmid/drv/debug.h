// What the ispmid device shows and changes for bring-up. Channels and indices come from the user, and are checked.
#pragma once

#include <vemo/mload.h>

#include "base/page_writer.h"

namespace vemo::ispmid {

// Nothing while no channel is open.
void CameraDebugShowInfo(PageWriter& page);

void CameraDebugSetSensorFPS(s32 pad, u32 fps);

// Channel 0's, or null.
IspMloadHandle* CameraDebugGetMloadHandle();

// Switches one ControlFlag bit; for a closed channel, at its next open.
void CameraDebugSetControlFlag(s32 channel, u32 bit, bool on);

// Write one word of an algorithm's control record. AF has none.
void CameraDebugAE(s32 channel, s32 index, u32 value);
void CameraDebugAWB(s32 channel, s32 index, u32 value);
void CameraDebugIQ(s32 channel, s32 index, u32 value);
void CameraDebugAF(s32 channel, s32 index, u32 value);

}  // namespace vemo::ispmid
