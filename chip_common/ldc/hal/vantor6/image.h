// The driver's copy of LDC's registers. Changes are made to the copy, whose whole word is then written: a queued write
// has not reached the engine yet, so the engine cannot be asked for the bits to keep.
#pragma once

#include "base/sync.h"
#include "ldc/hal/command_buffer.h"
#include "ldc/hal/vantor6/registers.h"

namespace vemo::ldc {

// The engine itself, past the image.
Bank Hardware();

struct ImageAccess {
    void Write(u32 offset, u16 value, u16 mask) const;

    // Null for the CPU.
    CommandBuffer* buffer;
};

// Holds the image, which all instances share, for as long as it lives.
class Image : public BasicBank<ImageAccess> {
public:
    explicit Image(CommandBuffer* buffer = nullptr);

    void Load() const;
    // Changes the copy alone.
    void Remember(Setting setting) const;

private:
    Guard<Mutex> _guard;
};

}  // namespace vemo::ldc
