// Any file, named to the display's "pq" node.
// Build: COMPONENTS disp
#include "tests/support/board.h"

using namespace vemo::test;

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    Board board;
    board.Load();
    board.PutFile("/pq.txt", std::span(data, size));
    WriteNode("/sys/class/velq/kdisp/pq", "/pq.txt 1\n");
    return 0;
}
