// The control interface: its routing, and what it converts on the way to AE and AWB.
#include "ispalgo/iq/context.h"
#include "tests/iq/algorithms_rig.h"
#include "tests/iq/blobs.h"
#include "tests/iq/fixture.h"

namespace vemo::test {
namespace {

using testing::FieldsAre;

// Drives the control interface through its two entry points, DrvAlgo_IF_ApiSet and
// DrvAlgo_IF_ApiGet, and checks the answer codes, the change flags, the trace text and the values
// that reach AE and AWB. Each test gets a fresh board and set of algorithms. Most tests set a
// structure, run frames where AE or AWB must act on it first, and read it back through the same
// interface or from the algorithm's own operations. Test values are often out of range or distinct
// from one another, so that a missed clamp or a swapped field shows.
class Control : public testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the board is there before the
    // algorithms and outlives them.
    LoadedBoard board;
    Algorithms algo;
};

// With every context null, the answer tells which check came first: 15 or 14 means the request was
// refused before a context was looked at, 6 means it got as far as the missing context.
s32 WithoutContexts(decltype(DrvAlgo_IF_ApiSet) entry, u32 id, u32 size, void* data) {
    return entry(id, nullptr, nullptr, nullptr, nullptr, size, data);
}

TEST_F(Control, EveryIdTestsDirectionThenSizeThenContext) {
    algo.Frame();
    for (const auto& [id, row] : ControlIds()) {
        SCOPED_TRACE(testing::Message() << std::hex << id);
        // The high byte of the id picks the group: 0x1C05 >> 8 is 0x1C. These ids answer
        // differently below, both without a context and when set.
        const bool isAf = id >> 8 == 0x1C;
        std::vector<u8> data(row.size, 1);
        for (const auto entry : {DrvAlgo_IF_ApiSet, DrvAlgo_IF_ApiGet}) {
            const bool isGet = entry == DrvAlgo_IF_ApiGet;
            const bool served = isGet || row.settable;
            std::ranges::fill(data, 1);
            // The buffer holds only row.size bytes, so this call relies on the size being refused
            // before the data is touched. A set on a read-only id gives 15 even with a wrong size,
            // which proves that direction is tested before size.
            EXPECT_EQ(WithoutContexts(entry, id, row.size + 1, data.data()), served ? 14 : 15);
            EXPECT_EQ(WithoutContexts(entry, id, 0, data.data()), served ? 14 : 15);
            // The buffer was filled with 1, so a last byte that is still 1 shows that a refused
            // request wrote nothing there.
            EXPECT_EQ(data.back(), 1);
            if (served && id != ALGO_ID_IQ_LinearityLUT) {
                EXPECT_EQ(WithoutContexts(entry, id, row.size, data.data()), 6);
                // Even when the answer is 6, some requests clear the caller's buffer: those of the
                // 0x1C group in both directions, and reads of 0x1002 and 0x1003. For the others
                // the last byte keeps its 1.
                EXPECT_EQ(data.back() == 0, isAf || (isGet && (id == 0x1002 || id == 0x1003)));
                // Now the contexts are there and the data is null, which gives 12. 0x2C04 still
                // gives 6, as it did without contexts.
                EXPECT_EQ(entry(id, algo.ae, algo.awb, nullptr, algo.iq.ctx, row.size, nullptr), id == 0x2C04 ? 6 : 12);
            }
        }

        // What is read can be set again, and then reads the same.
        std::ranges::fill(data, 0);
        EXPECT_EQ(algo.Get(id, row.size, data.data()), id == ALGO_ID_IQ_LinearityLUT ? 5 : 0);
        if (row.settable) {
            std::vector<u8> again(row.size);
            EXPECT_EQ(algo.Set(id, row.size, data.data()), isAf && id <= ALGO_ID_AF_HWLdg ? -1 : 0);
            algo.Get(id, row.size, again.data());
            EXPECT_TRUE(again == data);
        }
    }
    // The log prints the id in decimal: 4101 is 0x1005, one of the ids that the loop set with a
    // wrong size.
    EXPECT_TRUE(board.Logged("[ERROR - ISP API SET] Structure mismatch - Ctrl ID = 4101 \n"));
}

// The change flag that a set raises names the block that the next run converts.
TEST_F(Control, EachBlockSetRaisesItsBlocksFlag) {
    // Maps a control id to its index in the changed array. The indices don't follow the order of
    // the ids, and 0x1008 and 0x1036 share 14. An id without a row makes flags.at() throw, so a
    // new structure needs an entry here.
    const std::map<u32, u32> flags = {
        {0x1004, 15}, {0x1005, 13}, {0x1006, 11}, {0x1007, 12}, {0x1008, 14}, {0x1009, 23}, {0x100A, 3},  {0x100B, 17},
        {0x100C, 2},  {0x100D, 6},  {0x100E, 10}, {0x100F, 8},  {0x1010, 16}, {0x1011, 33}, {0x1012, 9},  {0x1013, 7},
        {0x1014, 4},  {0x1015, 5},  {0x1016, 21}, {0x1017, 19}, {0x1018, 20}, {0x1019, 22}, {0x101B, 28}, {0x101C, 30},
        {0x101D, 25}, {0x101E, 26}, {0x101F, 27}, {0x1021, 35}, {0x1027, 34}, {0x1028, 37}, {0x1029, 36}, {0x102A, 38},
        {0x102B, 39}, {0x102D, 44}, {0x102E, 29}, {0x102F, 40}, {0x1030, 41}, {0x1031, 42}, {0x1032, 43}, {0x1033, 45},
        {0x1034, 46}, {0x1035, 47}, {0x1036, 14}, {0x1037, 49}, {0x1038, 50},
    };
    ASSERT_EQ(flags.size(), kIqStructures.size());
    auto& changed = algo.iq.ctx->apiStatus.changed;
    for (const auto& [id, size] : kIqStructures) {
        SCOPED_TRACE(testing::Message() << std::hex << id);
        std::vector<u8> data(size);
        // Setting back what was just read keeps the values acceptable, and shows that the flag is
        // raised even when nothing differs.
        algo.Get(id, size, data.data());
        // Flags stay up from the sets before, so they are cleared right before the one under test.
        // Comparing the whole array then also catches a flag raised for the wrong block.
        changed.fill(false);
        ASSERT_EQ(algo.Set(id, size, data.data()), 0);
        std::array<bool, IQ_API_COUNT> expected{};
        expected[flags.at(id)] = true;
        EXPECT_TRUE(changed == expected);
    }
}

TEST_F(Control, AllOtherIdsAreRefusedOrIgnored) {
    const std::map<u32, ControlId> served = ControlIds();
    // Ids that can't be read, yet whose set gets further than the plain refusal of 15. With no
    // contexts and a size of 4 each still fails, but with the code listed here.
    const std::map<u32, s32> setAnswers = {{0x240F, 6},  {0x2410, 12}, {0x2414, 12},
                                           {0x2415, 12}, {0x2416, 5},  {0x2417, 12}};
    u32 word = 0;
    for (u32 id = 0x1000; id < 0x2E00; ++id) {
        if (!served.contains(id)) {
            // These four ids are accepted and answer 0 in both directions, although ControlIds()
            // does not list them.
            const s32 answer = id == 0x101A || id == 0x1020 || id == 0x1025 || id == 0x1026 ? 0 : 15;
            EXPECT_EQ(WithoutContexts(DrvAlgo_IF_ApiGet, id, 4, &word), answer) << std::hex << id;
            EXPECT_EQ(WithoutContexts(DrvAlgo_IF_ApiSet, id, 4, &word),
                      setAnswers.contains(id) ? setAnswers.at(id) : answer)
                << std::hex << id;
        }
    }
    EXPECT_TRUE(board.Logged("[DrvAlgo_IF_CALIv30_LSC_CaliApply] Failure!! \n"));
}

TEST_F(Control, TracesRequestsAtItsDebugLevel) {
    // The debug value comes in with the noise statistics, so a frame has to run before requests
    // are traced. The log of that frame is then thrown away.
    algo.iq.noise.debugValue = 513;
    algo.Frame();
    board.TakeLog();
    // The bytes are traced in memory order, lowest first: 0x1A2B shows as 2b, 1a, 0, 0, followed
    // by the eight zero bytes of the other two fields.
    algo.Set(ALGO_ID_IQ_VersionInfo, IqVersionInfo{0x1A2B});
    EXPECT_THAT(board.TakeLog(), testing::EndsWith("nSize = 12 \n[DrvAlgo_IF_ApiSet] (KX_U8*)pData[] = 2b, 1a, 0, 0, "
                                                   "0, 0, 0, 0, 0, 0, 0, 0, "));
    DrvAlgo_IF_IQ_ForceTrigIQ(algo.iq.ctx, 0x101, 2);
    EXPECT_TRUE(board.Logged("[DrvAlgo_IF_IQ_ForceTrigIQ] mode = 257, block = 2 \n")) << "as it was asked";
    board.TakeLog();
    // Level 512 traces the id alone, while 513 above also gave the size and the bytes. The
    // comparison is with the whole log, which is why it was emptied just before.
    algo.iq.ctx->debug.level = 512;
    algo.Get<u32>(ALGO_ID_IQ_FastMode);
    EXPECT_EQ(board.TakeLog(), "[DrvAlgo_IF_ApiGet] nCtlID = 4099 \n");
    // The two 12s are unrelated: the first is the size of the structure, the second the answer to
    // null data. The read that follows shows that the refused set left 0x1A2B in place.
    EXPECT_EQ(algo.Set(ALGO_ID_IQ_VersionInfo, 12, nullptr), 12);
    EXPECT_THAT(algo.Get<IqVersionInfo>(ALGO_ID_IQ_VersionInfo), FieldsAre(0x1A2B, 1, 2));
}

TEST_F(Control, ExposureLimitsAreConfinedAndReadBackWhole) {
    // Each pair holds what is asked and what it is confined to. The first case tests mostly lower
    // bounds (0 becomes 1 or 1024, 5 becomes 10) and one upper bound (300 becomes 220). The second
    // tests upper bounds (70000 becomes 65535, 999999 becomes 100000) and values in range that
    // must stay.
    const std::pair<AlgoExposureLimit, AlgoExposureLimit> cases[] = {
        {{0, 0, 5, 300, 0, 0, 0, 0}, {1, 1, 10, 220, 1024, 1024, 1024, 1024}},
        {{70000, 999999, 18, 20, 65536, 2048, 131072, 4096}, {65535, 100000, 18, 20, 65535, 2048, 131072, 4096}},
    };
    using Words = std::array<u32, 8>;
    // The pair is copied because Set writes the confined values back into asked, and taken is
    // changed below for the read.
    for (auto [asked, taken] : cases) {
        EXPECT_EQ(algo.Set(ALGO_ID_AE_ExposureLimit, asked), 0);
        EXPECT_EQ(std::bit_cast<Words>(asked), std::bit_cast<Words>(taken));
        taken.minFNumber = taken.maxFNumber = 18;  // all that the exposure table has
        EXPECT_EQ(algo.Get<Words>(ALGO_ID_AE_ExposureLimit), std::bit_cast<Words>(taken));
    }
}

TEST_F(Control, SettingsReachAutoExposure) {
    // Automatic and off both read as 0; AE itself tells them apart.
    struct Flicker {
        u32 asked, read, mode;
    };
    // 1 and 2 are manual settings that read back as they are. 3 is automatic, and 9, which is no
    // known setting, ends up disabled just like 0.
    for (const auto& [asked, read, mode] : {Flicker{1, 1, AE_FLICKER_MANUAL},
                                            {2, 2, AE_FLICKER_MANUAL},
                                            {3, 0, AE_FLICKER_AUTO},
                                            {0, 0, AE_FLICKER_DISABLE},
                                            {9, 0, AE_FLICKER_DISABLE}}) {
        EXPECT_EQ(DrvAlgo_IF_AE_SetFlicker(algo.ae, &asked), 0);
        EXPECT_EQ(algo.Get<u32>(ALGO_ID_AE_Flicker), read);
        u32 kept = 0;
        AeOperations(algo.ae)->GetFlickerMode(algo.ae, &kept);
        EXPECT_EQ(kept, mode) << asked;
    }

    // The low 16 bits of 0x10002 are 2, a valid count. The set must therefore refuse the full
    // 32-bit value and not a shortened one.
    AlgoExposureTable table{0x10002, {{18, 100, 1024, 1024}, {18, 30000, 8192, 4096}}};
    EXPECT_EQ(algo.Set(ALGO_ID_AE_PlainLongExpoTable, table), -1);
    table.count = 2;
    EXPECT_EQ(algo.Set(ALGO_ID_AE_PlainLongExpoTable, table), 0);
    EXPECT_EQ(algo.Get<AlgoExposureTable>(ALGO_ID_AE_PlainLongExpoTable).entries[1].shutterUs, 30000u);

    // The short exposure has a table and a manual exposure of its own; the long ones stay.
    AlgoExposureTable shortTable{3, {{18, 100, 1024, 1024}, {18, 200, 2048, 1024}, {18, 400, 4096, 1024}}};
    EXPECT_EQ(algo.Set(ALGO_ID_AE_PlainShortExpoTable, shortTable), 0);
    EXPECT_EQ(algo.Get<AlgoExposureTable>(ALGO_ID_AE_PlainShortExpoTable).count, 3u);
    EXPECT_EQ(algo.Get<AlgoExposureTable>(ALGO_ID_AE_PlainLongExpoTable).count, 2u);

    // Manual mode comes first so that the exposures set next are the ones AE uses. The long one
    // shows up in the exposure info after the frames below.
    algo.Set(ALGO_ID_AE_ExpoMode, u32{AE_MODE_MANUAL});
    algo.Set(ALGO_ID_AE_ManualExpo,
             AlgoExposure{.fNumber = 18, .sensorGain = 4096, .ispGain = 1024, .shutterUs = 5000});
    algo.Set(ALGO_ID_AE_ManualShortExpo,
             AlgoExposure{.fNumber = 18, .sensorGain = 2048, .ispGain = 1024, .shutterUs = 1000});
    EXPECT_EQ(algo.Get<AlgoExposure>(ALGO_ID_AE_ManualExpo).shutterUs, 5000u);
    EXPECT_EQ(algo.Get<AlgoExposure>(ALGO_ID_AE_ManualShortExpo).shutterUs, 1000u);

    // Each threshold and each of the three weight tables lands in its own place.
    auto converge = algo.Get<AlgoConverge>(ALGO_ID_AE_Converge);
    converge.thresholdIn = 5;
    converge.thresholdOut = 9;
    algo.Set(ALGO_ID_AE_Converge, converge);
    auto weights = algo.Get<AlgoWindowWeights>(ALGO_ID_AE_WinWgt);
    std::ranges::fill(weights.average, 1);
    std::ranges::fill(weights.center, 2);
    std::ranges::fill(weights.spot, 3);
    algo.Set(ALGO_ID_AE_WinWgt, weights);
    for (int frame = 0; frame < 5; ++frame) {
        algo.Frame();
    }
    EXPECT_THAT(algo.Get<AlgoConverge>(ALGO_ID_AE_Converge), FieldsAre(5, 9, testing::_, testing::_));
    const auto weighted = algo.Get<AlgoWindowWeights>(ALGO_ID_AE_WinWgt);
    // One zone is enough, since each table was filled with a value of its own: a swapped or shared
    // table would break the order 1, 2, 3.
    const std::array<u8, 3> oneZone{weighted.average[7], weighted.center[7], weighted.spot[7]};
    EXPECT_THAT(oneZone, ElementsAre(1, 2, 3));
    const auto info = algo.Get<AlgoExposureInfo>(ALGO_ID_AE_ExposureInfo);
    EXPECT_NEAR(info.longExposure.shutterUs, 5000, 50);
    EXPECT_NEAR(info.longExposure.sensorGain, 4096, 50);
    EXPECT_EQ(info.longExposure.reserved, 0);
    EXPECT_EQ(info.luma.mean, 1000u);

    // Only 1 reads back as 1. The second 1 puts the state up again, so that the 0 after it is a
    // real change and not left over from the 2.
    for (const auto& [state, read] : {std::pair{1u, 1u}, {2u, 0u}, {1u, 1u}, {0u, 0u}}) {
        algo.Set(ALGO_ID_AE_State, u32{state});
        EXPECT_EQ(algo.Get<u32>(ALGO_ID_AE_State), read);
    }
}

TEST_F(Control, SettingsReachAutoWhiteBalance) {
    const auto statistics = std::make_unique<AlgoAwbStatistics>();
    // This has to stay ahead of algo.Frame(): there are no statistics to read until a frame has
    // run, and the same call gives 0 further down.
    EXPECT_EQ(algo.Get(ALGO_ID_AWB_HWStats, sizeof *statistics, statistics.get()), 12) << "before the first frame";

    auto attr = algo.Get<AlgoAwbAttr>(ALGO_ID_AWB_Attr);
    attr.mode = AWB_MODE_MANUAL_GAINS;
    attr.manualGains = {2000, 1024, 1024, 1500};
    attr.preferB[17][9] = 77;
    attr.whitePointWeights[0] = 0;
    attr.whitePointWeights[1] = 500;
    attr.strengthR = 60;
    attr.strengthB = 90;
    EXPECT_EQ(algo.Set(ALGO_ID_AWB_Attr, attr), 0);
    // The set confines the weights in the caller's structure too: 0 is raised to 1 and 500 is
    // lowered to 400.
    EXPECT_THAT(std::span(attr.whitePointWeights).first(2), ElementsAre(1, 400));
    algo.Frame();
    const auto kept = algo.Get<AlgoAwbAttr>(ALGO_ID_AWB_Attr);
    EXPECT_EQ(kept.preferB[17][9], 77);
    EXPECT_THAT(std::pair(kept.strengthR, kept.strengthB), FieldsAre(60, 90));
    EXPECT_THAT(algo.Get<AlgoAwbInfo>(ALGO_ID_AWB_QueryInfo).gains, FieldsAre(2000, 1024, 1024, 1500));
    EXPECT_EQ(algo.Get(ALGO_ID_AWB_HWStats, sizeof *statistics, statistics.get()), 0);
    // The last block of the 128 x 90 grid, index 11519, shows that the conversion reaches the end.
    EXPECT_EQ(statistics->blocks[128 * 90 - 1].b, 100);

    algo.Set(ALGO_ID_AWB_AttrEx, AlgoAwbAttrEx{1, {{}, {1500, 1800, 9, 1}}});
    AwbUserExtraArea areas;
    AwbOperations(algo.awb)->GetUserExtraArea(algo.awb, &areas);
    // Four values spread over six fields: 1500 and 1800 keep their places, 9 moves to the fourth,
    // 1 to the sixth, and the third and fifth stay 0.
    EXPECT_THAT(areas.areas[1], FieldsAre(1500, 1800, 0, 9, 0, 1));

    // All out of range: 7 becomes 1, 0 becomes 1, 101 becomes 100 and 9000 becomes 8191. The next
    // set tests the other end of the second field, where 11 becomes 10.
    algo.Set(ALGO_ID_AWB_MultiLSAttr, AlgoAwbMultiLight{7, 0, 101, {}, {9000}});
    const auto lights = algo.Get<AlgoAwbMultiLight>(ALGO_ID_AWB_MultiLSAttr);
    EXPECT_THAT(lights, FieldsAre(1, 1, 100, Each(0), testing::Contains(8191)));
    algo.Set(ALGO_ID_AWB_MultiLSAttr, AlgoAwbMultiLight{0, 11, 100, {}, {}});
    EXPECT_THAT(algo.Get<AlgoAwbMultiLight>(ALGO_ID_AWB_MultiLSAttr), FieldsAre(0, 10, 100, Each(0), Each(0)));
}

TEST_F(Control, AWhiteBalanceCalibrationMovesTheLightAreas) {
    using Areas = std::array<AwbLightRect, AWB_LIGHT_AREAS>;
    // Read before any calibration is applied, as the reference for both comparisons at the end.
    const u16 golden = algo.Get<Areas>(ALGO_ID_AWB_CurCTCaliAttr)[5].rg;
    const auto apply = [&](u8 version, size_t size, u16 unitRedGain) {
        Blob blob(version, 80);
        blob[28] = 1;
        // The gains start 8 bytes later in version 3. Sixteen bytes from there make the smallest
        // accepted sizes, 56 + 16 = 72 and 48 + 16 = 64, and the calls below try one byte less of
        // each.
        const size_t gains = version == 3 ? 56 : 48;
        for (const auto& [at, gain] : {std::pair<int, u16>{0, 2000}, {2, 1500}, {8, unitRedGain}, {10, 1500}}) {
            blob.Put16(gains + at, gain);
        }
        return algo.Set(ALGO_ID_CALI_AWB, size, blob.data());
    };
    EXPECT_EQ(apply(4, 63, 2500), 14);
    EXPECT_EQ(apply(3, 71, 2500), 14);
    EXPECT_EQ(apply(5, 80, 2500), 13);
    EXPECT_EQ(apply(4, 64, 0), -1);
    EXPECT_TRUE(board.Logged("Wrong Awb unit calibratoin data!!"));

    // A unit that needs more red gain sees less red.
    EXPECT_EQ(apply(4, 64, 2500), 0);
    EXPECT_LT(algo.Get<Areas>(ALGO_ID_AWB_CurCTCaliAttr)[5].rg, golden);
    // Each calibration starts from the golden areas, not from the last result. Applied on top of
    // each other, 2000 / 2500 x 2000 / 1600 = 1 would only bring the red back to golden.
    EXPECT_EQ(apply(3, 72, 1600), 0);
    EXPECT_GT(algo.Get<Areas>(ALGO_ID_AWB_CurCTCaliAttr)[5].rg, golden);
}

}  // namespace
}  // namespace vemo::test
