// The tuning library and its two loaders, which nothing exports.
#include "ispmid/drv/request/tuning_api.h"

#include <gtest/gtest.h>

#include <set>

#include "ispmid/drv/dispatcher.h"
#include "ispmid/drv/request/loaders.h"
#include "tests/iq/blobs.h"
#include "tests/isp_requests/api_bin_writer.h"
#include "tests/isp_requests/request_ids.h"
#include "tests/isp_requests/request_rig.h"

namespace vemo::test {
namespace {

using namespace ispmid;

// The ids of the sets that reach the dispatcher.
std::vector<u32> gSets;

class TuningApi : public testing::Test {
protected:
    TuningApi() {
        gSets.clear();
        KX_CAM_RegIspCmdFilter({[](u32, u32 id, u32, void*) { return gSets.push_back(id), 15; }, nullptr});
    }

    static Bytes Contrast(u32 level) {
        Bytes structure = Words32({1, 1}, Bytes(68));
        Put32(structure, 72, level);
        return Packed(0x1005, structure);
    }
    static u32 ContrastNow() {
        IqLevel contrast{};
        EXPECT_EQ(KI_ISP_IQ_GetContrast(0, 0, &contrast), 0);
        return contrast.bEnable != 0 ? contrast.stManual : 0;
    }
    static s32 Load(const Bytes& image, u32 key = 0) { return KI_ISP_ALGO_API_CmdLoadBinFile(0, 0, image, key); }

