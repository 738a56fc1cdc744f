/*
 * Sends calibration blobs through the fixture's SetBytes and checks what they turn into. The blobs
 * are built with values that can be computed again or that name their own origin, so a test can
 * trace a result back to its table, plane and index. Accepted blobs are followed into the getters,
 * and after a Frame into registers and tables. Refused ones must give their answer and message and
 * leave the image as it was.
 */
#include <cmath>

#include "tests/iq/blobs.h"
#include "tests/iq/fixture.h"

namespace vemo::test {
namespace {

using Calibration = IqTest;

// The value tells where it came from: table 1, plane 2, index 4 is 2204. Index 458 spills into the
// plane's digit, but 200 + 458 stays below 1000, so tables remain distinct.
u16 Tagged(int table, int plane, int index) {
    return 1000 * (table + 1) + 100 * plane + index;
}

// The share of the light that a lens lets through to a pixel.
double Vignette(double x, double y, int plane) {
    // Each plane has its own focal length, so planes that change places would show.
    const double focalLength = 1500 + 100 * plane;
    return std::pow(std::cos(std::atan(std::hypot(x - 960, y - 544) / focalLength)), 4);
}

TEST_F(Calibration, ACos4VignetteComesOutFlat) {
    constexpr int kColumns = 9;
    constexpr int kRows = 5;
    // The blob's points lie 240 by 272 apart, which puts the last row at 4 x 272 = 1088.
    iq.input.height = 1088;
    iq.Start();
    const Blob blob = GridBlob(kColumns, kRows, {1, 2}, [](int, int plane, int cell) {
        // The inverse of the light's share: 1024 in the centre, about 2432 in plane 0's corners.
        return std::lround(1024 / Vignette(cell % kColumns * 240, cell / kColumns * 272, plane));
    });
    ASSERT_EQ(iq.SetBytes(ALGO_ID_CALI_ALSC, blob), 0);
    iq.Frame();

    // Where the grid's points lie, from the registers alone.
    const u32 pitch = iq.Slot(0x131D, 68);
    // The steps count in units of 16, scaled by the slot: at a scale of 1024, 15 gives 240.
    const double cellWidth = 16.0 * iq.Field(IQ_ALSC_DEL_X_LUT) * 1024 / iq.Slot(0x131D, 74);
    const double cellHeight = 16.0 * iq.Field(IQ_ALSC_DEL_Y_LUT) * 1024 / iq.Slot(0x131D, 75);
    ASSERT_EQ(iq.Slot(0x131D, 67), (kRows - 1u) << 8 | (kColumns - 1));
    EXPECT_EQ(iq.Field(IQ_ALSC_DEL_X_LUT), 15u) << "the first light's table places the grid, the second's does not";
    for (int cell = 0; cell < kColumns * kRows; ++cell) {
        const int row = cell / kColumns;
        const int column = cell % kColumns;
        // Rows are pitch entries apart, as the register says, not kColumns.
        const MloadRgbEntry& gains = iq.Tables().alsc[row * pitch + column];
        int plane = 0;
        for (const u16 gain : {gains.r, gains.g, gains.b}) {
            EXPECT_NEAR(gain * Vignette(column * cellWidth, row * cellHeight, plane++), 1024, 1) << cell;
        }
    }
}

TEST_F(Calibration, EachLightGetsTheNearestValidTable) {
    iq.Start();
    // A table is valid when its flag has the bit of its own place: in {3, 1} the 3 has bit 0, but
    // the 1 lacks bit 1. In {1, 0, 4} the middle light is equally far from both valid tables and
    // takes the later one.
    const std::pair<std::vector<u8>, std::array<int, 3>> cases[] = {
        {{1, 2, 4}, {0, 1, 2}}, {{0, 2}, {1, 1, 1}},    {{3, 1}, {0, 0, 0}},
        {{1, 2}, {0, 1, 1}},    {{1, 0, 4}, {0, 2, 2}}, {{0, 2, 4}, {1, 1, 2}},
    };
    int packing = 0;
    for (const auto& [flags, tables] : cases) {
        // Six cases take each of the three packings twice.
        ASSERT_EQ(iq.SetBytes(ALGO_ID_CALI_LSC, RadialBlob(5, packing++ % 3, flags, Tagged)), 0);
        const auto lsc = iq.Get<IqLsc>(ALGO_ID_IQ_LSC);
        // Read before the grid's blob goes in, which writes the same lights.
        const auto lightsOfLsc = iq.Get<IqAlsc>(ALGO_ID_IQ_ALSC);  // the two share the lights
        ASSERT_EQ(iq.SetBytes(ALGO_ID_CALI_ALSC, GridBlob(27, 17, flags, Tagged)), 0);
        const auto alsc = iq.Get<IqAlsc>(ALGO_ID_IQ_ALSC);
        for (int light = 0; light < 3; ++light) {
            EXPECT_EQ(lightsOfLsc.colorTemp[light], KelvinOfTable(tables[light]));
            EXPECT_EQ(lsc.gainG[light][3], Tagged(tables[light], 1, 3));
            EXPECT_EQ(lsc.gainB[light][31], Tagged(tables[light], 2, 4)) << "the last ring is repeated";
            // 458 is the last cell of the full grid, 27 x 17 - 1.
            EXPECT_EQ(alsc.gainB[light][458], Tagged(tables[light], 2, 458));
            EXPECT_EQ(alsc.gainR[light][0], Tagged(tables[light], 0, 0));
            EXPECT_EQ(alsc.colorTemp[light], KelvinOfTable(tables[light]));
        }
    }
    iq.Frame();
    EXPECT_THAT(iq.Registers(0x1319, 1, 3), ElementsAre(900, 500, 11));

    // A lens calibration that comes later moves the grid's lights with its own.
    ASSERT_EQ(iq.SetBytes(ALGO_ID_CALI_LSC, RadialBlob(5, 0, {1, 0, 0}, Tagged)), 0);
    iq.Frame();
    EXPECT_EQ(iq.shadow->iqInfo.shadingColorTemp, KelvinOfTable(0));
}

TEST_F(Calibration, BlackLevelsAndDefectsReachTheImage) {
    iq.input.totalGain = 2048;
    iq.Start();
    Blob black(3, 180);
    black.Put16(52, 111);
    black.Put16(52 + 8 + 6, 222);
    Blob defects = DefectBlob(256, 2);  // as many items as a blob may have
    // The last item sits in the blob's last 8 bytes: x, y and a third value, 16 bits each.
    const size_t last = defects.size() - 8;
    defects.Put16(last, 1919);
    defects.Put16(last + 2, 1079);
    defects.Put16(last + 4, 3);
    EXPECT_EQ(iq.SetBytes(ALGO_ID_CALI_OBC, black), 0);
    EXPECT_EQ(iq.SetBytes(ALGO_ID_CALI_SDC, defects), 0);

    EXPECT_THAT(iq.Frame(), ElementsAre(ISP_APPLY_OBC, ISP_APPLY_WDR_LOC, ISP_APPLY_SDC));
    EXPECT_EQ(iq.Slot(0x1312, 84), 222u);
    EXPECT_EQ(iq.Get<IqObcSet>(ALGO_ID_IQ_OBCCALIB).r, 111);
    // Packed into one word: x from bit 0, y from bit 13, the third value from bit 26.
    EXPECT_EQ(iq.Tables().sdc[255], 1919u | 1079 << 13 | 3 << 26);
    EXPECT_EQ(iq.shadow->mload.changed[MLOAD_SHADOW_SDC], 1);
}

TEST_F(Calibration, ARefusedBlobChangesNothing) {
    iq.Start();
    // Both images are taken right after a Recompute, so they differ only if a refused blob left
    // something behind.
    iq.Recompute();
    const std::vector<u8> before = iq.Image();
    const auto shortened = [](Blob blob) {
        blob.pop_back();
        return blob;
    };
    const struct {
        u32 id;
        Blob blob;
        s32 answer;
        const char* message;
    } cases[] = {
        {0x2410, Blob(3, 179), 14, ""},
        {0x2410, Blob(4, 180), -1, "[pIQ_Cali_OBC_Apply] not support version 4"},
        {0x2414, shortened(DefectBlob(2, 2)), 14, ""},
        {0x2414, DefectBlob(300, 1), -1, "(300) is larger than 256 !!\n[pIQ_Cali_SDC_Apply][Error] Item (1) is not"},
        {0x2414, DefectBlob(257, 2), -1, "(257) is larger than 256 !!"},
        {0x2415, Blob(5, 19), 14, ""},
        {0x2415, shortened(GridBlob(4, 3, {1, 2}, Tagged)), 14, ""},
        {0x2415, GridBlob(28, 17, {1}, Tagged), -1, "GridX (28) is larger than 27"},
        {0x2415, GridBlob(3, 18, {1}, Tagged), -1, "GridY (18) is larger than 17"},
        {0x2415, GridBlob(0, 3, {1}, Tagged), -1, "Table size is 0"},
        {0x2415, GridBlob(4, 3, {1, 2, 4, 8}, Tagged), -1, "CCT Numver (4)"},
        {0x2415, GridBlob(4, 3, {2, 1}, Tagged), -1, "Total table number is 0"},
        {0x2416, Blob(1, 1), 5, "FPN_CaliApply API not support"},
        {0x2417, shortened(RadialBlob(32, 1, {1}, Tagged)), 14, ""},
        {0x2417, RadialBlob(33, 0, {1}, Tagged), -1, "Table size (33) is larger than 32"},
        {0x2417, RadialBlob(0, 0, {1}, Tagged), -1, "Table size is 0"},
        {0x2417, RadialBlob(8, 0, {1, 2, 4, 8}, Tagged), -1, "CCT Number (4)"},
        {0x2417, RadialBlob(8, 0, {}, Tagged), -1, "Total table number is 0"},
    };
    for (const auto& [id, blob, answer, message] : cases) {
        // Empties the log, so that an earlier case's message cannot pass for this one's.
        board.TakeLog();
        EXPECT_EQ(iq.SetBytes(id, blob), answer) << std::hex << id << message;
        EXPECT_TRUE(board.Logged(message)) << message;
    }
    iq.Recompute();
    EXPECT_TRUE(iq.Image() == before);
}

}  // namespace
}  // namespace vemo::test
