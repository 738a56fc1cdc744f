// What the register dumps share.
#pragma once

#include "vcodec/hal/debug.h"

namespace vemo::vcodec {

constexpr const char* kRule = "-------------------------------------------------------------------------------";

struct Range {
    u32 first;
    u32 end;
};

// Four registers a line, at the information level.
void DumpRegisters(u32 core, Range range, u32 (*read)(u32 core, u32 address));
void PrintBanner(const char* title);

}  // namespace vemo::vcodec
