// The driver remembers what it has programmed, so that a call that changes nothing queues nothing.
#pragma once

#include "rgn/hal/log.h"
#include "rgn/hal/writer.h"

namespace vemo::rgn {

template <typename T>
bool IsProgrammed(const T& remembered, const T& value) {
    return remembered == value && !HalRgnHasLostWrites();
}

// Remembers the value, and answers whether the hardware needs to be told.
template <typename T>
bool Changes(T& remembered, const T& value, const char* caller = __builtin_FUNCTION(), int line = __builtin_LINE()) {
    if (IsProgrammed(remembered, value)) {
        VEMO_LOG_IF(gbrgndbglv.Has(kTraceWrites), VEMO_DEBUG "%s %d: Not need to exec\n", caller, line);
        return false;
    }
    remembered = value;
    return true;
}

// Passes `valid` on, and complains in the caller's name when it is false.
inline bool CheckId(bool valid, const char* caller, int line) {
    VEMO_LOG_IF(!valid, VEMO_WARNING "%s %d: Fail ID\n", caller, line);
    return valid;
}

}  // namespace vemo::rgn
