// The register image, judged by register numbers and by arithmetic done here.
#include "tests/iq/fixture.h"

namespace vemo::test {
namespace {

using Writer = IqTest;

TEST_F(Writer, PacksItemsAndKeepsTheirNeighbours) {
    // The values start at 0xE1, but a 5-bit field keeps only the low bits, so they should arrive
    // as 1, 2, 3 and so on without spilling into their neighbours.
    iq.Tune(IQ_NR3D_HISTW_LUT_M2S, Ramp(0xE1, 1));
    iq.Tune(IQ_INIT_NR3D_HISTW_LUT, Ramp(16, 1));
    iq.Tune(IQ_BNR_WEI_Y, Ramp(1, 1, 32));
    iq.Tune(IQ_BNR_WEICNT_Y, {0xFF00, 0});
    iq.Tune(IQ_NR3D_PR_RATIO_CONF, {1, 2, 3, 4});
    iq.Tune(IQ_NR3D_NPF_NODE_DIST, Ramp(1, 1, 12));
    iq.Tune(IQ_YEE_MOT_NR_STR, Ramp(1, 1));
    iq.Tune(IQ_YEE_LABELN_WEISTR, Ramp(1, 1, 9));
    // Preset before Start: the top bit of one slot and the whole of another belong to none of the
    // items tuned here, so both must survive the writing around them.
    iq.Slot(0x1328, 54) = 0x8000;
    iq.Slot(0x1334, 93) = 0xABCD;
    iq.Start();

    const auto three = [](u32 a) { return a | (a + 1) << 5 | (a + 2) << 10; };
    // The two 16-entry tables follow each other without a gap, three values to a slot. The sixth
    // slot therefore holds the last value of the first table, the first two of the second, and the
    // preset top bit.
    EXPECT_THAT(iq.Registers(0x1328, 49, 11),
                ElementsAre(three(1), three(4), three(7), three(10), three(13), 0x8000 | 16 | 16 << 5 | 17 << 10,
                            three(18), three(21), three(24), three(27), 30 | 31 << 5));
    // The last pair of 32 bytes, 31 in the low half and 32 in the high half.
    EXPECT_EQ(iq.Slot(0x1326, 47), 0x201Fu);
    // The fall from 256 to 0 gives a slope of -1024. It is stored as 0x1FC00 over two slots,
    // 0xFC00 and then 1.
    EXPECT_THAT(iq.Registers(0x1326, 21, 4), ElementsAre(0x100, 0, 0x10000 - 256 * 256 / 64, 1));
    EXPECT_THAT(iq.Registers(0x1328, 118, 2), ElementsAre(1 | 2 << 5, 3 | 4 << 5));
    // The last two of the twelve values lie six slots further on, and the slots between stay 0.
    EXPECT_THAT(iq.Registers(0x132A, 104, 10), ElementsAre(9, 10, 0, 0, 0, 0, 0, 0, 11, 12));
    // Here the earlier value of a pair goes into the high byte, and the table begins in the low
    // byte of its first slot. The first and the last slot are thus half used.
    EXPECT_THAT(iq.Registers(0x1333, 113, 9), ElementsAre(1, 0x203, 0x405, 0x607, 0x809, 0xA0B, 0xC0D, 0xE0F, 0x1000));
    // The table steps over slot 93, which keeps its preset value.
    EXPECT_THAT(iq.Registers(0x1334, 87, 10), ElementsAre(1, 2, 3, 4, 5, 6, 0xABCD, 7, 8, 9));
}

TEST_F(Writer, DerivesSlopesAndSizes) {
    iq.Tune(IQ_NR3D_AR_MOT_TH, {40, 40});
    iq.Tune(IQ_NR3D_PR_CONTRAST_TH, {0x12, 0x26});
    iq.Tune(IQ_YEE_EE_SAT_TH, {0x88, 24});
    iq.Tune(IQ_SpikeNR_BLEND_IN, {100, 200, 200, 400, 600});
    iq.Tune(IQ_SpikeNR_BLEND_OUT, {200, 100, 300, 500, 700});
    iq.Tune(IQ_BNR_WEICNT_TH, {9, 9});
    iq.Tune(IQ_WDRLOC_BOXNUM, {2});
    iq.Start();

    // Equal thresholds leave no distance to divide by. The slope here becomes 0x1000, while slot
    // 23 of bank 0x1326 below becomes 0.
    EXPECT_EQ(iq.Slot(0x1328, 71), 0x1000u);
    EXPECT_EQ(iq.Slot(0x1328, 117), 64u);
    EXPECT_EQ(iq.Slot(0x133A, 93), 256u);
    // Slopes between the nodes, with 1024 as 1. From the origin to (100, 200) it is 2048, and on
    // to (200, 100) it is -1024. The next two nodes share an input, which gives 0, the following
    // two segments rise one for one, and after the last node the curve is flat.
    EXPECT_THAT(iq.Registers(0x1317, 58, 6), ElementsAre(2048, 0x10000 - 1024, 0, 1024, 1024, 0));
    EXPECT_EQ(iq.Slot(0x1326, 23), 0u);
    // The first two are the centre of the picture, half of 1920 and of 1080.
    EXPECT_THAT(iq.Registers(0x1319, 1, 3), ElementsAre(960, 540, 12));
    EXPECT_THAT(iq.Registers(0x1316, 110, 2), ElementsAre(1919, 1079));
    // Boxes of 120 pixels make 16 columns and 9 rows, each stored less one: 15 in the low byte and
    // 8 in the high byte. 546 is 65536 / 120, the reciprocal of the box side.
    EXPECT_THAT(iq.Registers(0x1322, 6, 7), ElementsAre(120, 120, 0x080F, 546, 546, 1920, 1080));
    EXPECT_THAT(iq.Registers(0x1321, 0, 4), ElementsAre(40, 40, 409, 409));
    EXPECT_THAT(iq.Registers(0x1329, 85, 8), ElementsAre(32, 12, 0x301, 0x705, 0xE0A, 0x1C14, 0x4028, 112));
    EXPECT_EQ(iq.Slot(0x1329, 112), 0x0909u);

    iq.input.width = 3000;
    iq.Frame();
    EXPECT_EQ(iq.Slot(0x1329, 112), 0x0909u) << "3000 columns still take the fine step";
    iq.input.width = 3001;
    iq.input.height = 4000;
    iq.Frame();
    EXPECT_EQ(iq.Slot(0x1329, 112), 0x0C0Cu);
    // Six columns by eight rows, so the boxes of this portrait frame are about 500 pixels each
    // way.
    EXPECT_EQ(iq.Slot(0x1322, 8), 0x0705u);

    iq.input.width = 1920;
    iq.input.height = 1020;  // eight and a half boxes down, counted as nine
    iq.Frame();
    EXPECT_EQ(iq.Slot(0x1322, 8), 0x080Fu);

    // The user's box count picks the row, and a 4:3 frame takes the squarer column.
    for (const auto& [boxes, width, slots] :
         {std::tuple{4, 1920, std::array{64u, 0x101Du}}, {1, 1440, {360u, 0x0203u}}}) {
        // At 1920 columns, 30 boxes across are 64 pixels wide, and 1080 lines need 17 rows of
        // them. At 1440, four boxes of 360 across go with exactly three rows.
        iq.Manual<IqWdr>(ALGO_ID_IQ_WDR, [&](IqWdrSet& set) { set.boxes = boxes; });
        iq.input.width = width;
        iq.input.height = 1080;
        iq.Frame();
        EXPECT_EQ(iq.Slot(0x1322, 6), slots[0]) << boxes;
        EXPECT_EQ(iq.Slot(0x1322, 8), slots[1]) << boxes;
    }

    // With no picture size the box side ends at 1 rather than 0, which matters because its
    // reciprocal is stored too.
    iq.input.width = iq.input.height = 0;
    iq.Frame();
    EXPECT_EQ(iq.Slot(0x1322, 6), 1u);
}

TEST_F(Writer, TheStartOfTemporalFilteringIsInOneImage) {
    iq.Start();
    iq.Set(ALGO_ID_IQ_APIBypassMode, IqApiBypass{1, IQ_API_NR3D});
    iq.Frame();
    EXPECT_EQ(iq.Field(IQ_NR3D_STR), 0u);
    iq.Set(ALGO_ID_IQ_APIBypassMode, IqApiBypass{0, IQ_API_NR3D});
    iq.Frame();
    // Bit 0 is set only in the first frame after the bypass ends. The frame after it must write
    // the block again to clear the bit, although no input has changed.
    EXPECT_EQ(iq.Slot(0x1328, 4) & 1, 1u);
    EXPECT_TRUE(iq.Frame().contains(ISP_APPLY_3DNR));
    EXPECT_EQ(iq.Slot(0x1328, 4) & 1, 0u);
}

TEST_F(Writer, TheTwoBlackLevelStagesRestoreTheWholeRangeAtAnyDigitalGain) {
    iq.Start();
    for (const u32 black : {0, 400, 600, 4096, 32768}) {
        iq.Manual<IqObc>(ALGO_ID_IQ_OBC, [&](IqObcSet& set) { set.gb = black; });
        for (const u32 gain : {1024, 2048, 5000}) {
            iq.input.ispGain = gain;
            iq.Frame();
            // Does by calculation what the hardware does to a pixel: subtract the first level and
            // scale, apply the digital gain, then subtract the second level and scale again. All
            // gains count 1024 as 1x.
            const auto through = [&](double pixel) {
                const double amplified = (pixel - iq.Slot(0x1312, 3)) * iq.Slot(0x1312, 7) / 1024 * gain / 1024;
                return (amplified - iq.Slot(0x1312, 83)) * iq.Slot(0x1312, 87) / 1024;
            };
            // Full scale grows with the digital gain. Black must end within 3 of zero, and white
            // may miss full scale by 0.005 % below or 0.105 % above.
            const double white = 65535.0 * gain / 1024;
            EXPECT_NEAR(through(black), 0, 3);
            EXPECT_NEAR(through(65535), white * 1.0005, white * 0.00055) << black << " at " << gain;
            // However high the black level is, the part left to the second stage stays small: at
            // most 1029 for a gain of 5000.
            EXPECT_LE(iq.Slot(0x1312, 83), 1024 + gain / 1024 + 1);
        }
    }
    // Each channel's gain comes from its own level.
    iq.Manual<IqObc>(ALGO_ID_IQ_OBC, [](IqObcSet& set) { set = {4096, 0, 32768, 600}; });
    // The gains are 1024 * 65535 / (65535 - level), rounded up: a level of 4096 gives 1092.3 and
    // so 1093, and a level of 0 gives exactly 1024.
    EXPECT_THAT(iq.Registers(0x1312, 85, 4), ElementsAre(1093, 1024, 2049, 1034));
    // The ends of the range. At 65534 the divisor is 1 and the gain is capped at 0xFFFF. At 65535
    // the divisor would be 0, and 64512 is expected instead. The register field keeps the low 14
    // bits of either.
    for (const auto& [black, gain] : {std::pair{65534, 0xFFFFu}, {65535, 64512u}}) {
        iq.Manual<IqObc>(ALGO_ID_IQ_OBC_P1, [&](IqObcSet& set) { set.r = black; });
        EXPECT_EQ(iq.Field(IQ_OBC_P1_R_GAIN), gain & 0x3FFF);
    }
    // Only a linear pipe splits the level between the stages; any other Bayer pipe switches the second one off.
    iq.input.ispGain = 2048;
    iq.Manual<IqObc>(ALGO_ID_IQ_OBC, [](IqObcSet& set) { set.r = 400; });
    // A stage that is switched off keeps its last level, so the order of the rows matters. The 800
    // under HDR is the 400 at a gain of 2048 from the linear frame before, and the 400 under the
    // last pipe is left from the linear row, where a new calculation would have given 800.
    for (const auto& [pipe, gain, enabled, behind] : {std::tuple{IQ_PIPE_HDR, 1024u, 0u, 800u},
                                                      {IQ_PIPE_LINEAR, 1024u, 1u, 400u},
                                                      {IQ_PIPE_RGBIR, 2048u, 0u, 400u}}) {
        iq.input.pipeMode = pipe;
        iq.input.ispGain = gain;
        iq.Recompute();
        EXPECT_EQ(iq.Slot(0x1312, 80) & 1, enabled) << pipe;
        EXPECT_EQ(iq.Slot(0x1312, 81), behind) << pipe;
    }
}

TEST_F(Writer, PurpleFringeCorrectionCanUndoAnyWhiteBalance) {
    iq.Tune(IQ_OBC_R_OFST, {800});
    iq.input.awbGainR = 8192;
    iq.input.awbGainG = 512;
    iq.input.awbGainB = 0;
    iq.Start();
    // Slots 8 to 11 hold the white balance gains and 12 to 15 their inverses, 4096 * 1024 / gain.
    // 8192 is capped at 8191 and has the inverse 512, 512 has an inverse that is capped, and a
    // gain of 0 has 0 as its inverse.
    EXPECT_THAT(iq.Registers(0x1327, 4, 12), ElementsAre(50, 0, 0, 0, 8191, 512, 512, 0, 512, 8191, 8191, 0));
    iq.input.pipeMode = IQ_PIPE_HDR;
    iq.Recompute();
    // In HDR the correction gets neutral numbers whatever the white balance is: no level, gains of
    // 1x and inverses of 4096.
    EXPECT_THAT(iq.Registers(0x1327, 4, 12), ElementsAre(0, 0, 0, 0, 1024, 1024, 1024, 1024, 4096, 4096, 4096, 4096));
}

TEST_F(Writer, TheHdrMergeFollowsItsRatioAndTheMeasuredAlignment) {
    iq.Tune(IQ_HDR_SENSOR_EXP_RATIO, {16 * 1024});
    std::vector<s64> curves;
    // Each step has a flat curve of 100 times its number, so a value read back tells which step it
    // came from.
    for (int step = 0; step < 16; ++step) {
        curves.insert(curves.end(), 32, 100 * step);
    }
    iq.Tune(IQ_WDRLOC_FB_V_HDR, curves);
    iq.input.pipeMode = IQ_PIPE_HDR;
    iq.input.awbGainR = 2000;
    iq.input.awbGainB = 1500;
    iq.Start();
    EXPECT_EQ(iq.Slot(0x131E, 1), 1024u);
    // The merge takes the ratio in 64ths, so 16x is 1024.
    EXPECT_EQ(iq.Slot(0x131E, 84) & 0xFFF, 16u * 64);
    EXPECT_THAT(iq.Registers(0x131E, 7, 3), ElementsAre(65536 / 61, 10, 1000));
    EXPECT_THAT(iq.Registers(0x131E, 102, 5), ElementsAre(2000, 1024, 1024, 1500, 4095));
    EXPECT_EQ(iq.Slot(0x131E, 0) & 0x3C, 0x28u);
    EXPECT_EQ(iq.Field(IQ_WDRLOC_EN), 1u);
    EXPECT_EQ(iq.Tables().wdrBlend[0] & 0xFFF, 1200) << "the merge's tone curve is that of step 12 at any gain";

    // 1068 lies a quarter of the way from 1024 to 1200, so the samples of 512, 1536 and 0 have no
    // pull on the result.
    std::array<u16, 16> samples{1200, 1200, 1200, 512, 1536};
    iq.input.hdrAlignment = samples.data();
    iq.Frame();
    EXPECT_THAT(iq.Registers(0x131E, 11, 16), Each(1068));

    // 1023 is just under 1x. Slot 1 ends at 8191, the largest 13-bit number, instead of the 1024
    // that 16x gave.
    iq.Enable<IqHdrEx>(ALGO_ID_IQ_HDR_EX, [](IqHdrEx& hdr) { hdr.exposureRatio = 1023; });
    EXPECT_EQ(iq.Slot(0x131E, 1), 8191u);
    EXPECT_EQ(iq.Slot(0x131E, 84) & 0xFFF, 128u) << "the merge is told of a ratio of at least 2";

    iq.Set(ALGO_ID_IQ_APIBypassMode, IqApiBypass{1, IQ_API_WDR});
    iq.Frame();
    EXPECT_EQ(iq.Field(IQ_WDRLOC_EN), 0u) << "only the user may switch it off";
}

TEST_F(Writer, ToneMappingIsToldOfAnExposureChangeOnce) {
    iq.Tune(IQ_WDRLOC_EN, {1});
    iq.Tune(IQ_WDRLOC_SAT_C, Ramp(1, 1, 33));
    iq.Start();
    EXPECT_EQ(iq.Tables().wdrBlend[1], 0x7080);
    EXPECT_EQ(iq.Tables().wdrBlendPrevious[31], 31 * 128);
    // Of 33 values, 32 are stored as pairs of bytes. The last stands alone, after an empty entry.
    EXPECT_THAT(std::span(iq.Tables().wdrSaturation).subspan(30, 3), ElementsAre(0x201F, 0, 33));
    EXPECT_THAT(iq.shadow->mload.changed, ElementsAre(0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0));

    iq.input.shutterUs *= 10;
    iq.Frame();
    // The first slot is the inverse of the ratio, 1024 / 10 = 102. The ratio itself, 10240, is
    // halved until it is below 4096, which gives 2560 with a shift of 2.
    EXPECT_THAT(iq.Registers(0x1321, 96, 4), ElementsAre(102, 0, 2560, 2));
    iq.Frame();
    // With the exposure steady the ratio is back at 1 without a shift. Left in place, the old one
    // would be applied a second time.
    EXPECT_THAT(iq.Registers(0x1321, 96, 4), ElementsAre(1024, 0, 1024, 0));
    iq.input.shutterUs *= 4;
    iq.Frame();
    EXPECT_THAT(iq.Registers(0x1321, 96, 4), ElementsAre(256, 0, 2048, 1)) << "a ratio of 4.0 takes the first shift";
}

TEST_F(Writer, TheShadingGridTurnsWithThePicture) {
    iq.Tune(IQ_PFC_GSAT_SWITCH, {1});
    iq.Start();
    // A grid of three columns and two rows, "abc" over "def". The letters serve as gains, so the
    // order of the cells can be read as text, and the unequal spacings show whether the axes are
    // swapped.
    iq.Enable<IqAlsc>(ALGO_ID_IQ_ALSC, [](IqAlsc& alsc) {
        alsc.columns = 3;
        alsc.rows = 2;
        std::ranges::fill(alsc.spacingX, 60);
        std::ranges::fill(alsc.spacingY, 45);
        for (auto& gains : alsc.gainB) {
            std::ranges::copy(std::string_view("abcdef"), gains);
        }
    });
    // A mode above 7 leaves the grid as it is, but still counts as reordering the lines.
    const std::pair<u32, std::string_view> turned[] = {{0, "abcdef"}, {1, "cbafed"}, {2, "defabc"},
                                                       {3, "fedcba"}, {4, "adbecf"}, {5, "cfbead"},
                                                       {6, "daebfc"}, {7, "fcebda"}, {9, "abcdef"}};
    for (auto [orientation, cellsTurned] : turned) {
        // Modes 4 to 7 swap the axes, so three columns by two rows become two by three.
        const bool portrait = orientation >= 4 && orientation < 8;
        SCOPED_TRACE(orientation);
        // Each expected text is a turn of the original grid, not of the one from the round before,
        // so turns must not add up.
        DrvAlgo_IF_IQ_SetMirrorFlip(iq.ctx, &orientation);
        iq.Frame();
        std::string cells;
        for (const MloadRgbEntry& cell : std::span(iq.Tables().alsc).first(6)) {
            cells += cell.b;
        }
        EXPECT_EQ(cells, cellsTurned);
        if (!portrait) {
            // The high byte is the number of rows less one and the low byte that of columns less
            // one. The next slot holds the columns in full.
            EXPECT_THAT(iq.Registers(0x131D, 67, 2), ElementsAre(0x0102, 3));
            EXPECT_THAT(iq.Registers(0x131D, 74, 2), ElementsAre(1024, 682));
        } else {
            EXPECT_THAT(iq.Registers(0x131D, 67, 2), ElementsAre(0x0201, 2));
            EXPECT_THAT(iq.Registers(0x131D, 74, 2), ElementsAre(384, 1820));
        }
        EXPECT_EQ(iq.Field(IQ_ALSC_DEL_X_LUT), portrait ? 45u : 60u);
        EXPECT_EQ(iq.Field(IQ_ALSC_PORTRAIT_EN), portrait);
        // Modes 0 and 1 keep the order of the lines, as 1 only mirrors within them. For the others
        // this switch goes on, and the two for purple fringe correction go off even though the
        // tuning sets one of them.
        EXPECT_EQ(iq.Field(IQ_NR3D_PR_EN), orientation > 1);
        EXPECT_EQ(iq.Field(IQ_PFC_INSRC_MODE), orientation <= 1);
        EXPECT_EQ(iq.Field(IQ_PFC_GSAT_SWITCH), orientation <= 1);
    }
}

}  // namespace
}  // namespace vemo::test
