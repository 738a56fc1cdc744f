// The request dispatcher, through VemoIspApiSet and VemoIspApiGet.
#include "ispmid/drv/dispatcher.h"
#include "ispmid/drv/statistics.h"

#include <gmock/gmock.h>
#include <vemo/sensor_driver.h>

#include <cstring>
#include <map>
#include <set>
#include <tuple>

#include "tests/isp_requests/api_bin_writer.h"
#include "tests/isp_requests/request_ids.h"
#include "tests/isp_requests/request_rig.h"

namespace vemo::test {
namespace {

using testing::AnyOf;

s32 Send(Directions direction, u32 id, Bytes payload) {
    return direction == kSet ? RequestRig::Set(id, payload) : RequestRig::Get(id, payload);
}

Bytes Read(u32 id, Bytes payload) {
    EXPECT_EQ(RequestRig::Get(id, payload), 0) << std::hex << id;
    return payload;
}

// This chip lacks what they tune, and takes them at any size.
const std::set<u32> kIgnored{0x101A, 0x1020, 0x1025, 0x1026};

// What a payload of the right size answers: a get of zeros, and a set of what the get gave.
s32 AnswerOf(Directions direction, u32 id) {
    switch (id) {
    case 0x1023:  // no linearity table
    case 0x2E18:  // no I2C address
    case 0x2E1E:  // no infrared pixels
        return 5;
    case 0x2E14:
    case 0x2E16:
    case 0x2E1A:  // no memory to capture into
        return 12;
    case 0x2E0B:  // only 32 x 32 blocks
        return direction == kSet ? -1 : 0;
    default:
        return 0;
    }
}

class EveryRequest : public testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(RealTime, EveryRequest, testing::Bool());

TEST_P(EveryRequest, IsServedAtItsSizeInItsDirectionsWhileTheChannelIsOpen) {
    Board board;
    RequestRig rig(board, GetParam());
    rig.RunFrames(6);

    for (const auto& [id, size, directions] : kRequestIds) {
        const bool isCrop = id == 0x2E22 || id == 0x2E23;
        Bytes payload = isCrop ? Words32({0, rig.kWidth | rig.kHeight << 16}) : Bytes(size);
        for (const Directions direction : {kGet, kSet}) {
            SCOPED_TRACE(sim::Format("%s 0x%04X", direction == kSet ? "set" : "get", id));
            const bool served = (directions & direction) != 0;
            const s32 wrongSize = kIgnored.contains(id) ? 0 : served ? 14 : 15;
            EXPECT_EQ(Send(direction, id, Bytes(size - 1)), wrongSize);
            EXPECT_EQ(Send(direction, id, Bytes(size + 1)), wrongSize);

            const s32 expected = served ? AnswerOf(direction, id) : 15;
            EXPECT_EQ(direction == kSet ? rig.Set(id, payload) : rig.Get(id, payload), expected);

            const bool takesNull = kIgnored.contains(id) || id == 0x2E08 || (id == 0x2E0C && direction == kGet);
            if (served && !takesNull) {
                EXPECT_NE((direction == kSet ? VemoIspApiSet : VemoIspApiGet)(0, 0, id, size, nullptr), 0);
            }
        }
    }
    rig.RunFrames(4);

    rig.Close();
    for (const auto& [id, size, directions] : kRequestIds) {
        EXPECT_EQ(Send(kSet, id, Bytes(size)), id == 0x2E08 ? 0 : 6) << std::hex << id;
        EXPECT_EQ(Send(kGet, id, Bytes(size)), id == 0x0066 ? 0 : 6) << std::hex << id;
    }
}

TEST(Dispatcher, ServesNoOtherId) {
    Board board;
    RequestRig rig(board);
    std::set<u32> known{0x240F, 0x2410, 0x2414, 0x2415, 0x2416, 0x2417, 0x3000, 0x3001, 0x3002, 0x3003};
    for (const RequestId& request : kRequestIds) {
        known.insert(request.id);
    }
    for (u32 id = 0; id < 0x3100; ++id) {
        if (!known.contains(id)) {
            ASSERT_EQ(Send(kSet, id, Bytes(4)), 15) << std::hex << id;
            ASSERT_EQ(Send(kGet, id, Bytes(4)), 15) << std::hex << id;
        }
    }
    u32 word = 0;
    EXPECT_EQ(VemoIspApiGet(0, 32, 0x3003, 4, &word), 6);
}

TEST(Dispatcher, HasNoStatisticsBeforeTheFirstFrame) {
    Board board;
    RequestRig rig(board);
    const std::map<u32, u32> sizes{{0x2E01, 46088}, {0x2E02, 256},   {0x2E03, 256},  {0x2E07, 34568},
                                   {0x2E0D, 7168},  {0x2C04, 23044}, {0x2C05, 34560}};
    for (const auto& [id, size] : sizes) {
        EXPECT_THAT(Send(kGet, id, Bytes(size)), AnyOf(5, 12, -1)) << std::hex << id;
    }
    rig.RunFrames(2);
    const Bytes exposure = Read(0x2E01, Bytes(46088));
    EXPECT_EQ(Bytes(&exposure[0], &exposure[8]), Words32({32, 32}));
    EXPECT_NE(SumOf(std::span(exposure).subspan(8, 4096)), 0u);

    // A focus window is one row of the AF area, and there are no more rows behind the sixteenth. The requests ask
    // only for whole rows of windows 0 to 15, so the accessors are called here to show their bounds.
    const Bytes focus = Read(0x2E0D, Bytes(sizeof(CameraAfStatistics)));
    Bytes window(1000, 0xA5);
    EXPECT_EQ(ispmid::CameraGetAfStats(rig.kChannel, 1000, window.data(), 2), kIspAfRowBytes);
    EXPECT_TRUE(std::equal(&focus[2 * kIspAfRowBytes], &focus[3 * kIspAfRowBytes], window.begin()));
    EXPECT_EQ(window[kIspAfRowBytes], 0xA5);
    EXPECT_EQ(ispmid::CameraGetAfStats(rig.kChannel, 1000, window.data(), kIspAfWindows), 0);
    EXPECT_EQ(window[0], focus[2 * kIspAfRowBytes]);
    // A histogram has 256 bins, and there are two.
    EXPECT_EQ(ispmid::CameraGetHistoStats(rig.kChannel, 1, 300, window.data()), 256);
    EXPECT_EQ(ispmid::CameraGetHistoStats(rig.kChannel, 0, 100, window.data()), 100);
    EXPECT_EQ(ispmid::CameraGetHistoStats(rig.kChannel, 2, 300, window.data()), 0);
}

TEST(Dispatcher, UnpacksWindowsAndWords) {
    Board board;
    RequestRig rig(board);
    rig.RunFrames(1);

    EXPECT_EQ(Send(kSet, 0x2E0E, Words32({3, 10, 20, 1500, 700})), 0);
    EXPECT_EQ(Read(0x2E0E, Words32({3, 0, 0, 0, 0})), Words32({3, 10, 20, 1023, 700}));
    EXPECT_EQ(Send(kSet, 0x2E0E, Words32({4, 10, 20, 700, 1500})), 0);
    EXPECT_EQ(Read(0x2E0E, Words32({4, 0, 0, 0, 0})), Words32({4, 10, 20, 700, 1023}));
    EXPECT_EQ(Send(kSet, 0x2E0E, Words32({3, 100, 0, 100, 50})), 7);
    EXPECT_EQ(Send(kSet, 0x2E0E, Words32({3, 0, 50, 100, 50})), 7);
    EXPECT_EQ(Send(kSet, 0x2E0E, Words32({5, 0, 0, 1024, 1024})), 0);
    EXPECT_EQ(Read(0x2E0E, Words32({5, 0, 0, 0, 0})), Words32({5, 0, 0, 1023, 1023}));
    EXPECT_EQ(Send(kSet, 0x2E0E, Words32({16, 0, 0, 100, 50})), 7);
    EXPECT_EQ(Send(kGet, 0x2E0E, Words32({16, 0, 0, 0, 0})), 7);

    EXPECT_EQ(Send(kSet, 0x2E0B, Words32({6})), 0);
    EXPECT_EQ(Send(kSet, 0x2E0B, Words32({7})), -1);
    EXPECT_EQ(Send(kSet, 0x2E0C, Words32({200, 7, 0xFF01})), 0);
    EXPECT_EQ(Read(0x2E0C, Bytes(12)), Words32({128, 7, 1}));
    EXPECT_EQ(Send(kSet, 0x2E0C, Words32({3, 200, 0})), 0);
    EXPECT_EQ(Read(0x2E0C, Bytes(12)), Words32({6, 90, 0}));
    EXPECT_EQ(Send(kSet, 0x2E0C, Words32({200, 2, 0})), 0);
    EXPECT_EQ(Read(0x2E0C, Bytes(12)), Words32({128, 5, 0}));

    // The bypass word keeps the caller's focus settings away, all but the source.
    const Bytes filter = Read(0x2E0F, Bytes(140));
    WriteNode("/dev/ispmid", "bypass_cus3a 32 1");
    EXPECT_EQ(Send(kSet, 0x2E0F, Bytes(140, 7)), 0);
    EXPECT_EQ(Read(0x2E0F, Bytes(140)), filter);
    WriteNode("/dev/ispmid", "bypass_cus3a 32 0");
    EXPECT_EQ(Read(0x2E13, Words32({0, 0, 1, 0})), Words32({rig.kWidth, rig.kHeight, 1, kCameraBayer12}));

    EXPECT_EQ(Read(0x3002, Bytes(4)), Words32({5}));
    for (u32 id = 0x3000; id <= 0x3003; ++id) {
        EXPECT_EQ(Send(kSet, id, Words32({id, 1})), 0);
        EXPECT_EQ(Send(kSet, id, Bytes(3)), 14);
        EXPECT_EQ(Send(kGet, id, Bytes(3)), 14);
        EXPECT_EQ(VemoIspApiGet(0, 0, id, 4, nullptr), 12);
    }
    for (u32 id = 0x3000; id <= 0x3003; ++id) {
        EXPECT_EQ(Read(id, Words32({0, 9})), Words32({id == 0x3002 ? 100 : id, 9}));
    }
}

// A statistics crop that the ISP refuses leaves the window that it had, so that a later change of the grid still
// reaches the ISP.
TEST(Dispatcher, KeepsTheStatisticsWindowsWhenTheIspRefusesACrop) {
    constexpr u32 kAwbColumns = 0x131B84;  // less one; the rows, less one, follow
    Board board;
    RequestRig rig(board, true);
    rig.RunFrames(1);
    EXPECT_EQ(Send(kSet, 0x2E22, Words32({0, 50 | 30 << 16})), -1) << "below 320 x 256";
    EXPECT_EQ(Send(kSet, 0x2E0B, Words32({6})), 0);
    EXPECT_EQ(Send(kSet, 0x2E23, Words32({0, 50 | 30 << 16})), -1) << "below 60 x 40";
    EXPECT_EQ(Send(kSet, 0x2E0C, Words32({8, 6, 0})), 0);
    rig.RunFrames(3);
    EXPECT_EQ(board.chip.registers.PeekPair(kAwbColumns), 7u | 5u << 16);
}

template <typename Record>
Bytes BytesOf(const Record& record) {
    const auto* first = reinterpret_cast<const u8*>(&record);
    return Bytes(first, first + sizeof record);
}

// A caller's exposure and white balance count only while the caller runs that algorithm itself.
TEST(Dispatcher, TakesTheCallersResultsOnlyForItsOwnAlgorithms) {
    Board board;
    RequestRig rig(board);
    rig.RunFrames(2);
    const CameraAeParam exposure{.changed = 1, .longExposure = {5000, 3008, 2048}};
    const CameraAwbParam balance{.changed = 1, .gainR = 3000, .gainG = 1024, .gainB = 2000, .colorTemp = 4000};
    const auto results = [] {
        return std::pair{Read(0x2E05, Bytes(sizeof(CameraAeStatus))), Read(0x2E09, Bytes(sizeof(CameraAwbStatus)))};
    };

    const auto own = results();
    EXPECT_EQ(Send(kSet, 0x2E06, BytesOf(exposure)), 0);
    EXPECT_EQ(Send(kSet, 0x2E0A, BytesOf(balance)), 0);
    EXPECT_EQ(results(), own);

    EXPECT_EQ(Send(kSet, 0x2E08, Bytes{1, 1, 0}), 0);
    EXPECT_EQ(Send(kSet, 0x2E06, BytesOf(exposure)), 0);
    EXPECT_EQ(Send(kSet, 0x2E0A, BytesOf(balance)), 0);
    CameraAeStatus ae{};
    CameraAwbStatus awb{};
    std::memcpy(&ae, results().first.data(), sizeof ae);
    std::memcpy(&awb, results().second.data(), sizeof awb);
    EXPECT_EQ(ae.longExposure.ispGain, 2048u);
    EXPECT_EQ(ae.hdrKind, 0u) << "a linear channel";
    EXPECT_EQ((std::array{awb.gainR, awb.gainB}), (std::array{3000u, 2000u}));

    // What a caller's AE starts from.
    CameraAeInitStatus start{};
    std::memcpy(&start, Read(0x2E04, Bytes(sizeof start)).data(), sizeof start);
    EXPECT_EQ((std::array{start.shutterUs, start.ispGain, start.maxIspGain, start.fNumber, start.shortShutterUs}),
              (std::array{300u, 1024u, 16383u, 18u, 30u}));
    EXPECT_EQ(start.sensorGain, start.maxSensorGain);
    EXPECT_LT(start.minSensorGain, start.maxSensorGain);
}

// The bypass word has the last say over a custom algorithm: a switch that it refused is not kept for later, and one
// made before it does not come back with the next opening while it holds. Either way the channel opened again runs its
// own exposure.
TEST(Dispatcher, ForgetsACustomAlgorithmThatTheBypassRefused) {
    for (const bool switchedFirst : {false, true}) {
        SCOPED_TRACE(switchedFirst ? "switched before the bypass" : "switched under the bypass");
        Board board;
        RequestRig rig(board);
        if (switchedFirst) {
            EXPECT_EQ(Send(kSet, 0x2E08, Bytes{1, 0, 0}), 0);
            WriteNode("/dev/ispmid", "bypass_cus3a 1 1");
        } else {
            WriteNode("/dev/ispmid", "bypass_cus3a 1 1");
            EXPECT_EQ(Send(kSet, 0x2E08, Bytes{1, 0, 0}), 0);
            WriteNode("/dev/ispmid", "bypass_cus3a 1 0");
        }
        rig.Close();
        rig.Open();
        rig.RunFrames(2);
        const CameraAeParam exposure{.changed = 1, .longExposure = {5000, 3008, 2048}};
        EXPECT_EQ(Send(kSet, 0x2E06, BytesOf(exposure)), 0);
        CameraAeStatus ae{};
        std::memcpy(&ae, Read(0x2E05, Bytes(sizeof ae)).data(), sizeof ae);
        EXPECT_NE(ae.longExposure.ispGain, 2048u);
    }
}

// A channel that may not run an algorithm does not hand it to the caller either; the information text shows which the
// caller runs.
TEST(Dispatcher, HandsTheCallerOnlyTheAlgorithmsThatTheChannelMayRun) {
    Board board;
    RequestRig rig(board);
    WriteNode("/dev/ispmid", "ctlflag 0 4 0");
    EXPECT_EQ(Send(kSet, 0x2E08, Bytes{1, 1, 1}), 0);
    const std::string info = ReadNode("/sys/class/velq/ispmid0/ispmid_info");
    // The row of channel 0: the control flags, then the caller's algorithms (AWB and AF, no AE).
    EXPECT_NE(info.find(" 0x6f  0x18 "), std::string::npos) << info;
}

// The caller's lens position reaches the motor only while the caller runs its own focus, and only when it says that
// the position changed. The status gives the motor's range and place, and fails when the motor cannot tell either.
TEST(Dispatcher, MovesTheLensOnlyForACallerThatRunsItsOwnFocus) {
    Board board;
    RequestRig rig(board);
    constexpr u32 kLostRange = 999;  // where this motor no longer knows its range
    constexpr u32 kLostPlace = 998;  // and where it no longer knows its place
    ASSERT_EQ(DrvRegisterVcmDriver(0,
                                   [](VcmHandle* vcm) {
                                       vcm->setPosition = [](VcmHandle* self, u32 to) {
                                           return self->driverData[0] = to, 0;
                                       };
                                       vcm->getPosition = [](VcmHandle* self, u32* at) {
                                           *at = self->driverData[0];
                                           return *at == kLostPlace ? -1 : 0;
                                       };
                                       vcm->getPositionRange = [](VcmHandle* self, u32* min, u32* max) {
                                           *min = 10;
                                           *max = 900;
                                           return self->driverData[0] == kLostRange ? -1 : 0;
                                       };
                                       return 0;
                                   }),
              0);
    const auto move = [](u32 changed, u32 to) {
        return Send(kSet, 0x2E21, BytesOf(CameraAfParam{.changed = changed, .position = to}));
    };
    const auto lens = [] {
        CameraAfStatus status{};
        std::memcpy(&status, Read(0x2E20, Bytes(sizeof status)).data(), sizeof status);
        return std::tuple{status.minPosition, status.maxPosition, status.position};
    };
    EXPECT_EQ(move(1, 300), 0);
    EXPECT_EQ(lens(), std::tuple(10u, 900u, 0u)) << "without the caller's focus";
    ASSERT_EQ(Send(kSet, 0x2E08, Bytes{0, 0, 1}), 0);
    EXPECT_EQ(move(0, 300), 0);
    EXPECT_EQ(lens(), std::tuple(10u, 900u, 0u)) << "not changed";
    EXPECT_EQ(move(1, 300), 0);
    EXPECT_EQ(lens(), std::tuple(10u, 900u, 300u));
    for (const u32 lost : {kLostRange, kLostPlace}) {
        EXPECT_EQ(move(1, lost), 0);
        Bytes status(sizeof(CameraAfStatus));
        EXPECT_NE(Send(kGet, 0x2E20, status), 0) << lost;
    }
    EXPECT_EQ(DrvReleaseVcmDriver(0), 0);
}

TEST(Dispatcher, CapturesARawFrameIntoTheCallersMemory) {
    Board board;
    RequestRig rig(board, true);
    const sim::Memory::Buffer raw = board.Allocate(rig.kWidth * rig.kHeight * 2);
    rig.RunFrames(2);

    // The head and the tail of pipe 0 both take the raw capture.
    for (const u32 node : {kCameraNodePipe0, kCameraNodePipe0Tail}) {
        std::fill_n(raw.data(), raw.size(), 0);
        ASSERT_EQ(Send(kGet, 0x2E14, Words32({1, rig.kWidth, rig.kHeight, Raw(raw.bus), node})), 0) << node;
        rig.RunFrames(4);
        EXPECT_EQ(Read(0x2E15, Bytes(4)), Words32({2})) << node;
        EXPECT_NE(SumOf(std::span(raw.data(), raw.size()).last(rig.kWidth)), 0u) << node;
    }
    // The channel is not an HDR one.
    EXPECT_EQ(Send(kSet, 0x2E16, Words32({1, rig.kWidth, rig.kHeight, Raw(raw.bus), 0, 2})), -1);
}

TEST(Dispatcher, LetsAFilterOrTheDebugSwitchTakeASet) {
    Board board;
    RequestRig rig(board);
    const Bytes gray = Words32({1});

    ispmid::KX_CAM_RegIspCmdFilter({[](u32, u32 id, u32, void*) { return id == 0x1004 ? 42 : 15; }, nullptr});
    EXPECT_EQ(Send(kSet, 0x1004, gray), 42);
    EXPECT_EQ(Send(kSet, 0x3003, gray), 0);
    EXPECT_EQ(Read(0x3003, Bytes(4)), gray);
    ispmid::KX_CAM_RegIspCmdFilter({});

    WriteNode("/dev/ispmid", "skip_func 32");
    EXPECT_EQ(Send(kSet, 0x1004, gray), 0);
    EXPECT_EQ(Read(0x1004, gray), Words32({0}));
    WriteNode("/dev/ispmid", "skip_func 0");
    EXPECT_EQ(Send(kSet, 0x1004, gray), 0);
    EXPECT_EQ(Read(0x1004, Bytes(4)), gray);
}

}  // namespace
}  // namespace vemo::test
