// /dev/ispmid and its sysfs files, as a test tool uses them without an upper layer.
#include <gmock/gmock.h>
#include <vemo/cmdq.h>

#include <regex>
#include <set>

#include "ispmid/drv/device/test_attributes.h"
#include "ispmid/drv/handler.h"
#include "tests/isp_requests/api_bin_writer.h"
#include "tests/isp_requests/request_rig.h"

namespace vemo::test {
namespace {

using testing::HasSubstr;

const std::string kFiles = "/sys/class/velq/ispmid0/";

constexpr u32 kQueueControl = 0x40044905;

void Script(std::initializer_list<std::string_view> lines) {
    for (const std::string_view line : lines) {
        EXPECT_EQ(WriteNode("/dev/ispmid", line), static_cast<long>(line.size()));
    }
}

long Ioctl(u32 number, Bytes record) {
    return OpenDevice("/dev/ispmid").Ioctl(number, record.data(), record.size());
}

std::string TextOf(const Bytes& file) {
    return {file.begin(), file.end()};
}

class ToolDevice : public testing::Test {
protected:
    ToolDevice() {
        board.chip.Get<sim::CommandQueues>();
        board.Load();
        board.OnInterrupt(DrvIsp_GetIrqNum(), [] {
            u32 state = 0;
            CameraIspCheckIrq(kIspIrqCheckFrame, &state);
        });
    }

    Board board;
    sim::Isp& isp = board.chip.Get<sim::Isp>();
};

TEST_F(ToolDevice, KeepsTheRootAndTheTtlSwitch) {
    EXPECT_EQ(ReadNode(kFiles + "isproot"), "/config/iqfile");
    WriteNode(kFiles + "isproot", "/mnt/iq\r\n");
    EXPECT_EQ(ReadNode(kFiles + "isproot"), "/mnt/iq");
    WriteNode(kFiles + "isproot", "/mnt/iq2\n");
    EXPECT_EQ(ReadNode(kFiles + "isproot"), "/mnt/iq2");
    Script({"isproot " + std::string(5000, 'a')});
    EXPECT_EQ(ReadNode(kFiles + "isproot"), std::string(127, 'a'));

    for (const auto& [written, kept] : {std::pair{"119\n", 1}, {"0\n", 0}, {"1", 1}}) {
        WriteNode(kFiles + "ispmid_sclen", written);
        EXPECT_EQ(ReadNode(kFiles + "ispmid_sclen"), "ispsclttl = " + std::to_string(kept) + "\n") << written;
    }

    u8 nothing = 0;
    EXPECT_EQ(OpenDevice("/dev/ispmid").Read(&nothing, 1), 0) << "the tool's device has nothing to read";
}

TEST_F(ToolDevice, ReadsWholeWordsAndStopsAtTheFirstNonNumber) {
    Script({"ope", "opens", "", "fpga_init 7 5000 720 6\n", "fpga_init 2 640 x 3", "fpga_init 3 4208 3048 5"});
    EXPECT_EQ(board.CountInLog("Invalid command"), 3u);
    EXPECT_TRUE(board.Logged("Init-> Ch=0, Width=1920, Height=720, eMode=0"));
    EXPECT_TRUE(board.Logged("Init-> Ch=2, Width=640, Height=1080, eMode=0"));
    EXPECT_TRUE(board.Logged("Init-> Ch=3, Width=4208, Height=3048, eMode=5"));
}

TEST_F(ToolDevice, StartsAndStopsThePatternGenerator) {
    const sim::RegisterFile& registers = board.chip.registers;
    Script({"vif_pat_on 1 720"});
    EXPECT_EQ(registers.PeekPair(0x130442), 1919u | 1079u << 16);
    Script({"vif_pat_on 640 480 1"});
    EXPECT_EQ(registers.Peek(0x130440), 0x13u);
    Script({"vif_pat_off"});
    EXPECT_EQ(registers.PeekPair(0x130442), 639u | 479u << 16);
    EXPECT_EQ(registers.Peek(0x130440), 0u);
}

// The VIF commands mask both channels of an HDR pair, which hold the generator's frames back while it changes. In
// order: the masks after each line, and the pattern's last column and row.
TEST_F(ToolDevice, MasksTheInputAroundThePattern) {
    struct Step {
        const char* line;
        u32 masked;  // a bit for each VIF channel
        u32 lastColumn, lastRow;
    };
    const Step steps[] = {
        {"vif_mask_on", 0b11, 0, 0},
        {"vif_mask_off", 0b00, 0, 0},
        {"vif_pat_on 640 1 1", 0b11, 1919, 1079},
        {"vif_pat_off", 0b00, 1919, 1079},
        {"fpga_vif 2 2", 0b00, 1, 1},
        {"vif_mask_on", 0b11, 1, 1},
        {"vif_pat_on 320 240 0", 0b00, 319, 239},
    };
    const sim::RegisterFile& registers = board.chip.registers;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        Script({step.line});
        EXPECT_EQ(u32{registers.Peek(0x130410) != 0} | u32{registers.Peek(0x130412) != 0} << 1, step.masked);
        EXPECT_EQ(registers.Peek(0x130442), step.lastColumn);
        EXPECT_EQ(registers.Peek(0x130444), step.lastRow);
    }
}

// A capture of the test channel can mask its VIF input meanwhile, both channels of an HDR pair.
TEST_F(ToolDevice, QuietsTheInputForACapture) {
    struct Case {
        const char* script[2];
        std::vector<u32> writes[2];  // to the masks of VIF channels 0 and 1
    };
    const Case cases[] = {
        {{"fpga_init 0 64 64 0", "isp_dma 1"}, {{1, 0}, {}}},
        {{"fpga_init 0 64 64 1", "isp_dma 1"}, {{1, 0}, {1, 0}}},
        {{"fpga_init 0 64 64 1", "isp_dma 0"}, {{}, {}}},
    };
    std::vector<u32> writes[2];
    for (const u32 channel : {0u, 1u}) {
        board.chip.registers.OnWrite(0x130410 + 2 * channel, [&writes, channel](const sim::RegisterWrite& write) {
            writes[channel].push_back(write.value);
        });
    }
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.script[0] << ", " << row.script[1]);
        Script({row.script[0]});
        writes[0].clear();
        writes[1].clear();
        Script({row.script[1]});
        EXPECT_EQ(writes[0], row.writes[0]);
        EXPECT_EQ(writes[1], row.writes[1]);
    }
}

