// Build: COMPONENTS vpe cmdq
#include "bench/harness/bench.h"
#include "tests/cmdq/cmdq_rig.h"
#include "tests/vpe/scaler_rig.h"

using namespace vemo;

VEMO_BENCHMARK(SixPorts) {
    constexpr u16 kWidth = 192;
    constexpr u16 kHeight = 96;
    // One bit for each output port: six ports give 0x3F.
    constexpr u32 kAllPorts = (1 << kSclOutputPorts) - 1;
    test::Board board;
    board.Load();
    const test::ScalerRig scaler(board);
    const test::CmdqRig queue(board);
    const SclIrqConfig interrupt{
        .mode = kSclIrqModeAllEvents, .inputMode = kSclInputMemory, .ports = kAllPorts, .enable = true};
    VemoVpeSclEnableIrq(&interrupt);

    const auto surface = [&](u16 width) {
        // Two bytes per pixel are more than the one and a half that NV12 needs.
        return test::Surface::Contiguous(kSclFormatNv12, width, kHeight, board.Allocate(2 * width * kHeight).bus);
    };
    test::ScalerInstance instance({kWidth, kHeight, kSclInputMemory, 0, kAllPorts});
    instance.Use(kSclPortInput, surface(kWidth));
    for (u32 port = 0; port < kSclOutputPorts; ++port) {
        // The widths run from 48 to 288 in steps of 48. With an input 192 wide, ports 0 to 2
        // shrink it, port 3 keeps its width, and ports 4 and 5 enlarge it.
        instance.Use(port, surface(48 * (port + 1)));
    }
    // The first frame also loads the filters.
    if (!instance.Run(queue) || !queue.Flush()) {
        sim::Fatal(board.Log());
    }

    // This row has to follow the flush directly, as it serves the start and end which that first
    // frame left behind.
    bench::Measure({.name = "vpe: interrupt, a start and an end with six ports", .budget = 2'000},
                   [&] { VemoVpeSclCheckIrq(&interrupt); });
    bench::Measure({.name = "vpe: a frame with six ports", .budget = 150'000}, [&] { instance.Process(queue); });
    // The wait is for the frame that the row above processed.
    bench::Measure({.name = "vpe: the wait for its end"}, [&] { VemoVpeSclSetWaitDone(instance, queue, 0); });
}
