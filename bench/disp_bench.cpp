// Build: COMPONENTS disp cmdq
#include "bench/harness/bench.h"
#include "tests/cmdq/cmdq_rig.h"
#include "tests/disp/disp_rig.h"

using namespace vemo;
using namespace vemo::test;

VEMO_BENCHMARK(Flip) {
    Board board;
    StartDisplay(board);
    const CmdqRig queue(board);
    VemoDispHandle device = MakeDevice(0);
    StartOutput(device, VEMO_DISP_INTF_HDMI);
    VemoDispHandle layer = MakeLayer(0, device);
    std::vector<VemoDispHandle> ports;
    for (u16 id = 0; id < 16; ++id) {
        // The windows tile 1920 x 1080 four by four: id 6 falls in column 2 of row 1, so its
        // corner is at (960, 270).
        const VemoDispRect place{static_cast<u16>(id % 4 * 480), static_cast<u16>(id / 4 * 270), 480, 270};
        ports.push_back(MakePort(layer, id, {place, 480, 270}));
    }
    // What the set-up left to flush goes out here, ahead of the measured flips.
    FlipRegisters(device, queue);

    constexpr VemoDispVideoFrame kFrame = Nv12Frame(0x100000, 0x200000, 480);
    bench::Measure({.name = "disp: 16 windows flipped and flushed to the queue", .budget = 100'000}, [&] {
        for (VemoDispHandle port : ports) {
            VEMO_DISP_InputPortFlip(port, &kFrame);
        }
        FlipRegisters(device, queue);
        // The wait belongs to the measured work, so the row covers a flip's whole course.
        WaitDone(device, queue);
    });
}

VEMO_BENCHMARK(TimeZone) {
    constexpr int kFrames = 200;
    Board board;
    StartDisplay(board);
    StartOutput(MakeCpuDevice(0), VEMO_DISP_INTF_HDMI | VEMO_DISP_INTF_VGA);
    // One run spans 200 frame periods and its total is divided by 200, so the budget of 1500
    // allows 300,000 instructions in all.
    bench::Measure({.name = "disp: time-zone interrupt with the lock monitor", .operations = kFrames, .budget = 1500},
                   [&] { board.Run(kFrames * sim::Display::kFramePeriod); });
}
