// The overlays' messages. Each format opens with the "%s" and "%d" of the function and the line.
#pragma once

#include "base/log.h"

namespace vemo::rgn {

enum Trace : u32 { kTraceHal = 0x1, kTraceDriver = 0x2, kTraceWrites = 0x4, kTraceMaskedWrites = 0x8 };

extern LogMask gbrgndbglv;

}  // namespace vemo::rgn

#define RGN_WARN(format, ...) CamOsPrintf(VEMO_WARNING format, __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define RGN_TRACE(trace, format, ...) \
    VEMO_LOG_IF(vemo::rgn::gbrgndbglv.Has(trace), VEMO_DEBUG format, __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
