// The panel's debug switches, and the names that its messages print.
#pragma once

#include <span>

#include "base/log.h"

namespace vemo::pnl {

enum Trace : u32 {
    kTraceDriver = 0x01,
    kTraceHal = 0x02,
    kTraceModule = 0x04,
    kTraceContext = 0x08,
    kTracePackets = 0x10,
    kTraceClocks = 0x20,
};

extern LogMask _gu32PnlDbgLevel;

constexpr const char* NameOf(std::span<const char* const> names, u32 value, const char* otherwise = "UNKNOWN") {
    return value < names.size() ? names[value] : otherwise;
}

const char* LinkName(u32 linkType);

}  // namespace vemo::pnl

// Both formats open with the "%s" and "%d" of the function and the line.
#define PNL_TRACE(trace, format, ...) \
    VEMO_LOG_IF(vemo::pnl::_gu32PnlDbgLevel.Has(trace), format, __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define PNL_ERROR(format, ...) CamOsPrintf(VEMO_RED(format), __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
