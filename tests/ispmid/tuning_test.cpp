// From a tuning file to the ISP's registers, with and without index mode.
#include <gmock/gmock.h>
#include <vemo/algo_if.h>
#include <vemo/camera_requests.h>

#include <cstring>
#include <numeric>

#include "ispmid/drv/handler.h"
#include "ispmid/drv/index_mode.h"
#include "tests/ispmid/memory_frames.h"
#include "tests/tuning/store_rig.h"

namespace vemo::test {
namespace {

using namespace tuning;

constexpr u32 kSkipIndexMode = 0x1000;
constexpr u32 kClipLevel = sim::RegisterAt(0x1338, 1);
constexpr u32 kBuiltInClipLevel = 4095;

void Seal(std::vector<u8>& image) {
    std::vector<u32> words(CFG_STORE_BYTES / sizeof(u32));
    std::memcpy(words.data(), &image[sizeof(CfgImageHeader)], words.size() * sizeof(u32));
    const u32 checksum = std::accumulate(words.begin(), words.end(), 0u);
    std::memcpy(image.data(), &checksum, sizeof checksum);
}

std::vector<u8> FileOf(const TuningStore& store) {
    const CfgDbgBuf* contents = store;
    std::vector<u8> image(sizeof(CfgImageHeader));
    image.insert(image.end(), contents->buffer, contents->buffer + contents->size);
    Seal(image);
    return image;
}

std::vector<u8> FileWithClipLevel(u16 level) {
    TuningStore store;
    store.Set<u16>(IQ_CCM_CLIP_LEVEL, {level});
    return FileOf(store);
}

class TuningTest : public testing::Test {
protected:
    TuningTest() { middleware.isp.movesPixels = false; }
    u32 Register(u32 address) const { return board.chip.registers.Peek(address); }

