// The decoder's messages. One prints when the level is at most its class.
#pragma once

#include "base/log.h"

namespace vemo::jpd {

enum DebugClass : u8 { kDebugNONE, kDebugINFO, kDebugDBG, kDebugWARN, kDebugERR };

extern u8 gDebugLevel;

}  // namespace vemo::jpd

#define JPD_LOG(class, format, ...)                                                                                  \
    VEMO_LOG_IF(vemo::jpd::gDebugLevel <= vemo::jpd::kDebug##class, "E_VEMO_JPD_DBG_" #class "[VEMO_JPD,%s]" format, \
                __func__ __VA_OPT__(, ) __VA_ARGS__)
