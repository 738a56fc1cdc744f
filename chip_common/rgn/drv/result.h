// The results of the exported calls.
#pragma once

#include "rgn/hal/writer.h"

namespace vemo::rgn {

constexpr s32 kSuccess = 0;
constexpr s32 kFailure = -1;

constexpr s32 ResultOf(bool succeeded) {
    return succeeded ? kSuccess : kFailure;
}

// Ends a call that may have changed registers.
inline s32 DrvRgnUpdateReg(bool accepted = true) {
    const bool flushed = HalRgnUpdateReg();
    return ResultOf(accepted && flushed);
}

}  // namespace vemo::rgn
