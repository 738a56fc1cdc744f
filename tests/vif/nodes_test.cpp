// Bringing a camera up from a shell.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/vif/camera_rig.h"
#include "vif/routing.h"

namespace vemo::test {
namespace {

using testing::HasSubstr;

// Drives the driver the way a shell does: command lines go to the device nodes, simulated time
// runs, and the results are read from dumped files, the log, the report nodes or registers. The
// fixture puts a sensor on the board and registers it, and BringUp then configures the sensor
// before the receiving chain. Pictures are 128 by 96 samples of two bytes, so one exposure takes
// 24576 bytes, or 6000 in the hexadecimal that the buffer commands take.
constexpr u32 kFrameBytes = 128 * 96 * 2;

class VifNodesTest : public testing::Test {
protected:
    VifNodesTest() {
        board.chip.Add<sim::ImageSensor>(0);
        board.Load();
        DemoSensorRegister(0);
    }

    static void Run(std::initializer_list<std::string> lines, const char* device = "/dev/vif") {
        for (const std::string& line : lines) {
            // The node has to accept the whole line. That holds for refused commands too, so a
            // test must look for their effects elsewhere.
            EXPECT_EQ(WriteNode(device, line), static_cast<long>(line.size())) << line;
        }
    }

    // The same HDR digit goes to the sensor and to the group, which keeps both ends in the same
    // mode.
    static void BringUp(const std::string& hdr) {
        Run({"planemode 0 " + hdr, "set_res 0 2", "enable 0"}, "/dev/sensorif");
        Run({"groupcfg 0 4 0 " + hdr + " 0 0", "groupen 0 1", "devcfg 0 0 16 0 0 128 96", "deven 0 1",
             "pipecfg 0 0 1 0\n", "portcfg 0 0 1 3 0 0 0 0 0 1 0 0", "mask 0 0"});
    }

    // The last sample of a 16-bit picture in a file, less its first: the same in every frame.
    int SampleSpan(const std::string& path, u32 picture = 0) {
        // Samples are little-endian with their 12 bits at the top, so the shift drops the four low
        // bits. A missing or short file makes "at" throw, which fails the test.
        const auto sample = [&](u32 offset) {
            const u8* bytes = &board.system.files.at(path).at(picture * kFrameBytes + offset);
            return (bytes[0] | bytes[1] << 8) >> 4;
        };
        // The mask lets the numbering wrap between the two samples: a first of 0xFF0 and a last of
        // 0x010 still give 0x020.
        return (sample(kFrameBytes - 2) - sample(0)) & 0xFFF;
    }

    static inline const int kSpan = sim::ImageSensor::NumberedSample(0, 0, 127, 95);

