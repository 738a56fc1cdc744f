// The display's messages. A format opens with the "%s" and "%d" of the function and line, which the macros supply.
#pragma once

#include "base/caller.h"

namespace vemo::disp {

// The bits of the debug mask.
enum TraceBit : u32 {
    kTraceInterface = 0x1,
    kTraceHal = 0x2,
    kTraceModule = 0x4,
    kTraceContext = 0x8,
    kTraceColor = 0x10,
    kTraceDeviceIrq = 0x20,
    kTraceTimeZone = 0x40,
    kTraceClock = 0x100,
    kTraceRegisters = 0x200,
    kTraceCmdq = 0x400,
    kTraceDmaIrq = 0x800,
};

inline constinit LogMask _gu32DispDbgLevel;

}  // namespace vemo::disp

#define DISP_ERROR(...) VEMO_ERROR_AS(::vemo::Caller(), __VA_ARGS__)

#define DISP_TRACE_TEXT(bits, ...) VEMO_LOG_IF(::vemo::disp::_gu32DispDbgLevel.Has(bits), __VA_ARGS__)
#define DISP_TRACE(bits, format, ...) DISP_TRACE_TEXT(bits, format, __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define DISP_TRACE_AS(caller, bits, format, ...) \
    DISP_TRACE_TEXT(bits, format, (caller).function, (caller).line __VA_OPT__(, ) __VA_ARGS__)