// Stopping the pattern waits 10 ms before its writes; a script's delay is 100 ms.
TEST_F(ToolDevice, TakesItsPauses) {
    for (const auto& [line, pause] : {std::pair{"vif_pat_off", 10ms}, {"delay_100", 100ms}}) {
        const Time before = board.Now();
        Script({line});
        EXPECT_GE(board.Now() - before, pause) << line;
        EXPECT_LT(board.Now() - before, pause + 1ms) << line;
    }
}

// A converter's unit counts from the test channel's; ids beyond the sixteen units fall back to the first. Down-sampling
// turns on the halving of the test channel's converter, without its luma and chroma swap. Id 8, the first scaler path,
// passes the test size through unscaled: here path 9, which takes 128 x 96 in, cropped and out. The YUV pipe takes the
// test size too, with the ISP's output to the scaler and the pipe's clock on.
TEST_F(ToolDevice, SettlesTheBridgeUnitsOfATestRun) {
    struct Setting {
        u32 address, mask, value;
    };
    struct Case {
        const char* line;
        const char* logged;  // or nothing
        std::vector<Setting> settings;
    };
    constexpr u32 kPath9 = 0x134C80;
    const Case cases[] = {
        {"ispscl_y2b 0 3", "H_DN=0, Uses scl, Pipe=4", {}},
        {"ispscl_y2b 0 15", "H_DN=0, Uses scl, Pipe=16", {}},
        {"ispscl_y2b 1 16", "H_DN=1, Uses yuv2b, Pipe=1", {{0x130382, 0x0202, 0x0002}}},
        {"ispscl_y2b 0 8",
         "H_DN=0, Uses scl, Pipe=9",
         {{kPath9 + 0x22, 0xFFFF, 128},
          {kPath9 + 0x24, 0xFFFF, 96},
          {kPath9 + 0x28, 0xFFFF, 128},
          {kPath9 + 0x2C, 0xFFFF, 96},
          {kPath9 + 0x68, 0xFFFF, 128},
          {kPath9 + 0x6A, 0xFFFF, 96}}},
        {"yuv_pipe2",
         nullptr,
         {{0x130206, 1 << 1, 1 << 1}, {0x13020A, 1 << 2, 1 << 2}, {0x130348, 0xFFFF, 127}, {0x13034A, 0xFFFF, 95}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.line);
        Script({"fpga_init 1 128 96 2", row.line});
        EXPECT_TRUE(row.logged == nullptr || board.Logged(row.logged));
        for (const auto& [address, mask, value] : row.settings) {
            EXPECT_EQ(board.chip.registers.Peek(address) & mask, value) << std::hex << address;
        }
    }
}

// The generator's registers are not modelled, so the sequences are checked write by write.
TEST_F(ToolDevice, ThePatternGeneratorGetsItsWholeSequence) {
    using Writes = std::vector<std::pair<u32, u32>>;
    const auto settle = [](Writes& writes) { writes.insert(writes.end(), 10, {0x13047C, 0x0000}); };
    Writes start{{0x101EA0, 0x0000}, {0x1038C2, 0x0400}, {0x130400, 0x8301}, {0x130440, 0x0013}, {0x130442, 0x02CF},
                 {0x130444, 0x00EF}, {0x130446, 0x0202}, {0x130448, 0x20FF}, {0x13044A, 0x003F}, {0x13044C, 0x003F},
                 {0x13044E, 0x0000}, {0x130450, 0x0000}, {0x130456, 0x0000}, {0x130458, 0x0000}, {0x130496, 0x0000},
                 {0x130484, 0x0096}, {0x130486, 0x0815}, {0x130488, 0x0021}, {0x13048A, 0x0458}, {0x130480, 0x0500},
                 {0x130484, 0x0024}, {0x130480, 0x0300}};
    settle(start);
    for (const auto& write :
         Writes{{0x13040C, 0x0000}, {0x13040E, 0x1340}, {0x130400, 0x9F05}, {0x130484, 0x0024}, {0x130480, 0x0300}}) {
        start.push_back(write);
    }
    settle(start);
    start.push_back({0x130442, 639});
    start.push_back({0x130444, 479});
    const Writes stop{{0x13040C, 0x1F00}, {0x13040E, 0x0000}, {0x130460, 0x0000}, {0x130462, 0x0000},
                      {0x130466, 0x0000}, {0x130440, 0x0000}, {0x130400, 0x8001}};

    std::set<u32> addresses;
    for (const Writes* sequence : std::array<const Writes*, 2>{&start, &stop}) {
        for (const auto& [address, value] : *sequence) {
            addresses.insert(address);
        }
    }
    Writes written;
    for (const u32 address : addresses) {
        board.chip.registers.OnWrite(address, [&](const sim::RegisterWrite& write) {
            written.push_back({write.address, write.value});
        });
    }
    Script({"vif_pat_on 640 480 1"});
    EXPECT_EQ(written, start);
    written.clear();
    Script({"vif_pat_off"});
    EXPECT_EQ(written, stop);
}

// The board fails the test on a crash, on DMA outside a buffer, and on whatever is left at the unload.
TEST_F(ToolDevice, SurvivesEveryCommandInEveryState) {
    const auto everything = [&] {
        for (const char* word : {"swch",
                                 "fps",
                                 "ctlflag",
                                 "bypass_cus3a",
                                 "dbgae",
                                 "dbgawb",
                                 "dbgaf",
                                 "dbgiq",
                                 "ae_gain",
                                 "vemo_tie1",
                                 "cmdq_ut",
                                 "ispscl_y2b",
                                 "yuv_pipe2",
                                 "isp_raw",
                                 "isp_dma",
                                 "save_dma",
                                 "isp_dma_crop",
                                 "frame_buf",
                                 "fill_buf",
                                 "save_raw",
                                 "rdma_config",
                                 "wdma_config",
                                 "cmdq_buf_mode",
                                 "cmdq_riu_mode",
                                 "isp_mload_read",
                                 "cmdq_index_mode_dump",
                                 "fpga_check_frame_start",
                                 "vif_mask_on",
                                 "vif_mask_off",
                                 "cmdq_id"}) {
            for (const char* numbers : {"", " 1 1 1 1", " -1 -1 -1 -1", " 8 99999 3 32"}) {
                Script({std::string(word) + numbers});
            }
        }
        for (const u32 control : {2, 1, 2, 0, 7}) {
            EXPECT_EQ(Ioctl(kQueueControl, Words32({control})), 0);
        }
        ReadNode(kFiles + "ispmid_info");
        board.Run(50ms);
    };
    everything();
    Script({"cmdq", "cmdq", "open"});
    everything();
    Script({"close", "fpga_init 0 128 96 1", "fpga_imi", "fpga_open"});
    // The HDR ring takes the whole on-chip memory, in lines of the channel's width, and not a quarter of the frame.
    EXPECT_EQ(board.chip.registers.Peek(0x130A44), 92160u / 128 - 1);
    everything();
    Script({"fpga_close", "fpga_init 0 128 96 2", "fpga_rot 90", "fpga_3dnr", "fpga_open", "fpga_open"});
    everything();
    Script({"openex", "auto_ut_file_open"});
    Ioctl(kQueueControl, Words32({1}));
}

TEST_F(ToolDevice, RunsAFrameFromAFileToAFile) {
    constexpr u32 kWidth = 128;
    constexpr u32 kHeight = 96;
    board.PutFile("isp_wdma_raw.bin", Bytes(2 * kWidth * kHeight + 100, 0x40));
    Script({"cmdq", "auto_ut_file_open", "fpga_init 0 128 96 2", "fpga_open", "skip_func 1024", "frame_buf", "fill_buf",
            "save_raw"});
    EXPECT_EQ(board.system.files["IspWdmaRaw.Bin"], Bytes(2 * kWidth * kHeight, 0x40));

    const sim::Memory::Buffer input = board.Allocate(2 * kWidth * kHeight);
    const sim::Memory::Buffer output = board.Allocate(2 * kWidth * kHeight);
    std::fill_n(input.data(), input.size(), 0x40);
    const s32 vpeEngine = VEMO_CMDQ_GetFreeId();
    ASSERT_GE(vpeEngine, 0);
    VEMO_CMDQ_ReleaseId(vpeEngine);
    Ioctl(kQueueControl, Words32({1}));
    Ioctl(0x40044907, Words32({0}));
    Ioctl(0x40484904, Words32({kCameraNodeYuvPort, 2 * kWidth, 0, kWidth, kHeight, Raw(output.bus), 0, kCameraYuv422, 0,
                               0, 0, 1, 0, 1, 8, 4, 64, 48}));
    Ioctl(0x40244903, Words32({0, 2 * kWidth, kWidth, kHeight, Raw(input.bus), kCameraBayer16, 0, 0, 0}));
    EXPECT_EQ(isp.FramesStarted(), 0u);
    Ioctl(kQueueControl, Words32({2}));
    board.Run(20ms);
    EXPECT_EQ(isp.FramesEnded(), 1u);
    EXPECT_EQ(board.chip.registers.Peek(0x13022C) & 1, 1u) << "a test run ties the acknowledge";
    EXPECT_NE(output.data()[output.size() - 2], 0);
    // The store's crop starts at its origin and takes the store's own size: its last column and line are the frame's.
    using Registers = std::vector<u32>;
    const sim::RegisterFile& registers = board.chip.registers;
    EXPECT_EQ((Registers{registers.Peek(0x133EA0) & 1, registers.Peek(0x133EA2), registers.Peek(0x133EA4),
                         registers.Peek(0x133EA6), registers.Peek(0x133EA8)}),
              (Registers{1, 8, kWidth - 1, 4, kHeight - 1}));

    // The frame carries the meta of its context switch: the ioctl counts them from 1, the command gives 0.
    const auto meta = [] {
        const std::string info = ReadNode(kFiles + "ispmid_info");
        std::smatch match;
        const bool found = std::regex_search(info, match, std::regex(R"(\n +0 +\d+ +\d+\( *\d+\) +(\d+)\( *(\d+)\))"));
        return found ? match[1].str() + "/" + match[2].str() : "";
    };
    EXPECT_EQ(meta(), "1/1");
    Script({"swch 0"});
    EXPECT_THAT(meta(), testing::StartsWith("0/")) << "the command's switch carries meta 0";
    Script({"fpga_check_frame_start", "auto_ut_file_close"});
    const std::string report = TextOf(board.system.files["unittest.report"]);
    EXPECT_THAT(report, testing::StartsWith("Isp CameraOpen() Pipe PASS\nISP_FRAME_BUF PASS\nGetIsr AE_DONE, "));
    EXPECT_THAT(report, testing::EndsWith("Isp FrameStartProc() Counter : 1, PASS\n"));
    EXPECT_EQ(std::ranges::count(report, '\n'), 12);

    // Off, the queue gives its engine back; the camera's shutdown gives back the index-mode engine, which the open took
    // before it.
    Ioctl(kQueueControl, Words32({0}));
    s32 engine = VEMO_CMDQ_GetFreeId();
    EXPECT_EQ(engine, vpeEngine);
    VEMO_CMDQ_ReleaseId(engine);
    Ioctl(kQueueControl, Words32({143}));
    engine = VEMO_CMDQ_GetFreeId();
    EXPECT_LT(engine, vpeEngine);
    VEMO_CMDQ_ReleaseId(engine);
}

constexpr u32 kFrameWidth = 128;
constexpr u32 kFrameHeight = 96;

// Opens a channel of 128 x 96 from memory and gives the test device its frame buffer: the whole frame at 16 bits when
// forced, else a ring of a quarter of it. Answers the buffer's address, or 0 without one.
u32 OpenWithFrameBuffer(Board& board, CameraPixelFormat format, bool wholeFrame) {
    board.Load();
    Ioctl(kQueueControl, Words32({129}));
    Ioctl(0x40344906,
          Words32({0, 0, 0, kFrameWidth, kFrameHeight, static_cast<u32>(format), 0, kIspModeFrame, 0, 0, 0, 0, 0}));
    // A second switch adds to the first.
    Script({"fpga_init 0 128 96 2", wholeFrame ? "skip_func 1024" : "skip_func 0", "skip_func 8", "frame_buf"});
    const std::string log = board.TakeLog();
    const size_t miu = log.find("miu=0x", log.find("HDR buffer"));
    return miu != std::string::npos ? static_cast<u32>(std::stoul(log.substr(miu + 6), nullptr, 16)) : 0;
}

// The frame buffer's read and write DMAs, at their registers. A channel is opened with each pixel-format code; the
// forced buffer is the whole frame at 16 bits, so its lines are 256 bytes.
TEST(ToolFrameBuffer, FetchesAndStoresWithTheChannelsDepth) {
    struct Case {
        CameraPixelFormat channel;
        const char* command;
        u32 dma;  // read DMA 0 or 1, or write DMA 0 to 3
        u32 precision;
        u32 pitch;  // in 16-byte units
        u32 autoMode;
        u32 packAtMsb;
    };
    // The channel's depth comes back as the request's code: 8 bits 0, 10 bits 1, 12 bits 2, 16 bits 3. A fetch's
    // line is twice the width but for 12 bits (the width), 256 or 128 bytes; the read DMA takes precisions 0, 1, 3, 2
    // for the four. Only argument 9 asks for compression, which the fetch hands on as its auto mode.
    // A store always asks for compression (auto mode 1) and packs: 8, 10 and 12 bits become 4, 5 and 7 packed at the
    // MSB end, with pitches (128 + 15) / 16, (128 + 63) / 64 x 5 and (128 + 31) / 32 x 3; 16 bits becomes 6, not
    // packed, with (128 + 7) / 8. A non-zero pipe goes to that write DMA, 0 to write DMA 0.
    const Case cases[] = {
        {kCameraBayer8, "rdma_config 0 0", 0, 0, 16, 0, 0}, {kCameraBayer10, "rdma_config 1 9", 1, 1, 16, 1, 0},
        {kCameraBayer12, "rdma_config 0 9", 0, 3, 8, 1, 0}, {kCameraBayer16, "rdma_config 7 1", 1, 2, 16, 0, 0},
        {kCameraBayer8, "wdma_config 0", 0, 4, 8, 1, 1},    {kCameraBayer10, "wdma_config 2", 2, 5, 10, 1, 1},
        {kCameraBayer12, "wdma_config 3", 3, 7, 12, 1, 1},  {kCameraBayer16, "wdma_config 1", 1, 6, 16, 1, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.command << " on depth " << row.channel);
        Board board;
        const u32 address = OpenWithFrameBuffer(board, row.channel, true);
        ASSERT_NE(address, 0u);
        Script({row.command});

        const sim::RegisterFile& registers = board.chip.registers;
        const bool fetch = std::string_view(row.command).starts_with("rdma");
        const u32 bank = fetch ? 0x130A00 + 0x40 * row.dma : 0x130800 + 0x40 * row.dma;
        const u32 control = registers.Peek(bank);
        EXPECT_EQ(control & 1, 1u) << "enabled";
        EXPECT_EQ(control >> 4 & 1, row.autoMode);
        EXPECT_EQ(control >> 8 & 0xF, row.precision);
        EXPECT_EQ(registers.Peek(bank + 0x02) & 0x1FFF, row.pitch);
        // Units per line: a pixel each for a fetch; four pixels for every store here.
        EXPECT_EQ(registers.Peek(bank + 0x08), fetch ? kFrameWidth - 1 : kFrameWidth / 4 - 1);
        EXPECT_EQ(registers.Peek(bank + 0x0A), fetch ? kFrameHeight - 1 : (kFrameHeight - 1) | 0x8000);
        EXPECT_EQ((registers.Peek(bank + 0x10) | (registers.Peek(bank + 0x12) & 0xFFF) << 16) << 4, address);
        if (!fetch) {
            EXPECT_EQ(registers.Peek(0x1308F2) >> (4 * row.dma + 2) & 1, row.packAtMsb);
        }
    }
}

// The pipes whose input masks are lifted.
struct LiftedMasks {
    explicit LiftedMasks(Board& board) {
        for (const u32 pipe : {0u, 1u}) {
            board.chip.registers.OnWrite(0x13021C + 2 * pipe, [this, pipe](const sim::RegisterWrite& write) {
                if ((write.value & 1) == 0) {
                    pipes.insert(pipe);
                }
            });
        }
    }
    LiftedMasks(const LiftedMasks&) = delete;
    std::set<u32> pipes;
};

// A trigger lifts the input mask of the pipe that its argument picks: 0 for pipe 0, any other value for pipe 1.
TEST(ToolFrameBuffer, TriggersThePipeItNames) {
    for (const auto& [line, pipe] : {std::pair{"rdma_trigger 0", 0u}, {"rdma_trigger 1", 1u}, {"rdma_trigger 7", 1u}}) {
        SCOPED_TRACE(line);
        Board board;
        ASSERT_NE(OpenWithFrameBuffer(board, kCameraBayer16, true), 0u);
        const LiftedMasks lifted(board);
        Script({line});
        EXPECT_EQ(lifted.pipes, std::set<u32>{pipe});
    }
}

// The fetch ioctl programs the read DMA of its pipe, with the compression of its record as the DMA's auto mode and
// its pitch in 16-byte units, and then triggers that pipe. Pipe 0 takes the record's Bayer order, which the hardware
// counts with the last two swapped; pipe 1 leaves it as the channel's (0).
TEST(ToolFrameBuffer, FetchesWhatTheIoctlAsks) {
    struct Case {
        u32 pipe, compress, frameIndex;
        s32 bayerId;
        u32 orderCode;
    };
    for (const Case& row : {Case{0, 0, 1, 2, 3}, {1, 1, 0, 3, 0}, {0, 1, 0, 3, 2}}) {
        SCOPED_TRACE(testing::Message() << "pipe " << row.pipe << " compress " << row.compress);
        Board board;
        ASSERT_NE(OpenWithFrameBuffer(board, kCameraBayer16, true), 0u);
        const sim::Memory::Buffer input = board.Allocate(2 * kFrameWidth * kFrameHeight);
        const LiftedMasks lifted(board);
        Ioctl(0x40244903, Words32({row.pipe, 2 * kFrameWidth, kFrameWidth, kFrameHeight, Raw(input.bus), kCameraBayer16,
                                   static_cast<u32>(row.bayerId), row.compress, row.frameIndex}));

        const u32 control = board.chip.registers.Peek(0x130A00 + 0x40 * row.pipe);
        EXPECT_EQ(control & 1, 1u) << "enabled";
        EXPECT_EQ(control >> 4 & 1, row.compress);
        EXPECT_EQ(board.chip.registers.Peek(0x130A02 + 0x40 * row.pipe) & 0x1FFF, 2 * kFrameWidth / 16);
        EXPECT_EQ(lifted.pipes, std::set<u32>{row.pipe});
        EXPECT_EQ(board.chip.registers.Peek(0x130228) >> 8 & 3, row.orderCode);
    }
}

// Unforced, the buffer holds a ring of a quarter of the frame, and a DMA over the whole frame would run past its end:
// neither command programs one.
TEST(ToolFrameBuffer, LeavesItsDmasOffForABufferThatHoldsPartOfAFrame) {
    for (const CameraPixelFormat format : {kCameraBayer8, kCameraBayer16}) {
        SCOPED_TRACE(testing::Message() << "depth " << format);
        Board board;
        ASSERT_NE(OpenWithFrameBuffer(board, format, false), 0u);
        Script({"rdma_config 0 0", "wdma_config 0"});
        EXPECT_EQ(board.chip.registers.Peek(0x130A00) & 1, 0u) << "read DMA 0";
        EXPECT_EQ(board.chip.registers.Peek(0x130800) & 1, 0u) << "write DMA 0";
    }
}

// The channel's row of ispmid_info, from its input width to its Bayer id: InW InH Mod HDR 3DNR Rot Fmt BayID.
using OpenedRow = std::array<int, 8>;

std::optional<OpenedRow> OpenedAs(u32 channel) {
    const std::string info = ReadNode(kFiles + "ispmid_info");
    const std::regex row("\n +" + std::to_string(channel) +
                         R"( +(\d+) +(\d+) +(\d+) +(\d+) +(\d+) +(\d+) +(-?\d+) +(\d+) )");
    std::smatch match;
    if (!std::regex_search(info, match, row)) {
        return std::nullopt;
    }
    OpenedRow facts{};
    for (u32 field = 0; field < facts.size(); ++field) {
        facts[field] = std::stoi(match[field + 1]);
    }
    return facts;
}

// A test run's attributes, and the ioctls' records, reach the channel that they open: frame-mode HDR is line-overlap
// HDR; mode 5 takes YUV; on-chip memory takes 12 bits; 90, 180, 270, 360 and 720 degrees are rotation types 1 to 5,
// each with light 3DNR, and other angles none; a converter that down-samples halves the width. The open ioctl's input
// starts at its crop, so it is 8 + 320 by 4 + 240. A real-time channel needs its sensor: the live rows close the rig's
// channel and open it again. The plain opens give no size and pixel format -1; the full-HD one gives code 3. A YUV
// channel from memory sets the ISP's YUV order at its switch: a test run's order 1 puts chroma first, and the open
// ioctl's, which its record leaves 0, luma first.
TEST(ToolOpens, HandTheirSettingsToTheChannel) {
    struct Case {
        bool live;
        std::vector<std::string> script;
        u32 ioctl;
        Bytes record;
        u32 channel;
        OpenedRow row;
        std::optional<u32> lumaFirst{};
    };
    const std::string init = "fpga_init 0 128 96 2";
    const u32 kOpen = 0x40044901;
    const u32 kOpenAttr = 0x40344906;
    const Case cases[] = {
        {false, {init, "fpga_open"}, 0, {}, 0, {128, 96, 2, 0, 0, 0, 3, 0}},
        {false, {"fpga_init 0 128 96 3", "fpga_open"}, 0, {}, 0, {128, 96, 3, 2, 0, 0, 3, 0}},
        {false, {"fpga_init 1 128 96 5", "fpga_open"}, 0, {}, 1, {128, 96, 5, 0, 0, 0, 4, 0}, 0},
        {false, {init, "fpga_imi", "fpga_open"}, 0, {}, 0, {128, 96, 2, 0, 0, 0, 2, 0}},
        {false, {init, "fpga_3dnr", "fpga_open"}, 0, {}, 0, {128, 96, 2, 0, 2, 0, 3, 0}},
        {false, {init, "fpga_rot 90", "fpga_open"}, 0, {}, 0, {128, 96, 2, 0, 1, 1, 3, 0}},
        {false, {init, "fpga_rot 180", "fpga_open"}, 0, {}, 0, {128, 96, 2, 0, 1, 2, 3, 0}},
        {false, {init, "fpga_rot 270", "fpga_open"}, 0, {}, 0, {128, 96, 2, 0, 1, 3, 3, 0}},
        {false, {init, "fpga_rot 360", "fpga_open"}, 0, {}, 0, {128, 96, 2, 0, 1, 4, 3, 0}},
        {false, {init, "fpga_rot 720", "fpga_open"}, 0, {}, 0, {128, 96, 2, 0, 1, 5, 3, 0}},
        {false, {init, "fpga_rot 45", "fpga_open"}, 0, {}, 0, {128, 96, 2, 0, 1, 0, 3, 0}},
        {false, {init, "ispscl_y2b 1 0", "fpga_open"}, 0, {}, 0, {64, 96, 2, 0, 0, 0, 3, 0}},
        // Channel, crop x and y, width, height, format, Bayer id, mode, HDR type, -, 3DNR, rotation, ack-tie.
        {false,
         {},
         kOpenAttr,
         Words32(
             {1, 8, 4, 320, 240, kCameraBayer10, 2, kIspModeFrameHdr, kCameraHdrLineOverlap, 0, 1, kIspRotate180, 1}),
         1,
         {328, 244, 3, 2, 1, 2, 1, 2}},
        {false,
         {},
         kOpenAttr,
         Words32({1, 0, 0, 128, 96, kCameraYuv422, 0, kIspModeFrameBypass, 0, 0, 0, 0, 0}),
         1,
         {128, 96, 5, 0, 0, 0, 4, 0},
         1},
        {false, {}, kOpen, Words32({kIspModeFrame}), 0, {0, 0, 2, 0, 0, 0, -1, 0}},
        {true, {"open"}, 0, {}, 0, {0, 0, 0, 0, 0, 0, -1, 0}},
        {true, {"openex"}, 0, {}, 0, {1920, 1080, 0, 0, 0, 0, 3, 0}},
        {true, {"fpga_init 0 320 256 0", "fpga_hdr", "fpga_open"}, 0, {}, 0, {320, 256, 1, 0, 0, 0, 3, 0}},
    };
    for (const Case& row : cases) {
        testing::Message trace;
        for (const std::string& line : row.script) {
            trace << line << "; ";
        }
        SCOPED_TRACE(trace << std::hex << row.ioctl);
        Board board;
        std::optional<RequestRig> rig;
        if (row.live) {
            rig.emplace(board, true);
            rig->Close();
        } else {
            board.Load();
        }
        Ioctl(kQueueControl, Words32({129}));
        for (const std::string& line : row.script) {
            Script({line});
        }
        if (row.ioctl != 0) {
            Ioctl(row.ioctl, row.record);
        }
        EXPECT_EQ(OpenedAs(row.channel), row.row);
        if (row.lumaFirst) {
            Script({"cmdq_riu_mode", "swch " + std::to_string(row.channel)});
            EXPECT_EQ(board.chip.registers.Peek(0x130228) >> 1 & 1, *row.lumaFirst);
        }
    }
}

// A quarter turn either way lays the test channel on its side: the second size pair of its attributes, and the
// output that it opens with, are the crop's height by its width.
TEST_F(ToolDevice, ATestChannelTurnedAQuarterOpensOnItsSide) {
    for (const auto& [turn, onItsSide] :
         {std::pair{"fpga_rot 90", true}, {"fpga_rot 270", true}, {"fpga_rot 180", false}}) {
        SCOPED_TRACE(turn);
        Ioctl(kQueueControl, Words32({129}));
        Script({"fpga_close", "fpga_init 0 128 96 2", turn, "fpga_open"});
        const std::pair expected = onItsSide ? std::pair(96u, 128u) : std::pair(128u, 96u);
        const CameraOpenAttr& attr = ispmid::g_tIspFpgaOpenAttr;
        EXPECT_EQ(std::pair(attr.outputWidth, attr.outputHeight), expected);
        const ispmid::ChData* data = ispmid::FindOpenChannel(0);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::pair(data->inOut.outputWidth, data->inOut.outputHeight), expected);
    }
}

