// Build: COMPONENTS ae awb
#include "bench/harness/bench.h"
#include "tests/ae/ae_rig.h"
#include "tests/awb/awb_rig.h"
#include "tests/support/board.h"

using namespace vemo;

// The costly frame: the light has just changed, so an exposure is planned, and every block is grey, so each one counts.
VEMO_BENCHMARK(Frame) {
    test::Board board;
    test::TuningStore store;
    test::AeCamera exposure(store);
    test::AwbCamera balance(store);
    exposure.Run(60);
    exposure.LightFor(20000);
    exposure.Capture();
    balance.Paint(test::GrayUnder(2800));

    bench::Measure({.name = "3a: DoAe and DoAwb, one frame", .budget = 750'000}, [&] {
        DoAe(exposure.ae, &exposure.input, &exposure.output);
        balance.Run();
    });
    bench::Measure({.name = "3a: DoAe alone"}, [&] { DoAe(exposure.ae, &exposure.input, &exposure.output); });
}
