// What /dev/ispmid's ioctls hand on from their records, the queue that they lend, and the pipe of a raw capture.
#include <gmock/gmock.h>

#include "tests/isp_requests/api_bin_writer.h"
#include "tests/isp_requests/request_rig.h"

namespace vemo::test {
namespace {

constexpr u32 kStore = 0x40484904;
constexpr u32 kQueueControl = 0x40044905;
constexpr u32 kOpenWith = 0x40344906;

constexpr u32 kQueueOff = 0;
constexpr u32 kQueueOn = 1;
constexpr u32 kProvideMemory = 128;
constexpr u32 kInitCamera = 129;

constexpr u32 kWidth = 128;
constexpr u32 kHeight = 96;

long Ioctl(u32 number, Bytes record) {
    return OpenDevice("/dev/ispmid").Ioctl(number, record.data(), record.size());
}

void Script(std::initializer_list<std::string_view> lines) {
    for (const std::string_view line : lines) {
        EXPECT_EQ(WriteNode("/dev/ispmid", line), static_cast<long>(line.size()));
    }
}

// Channel 0 of 128 x 96 from memory, the current channel.
void OpenFromMemory() {
    Ioctl(kQueueControl, Words32({kInitCamera}));
    Ioctl(kOpenWith, Words32({0, 0, 0, kWidth, kHeight, kCameraBayer16, 0, kIspModeFrame, 0, 0, 0, 0, 0}));
}

// A store on the YUV port takes the sub-format of its record; one on a pipe takes its compression as the write DMA's
// auto mode. The record's words: node, two pitches, width, height, two addresses, pixel format,
// reserved, compression, frame index, enable, sub-format, crop enable, crop x, y, width and height.
TEST(ToolRecords, AStoreHandsOnItsSubFormatCropAndCompression) {
    constexpr u32 kOut = 64;
    constexpr u32 kOutLines = 48;
    struct Shown {
        u32 address, mask, value;
    };
    struct Case {
        u32 node = kCameraNodeYuvPort;
        CameraPixelFormat format = kCameraYuv422;
        u32 compress = 0;
        u32 yuvFormat = kIspExtWdmaYuv422Packed;
        std::vector<Shown> registers;
    };
    constexpr u32 kExtPacked = 0x130C40;  // bit 14: packed 4:2:2
    constexpr u32 kExtPlanes = 0x130C44;  // bit 0: planar 4:2:0, bit 1: semi-planar 4:2:2, bit 2: planar 4:2:2
    constexpr u32 kWdma1 = 0x130840;      // bit 4: auto mode
    const Case cases[] = {
        {.yuvFormat = kIspExtWdmaYuv422SemiPlanar, .registers = {{kExtPacked, 1u << 14, 0}, {kExtPlanes, 0x7, 0x2}}},
        {.registers = {{kExtPacked, 1u << 14, 1u << 14}, {kExtPlanes, 0x7, 0}}},
        {.node = kCameraNodePipe1, .format = kCameraBayer16, .compress = 1, .registers = {{kWdma1, 1u << 4, 1u << 4}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << "node " << row.node << ", sub-format " << row.yuvFormat);
        Board board;
        board.Load();
        OpenFromMemory();
        const sim::Memory::Buffer output = board.Allocate(2 * kOut * kOutLines);
        const sim::Memory::Buffer chroma = board.Allocate(kOut * kOutLines);
        Ioctl(kStore,
              Words32({row.node, 2 * kOut, kOut, kOut, kOutLines, Raw(output.bus), Raw(chroma.bus),
                       static_cast<u32>(row.format), 0, row.compress, 0, 1, row.yuvFormat, 0, 0, 0, kOut, kOutLines}));
        for (const Shown& shown : row.registers) {
            EXPECT_EQ(board.chip.registers.Peek(shown.address) & shown.mask, shown.value)
                << "register 0x" << std::hex << shown.address;
        }
    }
}

// The largest ring that another engine could still take from the command memory, to a line of 32 bytes.
u32 LargestRing() {
    const auto fits = [](u32 bytes) {
        const s32 id = VEMO_CMDQ_GetFreeId();
        if (id < 0) {
            return false;
        }
        const CmdqRingRequest ring{.size = bytes, .alignment = 32};
        const bool taken = VEMO_CMDQ_GetSysCmdqService(static_cast<u32>(id), &ring, 0) != nullptr;
        if (taken) {
            VEMO_CMDQ_ReleaseSysCmdqService(static_cast<u32>(id));
        }
        VEMO_CMDQ_ReleaseId(id);
        return taken;
    };
    u32 low = 0;
    u32 high = 0x100000 / 32;
    while (low < high) {
        const u32 middle = (low + high + 1) / 2;
        if (fits(middle * 32)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low * 32;
}

// The test command memory is 0x80000 bytes; the VPE queue takes a ring of 0x20000 of it, and gives it back when it
// is switched off.
TEST(ToolQueue, LendsTheVpeQueueARingOfTheCommandMemory) {
    Board board;
    board.Load();
    Ioctl(kQueueControl, Words32({kProvideMemory}));
    EXPECT_EQ(LargestRing(), 0x80000u);

    OpenFromMemory();
    const u32 free = LargestRing();
    ASSERT_GT(free, 0x20000u);
    Ioctl(kQueueControl, Words32({kQueueOn}));
    EXPECT_EQ(LargestRing(), free - 0x20000);
    Ioctl(kQueueControl, Words32({kQueueOff}));
    EXPECT_EQ(LargestRing(), free);
    Ioctl(kQueueControl, Words32({kQueueOff}));
    EXPECT_EQ(LargestRing(), free) << "a second switch-off changes nothing";
}

// Switched off, the VPE queue leaves a frame-mode channel to the CPU: a context switch writes the ISP's registers at
// once, here pipe 0's last input column and line, rather than into command buffers that no queue takes.
TEST(ToolQueue, SwitchedOffLeavesAFrameModeChannelToTheCpu) {
    Board board;
    board.Load();
    Ioctl(kQueueControl, Words32({kProvideMemory}));
    OpenFromMemory();
    Ioctl(kQueueControl, Words32({kQueueOn}));
    Ioctl(kQueueControl, Words32({kQueueOff}));
    const std::vector<sim::RegisterWrite>& written = board.chip.registers.Trace(0x130360, 0x130362);
    Script({"swch 0"});
    std::vector<std::pair<u32, u32>> inputSize;
    for (const sim::RegisterWrite& write : written) {
        inputSize.emplace_back(write.address, write.value & 0x1FFF);
    }
    EXPECT_EQ(inputSize, (std::vector<std::pair<u32, u32>>{{0x130360, kWidth - 1}, {0x130362, kHeight - 1}}));
}

// A raw capture of pipe 0 points write DMA 0 at the test buffer; any other pipe asks for the HDR capture of pipe 1,
// whose write DMA 1 is turned to the buffer for one frame.
TEST(ToolRawCapture, TakesThePipeThatItsArgumentNames) {
    for (const auto& [line, dma] : {std::pair{"isp_raw 0", 0u}, {"isp_raw 1", 1u}, {"isp_raw 7", 1u}}) {
        SCOPED_TRACE(line);
        Board board;
        Middleware middleware(board);
        LiveCamera camera(middleware, {.realTime = true, .hdr = true, .resolution = kDemoSensor128x96});
        camera.SkipFrames(3);
        std::vector<u32> addressed[2];
        for (const u32 wdma : {0u, 1u}) {
            board.chip.registers.OnWrite(0x130810 + 0x40 * wdma, [&addressed, wdma](const sim::RegisterWrite& write) {
                addressed[wdma].push_back(write.value);
            });
        }
        board.TakeLog();
        Script({"fpga_init 0 128 96 1", line});
        const std::string log = board.TakeLog();
        const size_t miu = log.find("Miu:0x", log.find("Isp RAW"));
        ASSERT_NE(miu, std::string::npos);
        const u32 address = static_cast<u32>(std::stoul(log.substr(miu + 6), nullptr, 16));
        camera.SkipFrames(8);
        // The registers hold the address in 16-byte units, the low 16 bits in the first.
        const u32 low = address >> 4 & 0xFFFF;
        EXPECT_THAT(addressed[dma], testing::Contains(low));
        EXPECT_THAT(addressed[1 - dma], testing::Not(testing::Contains(low)));
    }
}

}  // namespace
}  // namespace vemo::test