    Board board;
};

TEST_F(VifNodesTest, FramesGoIntoFilesAndWhatStaysQueuedIsFreedAtUnload) {
    BringUp("0");
    // The first "dqframe" finds an empty queue and must create no file. Three buffers are queued
    // after it and only two are dequeued, so one is left over for the unload.
    Run({"dqframe 0 /tmp/none", "qframe 0 0 16 128 96", "alloc_buf 8 6000", "qframe_buf 0 0 16 128 96 8",
         "qframe 0 0 16 128 96"});
    board.Run(200ms);
    Run({"dqframe 0 /tmp/first", "dqframe 0 /tmp/second", "free_buf 8"});
    EXPECT_TRUE(board.Logged("No frame available.\n"));
    EXPECT_FALSE(board.system.files.contains("/tmp/none"));
    EXPECT_EQ(SampleSpan("/tmp/first"), kSpan);
    EXPECT_EQ(SampleSpan("/tmp/second"), kSpan);
}

TEST_F(VifNodesTest, AnHdrFileHoldsBothExposures) {
    BringUp("1");
    Run({"qframe 0 0 16 128 96", "qframe 0 0 16 128 96"});
    board.Run(200ms);
    Run({"dqframe 0 /tmp/hdr"});
    // Both exposures share one buffer and one file, 49152 bytes long. The second picture starts at
    // byte 24576, and each must show the full span by itself.
    EXPECT_EQ(board.system.files["/tmp/hdr"].size(), 2 * kFrameBytes);
    EXPECT_EQ(SampleSpan("/tmp/hdr", 0), kSpan);
    EXPECT_EQ(SampleSpan("/tmp/hdr", 1), kSpan);
}

TEST_F(VifNodesTest, ABufferOfSomebodyElsesIsNeitherFreedNorDumped) {
    BringUp("0");
    const sim::Memory::Buffer buffer = board.Allocate(kFrameBytes);
    // The command takes the physical address, while the log line checked below prints the bus
    // address of the same buffer.
    Run({sim::Format("qframe_cus_buf 0 0 16 128 96 %x", buffer.Physical()), "qframe 0 0 16 128 96"});
    board.Run(200ms);
    Run({"dqframe 0 /tmp/theirs"});
    EXPECT_TRUE(board.Logged(sim::Format("Dequeue frame addr 0x%X\n", Raw(buffer.bus))));
    EXPECT_TRUE(board.chip.memory.Find(buffer.bus, kFrameBytes));
    EXPECT_FALSE(board.system.files.contains("/tmp/theirs"));
}

// The buffers that the commands allocate hold both exposures of an HDR group: twice the height, unless the second one
// comes on a device of its own and goes behind the first. A buffer given by address is taken as tall as it is asked.
// The mosaic order counts from format 42, and the depth in steps of two bits from 8.
TEST_F(VifNodesTest, OnlyTheBuffersOfTheCommandsGrowForHdr) {
    // C000 is 49152 bytes, room for 192 lines of 256 bytes. The foreign buffer is just as large,
    // so its height of 96 does not come from a lack of space.
    Run({"alloc_buf 0 C000"});
    const sim::Memory::Buffer theirs = board.Allocate(2 * kFrameBytes);
    const struct {
        std::string command;
        VifHdrMode hdr;
        std::array<u32, 3> element;  // height, pixel format, data precision
    } kCases[] = {
        {"qframe 0 0 16 128 96", kVifHdrVirtualChannel, {96, 42, 4}},
        {"qframe 0 0 16 128 96", kVifHdrLineOverlap, {96, 42, 4}},
        {"qframe 0 1 10 128 96", kVifHdrLineInterleaved, {192, 43, 1}},
        {"qframe_buf 0 2 12 128 96 0", kVifHdrEmbedded, {192, 44, 2}},
        {sim::Format("qframe_cus_buf 0 3 14 128 96 %x", theirs.Physical()), kVifHdrEmbedded, {96, 45, 3}},
        {sim::Format("qframe_cus_buf 0 0 8 128 96 %x", theirs.Physical()), kVifHdrLineInterleaved, {96, 42, 0}},
    };
    // For "qframe 0 1 10 128 96" with line-interleaved HDR, the height becomes 2 * 96 = 192, the
    // format 42 + 1 = 43 and the precision (10 - 8) / 2 = 1. No port is enabled, so the buffer
    // comes back still marked as queued, and taking it out leaves the queue empty for the next
    // case.
    for (const auto& [command, hdr, element] : kCases) {
        SCOPED_TRACE(testing::Message() << command << ", HDR " << hdr);
        Run({sim::Format("groupcfg 0 4 0 %u 0 0", hdr), "devcfg 0 0 16 0 0 128 96", "pipecfg 0 0 1 0", command});
        VifRingBufElm queued{};
        ASSERT_EQ(Vemo_VIF_DequeueFrameBuffer(0, 0, &queued), 0);
        EXPECT_EQ(queued.status, kVifBufferQueued);
        // The pitch stays at two bytes per sample for every depth in the table, 8 bits included.
        EXPECT_EQ(queued.pitch, 128u * 2);
        EXPECT_EQ((std::array<u32, 3>{queued.crop.height, queued.pixelFormat, queued.precision}), element);
    }
}

TEST_F(VifNodesTest, TheSelfTestJudgesTheFrameRateAndTheReportsShowTheChannel) {
    EXPECT_EQ(ReadNode("/sys/class/velq/vif0/vif_ints"), "");
    BringUp("0");
    // The last number is the expected rate in thousandths of a frame per second. The sensor runs
    // at about 30, so asking for 25 must fail the accuracy check.
    Run({"autotest 0 /tmp/right 30000", "autotest 0 /tmp/wrong 25000"});
    const auto text = [&](const char* path) {
        return std::string(board.system.files[path].begin(), board.system.files[path].end());
    };
    EXPECT_EQ(text("/tmp/right"),
              "Test FrameStart interrupt@FPS30 PASS\nCheck frame accuracy @Fps30 PASS\n"
              "Check input image dimension @FPS30 PASS\n");
    EXPECT_THAT(text("/tmp/wrong"), HasSubstr("accuracy @Fps25 FAIL"));

    // Only the leading digits of the interval are fixed: 33.32 ms is about 30 frames per second,
    // and the digits that follow may vary.
    EXPECT_THAT(ReadNode("/sys/class/velq/vif0/vif_ints"), HasSubstr("== VIF CH-0 ==\nInterval(ns)\t\t\t: 3332"));
    EXPECT_EQ(ReadNode("/sys/class/velq/vif0/vif_info"),
              "== VIF CH-0 ==\nINTF_MODE = 4\nCH_EN: 1\nSRC: MIPI0\nINPUT_FMT: RGB\nPIX_FMT: 16 bits\nCROP_EN: 1\n"
              "CROP_START_X: 0 - 127\t\nCROP_START_Y: 0 - 95\t\nPIXEL_CNT: 128\nLINE_CNT: 96\nTOTAL_PIXEL_CNT: 128\n"
              "TOTAL_LINE_CNT: 96\n\n");
    // Devices 9 and 15 belong to groups 2 and 3, four devices to a group, and the reports list
    // them under their own numbers.
    Run({"groupcfg 2 1 0 0 0 0", "deven 9 1", "groupcfg 3 1 0 0 0 0", "deven 15 1"});
    EXPECT_THAT(ReadNode("/sys/class/velq/vif0/vif_info"), HasSubstr("== VIF CH-9 ==\nINTF_MODE = 1\n"));
    EXPECT_THAT(ReadNode("/sys/class/velq/vif0/vif_ints"), HasSubstr("== VIF CH-15 ==\n"));
}

// From a BT656 decoder the converter makes the mosaic that "portcfg" names: 1 GBRG, 2 GRBG, 3 RGGB, 4 BGGR (the codes
// of the converter's register are 0, 1, 3, 2 for the four orders), and any other number keeps the YUV.
TEST_F(VifNodesTest, EachOutputFormatOfPortcfgReachesTheConverter) {
    const struct {
        u32 format;
        bool converts;
        u32 orderCode;  // bits 2-3 of the converter's register 0x04
    } kCases[] = {{1, true, 3}, {2, true, 1}, {3, true, 0}, {4, true, 2}, {5, false, 0}};
    Run({"groupcfg 0 0 0 0 0 0", "devcfg 0 0 8 0 0 128 96", "pipecfg 0 0 1 0"});
    for (const auto& [format, converts, orderCode] : kCases) {
        SCOPED_TRACE(format);
        Run({sim::Format("portcfg 0 0 1 %u 0 0 0 0 0 1 0 0", format)});
        EXPECT_EQ(sim::BitOf(board.chip.registers.Peek(0x130900), 0), converts);
        // A format that keeps the YUV has no mosaic order, so the order bits are not compared for
        // it.
        if (converts) {
            EXPECT_EQ(sim::BitsOf(board.chip.registers.Peek(0x130904), 2, 3), orderCode);
        }
        Run({"portcfg 0 0 0 0 0 0 0 0 0 1 0 0"});
    }
}

TEST_F(VifNodesTest, HostileLinesChangeNothing) {
    BringUp("0");
    // The lines cover sizes whose 32-bit product wraps to zero (65536 * 65536), numbers out of
    // range, a 16-byte buffer offered for a 24576-byte picture, a buffer never allocated and a
    // name that merely starts like a command.
    Run({"", "qframe", "qframe 0 0 8 65536 65536", "qframe 99 0 8 16 16", "alloc_buf -1 100", "alloc_buf 0 FFFFFFF8",
         "alloc_buf 1 10", "alloc_buf 1 10", "qframe 0 0 8 16 65536", "qframe_buf 0 0 16 128 96 1",
         "qframe_buf 0 0 16 128 96 9", "autotest 99 /tmp/x 30000", "autotest 0 /tmp/x 0", "pdbg 99 1", "pdbg 32 1",
         "groupen 99 1", "qframex 0 0 16 128 96"});
    EXPECT_EQ(board.CountInLog("Invalid BufID.\n"), 2u);
    EXPECT_TRUE(board.Logged("BufID 1 exist")) << "a numbered buffer is allocated once";
    EXPECT_FALSE(board.system.files.contains("/tmp/x"));
    VifPortStat stat{};
    Vemo_VIF_PortStatQuery(0, 0, &stat);
    // Idle slots show that none of the "qframe" variants left a buffer behind.
    EXPECT_THAT(stat.slotState, testing::Each(kVifBufferIdle));

    OpenDevice device("/dev/vif");
    // Unlike a bad command, an oversized write and an unreadable pointer fail the write itself,
    // with EINVAL and EFAULT.
    EXPECT_EQ(device.Write(std::string(5000, 'x')), -22);
    EXPECT_EQ(device.Write(nullptr, 4), -14);
}

TEST_F(VifNodesTest, ARunningSensorsPadIsStillKnownAfterTheVifIsProbedAgain) {
    BringUp("0");
    ASSERT_EQ(DrvVif_Deinit() | DrvVif_Init(), 0);
    // No group has the number 9, so the 0 found afterwards must have been written by the call.
    u8 group = 9;
    EXPECT_EQ(vif::DrvVif_SNRPad2GroupID(0, &group, nullptr), 0);
    EXPECT_EQ(group, 0);
}

TEST_F(VifNodesTest, TheIoctlDrivesAPadsResetPin) {
    // The array is 96 bytes long, the 0x60 in the size field of the ioctl numbers used here.
    std::array<u32, 24> padAndPolarity = {1, 0, 24000};
    OpenDevice device("/dev/vif");
    EXPECT_EQ(device.Ioctl(0x80605642, padAndPolarity), 0);
    EXPECT_EQ(board.chip.registers.Peek(0x1306, 0x00), 4u);
    padAndPolarity[1] = 1;
    EXPECT_EQ(device.Ioctl(0x80605643, padAndPolarity), 0) << "another command of the type is only logged";
    EXPECT_EQ(board.chip.registers.Peek(0x1306, 0x00), 4u);
    EXPECT_EQ(device.Ioctl(0x80605642), -14);
    // This number differs in its type byte, 0x43 instead of 0x56, and is refused with ENOTTY.
    EXPECT_EQ(device.Ioctl(0x80604342, padAndPolarity), -25);
}

}  // namespace
}  // namespace vemo::test
