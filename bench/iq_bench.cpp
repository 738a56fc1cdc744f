// Build: COMPONENTS control
#include "bench/harness/bench.h"
#include "tests/iq/iq_rig.h"
#include "tests/support/board.h"

using namespace vemo;

VEMO_BENCHMARK(Frames) {
    test::Board board;
    board.Load();
    test::IqChannel iq;
    const std::vector<u8> aeWindows(4096, 100);
    // The input keeps only a pointer, so the vector must stay alive and unmoved until the last
    // measured frame.
    iq.input.aeStatistics = aeWindows.data();
    iq.input.totalGain = 3000;
    iq.input.colorTemp = 4500;
    iq.Tune(tuning::IQ_WDRLOC_EN, {1});
    iq.Start();

    bench::Measure({.name = "iq: frame, nothing triggered", .budget = 20'000}, [&] { iq.Frame(); });
    bench::Measure({.name = "iq: frame, every block triggered", .budget = 500'000}, [&] { iq.Recompute(); });

    // Both gammas are switched on only after the first two rows, so their cost shows in the last
    // row alone. The empty callbacks leave the parameters untouched.
    iq.Enable<IqRgbGamma>(ALGO_ID_IQ_RGBGamma, [](IqRgbGamma&) {});
    iq.Enable<IqAdaptiveGamma>(ALGO_ID_IQ_AdaptiveGamma, [](IqAdaptiveGamma&) {});
    bench::Measure({.name = "iq: frame with adaptive gamma"}, [&] { iq.Frame(); });
}
