// Build: COMPONENTS cmdq
#include <vector>

#include "bench/harness/bench.h"
#include "tests/cmdq/cmdq_rig.h"

using namespace vemo;

VEMO_BENCHMARK(Queueing) {
    constexpr u32 kWrites = 3000;
    test::Board board;
    board.Load();
    const test::CmdqRig queue(board);

    std::vector<CmdqMaskedWrite> writes;
    for (u32 i = 0; i < kWrites; ++i) {
        // The register index wraps at 128, so write 128 goes to the same register as write 0,
        // while the values count on up to 2999.
        writes.push_back({sim::RegisterAt(0x1500, i % 128), static_cast<u16>(i), 0x0FF0});
    }
    // From its first kick-off on, the driver asks the engine how far it has read.
    queue.Kick();

    bench::Measure({.name = "cmdq: a masked write in a batch of 3,000", .operations = kWrites, .budget = 25},
                   [&] { queue->WriteRegCmdqMaskMulti(queue, writes.data(), kWrites); });

    // It replays the same 3,000 writes one call at a time, so this row and the batch's compare
    // directly, write for write.
    bench::Measure({.name = "cmdq: a single masked write", .operations = kWrites}, [&] {
        for (const auto& [address, value, mask] : writes) {
            queue->WriteRegCmdqMask(queue, address, value, mask);
        }
    });

    bench::Measure({.name = "cmdq: a kick-off"}, [&] { queue.Kick(); });
}
