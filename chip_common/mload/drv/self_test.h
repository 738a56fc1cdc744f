// The debug device's tests: they load known tables by the CPU, through a handle and an image of their own.
#pragma once

#include <vemo/mload.h>

#include "base/memory.h"

namespace vemo::mload {

// There is one at a time. While it has been used, and until it goes, no other handle can load.
class SelfTest : Pinned {
public:
    SelfTest() = default;
    ~SelfTest();

    // Makes whichever of the handle and the image is missing.
    void Prepare();
    // Sets every byte of every table to `value`, or for 0 to its place in the table.
    void FillImage(u8 value);
    void LoadImage(bool atFrameEnd);
    // Loads every table, reads it back and writes a report into the current directory.
    void RunAndReport();

private:
    bool IsReady() const;
    s32 Load(u32 flags);

    Owned<IspMloadArea> _image;
};

}  // namespace vemo::mload
