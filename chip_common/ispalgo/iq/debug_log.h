// Serves the debug value of the noise statistics: a level in bits 0 to 11, and "again in every frame" in bit 12.
#pragma once

#include "ispalgo/iq/context.h"

namespace vemo::iq {

enum DebugLevel : u16 {
    kPrintIsoStep = 1,
    kPrintCctStep = 2,
    kPrintShadingLight = 3,
    kTraceConversions = 256,
    kTraceTriggers = 257,
    kPrintApiEnables = 258,
    kPrintBlockModes = 259,
    kPrintBlockEnables = 260,
    kTraceRequests = 512,
    kTraceRequestData = 513,

    // With an IqBlockId in the low byte.
    kPrintInterpolation = 0x400,
    kBypassBlock = 0x500,
    kResetBlock = 0x600,
    kWriteTestPattern = 0x700,
};

void IQ_Debug_Log(IqContext& ctx);

}  // namespace vemo::iq
