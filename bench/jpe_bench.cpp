// Build: COMPONENTS jpe cmdq
#include "bench/harness/bench.h"
#include "tests/cmdq/cmdq_rig.h"
#include "tests/jpe/jpe_rig.h"

using namespace vemo;

VEMO_BENCHMARK(Firing) {
    test::Board board;
    board.Load();
    test::JpeRig rig(board);
    test::CmdqRig queue(board);
    test::JpeChannel channel(rig);
    const BusAddr source = board.Allocate(channel.picture.Bytes()).bus;

    VencInputFrame frame = channel.Frame(source);
    channel.SetBitRate(1'000'000, 30);
    bench::Measure({.name = "jpe: a picture with a new header, direct", .budget = 60'000},
                   [&] { VEMO_JPE_EncodeOneFrame(channel.context, &frame); });
    // The first picture is collected before the same channel and frame serve for the second.
    channel.Collect();

    frame.cmdq = queue.Get();
    // The bit rate differs from the first picture's, so that this one needs a new header too.
    channel.SetBitRate(2'000'000, 30);
    bench::Measure({.name = "jpe: the same, with the command queue's share", .budget = 60'000},
                   [&] { VEMO_JPE_EncodeOneFrame(channel.context, &frame); });
    // With a queue, the encode call only records commands: the barrier joins them, the kick-off
    // hands them to the engine, and then the picture can be collected.
    VEMO_JPE_BarrierOneFrame(channel.context);
    queue.Kick();
    channel.Collect();
}