    Board board;
    Middleware middleware{board};
};

TEST_F(TuningTest, ThePadsFileReachesTheRegistersAndTheTables) {
    constexpr u32 kRgbGammaSram = 17;
    TuningStore store;
    store.Set<u16>(IQ_CCM_CLIP_LEVEL, {0x0ABC});
    store.Set<u8>(IQ_DM_SMOOTH_STR, std::vector<u8>(16, 0x5D));
    store.Set<u16>(IQ_COLORTRANS_U_OFFSET, {0x0123});
    store.Set<u16>(IQ_OBC_P1_GB_OFST, std::vector<u16>(16, 0x0400));
    board.PutFile("/config/iqfile/iqfile2.bin", FileOf(store));

    for (const bool realTime : {true, false}) {
        SCOPED_TRACE(realTime);
        board.chip.Get<sim::Mload>().Loads().clear();
        LiveCamera camera(middleware, {.pad = realTime ? 2u : 3u, .channel = 7, .realTime = realTime});
        camera.SkipFrames(8);
        EXPECT_EQ(Register(kClipLevel), 0x0ABCu);
        EXPECT_EQ(Register(sim::RegisterAt(0x1325, 3)) >> 8, 0x5Du);
        EXPECT_EQ(Register(sim::RegisterAt(0x133E, 115)), 0x0123u);
        EXPECT_EQ(Register(sim::RegisterAt(0x1313, 3)), 0x0400u);
        EXPECT_THAT(board.chip.Get<sim::Mload>().Loads(), testing::Contains(kRgbGammaSram));

        board.system.files["/config/iqfile/iqfile3.bin"] = FileOf(store);
        for (const u32 address : {kClipLevel, sim::RegisterAt(0x1325, 3), sim::RegisterAt(0x1313, 3)}) {
            board.chip.registers.Poke(address, 0);
        }
    }
}

// The image quality takes its ISO step from the total gain, sensor gain x ISP gain rounded to the nearest 1/1024: the
// first step whose gain is not below it. 3,008 x 1,032 / 1,024 is 3,031.5, so it is past a step of 3,031.
TEST_F(TuningTest, TheIsoStepFollowsTheTotalGainRoundedToTheNearest) {
    TuningStore store;
    store.Set<u32>(IQ_ISO_GAIN_TBL_A, {1024, 2048, 3031, 4096, 8192, 16384, 32768, 65536, 131072, 262144, 524288,
                                       1048576, 2097152, 4194304, 8388608, 16777216});
    board.PutFile("/config/iqfile/iqfile2.bin", FileOf(store));
    LiveCamera camera(middleware, {.pad = 2, .realTime = true});
    ASSERT_EQ(camera.channel.Set(kRequestCustom3A, CameraCus3AEnable{.ae = 1}), 0);
    for (const auto& [ispGain, step] : {std::pair{1024u, 2u}, {1032u, 3u}}) {
        const CameraAeParam wanted{.changed = 1, .longExposure = {5000, 3008, ispGain}};
        ASSERT_EQ(camera.channel.Set(kRequestAeParam, wanted), 0);
        camera.SkipFrames(6);
        EXPECT_EQ(camera.channel.Get<u32>(ALGO_ID_IQ_IQind), step) << ispGain;
    }
}

// The image quality is told how the picture is turned: a quarter turn lays the shading grid on its side, and a turn
// or a flip, which reorder the lines, takes the colour-fringe filter off the sensor's line order. A mirror keeps the
// lines in order.
TEST_F(TuningTest, TheImageQualityKnowsHowThePictureIsTurned) {
    constexpr u32 kShadingGrid = sim::RegisterAt(0x131D, 64);  // bit 2 portrait
    constexpr u32 kFringeInput = sim::RegisterAt(0x1327, 0);   // bit 8 in the sensor's line order
    middleware.isp.movesPixels = false;
    const struct {
        IspRotation rotation;
        bool portrait;
        bool linesInOrder;
    } cases[] = {{kIspRotate90, true, false},
                 {kIspRotate180, false, false},
                 {kIspRotateMirror, false, true},
                 {kIspRotateFlip, false, false}};
    for (const auto& [rotation, portrait, linesInOrder] : cases) {
        LiveCamera camera(middleware,
                          {.realTime = true, .crop = VifRect{0, 0, 320, 256}, .dnrLevel = 1, .rotation = rotation});
        camera.SkipFrames(8);
        EXPECT_EQ(sim::BitOf(Register(kShadingGrid), 2), portrait) << rotation;
        EXPECT_EQ(sim::BitOf(Register(kFringeInput), 8), linesInOrder) << rotation;
    }
}

// The image quality is told whether the ISP merges two exposures, the sensor has merged them, or there is one. Only a
// single exposure takes the black level behind the gains, and the ISP's own merge always has the local tone mapping.
TEST_F(TuningTest, TheImageQualityKnowsWhoMergesTheExposures) {
    constexpr u32 kBlackLevelBehindGains = sim::RegisterAt(0x1312, 80);  // bit 0
    constexpr u32 kLocalToneMapping = sim::RegisterAt(0x1322, 0);        // bit 0
    middleware.isp.movesPixels = false;
    for (const auto& [hdrType, blackLevel, localToneMapping] : {std::tuple{kCameraHdrOff, true, false},
                                                                {kCameraHdrEmbedded, false, false},
                                                                {kCameraHdrVirtualChannel, false, true}}) {
        LiveCamera camera(middleware, {.realTime = true, .hdr = hdrType == kCameraHdrVirtualChannel});
        if (hdrType == kCameraHdrEmbedded) {
            VemoVpeIspInputCfg merged = camera.Format();
            merged.hdrType = kCameraHdrEmbedded;
            camera.input.Mask();
            ASSERT_TRUE(camera.channel.Open(merged));
            camera.input.Unmask();
        }
        camera.SkipFrames(8);
        EXPECT_EQ(sim::BitOf(Register(kBlackLevelBehindGains), 0), blackLevel) << hdrType;
        EXPECT_EQ(sim::BitOf(Register(kLocalToneMapping), 0), localToneMapping) << hdrType;
    }
}

TEST_F(TuningTest, AFileThatIsNotSoundGivesWayToTheBuiltInTuning) {
    const std::vector<u8> sound = FileWithClipLevel(1000);
    std::vector<u8> damaged = sound;
    damaged[5000] ^= 1;
    std::vector<u8> foreign = sound;
    std::ranges::rotate(foreign.begin() + 20'000, foreign.begin() + 20'004, foreign.begin() + 30'000);
    Seal(foreign);

    const std::pair<std::vector<u8>, u32> files[] = {
        {sound, 1000},
        {damaged, kBuiltInClipLevel},
        {foreign, kBuiltInClipLevel},
        {{sound.begin(), sound.end() - 1}, kBuiltInClipLevel},
        {std::vector<u8>(8), kBuiltInClipLevel},
    };
    const MemoryFrame frame(board);
    for (const auto& [file, clipLevel] : files) {
        board.PutFile("/config/iqfile/iqfile0.bin", file);
        IspChannel channel(middleware);
        ASSERT_TRUE(channel.Open(frame.format));
        channel.Process(frame);
        EXPECT_EQ(Register(kClipLevel), clipLevel) << "file " << &file - &files[0].first;
    }
}

TEST_F(TuningTest, InterleavedChannelsEachSeeTheirOwn) {
    constexpr u32 kChannelMarker = 0x1302FA;
    board.PutFile("/config/iqfile/iqfile0.bin", FileWithClipLevel(1000));
    board.PutFile("/config/iqfile/iqfile1.bin", FileWithClipLevel(2000));
    LiveCamera first(middleware, {.pad = 0, .pipe = 0, .channel = 4});
    LiveCamera second(middleware, {.pad = 1, .pipe = 1, .channel = 9});

    for (u32 frame = 0; frame < 10; ++frame) {
        first.SkipFrames(1);
        EXPECT_THAT((std::array{Register(kClipLevel), Register(kChannelMarker)}), testing::ElementsAre(1000, 0xA504));
        second.SkipFrames(1);
        EXPECT_THAT((std::array{Register(kClipLevel), Register(kChannelMarker)}), testing::ElementsAre(2000, 0xA509));
    }
}

// Before the first frame, fills channel 0's index list with writes of what its registers hold: banks of the image
// blocks that no model reacts to. Answers the commands listed.
u32 FillIndexList(const Board& board) {
    constexpr u32 kRegistersPerBank = 128;
    const ispmid::CoreLock lock;
    ispmid::ChData* data = ispmid::FindOpenChannel(0);
    EXPECT_NE(ispmid::CameraIspCmdqBuffer_IndexMode_RegWM(*data, sim::RegisterAt(0x1350, 0), 0, 0xFFFF), 0)
        << "past the ISP's banks, with room in the list";
    bool refused = false;
    for (u32 bank = 0x131C; bank <= 0x1338; ++bank) {
        for (u32 index = 0; bank != 0x1328 && index < kRegistersPerBank; ++index) {
            const u32 address = sim::RegisterAt(bank, index);
            const auto value = static_cast<u16>(board.chip.registers.Peek(address));
            refused |= ispmid::CameraIspCmdqBuffer_IndexMode_RegWM(*data, address, value, 0xFFFF) != 0;
        }
    }
    EXPECT_TRUE(refused);
    return data->indexList.count;
}

// The ISP's registers after some frames of a scene that keeps AE and AWB still.
std::map<u32, u32> SteadyRegisters(u32 skipFlags, bool fullIndexList = false) {
    Board board;
    Middleware middleware(board);
    SetSkipFlags(skipFlags);
    LiveCamera camera(middleware, {.crop = VifRect{0, 0, 320, 256}, .dnrLevel = 1});
    camera.sensor.scene = Grey(0.2, 0.75, 0.5);
    if (fullIndexList) {
        // The replay adds a line of no-ops behind the last command, which must still lie in the list's memory.
        EXPECT_EQ(FillIndexList(board), 24'000u / 8 - 2);
    }
    camera.SkipFrames(48);
    const auto registers = board.chip.registers.Snapshot(0x130000, 0x134FFF);
    return {registers.begin(), registers.end()};
}

void ExpectSameButForMarkers(std::map<u32, u32>& indexed, std::map<u32, u32>& buffered) {
    for (u32 address = 0x130000; address < 0x135000; address += 2) {
        const bool marker = address >= 0x1302F8 && address <= 0x1302FE;
        EXPECT_TRUE(marker || indexed[address] == buffered[address])
            << std::hex << address << ": " << indexed[address] << " against " << buffered[address];
    }
}

TEST(IndexModeTest, LeavesTheSameRegistersButForItsMarkers) {
    std::map<u32, u32> indexed = SteadyRegisters(0);
    std::map<u32, u32> buffered = SteadyRegisters(kSkipIndexMode);
    EXPECT_EQ(indexed[0x1302FE], 48u) << "one replay for each frame";
    EXPECT_EQ(buffered[0x1302FE], 0u);
    ExpectSameButForMarkers(indexed, buffered);
}

// What no longer fits into the list goes through the command buffer.
TEST(IndexModeTest, AFullListLosesNoWrite) {
    std::map<u32, u32> full = SteadyRegisters(0, true);
    std::map<u32, u32> buffered = SteadyRegisters(kSkipIndexMode);
    EXPECT_EQ(full[0x1302FE], 48u) << "the markers of a replay must reach the ISP too";
    ExpectSameButForMarkers(full, buffered);
}

}  // namespace
}  // namespace vemo::test