    Board board;
    RequestRig rig{board};
};

TEST_F(TuningApi, BulkServicesTakeTheirItemsAtTheirSizes) {
    rig.RunFrames(4);
    const std::set<u32> noGet{0x1023, 0x1024, 0x2803};
    const std::set<u32> noSet{0x1418, 0x1807, 0x2803, 0x2C03};
    for (const auto& [id, size, directions] : kRequestIds) {
        SCOPED_TRACE(sim::Format("0x%04X", id));
        const bool isItem = id >= 0x1000 && id < 0x2E00;
        const s32 served = directions == kNeither ? 15 : 0;
        Bytes structure(size);
        u32 reported = 0;
        const bool gets = isItem && !noGet.contains(id);
        EXPECT_EQ(KI_ISP_ALGO_GET_ALL(0, 0, id, &reported, structure.data()), gets ? served : -1);
        EXPECT_EQ(reported, gets ? size : 0);

        const bool sets = isItem && directions != kGet && !noSet.contains(id);
        EXPECT_EQ(KI_ISP_ALGO_SET_ALL(0, 0, id, size - 1, structure.data()), -1);
        if (!ispmid::CalibrationItemOf(id)) {
            Bytes longer(size + 1);
            EXPECT_EQ(KI_ISP_ALGO_SET_ALL(0, 0, id, size + 1, longer.data()), -1);
        }
        EXPECT_EQ(KI_ISP_ALGO_SET_ALL(0, 0, id, size, structure.data()), sets ? served : -1);
    }

    // The AWB statistics come without the two block counts that lead the channel's own record.
    Bytes counted(34568);
    ASSERT_EQ(rig.Get(0x2E07, counted), 0);
    Bytes blocks(34560);
    u32 reported = 0;
    ASSERT_EQ(KI_ISP_ALGO_GET_ALL(0, 0, 0x2C05, &reported, blocks.data()), 0);
    EXPECT_EQ(reported, 34560u);
    EXPECT_TRUE(std::equal(blocks.begin(), blocks.end(), counted.begin() + 8));
    EXPECT_NE(SumOf(blocks), 0u);
}

TEST_F(TuningApi, ABinOfEveryItemLoadsAndRunsTheStoredOnes) {
    ApiBin bin;
    for (const auto& [id, size, directions] : kRequestIds) {
        Bytes structure(size);
        rig.Get(id, structure);
        bin.Add(Packed(id, structure));
    }
    Bytes dayNight(12);
    rig.Get(0x1807, dayNight);
    bin.Add(Packed(0x103A, dayNight));
    EXPECT_EQ(Load(bin.Image(), ApiBin::kKey), 0);

    std::multiset<u32> expected(std::begin(kStoredIds), std::end(kStoredIds));
    expected.erase(0x103A);
    expected.insert({0x1418, 0x1807});
    EXPECT_EQ(std::multiset<u32>(gSets.begin(), gSets.end()), expected);
    rig.RunFrames(4);
}

// A packed request names at most six parameters; its item is the first.
TEST_F(TuningApi, APackedRequestNamesAtMostSixParameters) {
    rig.RunFrames(4);
    Bytes contrast(76);
    rig.Get(0x1005, contrast);
    for (const u32 count : {1u, 6u, 7u}) {
        Bytes request = Words32({0x1005 | count << 16});
        request.resize(request.size() + count * sizeof(u32));
        request.insert(request.end(), contrast.begin(), contrast.end());
        EXPECT_EQ(KI_ISP_API_EXCUTE_CMD(0, 0, 5, request), count <= 6 ? 0 : -1) << count;
    }
}

TEST_F(TuningApi, ABinIsRefusedWholeOrRunToItsEnd) {
    const ApiBin good = ApiBin().Add(Contrast(70));
    const auto edited = [&](size_t offset, u32 value) {
        Bytes image = good.Image();
        Put32(image, offset, value);
        return image;
    };
    const auto after = [](const Bytes& request, u32 key = ApiBin::kKey, u32 kind = 5) {
        return ApiBin().Add(request, key, kind).Add(Contrast(70)).Image();
    };
    Bytes unchecked = edited(12, 1);
    unchecked[24] = 0;
    ApiBin cutShort = ApiBin(good).Add(Contrast(60));
    cutShort.records.pop_back();

    const struct {
        const char* what;
        Bytes image;
        s32 result;
        bool applied;
    } cases[] = {
        {"good", good.Image(), 0, true},
        {"empty", ApiBin().Image(), 0, false},
        {"half a header", Bytes(31), -1, false},
        {"wrong checksum", edited(12, 1), -1, false},
        {"checksum not tested", unchecked, 0, true},
        {"other major", edited(4, 0x00020002), -1, false},
        {"other minor", edited(4, 0x00010003), 0, true},
        {"longer than the image", edited(8, 0xFFFFFFF0), -1, false},
        {"last record cut short", cutShort.Image(), -1, false},
        {"foreign key", after(Bytes(3), 7), 0, true},
        {"foreign kind", after(Bytes(3), ApiBin::kKey, 4), 0, true},
        {"short structure", after(Packed(0x1005, Bytes(75))), -1, true},
        {"no parameter", after(Words32({0x1005}, Bytes(76))), -1, true},
        {"seven parameters", after(Words32({0x71005}, Bytes(200))), -1, true},
        {"offset outside", after(Words32({0x11005, 0xFFFFFFFC}, Bytes(76))), -1, true},
        {"odd offset", ApiBin().Add(Words32({0x11005, 1}, std::span<const u8>(Contrast(70)).subspan(7))).Image(), 0,
         true},
    };
    for (const auto& [what, image, result, applied] : cases) {
        ASSERT_EQ(KI_ISP_API_Reset(0, 0, 13), 0);
        EXPECT_EQ(Load(image), result) << what;
        EXPECT_EQ(ContrastNow(), applied ? 70u : 0u) << what;
    }

    EXPECT_EQ(Load(good.Image(), ApiBin::kKey + 1), -1);
    EXPECT_EQ(KI_ISP_ALGO_API_CmdLoadBinFile(0, 5, good.Image(), 0), 6);
    board.system.allocations.FailNth(1);
    EXPECT_EQ(Load(good.Image()), -1);
}

TEST_F(TuningApi, TheDayNightPairRunsBothAndHidesNoFailure) {
    static u32 failing = 0;
    KX_CAM_RegIspCmdFilter({[](u32, u32 id, u32, void*) { return gSets.push_back(id), id == failing ? 5 : 15; },
                            [](u32, u32 id, u32, void*) { return id == failing ? 12 : 15; }});
    AwbDayNightParam param{};
    AlgoDayNightInfo info{};
    for (const u32 set : {0x1418u, 0x1807u}) {
        failing = set;
        gSets.clear();
        EXPECT_EQ(KI_ISP_IQ_SetDayNightDetection(0, 0, &param), 5) << std::hex << set;
        EXPECT_EQ(gSets, (std::vector<u32>{0x1418, 0x1807}));
    }
    // The bulk get reads the detection from AWB, and the information from both.
    const struct {
        u32 id;
        u32 failing;
    } gets[] = {{0x103B, 0x1419}, {0x103B, 0x1808}, {0x103A, 0x1807}, {0x103A, 0x1418}};
    for (const auto& [id, get] : gets) {
        failing = get;
        u32 size = 0;
        EXPECT_EQ(KI_ISP_ALGO_GET_ALL(0, 0, id, &size, &info), get == 0x1418 ? 0 : 12) << std::hex << get;
        EXPECT_EQ(size, 12u);
    }
}

TEST_F(TuningApi, ResetTakesOnlyItsBlocks) {
    for (u32 block = 0; block < 52; ++block) {
        const bool taken = block <= 38 && !std::set<u32>{0, 18, 24, 33, 34, 37}.contains(block);
        EXPECT_EQ(KI_ISP_API_Reset(0, 0, block), taken ? 0 : -1) << block;
    }
    // The items of blocks 1 to 38, in that order; 29 is the plain chroma filter.
    EXPECT_EQ(gSets, (std::vector<u32>{0x101A, 0x100C, 0x100A, 0x1014, 0x1015, 0x100D, 0x1013, 0x100F, 0x1012,
                                       0x100E, 0x1006, 0x1007, 0x1005, 0x1008, 0x1004, 0x1010, 0x100B, 0x1017,
                                       0x1018, 0x1016, 0x1019, 0x1009, 0x101D, 0x101E, 0x101F, 0x101B, 0x1011,
                                       0x101C, 0x1025, 0x1026, 0x1021, 0x1029, 0x102A}));
    rig.RunFrames(4);
}

TEST_F(TuningApi, CalibrationBlobsMustBeWholeAndSound) {
    Bytes levels = Blob(3, 180);
    std::fill(levels.begin() + 52, levels.end(), 1);
    const Bytes grid = GridBlob(5, 4, {1}, [](int, int, int) -> u16 { return 1024; });
    const auto edited = [](Bytes blob, size_t offset, u32 value) { return Put32(blob, offset, value), blob; };
    const auto cut = [](Bytes blob) { return blob.resize(blob.size() - 40), blob; };
    const auto topBit = [](Bytes blob) { return blob.at(1) = 0x80, blob; };

    const struct {
        const char* what;
        Bytes blob;
        u32 item;
        s32 result;
    } cases[] = {
        {"short header, whose size word is reserved", edited(levels, 4, 0xFFFFFFFF), 1, 0},
        {"sealed levels", Sealed(levels), 1, 0},
        {"sealed grid", Sealed(grid), 3, 0},
        {"half a header", Bytes(19), 1, -1},
        {"damaged", edited(Sealed(levels), 60, 2), 1, -1},
        {"damaged, its test asked for by the version's top bit", topBit(edited(Sealed(levels), 60, 2)), 1, -1},
        {"size below the header's", edited(Sealed(levels), 4, 19), 1, -1},
        {"size beyond the blob", edited(Sealed(levels), 4, 181), 1, -1},
        {"levels missing", Sealed(cut(levels)), 1, -1},
        {"table missing", Sealed(cut(grid)), 3, -1},
        {"no such item", Sealed(levels), 5, -1},
        {"the algorithm's refusal", Blob(2, 72), 0, 13},
    };
    for (const auto& [what, blob, item, result] : cases) {
        EXPECT_EQ(KI_ISP_ALGO_API_CmdLoadCaliData(0, 0, blob, item), result) << what;
    }
    rig.RunFrames(4);

    gSets.clear();
    const std::vector<u32> ids{0x240F, 0x2410, 0x2414, 0x2415, 0x2417};
    for (const u32 id : ids) {
        KI_ISP_ALGO_SET_ALL(0, 0, id, levels.size(), levels.data());
    }
    EXPECT_EQ(gSets, ids);
}

}  // namespace
}  // namespace vemo::test
