// How an instance counts its blocks and frames. The first frame, with all its views, tells how many blocks make one.
#pragma once

#include <vemo/types.h>

namespace vemo::ldc {

struct Statistics {
    static constexpr u32 kNoFrame = ~0u;

    void BeginView(u32 frameId, u32 blocks) {
        if (frameId != previousFrameId) {
            previousFrameId = frameId;
            ++framesIn;
        }
        viewBlocks = blocks;
        if (framesIn == 1) {
            totalBlocks += blocks;
        }
    }

    // Numbers a block of the current view as if that were the frame's last.
    void SetFence(u32 fence) { blockFence = totalBlocks < viewBlocks ? fence : totalBlocks - viewBlocks + fence; }

    void EndBlock(bool failed) {
        ++(failed ? blockErrors : blocksDone);
        ++(failed ? interruptErrors : interruptsDone);
        if (totalBlocks != 0 && blocksDone + blockErrors >= totalBlocks) {
            blocksDone = 0;
            blockErrors = 0;
            ++framesDone;
        }
    }

    u32 viewBlocks = 0;
    u32 totalBlocks = 0;
    u32 previousFrameId = kNoFrame;
    u32 framesIn = 0;
    u32 framesDone = 0;
    u32 blocksDone = 0;
    u32 blockErrors = 0;
    u32 interruptsDone = 0;
    u32 interruptErrors = 0;
    u32 blockFence = 0;
};

}  // namespace vemo::ldc
