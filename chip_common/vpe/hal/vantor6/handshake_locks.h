// Each line-by-line link to a codec has one user at a time. Other drivers use the links too, so the locks are
// registers.
#pragma once

#include "vpe/hal/types.h"

namespace vemo::vpe {

enum class LockState { Foreign, Ours, Free };

// An output port owns a link to an encoder, and an input the link from the JPEG decoder. Taking a lock that is held
// does nothing, and nor does releasing that of another.
void HalSclHwSetJpeLock(u32 port, bool lock);
void HalSclHwSetVencLock(u32 port, bool lock);
void HalSclHwSetJpdLock(HalSclInputMode input, bool lock);

LockState HalSclHwGetJpeLock(u32 port);
LockState HalSclHwGetVencLock(u32 port);
LockState HalSclHwGetJpdLock(HalSclInputMode input);

}  // namespace vemo::vpe