TEST_F(ToolDevice, IoctlsFailOnlyForTheirTypeOrAnAddress) {
    EXPECT_EQ(Ioctl(0x40044A01, Bytes(4)), -CAM_ENOTTY);
    EXPECT_EQ(Ioctl(0x40047101, Bytes(4)), 0);
    EXPECT_EQ(Ioctl(0x40044906, Bytes(4)), 0);
    for (const u32 number : {0x40044901, 0x40244903, 0x40484904, 0x40044905, 0x40344906, 0x40044907}) {
        EXPECT_EQ(OpenDevice("/dev/ispmid").Ioctl(number), -CAM_EFAULT) << std::hex << number;
    }

    board.system.allocations.FailNth(2);
    for (int times = 0; times < 3; ++times) {
        Ioctl(kQueueControl, Words32({128}));
    }
    EXPECT_EQ(board.CountInLog("===== VEMO_CMDQ_InitCmdqMmapInfo ====="), 1u);

    Ioctl(kQueueControl, Words32({129}));
    EXPECT_EQ(Ioctl(0x40344906, Words32({3, 0, 0, 320, 240, kCameraBayer10, 1, kIspModeFrame, 0, 0, 0, 0, 0})), 0);
    EXPECT_THAT(ReadNode(kFiles + "ispmid_info"), HasSubstr("   3  320  240   2"));
}

