// Build: COMPONENTS jpd SOURCES tests/jpd/reference.cpp LIBRARIES jpeg
#include "bench/harness/bench.h"
#include "tests/jpd/reference.h"

using namespace vemo;

VEMO_BENCHMARK(Decoding) {
    test::Board board;
    board.Load();
    test::JpdRig rig(board);

    const test::Bytes progressive =
        test::MakeJpeg({.width = 640, .height = 480, .scans = test::JpegRecipe::Scans::Progressive});
    // The reference reads the same bytes first, because the budget is derived from its count:
    // 40,000,000 instructions would allow the driver 50,000,000. The budget weighs only the
    // driver's own instructions, while the printed ratio adds its calls to the C library.
    const u64 peer = bench::CountPeer([&] { test::ReadCoefficientsWithReference(progressive); });
    rig.SetInput(progressive);
    bench::Measure({.name = "jpd: the scans of a progressive 640 x 480 picture",
                    .budget = peer * 5 / 4,
                    .peer = peer,
                    .peerName = "libjpeg-turbo"},
                   [&] { rig.Parse(); });
    rig.SetOutput();
    // It starts the picture parsed in the row above, so the order of the two measurements matters.
    bench::Measure({.name = "jpd: packing and feeding its words"}, [&] { rig.Start(); });

    rig.SetInput(test::MakeJpeg({.width = 640, .height = 480}));
    bench::Measure({.name = "jpd: parsing and starting a baseline picture", .budget = 100'000}, [&] {
        rig.Parse();
        rig.Start();
    });
}
