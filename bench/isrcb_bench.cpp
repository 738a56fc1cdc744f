// Build: COMPONENTS isrcb
#include "bench/harness/bench.h"
#include "isrcb/isrcb.h"
#include "tests/support/board.h"

using namespace vemo;

VEMO_BENCHMARK(Dispatch) {
    constexpr u32 kInterrupts = 100;
    test::Board board;
    board.Load();
    // The callback is empty and ISRCB_Proc is called directly, so the row shows the dispatch
    // alone, as the mean of 100 calls.
    ISRCB_RegisterCallback(
        isrcb::FrameStart(0), [](u32) {}, 0);

    bench::Measure({.name = "isrcb: a source with one callback", .operations = kInterrupts}, [] {
        for (u32 i = 0; i < kInterrupts; ++i) {
            ISRCB_Proc(isrcb::FrameStart(0));
        }
    });
}
