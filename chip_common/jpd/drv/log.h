// The decoder's messages. One prints when the level is at most its class.
#pragma once

#include <string_view>

#include "base/log.h"

namespace vemo::jpd {

enum DebugClass : u8 { kDebugNONE, kDebugINFO, kDebugDBG, kDebugWARN, kDebugERR };

extern u8 gDebugLevel;

}  // namespace vemo::jpd

// The format opens with the class's tag and a place for the function's name: "E_VEMO_JPD_DBG_ERR[VEMO_JPD,%s]...".
#define JPD_LOG(class, format, ...)                                                                                   \
    do {                                                                                                              \
        static_assert(std::string_view(format).starts_with("E_VEMO_JPD_DBG_" #class "[VEMO_JPD,%s]"));                \
        VEMO_LOG_IF(vemo::jpd::gDebugLevel <= vemo::jpd::kDebug##class, format, __func__ __VA_OPT__(, ) __VA_ARGS__); \
    } while (false)
