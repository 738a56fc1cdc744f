// The lines that a user can make the nodes print at will go through the rate limit, with their texts.
#include <gtest/gtest.h>

#include "tests/support/on_demand.h"
#include "tests/support/repeated_use.h"

namespace vemo::test {
namespace {

TEST(JpdNodes, LinesThatAUserCanRepeatAreRateLimited) {
    constexpr RepeatedUse kUses[] = {
        {"/sys/class/velq/jpd/jpdclk", nullptr, "Now JPDclk = "},
        {"/sys/class/velq/jpd/jpdclk", "x", "echo [id] [clk=xxx] >jpdclk\nclk=\n 432000000\n"},
        {"/sys/class/velq/jpd/jpdclk", "0 clk=432000000", "jpd set 432000000 clk success."},
        {"/proc/jpd/dev_info", "1 2", "val [1] [2] success"},
        {"/proc/jpd/ctx_info", "1 2", "val [1] [2] success"},
        {"/proc/jpd/histdec_param", "1 2", "val[0] = 1 val[1] = 2"},
    };
    Board board;
    board.Load();
    OnDemand decoder{};
    ASSERT_TRUE(StartJpegDecoder(&decoder));
    ExpectRateLimited(board, kUses);
    VEMO_JPD_DestroyInstance(decoder.jpegPicture);
    VEMO_JPD_DestroyDevice(decoder.jpegDecoder);
}

}  // namespace
}  // namespace vemo::test
