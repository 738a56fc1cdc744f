// The firmware's RAM log with any bytes in it, read through sysfs and followed by the thread.
// Build: COMPONENTS vcodec RUNS 150 MAX_LEN 512
#include <fuzzer/FuzzedDataProvider.h>

#include "tests/support/user_space.h"
#include "tests/vcodec/vcodec_rig.h"

using namespace vemo::test;

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    FuzzedDataProvider input(data, size);
    Board board;
    CodecRig rig(board);
    rig.CreateEncoder();

    // A sound log, spoiled in a few words: near its start, where the headers are, or at its very end.
    for (const char* text : {"first", "", "the third record"}) {
        rig.vpu.AppendToLog(text);
    }
    const std::span<u8> area = rig.vpu.LogArea();
    while (input.remaining_bytes() > 0) {
        const u32 word =
            input.ConsumeBool() ? input.ConsumeIntegral<u32>() : input.ConsumeIntegralInRange<u32>(0, 0x2010);
        const u32 offset = 4 * input.ConsumeIntegralInRange<u32>(0, 47);
        std::memcpy(&area[input.ConsumeBool() ? offset : area.size() - 4 - offset], &word, sizeof word);
    }
    ReadNode("/sys/venc/ramlog");
    WriteNode("/sys/venc/ramlog", "1");
    board.Run(400ms);
    return 0;
}
