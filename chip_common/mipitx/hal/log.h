// The transmitter's messages. Each format opens with a tag and the "%s" and "%d" of the function and the line.
#pragma once

#include "base/log.h"

namespace vemo::mipitx {

enum Trace : u32 {
    kTraceHal = 0x02,
    kTraceModule = 0x04,
    kTraceContext = 0x08,
    kTraceExports = 0x10,
    kTraceIrq = 0x20
};

extern LogMask gDebugLevel;

}  // namespace vemo::mipitx

#define MIPITX_WARN(format, ...) \
    CamOsPrintf(VEMO_WARNING VEMO_RED(format), __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define MIPITX_TRACE(trace, format, ...) \
    VEMO_LOG_IF(vemo::mipitx::gDebugLevel.Has(trace), VEMO_DEBUG format, __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
