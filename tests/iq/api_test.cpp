// The user's structures, down to the registers.
#include <numeric>
#include <ranges>

#include "tests/iq/fixture.h"

namespace vemo::test {
namespace {

using Api = IqTest;

// A structure that is read and set back with nothing but its switch changed must leave the
// register image as the tuning made it, byte for byte. The structures are not switched off again,
// so a later one is tried with the earlier ones still on.
TEST_F(Api, EnablingAStructureAsItIsReadKeepsThePicture) {
    // Enabling a structure can switch its block on, so these blocks have to be on in the tuning
    // already, or the image would change for that reason alone.
    for (const tuning::Item enable : {IQ_ANTICT_EN, IQ_RGBIR_EN, IQ_PFC_EN, IQ_WDRLOC_EN}) {
        iq.Tune(enable, {1});
    }
    iq.input.totalGain = 8192;  // on a step, since some defaults drop low bits
    iq.Start();
    // The reference comes from a full recomputation, like the images that are compared with it.
    iq.Recompute();
    const std::vector<u8> tuned = iq.Image();

    const std::set<u32> changeItByDesign = {
        ALGO_ID_IQ_ColorToGray, ALGO_ID_IQ_WDRCurveFull,                        // their default is not the tuning's
        ALGO_ID_IQ_Contrast,    ALGO_ID_IQ_Brightness,   ALGO_ID_IQ_Lightness,  // they resample the curve
        ALGO_ID_IQ_Defog,
    };
    for (const auto& [id, size] : kIqStructures) {
        std::vector<u8> structure = iq.GetBytes(id, size);
        // The first byte is the switch. That it reads as off is checked for the structures in the
        // exception list as well.
        EXPECT_EQ(structure[0], 0) << std::hex << id;
        if (!changeItByDesign.contains(id)) {
            structure[0] = 1;
            ASSERT_EQ(iq.SetBytes(id, structure), 0);
            iq.Frame();
            iq.Recompute();
            const std::vector<u8> image = iq.Image();
            // The place where the two images first differ, so a failure tells the byte. The test
            // stops there, since a structure that stays on would spoil the images after it.
            const size_t same = std::ranges::mismatch(image, tuned).in1 - image.begin();
            ASSERT_EQ(same, tuned.size()) << std::hex << id;
        }
    }
}

// Writes one byte into a structure and looks for it in the fields that the structure feeds. The
// cases build on one another, because a structure is read back with the bytes that earlier cases
// have set: the switch of 257 in 0x102F is the 1 left in byte 16 with another 1 in byte 17, or
// 0x0101. The order of the rows therefore matters.
TEST_F(Api, BytesReachTheirRegisters) {
    iq.Tune(IQ_ADJUV_UV_BY_S_OPT, {0});  // so that the conversion's own switch shows
    iq.Tune(IQ_HDR_YWT_TH1, {0});        // so that one byte gives the whole threshold
    iq.Tune(IQ_ADJUV_YUV_EN, {1});       // which the conversion switches off
    iq.Start();
    // `at` counts within the manual set; a structure of single values has no sets.
    const struct {
        // setBytes is the size of one set, or 0 for a structure without sets.
        u32 id, setBytes, at;
        u8 value;
        std::vector<tuning::Item> items;  // each receives the value
        // column picks one of the item's values, and field is what it must hold after scaling and
        // limiting. For IQ_DPC_TH_R a 9 becomes 9 x 16 = 144; for IQ_DM_MDTL_GAIN_YP 30 is doubled
        // to 60, while 40 stops at 63. A negative slope is written the way it wraps in 32 bits, as
        // 0u - 4096.
        u32 column, field;
    } cases[] = {
        {0x1010, 34, 33, 9, {IQ_BNR_WEI_Y}, 31, 9},
        {0x100F, 34, 5, 9, {IQ_SpikeNR_P_THRD_2, IQ_SpikeNR_P_THRD_3}, 0, 9},
        {0x100F, 34, 32, 9, {IQ_SpikeNR_Y_LUT}, 14, 9},
        {0x1011, 16, 0, 9, {IQ_MXNR_MATCH_CNT}, 0, 22},
        {0x1011, 16, 14, 9, {IQ_MXNR_WEI_Y}, 5, 502},
        {0x1037, 24, 1, 9, {IQ_XNR_MODE}, 0, 3},
        {0x1037, 24, 4, 9, {IQ_XNR_BLEND}, 0, 247},
        {0x1037, 24, 20, 9, {IQ_XNR_DUV_GAP}, 0, 9},
        {0x102E, 45, 9, 10, {IQ_SIIR_WEIGHT_Y_DY}, 1, 32},
        {0x102E, 45, 9, 80, {IQ_SIIR_WEIGHT_Y_DY}, 1, 255},  // 32 x 80 is not below 2560
        {0x102E, 45, 8, 64, {IQ_SIIR_WEIGHT_Y_DY}, 0, 255},  // 4 x 64 is above 255
        {0x102E, 45, 25, 9, {IQ_SIIR_KER_MOTLIM}, 15, 9},
        {0x102E, 45, 42, 255, {IQ_UVM_DESAT_BYMOT}, 13, 64},
        {0x102E, 45, 42, 255, {IQ_UVM_DESAT_BYMOT}, 1, 0},
        {0x102E, 45, 42, 255, {IQ_UVM_DESAT_BYMOT}, 2, 1},
        {0x102E, 45, 43, 128, {IQ_SIIR_MOTION_CGAIN}, 2, 192},
        {0x102D, 146, 34, 9, {IQ_GNR_SMOX}, 0, 9},
        {0x102D, 146, 145, 9, {IQ_GNR_STR_BY_MOT_LUT}, 15, 9},
        {0x100E, 124, 87, 9, {IQ_NR3D_IIR_BLENDING_W}, 1, 7},
        {0x100E, 124, 102, 3, {IQ_NR3D_IIR_BLENDING_WB_W}, 1, 10},
        {0x100E, 124, 122, 9, {IQ_NR3D_DIFF_BLUR_DF_SFT}, 0, 9},
        {0x100E, 124, 102, 12, {IQ_NR3D_IIR_BLENDING_WB_W}, 1, 16},
        {0x100E, 124, 87, 20, {IQ_NR3D_IIR_BLENDING_W}, 1, 0},
        {0x100E, 124, 102, 0, {IQ_NR3D_IIR_BLENDING_WB_W}, 1, 0},
        {0x1032, 0, 19, 99, {IQ_NR3D_AR_MOT_TH}, 1, 99},
        {0x1032, 0, 32, 9, {IQ_NR3D_PR_MOT_TH}, 0, 9},
        {0x1012, 288, 2, 9, {IQ_YEE_EDGE_LIMIT_MID}, 0, 9},
        {0x1012, 288, 11, 9, {IQ_YEE_DETAIL_TH_MID}, 0, 9},
        {0x1012, 288, 140, 9, {IQ_YEE_EDGE_BAND_GAIN}, 1, 9},
        {0x1012, 288, 148, 9, {IQ_YEE_DETAIL_BAND_GAIN}, 0, 9},
        {0x1012, 288, 167, 9, {IQ_YEE_DIRECTION_LUT}, 15, 9},
        {0x1012, 288, 253, 200, {IQ_YEE_LABEL_UNDER_GAIN}, 8, 200},
        {0x1012, 288, 244, 100, {IQ_YEE_LABEL_OVER_GAIN}, 8, 255},
        {0x1012, 288, 270, 9, {IQ_YEE_OVERSHOOT_LIMIT}, 0, 9},
        {0x1031, 92, 4, 9, {IQ_YEE_NR_TH_LOW, IQ_YEE_NR_TH_MID, IQ_YEE_NR_TH_HIGH}, 0, 9},
        {0x1031, 92, 51, 9, {IQ_YEE_NR_BLEND}, 0, 9},
        {0x1031, 92, 89, 9, {IQ_YEE_EE_SAT_TH}, 1, 9},
        {0x100A, 24, 0, 9, {IQ_UVM10_M}, 3, 9},
        {0x100A, 24, 23, 9, {IQ_ADJUV_CORING_UV_BY_UV}, 5, 9},
        {0x100A, 24, 11, 9, {IQ_ADJUV_U_BY_Y_TBL_Y, IQ_ADJUV_V_BY_Y_TBL_Y}, 5, 9},
        {0x100A, 24, 22, 9, {IQ_ADJUV_U_BY_UV_TBL_Y, IQ_ADJUV_V_BY_UV_TBL_Y}, 5, 9},
        {0x100A, 24, 22, 9, {IQ_ADJUV_UV_BY_Y_EN, IQ_ADJUV_UV_BY_S_OPT}, 0, 1},
        {0x100A, 24, 22, 9, {IQ_ADJUV_YUV_EN}, 0, 0},
        {0x102E, 45, 44, 9, {IQ_UVM_STRENGTH}, 0, 9},
        {0x101D, 0, 6, 9, {IQ_COLORTRANS_U_OFFSET}, 0, 9},
        {0x101D, 0, 8, 7, {IQ_COLORTRANS_V_OFFSET}, 0, 7},
        {0x1018, 290, 0, 64, {IQ_HSV_HUE}, 0, 64},
        {0x1027, 0, 22, 1, {IQ_R2Y_Y_ADD_16_POST_EN}, 0, 1},
        {0x100D, 8, 2, 1, {IQ_DM_DBG_MODE}, 0, 3},
        {0x101C, 24, 23, 30, {IQ_DM_MDTL_GAIN_YN, IQ_DM_MDTL_GAIN_YP}, 5, 60},
        {0x101C, 24, 23, 40, {IQ_DM_MDTL_GAIN_YP}, 5, 63},
        {0x1016, 96, 43, 40, {IQ_WDRLOC_SYN_SLP}, 0, 138},
        {0x1016, 96, 45, 0, {IQ_WDRLOC_AMPLIMIT_BRIGHT}, 0, 4095},
        {0x1016, 96, 9, 200, {IQ_WDRLOC_EN}, 0, 1},
        {0x1016, 96, 44, 200, {IQ_WDRLOC_AMPLIMIT_DARK}, 0, 896},  // (55 << 4) + 16
        {0x101E, 56, 4, 9, {IQ_HDR_YWT_TH1}, 0, 9},
        {0x1030, 0, 12, 1, {IQ_HDR_DYN_RATIO_EN}, 0, 1},
        {0x101E, 56, 44, 9, {IQ_HDR_MOTIONP_ADJ_Y, IQ_HDR_MOTIONN_ADJ_Y}, 1, 9},
        {0x1030, 0, 27, 3, {IQ_HDR_MOTIONP_ADJ_X, IQ_HDR_MOTIONN_ADJ_X}, 5, 3},
        {0x1013, 20, 18, 9, {IQ_ANTICT_TH_OFFSET}, 0, 9},
        {0x1019, 44, 43, 2, {IQ_RGBIR_OFT_B_RATIO_BY_Y}, 5, 512},
        {0x1017, 44, 14, 9, {IQ_DPC_TH_R, IQ_DPC_TH_GR, IQ_DPC_TH_GB, IQ_DPC_TH_B}, 0, 144},
        {0x1017, 44, 23, 2, {IQ_DPC_THR_LUT_SLOPE}, 1, 0u - 4096},
        {0x102B, 68, 66, 9, {IQ_DPC_SORT_LUMTBL_S}, 5, 9},
        {0x1012, 288, 243, 128, {IQ_YEE_LABEL_UNDER_GAIN}, 0, 128},  // a gain of 2 on the default of 64
        {0x101B, 23, 12, 28, {IQ_PFC_YTH_ADD}, 1, 30},
        {0x101B, 23, 12, 28, {IQ_PFC_YTH_ADD}, 0, 31},
        {0x102F, 0, 16, 1, {IQ_PFC_CNT_SIGMA_X}, 6, 8},
        {0x102F, 0, 12, 1, {IQ_PFC_CNT_SIGMA_X}, 6, 8},
        {0x102F, 0, 17, 1, {IQ_PFC_CNT_SIGMA_X}, 6, 7},  // a switch of 257 is neither on nor off
        {0x102F, 0, 17, 0, {IQ_PFC_CNT_SIGMA_X}, 6, 8},
        {0x102F, 0, 16, 0, {IQ_PFC_CNT_SIGMA_X}, 1, 2},  // skipping, not amplifying
        {0x1015, 8, 7, 0x80, {IQ_OBC_P1_B_GAIN}, 0, 2049},
        {0x1015, 8, 5, 0x80, {IQ_OBC_P1_GB_GAIN}, 0, 2049},
        {0x1015, 8, 5, 0x80, {IQ_OBC_P1_GR_GAIN}, 0, 1024},  // Gr's level is still 0
        {0x1013, 20, 0, 9, {IQ_ANTICT_SFT}, 0, 31 - 9},
        {0x1017,
         44,
         12,
         9,
         {IQ_DPC_COLOR_RATIO_DR, IQ_DPC_COLOR_RATIO_DGR, IQ_DPC_COLOR_RATIO_DGB, IQ_DPC_COLOR_RATIO_DB,
          IQ_DPC_COLOR_RATIO_DOFF},
         0,
         144},
        {0x1017, 44, 31, 20, {IQ_DPC_THR_LUT_SLOPE}, 5, 2049},  // (5120 - 1024) x 1024 / (4095 - 2048)
        {0x1021, 0, 10, 9, {IQ_LSC_RATE_Y}, 0, 1024 + 9},
        {0x1021, 0, 8, 7, {IQ_LSC_RATE_X}, 0, 1024 + 7},  // not the vertical rate's 9
        {0x1028, 0, 12, 13, {IQ_ALSC_DEL_X_LUT}, 13, 16},
        {0x1011, 16, 2, 9, {IQ_MXNR_UTH, IQ_MXNR_VTH}, 0, 9},
        {0x1037, 24, 7, 9, {IQ_XNR_MOT_U_TH_INC, IQ_XNR_MOT_V_TH_INC}, 0, 9},
        {0x1037, 24, 8, 9, {IQ_XNR_DW_TH_U, IQ_XNR_DW_TH_V, IQ_XNR_DW_TH_BND_U, IQ_XNR_DW_TH_BND_V}, 0, 9},
        {0x1037, 24, 12, 9, {IQ_XNR_MEAN_UTH, IQ_XNR_MEAN_VTH}, 0, 9},
        {0x1037, 24, 16, 9, {IQ_XNR_MED_UTH, IQ_XNR_MED_VTH}, 0, 9},
        {0x102E, 45, 23, 9, {IQ_SIIR_WEIGHT_Y_CB, IQ_SIIR_WEIGHT_Y_CR}, 7, 9},
        {0x102E, 45, 24, 9, {IQ_SIIR_SIGMAX_X, IQ_SIIR_SIGMAX_Y}, 0, 9},
        {0x1017,
         44,
         4,
         9,
         {IQ_DPC_COLOR_RATIO_LR, IQ_DPC_COLOR_RATIO_LGR, IQ_DPC_COLOR_RATIO_LGB, IQ_DPC_COLOR_RATIO_LB,
          IQ_DPC_COLOR_RATIO_LOFF},
         0,
         144},
        {0x1012, 288, 142, 9, {IQ_YEE_EDGE_BAND_GAIN}, 0, 9},
        {0x1012, 288, 226, 9, {IQ_YEE_LABEL_UNDER_TH, IQ_YEE_LABEL_OVER_TH}, 8, 9},
        {0x1012, 288, 266, 9, {IQ_YEE_UNDER_GAIN_BY_LUMA, IQ_YEE_OVER_GAIN_BY_LUMA}, 6, 9},
        {0x1031, 92, 28, 9, {IQ_YEE_NR_BY_LUMA_FINE, IQ_YEE_NR_BY_LUMA_COARSE}, 6, 9},
        {0x101C, 24, 12, 0, {IQ_DM_HDTL_EN, IQ_DM_MDTL_EN}, 0, 0},
        {0x101C, 24, 22, 8, {IQ_DM_HDTL_GAIN_YN, IQ_DM_HDTL_GAIN_YP}, 3, 16},  // 8 x 8 >> 2
        {0x1013, 20, 16, 9, {IQ_ANTICT_TH}, 0, 9},
        {0x102B, 68, 28, 1, {IQ_DPC_SORT_1x3_MODE_EN}, 0, 1},
        {0x102B, 68, 0, 1, {IQ_DPC_EDGE_MODE}, 0, 1},
        {0x1030, 0, 4, 1, {IQ_HDR_DBG_MODE}, 0, 1},
        {0x102F, 0, 8, 1, {IQ_PFC_G_SKIP}, 0, 1},
        {0x101B, 23, 14, 1, {IQ_PFC_GSAT_SWITCH}, 0, 1},
        {0x1019, 44, 0, 1, {IQ_RGBIR_MODE4x4}, 0, 1},
        {0x1019, 44, 4, 1, {IQ_RGBIR_OFFSET_EN}, 0, 1},
        {0x1031, 92, 0, 1, {IQ_YEE_OUTPUT_MODE}, 0, 1},
        {0x1012, 288, 8, 9, {IQ_YEE_DETAIL_SLOPE_MID}, 0, 9},
        {0x100E, 124, 103, 9, {IQ_NR3D_HIST_UPDATE_PERIOD}, 0, 9},
        {0x1032, 0, 8, 1, {IQ_NR3D_SAD_H_SEL}, 0, 1},
        {0x1010, 34, 0, 9, {IQ_BNR_FILTER_STR}, 0, 9},
        {0x102D, 146, 2, 9, {IQ_GNR_EDGT}, 0, 9},
    };
    for (const auto& [id, setBytes, at, value, items, column, field] : cases) {
        std::vector<u8> structure = iq.GetBytes(id, kIqStructures.at(id));
        structure[0] = 1;
        // Byte 4 chooses the operation type, where 1 is manual. In a structure without sets it can
        // be a value of its own, such as the one behind IQ_HDR_DBG_MODE in 0x1030, and must be
        // left alone.
        if (setBytes != 0) {
            structure[4] = 1;
        }
        // The manual set follows a header of 8 bytes and 16 automatic sets. For 0x1010, with sets
        // of 34 bytes, byte 33 of the manual set is at 8 + 16 x 34 + 33 = 585.
        structure[setBytes != 0 ? 8 + 16 * setBytes + at : at] = value;
        iq.SetBytes(id, structure);
        iq.Frame();
        for (const tuning::Item item : items) {
            EXPECT_EQ(iq.Fields(item)[column], field) << tuning::kItems[item].name;
        }
    }
}

// A full grid without spacings of the user's gets those of its mode, mirrored; any other switch keeps the user's.
TEST_F(Api, ShadingSpacingsSpanTheGrid) {
    iq.Start();
    // A grid of 27 x 17 points has 26 spaces across and 16 down; whatever the item holds beyond
    // them is left out.
    const auto spacings = [&](tuning::Item item) {
        const std::vector<u32> all = iq.Fields(item);
        return std::vector<u32>(all.begin(), all.begin() + (item == IQ_ALSC_DEL_X_LUT ? 26 : 16));
    };
    // A few modes in full, next to neighbours that share their sums and shapes.
    const std::map<u8, std::pair<std::vector<u32>, std::vector<u32>>> halves = {
        {3, {{2, 2, 2, 2, 2, 2, 4, 4, 4, 4, 8, 8, 8}, {2, 2, 4, 4, 4, 4, 4, 8}}},
        {9, {{1, 1, 1, 1, 4, 4, 4, 4, 4, 4, 8, 8, 8}, {1, 1, 2, 2, 2, 8, 8, 8}}},
        {14, {{1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 8, 16, 16}, {1, 1, 1, 1, 2, 2, 8, 16}}},
    };
    for (u8 mode = 0; mode <= 16; ++mode) {
        // The plus turns the u8 into an int, which prints as a number and not as a character.
        SCOPED_TRACE(+mode);
        iq.Enable<IqAlsc>(ALGO_ID_IQ_ALSC, [&](IqAlsc& user) {
            user.columns = 27;
            user.rows = 17;
            user.spacingMode = mode;
        });
        const std::vector<u32> across = spacings(IQ_ALSC_DEL_X_LUT);
        const std::vector<u32> down = spacings(IQ_ALSC_DEL_Y_LUT);
        // Half of mode 3 is 6 x 2 + 4 x 4 + 3 x 8 = 52, which mirrored gives 104. Its first eight
        // spacings down make 32, and so 64 in all.
        EXPECT_EQ(std::accumulate(across.begin(), across.end(), 0u), mode == 15 ? 102u : 104u);
        EXPECT_EQ(std::accumulate(down.begin(), down.end(), 0u), 64u);
        EXPECT_TRUE(std::ranges::equal(across, across | std::views::reverse));
        EXPECT_TRUE(std::ranges::equal(down, down | std::views::reverse));
        // Modes 0 and 16 are even across: thirteen spacings that start at 4, never fall and add up
        // to 52 must all be 4. The other modes start finer, with 2 up to mode 4 and 1 from there
        // to mode 15.
        EXPECT_EQ(across[0], mode == 0 || mode == 16 ? 4u : mode < 5 ? 2u : 1u);
        // Cells grow from the edge to the middle.
        EXPECT_TRUE(std::ranges::is_sorted(across.begin(), across.begin() + 13));
        EXPECT_TRUE(std::ranges::is_sorted(down.begin(), down.begin() + 8));
        if (halves.contains(mode)) {
            EXPECT_EQ(std::vector(across.begin(), across.begin() + 13), halves.at(mode).first);
            EXPECT_EQ(std::vector(down.begin(), down.begin() + 8), halves.at(mode).second);
        }
    }
    iq.Enable<IqAlsc>(ALGO_ID_IQ_ALSC, [](IqAlsc& user) {
        // With the user's own spacings switched on, the mode no longer counts.
        user.userSpacing = 1;
        std::ranges::fill(user.spacingX, 3);
    });
    EXPECT_THAT(spacings(IQ_ALSC_DEL_X_LUT), Each(3));
    iq.Enable<IqAlsc>(ALGO_ID_IQ_ALSC, [](IqAlsc& user) {
        user.userSpacing = 0;
        // One row short of the full grid, so the mode's spacings are not used and the user's stay,
        // even with userSpacing off.
        user.rows = 16;
    });
    EXPECT_THAT(spacings(IQ_ALSC_DEL_X_LUT), Each(3)) << "a grid of 27 x 16 keeps them too";
    iq.Enable<IqAlsc>(ALGO_ID_IQ_ALSC, [](IqAlsc& user) {
        // Neither on nor off: the block stays on from before, and the new spacings of 5 are not
        // taken.
        user.bEnable = 2;
        std::ranges::fill(user.spacingX, 5);
    });
    EXPECT_EQ(iq.Field(IQ_ALSC_EN), 1u) << "a switch of 2 changes nothing";
    EXPECT_THAT(spacings(IQ_ALSC_DEL_X_LUT), Each(3));
    // The shading control is on as well, to show that it does not hold the block on once IqAlsc is
    // switched off.
    iq.Enable<IqShadingControl>(ALGO_ID_IQ_ALSC_CTRL, [](IqShadingControl&) {});
    iq.Enable<IqAlsc>(ALGO_ID_IQ_ALSC, [](IqAlsc& user) { user.bEnable = 0; });
    EXPECT_EQ(iq.Field(IQ_ALSC_EN), 0u) << "but one of 0 switches the block off";
}

TEST_F(Api, AutomaticSetsAreInterpolatedByGain) {
    // On in the tuning, so that the saturation structure can be seen to switch it off.
    iq.Tune(IQ_ADJUV_YUV_EN, {1});
    // Off in the tuning, so that the end of the test can see NRLuma_Adv switch them on.
    for (const tuning::Item curve : {IQ_GNR_STR_BY_MOT_EN, IQ_GNR_STR_BY_HUE_EN, IQ_GNR_STR_BY_ROI_EN}) {
        iq.Tune(curve, {0});
    }
    iq.Start();
    iq.Enable<IqNrChroma>(ALGO_ID_IQ_NRChroma, [](IqNrChroma& user) {
        user.stAuto[1].threshold = 100;
        user.stAuto[2].threshold = 500;
    });
    // The gain steps double from 1024, so steps 1 and 2 lie at 2048 and 4096. 2560 is a quarter of
    // the way between them, and the threshold becomes 100 + (500 - 100) / 4 = 200.
    iq.input.totalGain = 2560;
    iq.Frame();
    EXPECT_EQ(iq.Field(IQ_MXNR_VTH), 200u);
    iq.Enable<IqSaturation>(ALGO_ID_IQ_Saturation, [](IqSaturation&) {});
    EXPECT_EQ(iq.Field(IQ_ADJUV_YUV_EN), 0u) << "at every step";

    // Any type but automatic is manual, and any switch but 1 leaves the converted values as they are.
    for (const auto& [enable, threshold, taken] : {std::tuple{1u, 300, 300u}, {2u, 400, 300u}}) {
        // The first round is switched on and takes its 300. In the second the switch is 2, so the
        // 400 is ignored and the 300 of the round before stays.
        iq.Enable<IqNrChroma>(ALGO_ID_IQ_NRChroma, [&](IqNrChroma& user) {
            user.bEnable = enable;
            user.enOpType = 2;
            user.stManual.threshold = threshold;
        });
        EXPECT_EQ(iq.Field(IQ_MXNR_VTH), taken) << enable;
    }
    // GNR's curves by hue, motion and region are on whatever the switch.
    const u32 tunedStrength = iq.Field(IQ_GNR_NRSTR);
    iq.Enable<IqNrLumaAdv>(ALGO_ID_IQ_NRLuma_Adv, [](IqNrLumaAdv& user) {
        user.bEnable = 2;
        user.enOpType = 2;
        user.stManual.strength[0] = 9;
    });
    for (const tuning::Item curve : {IQ_GNR_STR_BY_MOT_EN, IQ_GNR_STR_BY_HUE_EN, IQ_GNR_STR_BY_ROI_EN}) {
        EXPECT_EQ(iq.Field(curve), 1u) << tuning::kItems[curve].name;
    }
    EXPECT_EQ(iq.Field(IQ_GNR_NRSTR), tunedStrength);
}

TEST_F(Api, ABypassSwitchesOffAndIsUndone) {
    // These have to be on in the tuning, or lifting their bypass would bring back a 0 and there
    // would be nothing to tell the two modes apart.
    for (const tuning::Item enable : {IQ_ANTICT_EN, IQ_RGBIR_EN, IQ_PFC_EN, IQ_WDRLOC_EN}) {
        iq.Tune(enable, {1});
    }
    iq.Start();
    // The number of a bypass and an item that must read 0 under it. One number can cover several
    // items, as 3, 29 and 44 do.
    const std::pair<u32, tuning::Item> cases[] = {
        {2, IQ_CCM_EN},
        {3, IQ_YC10_EN},
        {3, IQ_ADJUV_UV_BY_S_OPT},
        {4, IQ_OBC_EN},
        {5, IQ_OBC_P1_EN},
        {6, IQ_DM_DEMOIRE_EN},
        {7, IQ_ANTICT_EN},
        {8, IQ_SpikeNR_EN},
        {9, IQ_YEE_EN},
        {10, IQ_NR3D_STR_FIR},
        {14, IQ_GAMA_C2A_ISP_EN},
        {16, IQ_BNR_EN},
        {19, IQ_DPC_EN},
        {20, IQ_HSV_EN},
        {21, IQ_WDRLOC_EN},
        {22, IQ_RGBIR_EN},
        {25, IQ_COLORTRANS_MIX_EN},
        {26, IQ_HDR_EN},
        {28, IQ_PFC_EN},
        {29, IQ_SIIR_EN},
        {29, IQ_UVM_SAT_MOT_EN},
        {30, IQ_DM_EN},
        {33, IQ_MXNR_EN},
        {34, IQ_R2Y_EN},
        {35, IQ_LSC_EN},
        {37, IQ_ALSC_EN},
        {44, IQ_GNR_NRSTR},
        {44, IQ_GNR_STR_BY_MOT_EN},
        {44, IQ_GNR_STR_BY_HUE_EN},
        {44, IQ_GNR_STR_BY_ROI_EN},
        {49, IQ_XNR_EN},
    };
    for (const auto& [id, item] : cases) {
        for (const u32 mode : {1, 0}) {
            iq.Set(ALGO_ID_IQ_APIBypassMode, IqApiBypass{mode, id});
            iq.Frame();
            // Checks both directions: the item is 0 while the bypass is on, and anything but 0
            // once it is lifted.
            EXPECT_EQ(iq.Field(item) == 0, mode == 1) << tuning::kItems[item].name;
        }
    }

    // A structure switched on under its bypass stays off; an extension goes by the bypass of what it extends.
    const std::tuple<u32, u32, tuning::Item> enabledWhileBypassed[] = {
        {0x1030, 26, IQ_HDR_EN},
        {0x102B, 19, IQ_DPC_EN},
        {0x102F, 28, IQ_PFC_EN},
        {0x102D, 44, IQ_GNR_NRSTR},
    };
    for (const auto& [id, bypassed, item] : enabledWhileBypassed) {
        iq.Set(ALGO_ID_IQ_APIBypassMode, IqApiBypass{1, bypassed});
        // The bypass is already in force when the structure is switched on, so the structure
        // itself has to respect it.
        iq.Frame();
        std::vector<u8> structure = iq.GetBytes(id, kIqStructures.at(id));
        structure[0] = 1;
        iq.SetBytes(id, structure);
        iq.Frame();
        EXPECT_EQ(iq.Field(item), 0u) << tuning::kItems[item].name;
        iq.Set(ALGO_ID_IQ_APIBypassMode, IqApiBypass{0, bypassed});
        // The structure goes off together with its bypass, so the next case does not inherit it.
        structure[0] = 0;
        iq.SetBytes(id, structure);
        iq.Frame();
    }
    // GNR's bypass takes its strength away and leaves it on.
    iq.Set(ALGO_ID_IQ_APIBypassMode, IqApiBypass{1, 44});
    iq.Frame();
    EXPECT_EQ(iq.Field(IQ_GNR_EN), 1u);
    EXPECT_THAT(iq.Fields(IQ_GNR_NRSTR), Each(0));
    iq.Set(ALGO_ID_IQ_APIBypassMode, IqApiBypass{0, 44});
    // The effect's bypass switches it off.
    iq.Set(ALGO_ID_IQ_APIBypassMode, IqApiBypass{1, 27});
    iq.Set(ALGO_ID_IQ_Effect, IqEffect{1, 3, 40});
    iq.Frame();
    // The bypass reaches the user's structure itself, so reading it back shows the switch at 0
    // although it was set to 1.
    EXPECT_EQ(iq.Get<IqEffect>(ALGO_ID_IQ_Effect).bEnable, 0u);
    iq.Set(ALGO_ID_IQ_APIBypassMode, IqApiBypass{0, 27});

    // 51 is the highest number taken. 52 equals the logged maximum, which is therefore itself out
    // of range.
    EXPECT_EQ(iq.Set(ALGO_ID_IQ_APIBypassMode, IqApiBypass{1, 51}), 0);
    EXPECT_EQ(iq.Set(ALGO_ID_IQ_APIBypassMode, IqApiBypass{1, 52}), -1);
    EXPECT_TRUE(board.Logged("array index overflow (input, max) = (52,52)"));
}

TEST_F(Api, StructuresOfOneBlockKeepEachOthersFields) {
    // Frame-blend curves that tell the steps, and the plain picture from the merged one, apart.
    std::vector<s64> shifts, values, hdrShifts, hdrValues;
    for (int step = 0; step < 16; ++step) {
        for (int i = 0; i < 32; ++i) {
            // A value names its step and its entry, and the merged picture's are 1000 higher:
            // entry 1 of step 5 is 1501 in the plain curve and 2501 in the HDR one.
            values.push_back(1000 + 100 * step + i);
            hdrValues.push_back(2000 + 100 * step + i);
        }
        for (int i = 0; i < 31; ++i) {
            // A step has 31 shifts to its 32 values. The plain shifts rise with the step and the
            // HDR ones fall, so step 5 has 6 and 10.
            shifts.push_back(step + 1);
            hdrShifts.push_back(15 - step);
        }
    }
    iq.Tune(IQ_WDRLOC_FB_V, values);
    iq.Tune(IQ_WDRLOC_FB_S, shifts);
    iq.Tune(IQ_WDRLOC_FB_V_HDR, hdrValues);
    iq.Tune(IQ_WDRLOC_FB_S_HDR, hdrShifts);
    iq.Tune(IQ_WDRLOC_NONLINEAR_C, Ramp(0, 64, 33));
    iq.Tune(IQ_WDRLOC_EN, {1});
    iq.Start();
    // Of two structures that feed one block, the one switched off gives its fields back to the tuning, and the other
    // keeps its own. Each value goes in at `at` of the manual set, or of a structure of single values, with a zero
    // byte after it, so that it is whole in the fields of two bytes.
    const struct Feeder {
        u32 id, setBytes, at;
        u8 value;
        tuning::Item item;
        u32 field;
    } pairs[][2] = {
        {{0x100E, 124, 120, 9, IQ_NR3D_DIFF_BLUR_DF_OFST, 9}, {0x1032, 0, 16, 9, IQ_NR3D_AR_LUMA_TH, 9}},
        {{0x1017, 44, 14, 9, IQ_DPC_TH_R, 144}, {0x102B, 68, 4, 9, IQ_DPC_NEI_DELTA_TH, 9}},
        {{0x101B, 23, 0, 9, IQ_PFC_GBL_STR, 9}, {0x102F, 0, 20, 9, IQ_PFC_HUE_STR, 9}},
        {{0x101E, 56, 4, 9, IQ_HDR_YWT_TH1, 9}, {0x1030, 0, 20, 9, IQ_HDR_MOTION_BLEND_LUMA_TH, 9}},
        {{0x100D, 8, 6, 9, IQ_DM_DEMOIRE_STR, 9}, {0x101C, 24, 20, 9, IQ_DM_COLOR_RATIO, 9}},
    };
    // Puts the feeder's value in whatever the switch. A structure that is switched off thus still
    // carries it, and a tuned field shows that it is not used.
    const auto put = [&](const Feeder& feeder, u8 enable) {
        std::vector<u8> structure = iq.GetBytes(feeder.id, kIqStructures.at(feeder.id));
        structure[0] = enable;
        const u32 at = feeder.setBytes != 0 ? 8 + 16 * feeder.setBytes + feeder.at : feeder.at;
        if (feeder.setBytes != 0) {
            structure[4] = 1;
        }
        structure[at] = feeder.value;
        structure[at + 1] = 0;
        iq.SetBytes(feeder.id, structure);
        iq.Frame();
    };
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(tuning::kItems[first.item].name);
        const u32 tunedFirst = iq.Field(first.item);
        const u32 tunedSecond = iq.Field(second.item);
        // The tuned values have to differ from the user's, or the checks below could not tell
        // whose value a field holds.
        ASSERT_NE(tunedFirst, first.field);
        ASSERT_NE(tunedSecond, second.field);
        put(first, 1);
        put(second, 1);
        EXPECT_EQ(iq.Field(first.item), first.field);
        EXPECT_EQ(iq.Field(second.item), second.field);
        // Both orders are tried: first the second structure goes off with the first left on, then
        // the other way round.
        put(second, 0);
        EXPECT_EQ(iq.Field(first.item), first.field);
        EXPECT_EQ(iq.Field(second.item), tunedSecond);
        put(second, 1);
        put(first, 0);
        EXPECT_EQ(iq.Field(first.item), tunedFirst);
        EXPECT_EQ(iq.Field(second.item), second.field);
        // Both structures end switched off, so the next pair starts without them.
        put(second, 0);
    }
    const auto fields = [&] {
        // One field from each of three structures: Sharpness, SHP_EX and DUMMY_EX, in this order.
        return std::array{iq.Field(IQ_YEE_EDGE_GAIN_LOW), iq.Field(IQ_YEE_NR_BLEND), iq.Field(IQ_YEE_STATE_GAIN)};
    };
    const auto tuned = fields();
    iq.Manual<IqSharpnessEx>(ALGO_ID_IQ_SHP_EX, [](IqSharpnessExSet& set) { set.denoiseBlend = 22; });
    iq.Enable<IqDummyEx>(ALGO_ID_IQ_DUMMY_EX, [](IqDummyEx& user) {
        // Out of range on purpose: 300, 9 and 5 are held at 255, 7 and 3, as the checks of the
        // state's fields below show.
        std::ranges::copy(std::array{300, 9, 5}, user.values.Dummy0);
        // This group drives the effect. The 5 switches it on as a 1 would, 12 is held at 8 and 250
        // at 100.
        std::ranges::copy(std::array{5, 12, 250}, user.values.Dummy1);
    });
    EXPECT_THAT(iq.Get<IqEffect>(ALGO_ID_IQ_Effect), testing::FieldsAre(1, 8, 100));
    iq.Enable<IqDummyEx>(ALGO_ID_IQ_DUMMY_EX, [](IqDummyEx& user) {
        // All within range, so they arrive unchanged.
        std::ranges::copy(std::array{1, 3, 40}, user.values.Dummy1);
    });
    EXPECT_THAT(iq.Get<IqEffect>(ALGO_ID_IQ_Effect), testing::FieldsAre(1, 3, 40));
    iq.Enable<IqDummyEx>(ALGO_ID_IQ_DUMMY_EX, [](IqDummyEx& user) { user.values.Dummy1[0] = -1; });
    EXPECT_EQ(iq.Get<IqEffect>(ALGO_ID_IQ_Effect).bEnable, 0u) << "a -1 switches the effect off";
    iq.Manual<IqSharpness>(ALGO_ID_IQ_Sharpness, [](IqSharpnessSet& set) { set.edgeGainLow = 11; });
    EXPECT_THAT(fields(), ElementsAre(11, 22, 7));
    EXPECT_EQ(iq.Field(IQ_YEE_STATE_COR), 255u);
    EXPECT_EQ(iq.Field(IQ_YEE_STATE_SFT), 3u);

