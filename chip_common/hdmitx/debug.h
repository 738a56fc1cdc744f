// The transmitter's debug switches, one for each layer, and the messages that depend on them.
#pragma once

#include <vemo/hdmitx.h>

#include <span>

#include "base/caller.h"

namespace vemo::hdmitx {

extern constinit LogMask _gu32HdmitxDbgLevel;  // interface, queries and contexts
extern constinit LogMask gDriverDebug;
extern constinit bool gRegisterLog;
extern constinit bool gDdcLog;
extern constinit bool _gbHdmitxOsDbgEn;

void KDrv_HDMITx_SetDbgLevel(u16 level);

// The name of a value that counts from 0.
constexpr const char* NameOf(u32 value, std::span<const char* const> names, const char* otherwise = "UNKNOWN") {
    return value < names.size() ? names[value] : otherwise;
}

}  // namespace vemo::hdmitx

#define HDMITX_LOG(...) VEMO_LOG_IF(vemo::hdmitx::gDriverDebug.Has(HDMITX_DEBUG_DRIVER), __VA_ARGS__)
#define HDMITX_REGISTER_LOG(...) VEMO_LOG_IF(vemo::hdmitx::gRegisterLog, __VA_ARGS__)
#define HDMITX_DDC_LOG(...) VEMO_LOG_IF(vemo::hdmitx::gDdcLog, __VA_ARGS__)
#define HDMITX_OS_LOG(...) VEMO_LOG_IF(vemo::hdmitx::_gbHdmitxOsDbgEn, __VA_ARGS__)

// "function line, text", under one of the upper bits of the debug level.
#define HDMITX_TRACE(bit, ...) VEMO_TRACE_IF(vemo::hdmitx::_gu32HdmitxDbgLevel.Has(bit), __VA_ARGS__)

// An error in red whose format places the function and the line itself.
#define HDMITX_ERROR(...) VEMO_ERROR_AS(vemo::Caller(), __VA_ARGS__)
