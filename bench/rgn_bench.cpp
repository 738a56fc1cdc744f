// Build: COMPONENTS rgn cmdq
#include <vemo/rgn.h>

#include "bench/harness/bench.h"
#include "tests/cmdq/cmdq_rig.h"

using namespace vemo;

VEMO_BENCHMARK(BufferFlip) {
    test::Board board;
    board.Load();
    const test::CmdqRig queue(board);
    VEMO_RGN_GopInit();
    VEMO_RGN_SetupCmdQ(queue, VEMO_RGN_QUEUE_DISP);
    u32 buffer = 0;
    // The exclusive or turns 0 into 0x100000 on the first call and back on the next, so successive
    // flips never name the same buffer.
    bench::Measure({.name = "rgn: a buffer flip through the queue", .budget = 1500},
                   [&] { VEMO_RGN_GopGwinSetBuffer(VEMO_RGN_AT_DISP0_UI, 0, BusAddr{buffer ^= 0x100000}); });
}
