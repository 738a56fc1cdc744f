// Build: COMPONENTS ge
#include "bench/harness/bench.h"
#include "tests/ge/ge_rig.h"

using namespace vemo;

VEMO_BENCHMARK(Drawing) {
    constexpr u32 kCommands = 100;
    constexpr u32 kBudget = 3'000;
    test::GeRig rig;
    rig.Start();
    const test::Canvas source = rig.NewCanvas(8, 8);
    KApi_GFX_SetSrcBufferInfo(&source.info, 0);
    rig.DrawOn(8, 8);
    // One unmeasured fill comes first, so the first measured row doesn't carry what only a first
    // command costs.
    rig.Fill({0, 0, 8, 8});

    // Each command runs 100 times in one measurement and the row shows the mean, so the budget of
    // 3,000 allows 300,000 instructions for the loop.
    const auto measure = [](const char* name, auto command) {
        bench::Measure({.name = name, .operations = kCommands, .budget = kBudget}, [&] {
            for (u32 i = 0; i < kCommands; ++i) {
                command();
            }
        });
    };
    measure("ge: a fill", [&] { rig.Fill({0, 0, 8, 8}); });
    measure("ge: a blit", [&] { rig.Blit({0, 0, 8, 8}, {0, 0, 8, 8}); });
    measure("ge: a stretched blit", [&] { rig.Blit({0, 0, 8, 8}, {0, 0, 5, 3}, GFX_BLIT_STRETCH); });
}
