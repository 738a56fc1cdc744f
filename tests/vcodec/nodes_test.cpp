#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/user_space.h"
#include "tests/vcodec/vcodec_rig.h"
#include "vcodec/drv/enc/channel.h"

namespace vemo::test {
namespace {

using testing::HasSubstr;
using testing::Not;

class Nodes : public testing::Test {
protected:
    // Answers what the write has logged.
    std::string Write(const std::string& path, const std::string& text) {
        board.TakeLog();
        EXPECT_EQ(WriteNode(path, text), static_cast<long>(text.size()));
        return board.TakeLog();
    }
    std::string ReadRamLog() {
        board.TakeLog();
        EXPECT_EQ(ReadNode("/sys/venc/ramlog"), "");
        return board.TakeLog();
    }

    Board board;
    CodecRig rig{board};
};

TEST_F(Nodes, LogLevelsAreSetUpToTheFirstBadToken) {
    const std::string path = "/sys/venc/log_ctrl";
    EXPECT_EQ(Write(path, "all:9 fwcmd:-2\njpeg:3"), "");
    // A tag of nine letters is not looked up at all.
    const std::pair<std::string, bool> refusals[] = {
        {"fwcmd", false},       {"vcodecx:2", true}, {"eightchr:1", true},
        {"ninechars:1", false}, {":1", false},       {"ut:" + std::string(29, '0'), false},
    };
    for (const auto& [bad, unknown] : refusals) {
        const std::string log = Write(path, "sys:2 " + bad + " khe:0");
        EXPECT_THAT(log, HasSubstr("[ven-e][sys] illegal format\n")) << bad;
        EXPECT_EQ(log.find("unknown tag") != log.npos, unknown) << bad;
    }
    EXPECT_EQ(ReadNode(path),
              "khe:4 kfe:4 sys:2 jpeg:3 jpeg:4 jios:4 jops:4 jdev:4 jctx:4 jenc:4 wrap:4 dbg:4 vapi:4 vfun:4 fwcmd:0 "
              "prod:4 vdev:4 ut:4 vcodec:4 vdec:4 ");
}

TEST_F(Nodes, TuningReachesOnlyChannelsThatExist) {
    const std::string path = "/sys/venc/venc_param_ctrl";
    ASSERT_EQ(rig.CreateEncoder(), 0);
    EncoderChannel channel(rig, true);
    EncoderChannel avc(rig, false);
    ASSERT_EQ(channel.Create() | avc.Create(), 0);
    for (const char* good : {"hvsqp_0_1_2", "mblv_0_1\n", "mblv_1_1", "minqpscaling_3_4"}) {
        EXPECT_EQ(Write(path, good), "");
    }
    for (const std::string& bad :
         {std::string("mblv_3_1"), std::string("mblv_32_1"), std::string("hvsqp_x"), std::string("hvsqp_-1_0_0"),
          std::string("mblv_4294967296_0"), "mblv_0_0" + std::string(120, '0')}) {
        EXPECT_THAT(Write(path, bad), HasSubstr("plz use check")) << bad;
    }
    EXPECT_THAT(ReadNode(path), testing::ContainsRegex("minqpscaling_3_4\n.*hvsqp_0_1_2\n.*mblv_0_1\n.*mblv_1_1\n"));

    // Each channel's firmware takes its switches with the rate control: mblv in bit 1, HVS-QP in bit 2 and its level
    // from bit 4. The minimum-QP scaling of its standard waits at byte 0x34 of the page it shares with the host.
    for (EncoderChannel* tuned : {&channel, &avc}) {
        ASSERT_EQ(tuned->SetSize(256, 128) | tuned->SetRate(VEMO_VENC_RC_H264_CBR, {4, 0, 30, 1, 2'000'000}), 0);
        const auto rateControl = rig.WatchSequence(0x158);
        ASSERT_EQ(tuned->StreamOn(), 0);
        EXPECT_EQ(rateControl().value_or(0) & 0xF6, tuned->h265 ? 0x26u : 0x02u);
        u16 scaling = 0;
        std::memcpy(&scaling, reinterpret_cast<const u8*>(tuned->handle->shared) + 0x34, sizeof scaling);
        EXPECT_EQ(scaling, tuned->h265 ? 3 : 4);
    }
}

TEST_F(Nodes, ClocksAndTheUartAreChosenBeforeTheDeviceIsCreated) {
    // Before any choice, the rate that the device would start with is marked.
    EXPECT_THAT(ReadNode("/sys/venc/ven_clock_2nd"), HasSubstr(" 384000000 <--\n"));
    Write("/sys/venc/ven_clock", "420000000");
    Write("/sys/venc/ven_clock_axi", "0");
    EXPECT_THAT(ReadNode("/sys/venc/ven_clock_axi"), HasSubstr(" 216000000 <--\n 384000000\n 480000000\n"));
    EXPECT_THAT(Write("/sys/venc/fw_log_ctrl", "2"), HasSubstr("pad mux not be enabled"));
    EXPECT_THAT(Write("/sys/venc/fw_log_ctrl", "off"), HasSubstr("illegal enable/disable"));
    EXPECT_EQ(ReadNode("/sys/venc/fw_log_ctrl"), "venc_fw uart is enabled.\n");

    const auto& uartOption =
        board.chip.registers.Trace(sim::RegisterAtPhysical(0x1F34532C), sim::RegisterAtPhysical(0x1F34532C));
    ASSERT_EQ(rig.CreateEncoder(), 0);
    EXPECT_EQ(uartOption.back().value, 0xD00000u);
    EXPECT_THAT(Write("/sys/venc/ven_clock", "216000000"), HasSubstr("no support set clk"));
    EXPECT_EQ(board.chip.clocks.At("CKG_ven").Rate(), 420'000'000u);
    EXPECT_EQ(board.chip.clocks.At("CKG_ven_2nd").Rate(), 384'000'000u);
    EXPECT_EQ(board.chip.clocks.At("CKG_ven_axi").Rate(), 216'000'000u);

    // Switching the firmware's log off gives the console its UART back; the rest of the register stays.
    const u32 uartSource = sim::RegisterAtPhysical(0x1F203C00 + 0x150);
    EXPECT_EQ(board.chip.registers.Peek(uartSource) & 0xF, 6u);
    board.chip.registers.Poke(uartSource, 0x0A50, 0xFFF0);
    Write("/sys/venc/fw_log_ctrl", "0");
    EXPECT_EQ(ReadNode("/sys/venc/fw_log_ctrl"), "venc_fw uart is disabled.\n");
    EXPECT_EQ(board.chip.registers.Peek(uartSource) & 0xFFFF, 0x0A50u);
}

// The board's video PLL takes any rate, so each 16 MHz step up to the 480 MHz limit is offered once, from the top;
// the clock's other parents follow, without the PLL (the core clock's first parent, the others' fourth).
TEST_F(Nodes, TheVideoPllOffersEachStepBeforeTheOtherParents) {
    std::string steps;
    for (u32 mhz = 480; mhz >= 16; mhz -= 16) {
        steps += " " + std::to_string(mhz * 1'000'000) + (mhz == 384 ? " <--\n" : "\n");
    }
    const std::string others = " 216000000\n 384000000 <--\n 480000000\n";
    for (const char* path : {"/sys/venc/ven_clock", "/sys/venc/ven_clock_2nd", "/sys/venc/ven_clock_axi"}) {
        EXPECT_EQ(ReadNode(path), steps + others) << path;
    }
}

TEST_F(Nodes, ProcShowsTheChannelsAndTheirRates) {
    ASSERT_EQ(rig.CreateEncoder(), 0);
    ASSERT_EQ(rig.CreateDecoder(), 0);
    const Picture picture = Picture::Pattern(256, 128, 1);
    EncoderChannel encoder(rig, false);
    DecoderChannel decoder(rig, {.h265 = true});
    ASSERT_EQ(decoder.Open(Coded::Of(picture)), 0);
    ASSERT_TRUE(decoder.Decode());
    ASSERT_EQ(encoder.Prepare(), 0);
    ASSERT_EQ(encoder.StreamOn(), 0);
    const Time start = board.Now();
    for (u32 index = 1; index <= 25; ++index) {
        board.Run(start + index * 101ms - board.Now());
        ASSERT_TRUE(encoder.Encode(picture));
    }

    const std::string devices = ReadNode("/proc/khe/dev_info");
    EXPECT_THAT(devices, HasSubstr("  H264     0    1   256   128  4096  2176  0|0         25  CBR  30.00     4  "
                                   "BitR:  2.000M I_QP:48/12  P_QP:48/12 qpdelta:0 gradient_level:0\n"));
    EXPECT_THAT(devices, HasSubstr("  H265     1    0   256   128    2 "));

    // Each stage takes three counts of 32,768 cycles at 384 MHz.
    Write("/proc/khe/ctx_info", "0 1");
    const std::string text = ReadNode("/proc/khe/ctx_info");
    EXPECT_THAT(text, HasSubstr("Real FPS    :   9.90   0.00"));
    EXPECT_THAT(text, HasSubstr("Real kbps   :  380"));
    EXPECT_THAT(text, HasSubstr("LAST_1_SEC_AVG :   0.256   0.000|0.256   0.000|0.256    0.000|1.536"));
    EXPECT_THAT(text, Not(HasSubstr("Vdec")));
    Write("/proc/khe/ctx_info", "1 0");
    EXPECT_THAT(ReadNode("/proc/khe/ctx_info"), HasSubstr("Fire[1/1/1]  Done[1/1/1]  SeqInit[1/1]  SeqInitDone[1/1]"));
    Write("/proc/khe/ctx_info", "1 32");
    EXPECT_EQ(ReadNode("/proc/khe/ctx_info"), "Dev1-Ctx32 is Invalid Instance\n");
    // Eleven characters are taken; one number alone changes nothing, and a negative one asks for every channel.
    EXPECT_EQ(WriteNode("/proc/khe/ctx_info", "2 0 and more"), 11);
    EXPECT_EQ(ReadNode("/proc/khe/ctx_info"), "Dev2-Ctx0 is Invalid Instance\n");
    Write("/proc/khe/ctx_info", "1");
    EXPECT_EQ(ReadNode("/proc/khe/ctx_info"), "Dev2-Ctx0 is Invalid Instance\n");
    Write("/proc/khe/ctx_info", "-1 0");
    EXPECT_THAT(ReadNode("/proc/khe/ctx_info"), HasSubstr("Show All Ctx Info\n"));

    EXPECT_THAT(ReadNode("/proc/khe/fw_info"), HasSubstr("SSP: 0x00000000\nPC=0x1234 LR=0x0\n"));
    EXPECT_THAT(Write("/proc/khe/fw_dbg", "3"), HasSubstr("unsupport case 0x3 path=."));
    Write("/proc/khe/fw_dbg", "3 /mnt");
    EXPECT_EQ(board.system.files["/mnt/fw_code_buffer.data"].size(), 0x80000u);
    EXPECT_EQ(board.system.files["/mnt/fw_vde_work_0.data"].size(), 0x31000u);
    EXPECT_EQ(board.system.files["/mnt/fw_ven_task_1.data"].size(), 0xF000u);
}

// A NUL ends the text and the write with it: a writer that heard 0 would offer the same bytes for ever.
TEST_F(Nodes, AProcWriteEndedByANulIsTakenWhole) {
    ASSERT_EQ(rig.CreateEncoder(), 0);
    for (const char* node : {"/proc/khe/ctx_info", "/proc/khe/fw_info", "/proc/khe/fw_dbg"}) {
        EXPECT_EQ(WriteNode(node, std::string_view("\0", 1)), 1) << node;
        EXPECT_EQ(WriteNode(node, std::string_view("0 0\0x", 5)), 5) << node;
    }
    EXPECT_THAT(ReadNode("/proc/khe/ctx_info"), HasSubstr("Dev0-Ctx0"));
}

TEST_F(Nodes, TheRamLogIsReadFollowedAndKeptAfterTheFirmware) {
    ASSERT_EQ(rig.CreateEncoder(), 0);
    EXPECT_THAT(ReadRamLog(), HasSubstr("print retry 0 mag:0 log count:0 size: 8192"));
    rig.vpu.AppendToLog("one");
    Write("/proc/khe/fw_dbg", "2");
    EXPECT_EQ(ReadRamLog(), "1:one\n2:status: 0 instances\n");

    Write("/sys/venc/ramlog", "x");
    board.Run(400ms);
    board.TakeLog();
    rig.vpu.AppendToLog("three");
    board.Run(700ms);
    EXPECT_EQ(board.TakeLog(), "3:three\n");

    // The first record's length, and then the cursor.
    for (const auto& [offset, value] : {std::pair<u32, u32>{64 + 4, 16}, {64 + 4, 0x2000}, {32, 0x2000 - 64 - 8}}) {
        u32 spoiled = value;
        u8* word = &rig.vpu.LogArea()[offset];
        std::swap_ranges(word, word + 4, reinterpret_cast<u8*>(&spoiled));
        EXPECT_THAT(ReadRamLog(), HasSubstr("buf data err\n"));
        std::memcpy(word, &spoiled, sizeof spoiled);
    }

    ASSERT_EQ(rig.DestroyEncoder(), 0);
    board.Run(400ms);
    EXPECT_TRUE(board.Logged("ramlog thread exit!!!\n"));
    EXPECT_THAT(ReadRamLog(), HasSubstr("3:three\n"));
}

// With the record base at the area's own address, a cursor of 0 names the area's first byte, where the header lies:
// here one that would pass for a record of sequence 1 and 64 bytes.
TEST_F(Nodes, TheRamLogRefusesARecordAtItsFirstByte) {
    ASSERT_EQ(rig.CreateEncoder(), 0);
    rig.vpu.AppendToLog("one");
    const u64 address = u64{64} << 32 | 1;
    std::memcpy(&rig.vpu.LogArea()[0], &address, sizeof address);
    std::memcpy(&rig.vpu.LogArea()[8], &address, sizeof address);
    EXPECT_EQ(ReadRamLog(), "buf data err\n");
}

}  // namespace
}  // namespace vemo::test
