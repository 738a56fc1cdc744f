// The scaler's messages. A file that prints any defines its `kLogTag`.
#pragma once

#include <vemo/scaler_support.h>

#include "base/log.h"

namespace vemo::vpe {

// The switches of the "dbgmg" file.
struct MessageLevels {
    u8 module;
    u8 contexts;
    u8 frames;
    u8 imageQuality;
    u8 isp;
    u8 interrupts;
    u8 priority;  // traces are warnings, so that they reach the console
    u8 utility;
    u8 hal;
};

inline constinit MessageLevels gbDbgMessageLv{};

// Bits of MessageLevels::hal.
enum HalTrace : u8 {
    kTraceQueries = 0x01,
    kTraceRecords = 0x02,
    kTraceProgramming = 0x04,
    kTraceInterruptQueries = 0x08,
    kTraceHistogram = 0x10,
    kTraceReset = 0x20,
    kTraceBuilders = 0x40,
    kTraceDetails = 0x80,
};

}  // namespace vemo::vpe

#define SCL_WHERE kLogTag, __func__, __LINE__

#define SCL_ERROR_THROUGH(printer, format, ...) \
    VEMO_PRINT(printer, VEMO_EMERG VEMO_RED("[%s] [%s @ %d] " format "\n"), SCL_WHERE __VA_OPT__(, ) __VA_ARGS__)
#define SCL_ERROR(...) SCL_ERROR_THROUGH(::vemo::Printer::kPlain, __VA_ARGS__)
// Through the rate limit, for an error that a node's writer can repeat at will.
#define SCL_NODE_ERROR(...) SCL_ERROR_THROUGH(::vemo::Printer::kLimited, __VA_ARGS__)
#define SCL_NOTE(format, ...) \
    CamOsPrintf(VEMO_DEBUG "[%s] [%s @ %d] " format "\n", SCL_WHERE __VA_OPT__(, ) __VA_ARGS__)

#define SCL_BARE_TRACE_IF(condition, format, ...)                                                             \
    VEMO_LOG_IF(condition, vemo::vpe::gbDbgMessageLv.priority != 0 ? VEMO_WARNING format : VEMO_DEBUG format, \
                __VA_ARGS__)
#define SCL_TRACE_IF(condition, format, ...) \
    SCL_BARE_TRACE_IF(condition, "[%s] [%s @ %d] " format "\n", SCL_WHERE __VA_OPT__(, ) __VA_ARGS__)
#define HAL_TRACE(area, format, ...) \
    SCL_BARE_TRACE_IF(gbDbgMessageLv.hal&(area), "[%s][%s @ %d] " format "\n", SCL_WHERE __VA_OPT__(, ) __VA_ARGS__)
