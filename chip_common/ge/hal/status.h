// The graphics engine's result codes, which every layer of it shares.
#pragma once

#include <vemo/gfx_types.h>

namespace vemo::ge {

// What the register layer, the driver and the operations above it answer.
enum class Status : u32 {
    Failed = 0,
    Ok = 1,
    BadAddress = 2,
    BadPitch = 3,
    BadParameter = 4,
    NotSupported = 5,
    BadFormat = 6,
    Overlap = 8,
    SizeMismatch = 9,
    ClipConflict = 10,
    NotBegun = 11,
    OutsideClip = 12,
    NoFont = GFX_NO_FONT,
};

}  // namespace vemo::ge
