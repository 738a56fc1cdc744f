// Build: COMPONENTS hdmitx
#include "bench/harness/bench.h"
#include "tests/hdmitx/hdmitx_rig.h"

using namespace vemo;
using namespace vemo::test;

VEMO_BENCHMARK(Link) {
    constexpr u32 kPolls = 50;
    Board board;
    board.Load();
    VemoHdmitxHandle hdmi = BringUpHdmi(board);

    // A poll is reckoned at 100 ms, so fifty of them need five seconds of the board's time, and
    // the row shows a fiftieth of the total.
    bench::Measure({.name = "hdmitx: a poll of the hot-plug line", .operations = kPolls},
                   [&] { board.Run(kPolls * 100ms); });
    bench::Measure({.name = "hdmitx: a change of mode, with five EDID blocks", .operations = 1},
                   [&] { SetHdmiAttributes(hdmi, HdmiAttributes(VEMO_HDMITX_1280X720P60)); });
}