    // An empty structure has its switch at 0. The blend goes back to the tuning, and the fields of
    // the other two structures stay.
    iq.Set(ALGO_ID_IQ_SHP_EX, IqSharpnessEx{});
    iq.Frame();
    EXPECT_THAT(fields(), ElementsAre(11, tuned[1], 7));
    // With both sharpness structures off, the state gain of DUMMY_EX leaves the block as well,
    // although DUMMY_EX is still on. Once Sharpness is switched on again, the 7 is back.
    iq.Set(ALGO_ID_IQ_Sharpness, IqSharpness{});
    iq.Frame();
    EXPECT_EQ(fields(), tuned);
    // DUMMY_EX switched off gives the state back to the tuning, and switches the effect off.
    iq.Manual<IqSharpness>(ALGO_ID_IQ_Sharpness, [](IqSharpnessSet&) {});
    EXPECT_EQ(iq.Field(IQ_YEE_STATE_GAIN), 7u);
    iq.Set(ALGO_ID_IQ_Effect, IqEffect{1, 3, 40});
    iq.Enable<IqDummyEx>(ALGO_ID_IQ_DUMMY_EX, [](IqDummyEx& user) {
        // The first word asks for the effect, but with the switch at 0 it is not followed, and the
        // effect set just before goes off.
        user.bEnable = 0;
        user.values.Dummy1[0] = 1;
    });
    EXPECT_EQ(iq.Field(IQ_YEE_STATE_GAIN), tuned[2]);
    EXPECT_EQ(iq.Get<IqEffect>(ALGO_ID_IQ_Effect).bEnable, 0u);

