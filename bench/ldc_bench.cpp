// Build: COMPONENTS ldc cmdq
#include <vemo/ldc.h>

#include "bench/harness/bench.h"
#include "tests/cmdq/cmdq_rig.h"

using namespace vemo;

VEMO_BENCHMARK(Block) {
    test::Board board;
    board.Load();
    const test::CmdqRig queue(board);
    LdcDevice* device = nullptr;
    LdcInstance* instance = nullptr;
    // The second call is skipped if the first fails, so no instance is asked of a device that
    // doesn't exist.
    if (VEMO_LDC_CreateDevice(0, &device) != kLdcOk || VEMO_LDC_CreateInstance(device, &instance) != kLdcOk) {
        sim::Fatal(board.Log());
    }
    // One arbitrary address stands for every plane and table, since the rows count the driver's
    // instructions and no pixel is looked at.
    constexpr LdcAddress kSomewhere{BusAddr{0x0100'0000}};
    const LdcFrmAttr frame{.planes = {kSomewhere, kSomewhere}};
    const LdcBlkAttr block{.positionTable = kSomewhere, .deltaTable = kSomewhere};
    const LdcWDmaAttr output{.planes = {kSomewhere, kSomewhere}};

    bench::Measure({.name = "ldc: a block through a queue"}, [&] {
        VEMO_LDC_SetFrmAttr(instance, &frame, queue);
        VEMO_LDC_SetBlkAttr(instance, &block, queue);
        VEMO_LDC_SetWDmaAttr(instance, &output, queue);
        VEMO_LDC_SetBlkFence(instance, 0);
        // The trigger comes last, once the attributes and the fence for this block are set.
        VEMO_LDC_Trigger(instance, queue);
    });
    // The handler is called directly, without waiting for an interrupt.
    bench::Measure({.name = "ldc: interrupt"}, [&] { VEMO_LDC_IsrProc(device); });
}
