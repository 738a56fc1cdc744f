// The traces that the bits of the control mask switch on.
#pragma once

#include "base/log.h"
#include "ispalgo/ae/context.h"

namespace vemo::ae {

inline bool Has(const AeContext* ae, AeControlBit bit) {
    return (ae->controlMask & bit) != 0;
}

// The traces of the planning stay silent until the first frame is through.
inline bool TracesFrame(const AeContext* ae, AeControlBit bit) {
    return Has(ae, bit) && ae->frameCount != 0;
}

}  // namespace vemo::ae

// The format opens with the function's name, and in AE_TRACE_PLAN goes on with the line.
#define AE_TRACE(ae, bit, format, ...) VEMO_LOG_IF(Has(ae, bit), format, __func__ __VA_OPT__(, ) __VA_ARGS__)
#define AE_TRACE_PLAN(ae, format, ...) \
    VEMO_LOG_IF(TracesFrame(ae, AE_TRACE_APEX), format, __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define AE_TRACE_REQUEST(ae, ...) AE_TRACE(ae, AE_TRACE_OPERATIONS, __VA_ARGS__)
