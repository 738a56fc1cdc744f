// The text commands of /dev/vif, which drive the exported interface from a shell during bring-up.
#pragma once

#include "base/file.h"
#include "base/tokeniser.h"

namespace vemo::vif {

void DrvVifUt(const char* line);

/// Frees what the commands have allocated. No DMA may be running.
void ReleaseTestBuffers();

/// Word 0 is the keyword. A number that is left out reads as 0.
using Arguments = Words<13>;

File VifFileOpen(std::string_view path);

/// The commands that handle frame buffers, and the sample format that they share with "devcfg".
void QueueNewFrame(const Arguments& arguments);
void DequeueFrameToFile(const Arguments& arguments);
void QueueFrameAtAddress(const Arguments& arguments);
void DequeueFrame(const Arguments& arguments);
void AllocateNumberedBuffer(const Arguments& arguments);
void FreeNumberedBuffer(const Arguments& arguments);
void QueueNumberedBuffer(const Arguments& arguments);

constexpr u32 PrecisionOfBits(u32 bits) {
    return (bits - 8) / 2;
}

}  // namespace vemo::vif
