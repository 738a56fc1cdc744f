// Build: COMPONENTS divp cmdq
#include "bench/harness/bench.h"
#include "tests/cmdq/cmdq_rig.h"
#include "tests/divp/divp_rig.h"

using namespace vemo;

VEMO_BENCHMARK(Job) {
    test::DivpRig rig;
    const test::CmdqRig queue(rig.board);
    const auto surface = [&](u16 width, u16 height) {
        // NV12 takes one and a half bytes per pixel, so two leave room to spare: 4,147,200 bytes
        // for 1920 x 1080, where the picture fills 3,110,400.
        return test::Surface::Contiguous(kSclFormatNv12, width, height, rig.board.Allocate(2 * width * height).bus);
    };
    const test::DivpJob job(surface(1920, 1080), surface(320, 180));

    bench::Measure({.name = "divp: a job through a queue", .budget = 15'000}, [&] { rig.Start(job, queue); });
    // Without a queue argument, the same job goes by the CPU.
    bench::Measure({.name = "divp: a job by the CPU", .budget = 15'000}, [&] { rig.Start(job); });
}