TEST(ToolOnALiveChannel, TestsTheQueueForcesAnExposureAndDumpsATable) {
    Board board;
    RequestRig rig(board, true);
    rig.RunFrames(2);

    // The queue's own test writes one scratch register whole; a forced exposure falls back to unity gains and -5 EV.
    board.chip.registers.Poke(sim::RegisterAt(0x1302, 0x68), 0x1234);
    Script({"cmdq_ut", "ae_gain 0 0 0 0"});
    rig.RunFrames(1);
    EXPECT_EQ(board.chip.registers.Peek(0x1302, 0x68), 0x55AAu);
    EXPECT_TRUE(board.Logged("SensorGain=1024, IspGain=1024, i4BVx16384=-81920."));
    Script({"ae_gain 0 2048 3072 2"});
    EXPECT_TRUE(board.Logged("SensorGain=2048, IspGain=3072, i4BVx16384=32768."));

    // A real-time channel takes the acknowledge tie from its next frame, in pipe 0's asynchronous-acknowledge bit.
    for (const u32 enable : {1u, 0u}) {
        Script({"vemo_tie1 0 " + std::to_string(enable)});
        rig.RunFrames(1);
        EXPECT_EQ(board.chip.registers.Peek(0x13022C) & 1, enable);
    }
    // Written by the CPU, the tie lands at once; into the command buffers, it waits for a frame.
    Script({"cmdq_riu_mode", "vemo_tie1 0 1"});
    EXPECT_EQ(board.chip.registers.Peek(0x13022C) & 1, 1u);
    Script({"cmdq_buf_mode", "vemo_tie1 0 0"});
    EXPECT_EQ(board.chip.registers.Peek(0x13022C) & 1, 1u);
    rig.RunFrames(1);
    EXPECT_EQ(board.chip.registers.Peek(0x13022C) & 1, 0u);

    // Entries of three values (the gamma of R, G and B) take the steps of four; an entry of three bytes is not a size.
    const auto dump = [&](u32 entryBytes) {
        board.TakeLog();
        Script({"isp_mload_read " + std::to_string(entryBytes) + " 8 17 0"});
        const std::string log = board.TakeLog();
        return log.substr(log.find('\n', log.find("isp_buf_read")) + 1);
    };
    EXPECT_THAT(dump(2), HasSubstr("4:0x0033\n"));
    EXPECT_THAT(dump(4), HasSubstr("\n3:0x0033,0x0000\n"))
        << "entry 3 holds halves 6 and 7: the blue of gamma entry 1 and its padding";
    EXPECT_THAT(dump(8), HasSubstr("7:0x00B9,0x00B9,0x00B9\n"));
    EXPECT_EQ(dump(6), dump(8));
    EXPECT_EQ(dump(3), "");

    // A channel that the open ioctl opens takes the tie from its record. The rig's close masks the input.
    for (const u8 tie : {1, 0}) {
        rig.Close();
        Ioctl(0x40344906,
              Words32({0, 0, 0, rig.kWidth, rig.kHeight, kCameraBayer16, 0, kIspModeRealTime, 0, 0, 0, 0, tie}));
        Script({"vif_mask_off"});
        rig.RunFrames(2);
        EXPECT_EQ(board.chip.registers.Peek(0x13022C) & 1, tie);
    }
}

