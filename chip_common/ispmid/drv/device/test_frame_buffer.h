// The HDR pipe's buffer as a test run's frame store: filled from a file or by the ISP, and fetched from again.
// All of these expect the core mutex, and do nothing while the buffer or their channel is missing.
#pragma once

#include <vemo/types.h>

#include <string_view>

namespace vemo::ispmid {

// For channel 0. It holds a whole frame only under the debug switch kForceFrameBuffer.
void AllocateFrameBuffer();

void FillFrameBuffer(std::string_view path);
void SaveFrameBuffer();

// These work on the current channel. A `compressCode` of 9 compresses.
void FetchFrameBuffer(bool secondPipe, u32 compressCode);
void TriggerFetch(bool secondPipe);
void StoreIntoFrameBuffer(u32 wdmaPipe);

}  // namespace vemo::ispmid