    // WDR takes the frame-blend curves of the tuning step that it names, for both pictures.
    const auto blendInHdr = [&] {
        // A merged picture is computed for one look at its curve. The pipe is then put back to
        // linear and computed again, so that the checks after a call see the plain picture's
        // tables.
        iq.input.pipeMode = IQ_PIPE_HDR;
        iq.Recompute();
        const u16 entry = iq.Tables().wdrBlend[1];
        iq.input.pipeMode = IQ_PIPE_LINEAR;
        iq.Recompute();
        return entry;
    };
    iq.Manual<IqWdr>(ALGO_ID_IQ_WDR, [](IqWdrSet& set) {
        set.acGain = 77;
        // Picks step 5 of the curves tuned above. An entry holds its shift above a value of 12
        // bits, so entry 1 is 6 and 1501 for the plain picture, and 10 and 2501 for the merged
        // one.
        set.curve = 5;
    });
    EXPECT_EQ(iq.Tables().wdrBlend[1], 6 << 12 | 1501);
    EXPECT_EQ(blendInHdr(), 10 << 12 | 2501);
    constexpr u16 tunedNonlinear = 64 * 32;  // the ramp's end

    // The user's curves go in by their own switches, each limited to 4095, and on top of WDR's fields.
    auto curves = iq.Get<IqWdrCurveFull>(ALGO_ID_IQ_WDRCurveFull);
    // The nonlinear curve's switch stays off, so that curve must still come from the tuning while
    // the other two are the user's.
    curves.blendEnable = curves.linearEnable = 1;
    iq.Set(ALGO_ID_IQ_WDRCurveFull, curves);
    iq.Frame();
    EXPECT_EQ(iq.Field(IQ_WDRLOC_ACGAIN), 77u);
    EXPECT_EQ(iq.Tables().wdrNonlinear[32], tunedNonlinear);
    // The user has one blend curve for both pictures, so the entry with shift 4 and value 104
    // appears in HDR too.
    EXPECT_EQ(blendInHdr(), 0x4000 + 104);
    // Setting WDR again brings its curve number along, which must not push out the user's curves.
    iq.Enable<IqWdr>(ALGO_ID_IQ_WDR, [](IqWdr&) {});
    EXPECT_EQ(iq.Field(IQ_WDRLOC_ACGAIN), 77u);
    EXPECT_EQ(iq.Tables().wdrBlend[1], 0x4000 + 104);
    EXPECT_EQ(iq.Tables().wdrLinear[32], 4095);
    curves.nonlinearEnable = 1;
    // Wider than the 12 bits of a value, so without the limit of 4095 it would run into the shift
    // stored above it.
    curves.stManual.blendValue[0] = 5000;
    curves.enOpType = IQ_OP_MANUAL;
    iq.Set(ALGO_ID_IQ_WDRCurveFull, curves);
    iq.Frame();
    EXPECT_EQ(iq.Tables().wdrNonlinear[32], 4095);
    EXPECT_EQ(iq.Tables().wdrBlend[0], 5 << 12 | 4095);
    // Switched off, the tuning's curves come back.
    curves.blendEnable = curves.nonlinearEnable = 0;
    iq.Set(ALGO_ID_IQ_WDRCurveFull, curves);
    iq.Frame();
    EXPECT_EQ(iq.Tables().wdrNonlinear[32], tunedNonlinear);
    // WDR is still on, so the curve that comes back is the one of its step 5.
    EXPECT_EQ(iq.Tables().wdrBlend[1], 6 << 12 | 1501);
    // The linear curve alone keeps the block on the user's side, with WDR off and the tuning's block on.
    iq.Enable<IqWdr>(ALGO_ID_IQ_WDR, [](IqWdr& wdr) { wdr.bEnable = 0; });
    // linearEnable is still set from before, while the switches of the other two curves are off.
    curves.stManual.linear[32] = 3000;
    iq.Set(ALGO_ID_IQ_WDRCurveFull, curves);
    iq.Frame();
    EXPECT_EQ(iq.Tables().wdrLinear[32], 3000);
}

TEST_F(Api, UnusableValuesLeaveTheTableAlone) {
    // Knots that coincide leave no width to divide by when a slope is worked out. The slopes are
    // expected to be 0 in that case.
    iq.Tune(IQ_DPC_THR_LUT_IN, {0, 0, 512, 512, 4095});
    // On in the tuning, so that it can be seen to go off even though the knots are refused.
    iq.Tune(IQ_ADJUV_YUV_EN, {1});
    iq.Start();
    iq.Manual<IqSaturation>(ALGO_ID_IQ_Saturation, [](IqSaturationSet& set) {
        // Both rows of knots repeat a position and also fall, so no table can be built from them.
        // The gain does not depend on the knots and still arrives.
        set = {.gain = 9, .lumaKnots = {7, 7, 0, 0, 0}, .chromaKnots = {6, 6, 6, 5, 7}};
    });
    EXPECT_TRUE(board.Logged("[IQ_API20_SET_ADJUV] ERR_SAT_X_FAIL"));
    EXPECT_EQ(iq.Field(IQ_UVM10_M), 9u);
    EXPECT_EQ(iq.Field(IQ_ADJUV_U_BY_Y_TBL_Y), 128u);
    EXPECT_EQ(iq.Field(IQ_ADJUV_YUV_EN), 0u) << "which is switched off in any case";

    // In each pair at least one count is outside what the grid can have, at most 27 columns and 17
    // rows.
    for (const auto& [columns, rows] : {std::pair{0, 17}, {28, 1}, {27, 18}, {255, 255}}) {
        iq.Enable<IqAlsc>(ALGO_ID_IQ_ALSC, [&](IqAlsc& alsc) { alsc.columns = columns, alsc.rows = rows; });
        // The register holds the last row and the last column, counted from 0, so the full grid of
        // 27 x 17 reads as 16 and 26.
        EXPECT_EQ(iq.Slot(0x131D, 67), 16u << 8 | 26);
    }
    iq.Enable<IqDynamicDp>(ALGO_ID_IQ_DynamicDP, [](IqDynamicDp&) {});
    EXPECT_THAT(iq.Fields(IQ_DPC_THR_LUT_SLOPE), Each(0));
}

TEST_F(Api, ShadingFadesOutInTheDark) {
    iq.Tune(IQ_LSC_G_GAIN_TABLE, {2000});
    iq.Tune(IQ_LSC_R_GAIN_TABLE, {2000});
    // The zero is red's gain in the second cell. Such a cell is left as tuned at every strength
    // below, its 2000 and 2500 for green and blue included.
    iq.Tune(IQ_ALSC_R_GAIN_TABLE, {3000, 0});
    iq.Tune(IQ_ALSC_G_GAIN_TABLE, {2000});
    iq.Tune(IQ_ALSC_B_GAIN_TABLE, {2500});
    iq.Start();
    // Until the user says otherwise, it fades out between BV -150000 and -130000.
    for (const u32 id : {ALGO_ID_IQ_LSC_CTRL, ALGO_ID_IQ_ALSC_CTRL}) {
        const auto control = iq.Get<IqShadingControl>(id);
        EXPECT_EQ(control.strength.count, 2u);
        EXPECT_EQ(control.strength.x[0], -150000);
        EXPECT_EQ(control.strength.x[1], -130000);
        EXPECT_EQ(control.strength.y[0], 0);
        EXPECT_EQ(control.strength.y[1], 128);
        EXPECT_EQ(control.ratioG[1], 128);
    }
    const struct {
        u16 points;
        s32 strength;
        // The radial gain is scaled by strength / 128 and rounded: 2000 x 79 / 128 gives 1234, and
        // 2000 x 28 / 128 = 437.5 gives 438. It may fade to 0, and at the other end it is held at
        // 65535.
        u32 radial;
        // The grid fades in two stages. Down to a strength of 28 green goes from 2000 to 1024 and
        // red keeps its ratio of 1.5 to it: at 79 green is 1024 + 976 x 51 / 100 = 1522 and red
        // 2283. Below 28 green rests at 1024 and red's surplus fades, so at 14 half of it is left
        // and red is 1024 x 1.25 = 1280.
        int r, g;
    } cases[] = {
        {1, 128, 2000, 3000, 2000}, {1, 79, 1234, 2283, 1522}, {1, 28, 438, 1536, 1024},
        {1, 14, 219, 1280, 1024},   {1, 0, 0, 1024, 1024},     {1, 1 << 30, 65535, 65535, 65535},
        {17, 0, 2000, 3000, 2000},
    };
    for (const auto& [points, strength, radial, r, g] : cases) {
        for (const u32 id : {ALGO_ID_IQ_LSC_CTRL, ALGO_ID_IQ_ALSC_CTRL}) {
            iq.Enable<IqShadingControl>(id, [&](IqShadingControl& control) {
                // With a single point the strength does not depend on the scene's brightness. 17
                // points are not taken as a curve, so the tuned gains come through unscaled even
                // with a strength of 0.
                control.strength = {points, {strength}};
            });
        }
        EXPECT_EQ(iq.Field(IQ_LSC_G_GAIN_TABLE), radial);
        EXPECT_THAT(iq.Tables().alsc[0], testing::FieldsAre(r, g, testing::_, 0)) << strength;
        EXPECT_THAT(iq.Tables().alsc[1], testing::FieldsAre(0, 2000, 2500, 0));
        EXPECT_EQ(iq.shadow->mload.changed[MLOAD_SHADOW_ALSC], 1);
    }
    // Each light has ratios of its own, and at 5800 K the light of 6500 K is the nearest.
    iq.Enable<IqShadingControl>(ALGO_ID_IQ_LSC_CTRL, [](IqShadingControl& control) {
        // Full strength, so that only the ratios count. They are out of 128 too, and entry 2 is
        // the light of 6500 K: 64 halves green's 2000, and 32 leaves a quarter of red's.
        control.strength = {1, {128}};
        control.ratioG[2] = 64;
        control.ratioR[2] = 32;
    });
    EXPECT_EQ(iq.Field(IQ_LSC_G_GAIN_TABLE), 1000u);
    EXPECT_EQ(iq.Field(IQ_LSC_R_GAIN_TABLE), 500u);
}

// What a user reads before setting anything: fixed values, and what the tuning's fields give back.
TEST_F(Api, StructuresStartFromTheirDefaults) {
    // Fields from which defaults are worked back. The write-back strength is the difference of the
    // first two, 12 - 5 = 7, and the motion desaturation is (32640 - 255 x 64) / 128 = 127.5, cut
    // to 127.
    iq.Tune(IQ_NR3D_IIR_BLENDING_W, {5});
    iq.Tune(IQ_NR3D_IIR_BLENDING_WB_W, {12});
    iq.Tune(IQ_UVM_DESAT_BYMOT, {64});
    iq.Start();
    EXPECT_THAT(iq.Get<IqEffect>(ALGO_ID_IQ_Effect), testing::FieldsAre(0u, IQ_EFFECT_NONE, 50u));
    const auto defog = iq.Get<IqDefog>(ALGO_ID_IQ_Defog);
    EXPECT_THAT(defog.stAuto, Each(50));
    EXPECT_EQ(defog.stManual, 50);
    const auto curves = iq.Get<IqWdrCurveFull>(ALGO_ID_IQ_WDRCurveFull);
    EXPECT_EQ(curves.stAuto[7].blendValue[31], 191) << "not a continuation of the rising run";
    EXPECT_EQ(curves.stManual.blendValue[30], 3977);
    const auto defects = iq.Get<IqDynamicDp>(ALGO_ID_IQ_DynamicDP);
    EXPECT_EQ(defects.stAuto[3].blendByDifference[5], 1024);
    EXPECT_EQ(defects.stAuto[3].blendByLuma[5], 200);
    EXPECT_EQ(iq.Get<IqNr3d>(ALGO_ID_IQ_NR3D).stAuto[0].spatialWriteBack, 12 - 5);
    const auto chroma = iq.Get<IqNrChromaAdv>(ALGO_ID_IQ_NRChroma_Adv).stAuto[0];
    EXPECT_EQ(chroma.motionDesaturation, (32640 - 255 * 64) / 128);
    EXPECT_EQ(chroma.motionColorRecovery, 255);
}

TEST_F(Api, TemperatureScalesTheTunedValues) {
    iq.Tune(IQ_OBC_P1_R_OFST, {64});
    iq.Tune(IQ_OBC_P1_B_OFST, {500});
    iq.Tune(IQ_BNR_FILTER_STR, {40});
    iq.Tune(IQ_DPC_TH_R, {4000});
    iq.Tune(IQ_DPC_TH_GR, {4000});
    iq.Tune(IQ_ANTICT_SFT, {21});
    iq.Tune(IQ_SpikeNR_NR_COEF, {8});
    iq.Tune(IQ_OBC_R_OFST, {500});
    iq.Tune(IQ_OBC_GB_OFST, {500});
    iq.Tune(IQ_OBC_P1_GR_OFST, {500});
    iq.Tune(IQ_DPC_TH_B, {10});
    iq.Tune(IQ_UVM10_M, {70, 70, 70, 70});
    iq.Tune(IQ_NR3D_SW_K1, {256 + 100});
    iq.Tune(IQ_NR3D_SW_K2, {1000});
    iq.Tune(IQ_NR3D_NOISE_MEAN_B, {100});
    iq.Tune(IQ_NR3D_NOISE_DEV_B, {16});
    iq.Start();
    // Halfway between the temperatures of steps 3 and 4, so the values of the two sets are
    // averaged.
    iq.input.sensorTemperature = 35;
    iq.Enable<IqTemp>(ALGO_ID_IQ_TEMP, [](IqTemp& temp) {
        // Averaged with the 100 of the next step this makes -70. A black level of 64 then ends at
        // 0 and not below, and one of 500 at 430.
        temp.stAuto[3].blackOffset = -240;
        // Step 3 keeps its neutral 50 for the ratios. Averaged with it, 150 gives 100, which
        // doubles a value, and 0 gives 25, which halves it.
        temp.stAuto[4] = {100, 150, 150, 150, 150, 0, 150, 150, 0, 150, {50, 50, 50}};
    });
    // The order is that of kScaled below. Of IQ_UVM10_M, columns 0 and 3 are expected to be
    // scaled, and column 1 to keep its 70.
    const auto fields = [&] {
        return std::array{iq.Field(IQ_OBC_P1_R_OFST),
                          iq.Field(IQ_OBC_P1_B_OFST),
                          iq.Field(IQ_BNR_FILTER_STR),
                          iq.Field(IQ_DPC_TH_R),
                          iq.Field(IQ_ANTICT_SFT),
                          iq.Field(IQ_SpikeNR_NR_COEF),
                          iq.Field(IQ_YEE_LABEL_UNDER_GAIN),
                          iq.Field(IQ_YEE_LABEL_OVER_GAIN),
                          iq.Field(IQ_UVM10_M),
                          iq.Fields(IQ_UVM10_M)[3],
                          iq.Slot(0x1312, 81),  // the black level behind the gain, all of it at unity gain
                          iq.Field(IQ_DPC_TH_B),
                          iq.Fields(IQ_UVM10_M)[1],
                          iq.Field(IQ_NR3D_MOT_TH_B),
                          iq.Field(IQ_NR3D_MOT_GAIN_B),
                          iq.Field(IQ_DPC_TH_GR),
                          iq.Slot(0x1312, 83),
                          iq.Field(IQ_OBC_P1_GR_OFST),
                          iq.Fields(IQ_YEE_LABEL_UNDER_GAIN)[8]};
    };
    // Doubled, the limits hold: 16 spike steps are 15, twice 70 of saturation is 127, and a threshold of 10 goes no
    // lower than 0. Of the motion threshold of 356 only the low byte, 100, counts; it and the gain of 1000 become 200
    // and 500: 200 x 64 x 100 >> 11 and 4096 / (500 x 64 x 16 >> 11). Each colour and each label is scaled alike.
    const std::array kScaled{0u,   430u, 63u, 3905u, 11u, 15u,   128u, 32u,  127u, 127u,
                             430u, 0u,   70u, 625u,  16u, 3905u, 430u, 430u, 128u};
    // Some values are scaled from the far end of their range. A DPC threshold of 4000 is 95 below
    // 4095, and twice that gives 4095 - 190 = 3905. An IQ_ANTICT_SFT of 21 is 10 below 31, which
    // gives 31 - 20 = 11.
    EXPECT_EQ(fields(), kScaled);
    // A second pass has to start from the tuned values again, not from the fields that the first
    // one has written.
    iq.Recompute();
    EXPECT_EQ(fields(), kScaled) << "it does not add up";
    EXPECT_EQ(iq.Get<u8>(ALGO_ID_IQ_TEMP_INFO), 35);

    ++iq.input.sensorTemperature;
    EXPECT_EQ(iq.Frame().size(), 1u);
    EXPECT_EQ(iq.Get<u8>(ALGO_ID_IQ_TEMP_INFO), 36) << "a degree too few to recompute is still reported";
    // Now two degrees away from the temperature last computed for, which is enough for a full
    // pass.
    ++iq.input.sensorTemperature;
    EXPECT_GT(iq.Frame().size(), 20u);

    // A reading on the last step's temperature takes that step, with its neutral ratios, from any step before.
    iq.input.sensorTemperature = 150;
    iq.Recompute();
    const auto atTop = fields();
    // Without the structure the fields are plain tuning, the reference for a step whose ratios
    // change nothing.
    iq.Enable<IqTemp>(ALGO_ID_IQ_TEMP, [](IqTemp& temp) { temp.bEnable = 0; });
    iq.Recompute();
    EXPECT_EQ(atTop, fields());
    // Had the reading not moved the step, the fields would still be those of kScaled.
    EXPECT_NE(atTop, kScaled);
}

TEST_F(Api, MotionCurvesScaleTheNoiseProfile) {
    iq.Tune(IQ_NR3D_NOISE_MEAN_B, {100});
    iq.Tune(IQ_NR3D_NOISE_DEV_B, {16});
    // Chosen to go past 32 bits: 2^15 times a gain of 2^11 and a scale of 2^6 is 2^32, which would
    // wrap to 0 and leave nothing to divide by. The quotient has a floor of 1.
    iq.Tune(IQ_NR3D_NOISE_DEV_R, {32768});
    iq.Tune(IQ_NR3D_NOISE_MEAN_R, {65535});
    iq.Tune(IQ_NR3D_HDR_NOISE_MEAN_B, {50});
    iq.Start();
    const auto curves = [&] { return std::pair{iq.Field(IQ_NR3D_MOT_TH_B), iq.Field(IQ_NR3D_MOT_GAIN_B)}; };
    const auto tuned = curves();
    // Twice the 64 that the scale by luma otherwise has, so the threshold curve has to move.
    iq.Manual<IqNr3d>(ALGO_ID_IQ_NR3D, [](IqNr3dSet& set) { set.thresholdByLuma[0] = 128; });
    EXPECT_NE(curves(), tuned);
    iq.Enable<IqNr3d>(ALGO_ID_IQ_NR3D, [](IqNr3d& user) { user.bEnable = 0; });
    EXPECT_EQ(curves(), tuned) << "the user's scales must go with the structure";

    // The threshold curve multiplies the setting, the scale by luma and the noise mean: 64 x 128 x
    // 100 >> 11 = 400. The gain curve is a quotient that shrinks as the noise grows: 4096 / (2048
    // x 64 x 16 >> 11) = 4.
    iq.Manual<IqNr3d>(ALGO_ID_IQ_NR3D, [](IqNr3dSet& set) {
        set.motionThreshold = 64;
        set.motionGain = 2048;
        set.thresholdByLuma[0] = 128;
    });
    EXPECT_EQ(curves(), std::pair(400u, 4u));
    EXPECT_EQ(iq.Field(IQ_NR3D_MOT_GAIN_R), 1u) << "its product is 2^32";
    // 64 x 128 x 65535 >> 11 is 262140, which is held at the largest value of 14 bits.
    EXPECT_EQ(iq.Field(IQ_NR3D_MOT_TH_R), 16383u);
    iq.input.pipeMode = IQ_PIPE_HDR;
    iq.Recompute();
    // From the mean of 50 in the HDR profile: 64 x 128 x 50 >> 11 = 200.
    EXPECT_EQ(iq.Field(IQ_NR3D_MOT_TH_B), 200u) << "a merged picture has a profile of its own";
    iq.input.pipeMode = IQ_PIPE_LINEAR;
    iq.Recompute();

    iq.Manual<IqDummy>(ALGO_ID_IQ_DUMMY, [](IqDummySet& set) {
        // In a steady scene the second and third words scale threshold and gain in steps of 1/64:
        // 64 x 32 / 64 = 32 and 2048 x 16 / 64 = 512. The curves follow, with 32 x 128 x 100 >> 11
        // = 200 and 4096 / (512 x 64 x 16 >> 11) = 16.
        std::ranges::copy(std::array{8, 32, 16, 1}, set.Dummy0);
    });
    EXPECT_EQ(curves(), std::pair(200u, 16u)) << "without statistics, a steady scene";
    EXPECT_TRUE(board.Logged("[Final] MdTh = 32, MdGain = 512"));
    std::vector<u8> windows(4096);
    iq.input.aeStatistics = windows.data();
    // A change in the very last byte is enough to count as motion, so the comparison has to reach
    // the end of the statistics. For that one frame the unscaled curves of 400 and 4 come back.
    windows.back() = 8;
    iq.Frame();
    EXPECT_EQ(curves(), std::pair(400u, 4u));
    iq.Frame();
    EXPECT_EQ(curves(), std::pair(200u, 16u)) << "steady again";

    iq.noise.debugValue = 56065;
    // The high byte is a threshold of 16 and the low byte a gain of 64, used in place of the
    // user's: 16 x 128 x 100 >> 11 = 100 and 4096 / (64 x 64 x 16 >> 11) = 128.
    iq.noise.motionOverride = 0x1040;
    iq.Frame();
    EXPECT_EQ(curves(), std::pair(100u, 128u));

    // Takes the override away, so that the structures count again.
    iq.noise.debugValue = 0;
    iq.Manual<IqNr3d>(ALGO_ID_IQ_NR3D, [](IqNr3dSet& set) {
        set.motionThreshold = 200;
        set.motionGain = 2048;
    });
    iq.Manual<IqDummy>(ALGO_ID_IQ_DUMMY, [](IqDummySet& set) {
        std::ranges::copy(std::array{8, 100, 400, 1}, set.Dummy0);
    });
    // Divided by 64 the products are 312 and 12800, and both are held at their limits.
    EXPECT_TRUE(board.Logged("[Final] MdTh = 255, MdGain = 10230")) << "products of 20000 and 819200";

    // Automatic sets go by gain, and a -1 at either end switches the control off.
    iq.Manual<IqNr3d>(ALGO_ID_IQ_NR3D, [](IqNr3dSet& set) {
        set.motionThreshold = 64;
        set.motionGain = 2048;
    });
    // Halfway between the steps at 1024 and 2048, so the words average to 64 and 32. The threshold
    // stays at 64 x 64 / 64 = 64, and the gain becomes 2048 x 32 / 64 = 1024.
    iq.input.totalGain = 1536;
    for (const auto& [lower, upper] : {std::pair{8, 8}, {-1, 8}, {8, -1}}) {
        iq.Enable<IqDummy>(ALGO_ID_IQ_DUMMY, [&](IqDummy& user) {
            user.enOpType = IQ_OP_AUTO;
            std::ranges::copy(std::array{lower, 32, 16, 1}, user.stAuto[0].Dummy0);
            std::ranges::copy(std::array{upper, 96, 48, 1}, user.stAuto[1].Dummy0);
        });
        // Drops what was logged so far, so that a match can come only from the frame that follows.
        board.TakeLog();
        iq.Frame();
        EXPECT_EQ(board.Logged("[Final] MdTh = 64, MdGain = 1024"), lower != -1 && upper != -1)
            << lower << ", " << upper;
    }

    // Dummy3 is BNR's weight count: 255 stands for all 256, more is limited, another negative is none, -1 the tuning's.
    // It reaches the block while NRLuma drives it.
    iq.Enable<IqNrLuma>(ALGO_ID_IQ_NRLuma, [](IqNrLuma&) {});
    const std::vector<u32> tunedCounts = iq.Fields(IQ_BNR_WEICNT_Y);
    // Were the tuned counts 256 already, the rows that expect 256 would pass without the word
    // having any effect.
    ASSERT_NE(tunedCounts, std::vector<u32>(2, 256));
    const std::pair<s16, std::vector<u32>> counts[] = {
        {255, {256, 256}}, {300, {256, 256}}, {100, {100, 100}}, {-2, {0, 0}}, {-1, tunedCounts},
    };
    // The row with -1 comes last, after others have changed the counts, so the tuned ones have to
    // be brought back and not merely kept.
    for (const auto& [word, count] : counts) {
        iq.Manual<IqDummy>(ALGO_ID_IQ_DUMMY, [&](IqDummySet& set) { set.Dummy3 = word; });
        iq.Frame();  // the block is applied again at the next frame
        EXPECT_EQ(iq.Fields(IQ_BNR_WEICNT_Y), count) << word;
    }
}

}  // namespace
}  // namespace vemo::test