TEST(ToolOnALiveChannel, CapturesIntoOneBufferThatFitsTheChannel) {
    Board board;
    RequestRig rig(board, true);
    rig.RunFrames(2);

    // The test size is smaller than the channel's.
    Script({"fpga_init 0 16 16 0", "isp_raw 0"});
    rig.RunFrames(4);
    EXPECT_TRUE(board.Logged("Pipe0 DONE"));

    for (int times = 0; times < 2; ++times) {
        Script({"fpga_init 0 320 256 0", "isp_dma"});
        rig.RunFrames(3);
    }
    EXPECT_EQ(board.CountInLog("ISP ExtWDMA width:320"), 3u);
    Script({"fpga_init 0 4000 3000 0", "save_dma"});
    const Bytes& picture = board.system.files["IspOutput.Bin"];
    ASSERT_EQ(picture.size(), 4 * rig.kWidth * rig.kHeight);
    EXPECT_NEAR(picture[2 * rig.kWidth * rig.kHeight - 1], 128, 64);
    for (const char* turn : {"fpga_rot 270", "fpga_rot 90"}) {
        board.system.files.erase("IspOutput_ROT.Bin");
        Script({turn, "save_dma"});
        EXPECT_EQ(board.system.files["IspOutput_ROT.Bin"], picture) << turn;
    }

    // A larger buffer takes the place of the one that the output was running into.
    Script({"isp_dma_crop"});
    rig.RunFrames(3);

    // The panel's picture is the whole output of a channel of its size, 800 x 480, through the cropping port.
    rig.Close();
    Script({"fpga_init 0 800 480 0", "fpga_open", "isp_dma_crop"});
    const sim::RegisterFile& registers = board.chip.registers;
    EXPECT_EQ(registers.Peek(0x130C7C), 800u);
    EXPECT_EQ(registers.Peek(0x130C7E), 480u);
    EXPECT_EQ(registers.Peek(0x133EA4), 799u);
    EXPECT_EQ(registers.Peek(0x133EA8), 479u);

    // Channel 2's picture comes from the output's second tap, channel 1's from the first.
    for (const auto& [channel, secondTap] : {std::pair{1u, 0u}, {2u, 1u}}) {
        Script({"fpga_init " + std::to_string(channel) + " 320 256 0", "fpga_open", "isp_dma"});
        EXPECT_EQ(registers.Peek(0x133E20) >> 10 & 1, secondTap) << channel;
        EXPECT_EQ(registers.Peek(0x133EA0) >> 1 & 3, secondTap) << channel;
    }
}

TEST(ToolOnALiveChannel, CopiesStatisticsOnlyToUserMemory) {
    Board board;
    RequestRig rig(board, true);
    rig.RunFrames(5);

    Bytes exposure(4096);
    struct {
        u32 type;
        u32 physical;
        void* buffer;
    } record{0, 0, exposure.data()};
    const u32 number = 0x40004908 | sizeof record << 16;
    OpenDevice tool("/dev/ispmid");
    EXPECT_EQ(tool.Ioctl(number, record), -CAM_EFAULT);
    EXPECT_EQ(SumOf(exposure), 0u);

    const UserMemory reachable(exposure.data(), exposure.size());
    EXPECT_EQ(tool.Ioctl(number, record), 0);
    EXPECT_NE(SumOf(exposure), 0u);

    // The second kind is the white balance's, whole.
    Bytes balance(34560);
    const UserMemory reachableToo(balance.data(), balance.size());
    record = {1, 0, balance.data()};
    EXPECT_EQ(tool.Ioctl(number, record), 0);
    Bytes request(34568);
    ASSERT_EQ(RequestRig::Get(0x2E07, request), 0);
    EXPECT_TRUE(std::equal(balance.begin(), balance.end(), request.begin() + 8));
}

}  // namespace
}  // namespace vemo::test
