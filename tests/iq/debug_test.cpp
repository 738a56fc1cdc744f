// The debug value, the control record's switches, and YUV input.
#include "tests/iq/fixture.h"

namespace vemo::test {
namespace {

using Debug = IqTest;

TEST_F(Debug, PrintsOnceUnlessToldToRepeat) {
    iq.Start();
    const struct {
        u16 value;
        const char* text;
        size_t inThreeFrames;
    } cases[] = {
        {0x0001, "[IQ_Debug_Log] iso_ind_now = 0, AEGain_now = 1024 \n", 1},
        {0x1002, "[IQ_Debug_Log] cct_ind_now = 2, cct_now = 5800 \n", 3},
        {3, "cct_thr_alsc = (", 1},
        {219, "Frame Count", 0},
        {258, "doAPIen[51] == 0", 1},
        {259, "doIPMode[49] == 0", 1},
        {260, "doIPEn[49] == 1", 1},
        {257, "[IQ_Trigger_RUNTIME] doIPTrig[16] = 0x40", 2},
        {512, "[DrvAlgo_IF_IQ_ForceTrigIQ] \n", 2},
        {0x401, "IQ_BNR_EN: 1 \n", 3},
        {0x612, "Reset ANTICT \n", 3},
        {0x512, "Disable ANTICT \n", 3},
        {0x540, "Disable", 0},
    };
    for (const auto& [value, text, count] : cases) {
        iq.noise.debugValue = value;
        board.TakeLog();
        for (int frame = 0; frame < 3; ++frame) {
            iq.Recompute();
        }
        EXPECT_EQ(board.CountInLog(text), count) << text;
    }
}

TEST_F(Debug, BypassAndPatternsStayUntilAReset) {
    iq.Tune(IQ_WDRLOC_FB_V_HDR, Ramp(0, 64, 32));
    iq.Start();
    iq.Recompute();
    const std::vector<u8> tuned = iq.Image();
    const auto command = [&](u16 value) {
        iq.noise.debugValue = value;
        iq.Frame();
        iq.noise.debugValue = 0;
        iq.Recompute();
    };

    // A block that runs already is not computed again for a reset.
    iq.noise.debugValue = 0x600 + ENU_YEE;
    EXPECT_FALSE(iq.Frame().contains(ISP_APPLY_YEE));
    iq.noise.debugValue = 0;
    EXPECT_FALSE(iq.Frame().contains(ISP_APPLY_YEE));

    command(0x5FF);
    for (const tuning::Item item : {IQ_BNR_EN, IQ_NR3D_STR, IQ_NR3D_STR_FIR, IQ_CCM_EN, IQ_GNR_NRSTR, IQ_YEE_EN,
                                    IQ_YC10_EN, IQ_UVM_SAT_MOT_EN, IQ_ADJUV_UV_BY_S_OPT}) {
        EXPECT_THAT(iq.Fields(item), Each(0)) << item;
    }
    EXPECT_EQ(iq.Field(IQ_DM_EN) + iq.Field(IQ_R2Y_EN), 2u);

    for (const IqBlockId block : {ENU_ALSC, ENU_GAMA_C2A_ISP, ENU_YUVGAMA}) {
        command(0x700 + block);
    }
    EXPECT_THAT(iq.Tables().alsc[27], testing::FieldsAre(8191, 1024, 1024, 0));
    EXPECT_THAT(iq.Tables().alsc[458], testing::FieldsAre(1024, 8191, 8191, 0));
    // Blue marks the cells below 17 and above 17 x 26 of the 27 x 17 grid, neither bound itself.
    for (const u32 cell : {17, 442}) {
        EXPECT_THAT(iq.Tables().alsc[cell], testing::FieldsAre(1024, 1024, 1024, 0)) << cell;
    }
    EXPECT_EQ(iq.Tables().rgbGamma[10].g, 320);
    EXPECT_THAT(iq.Tables().yuvGamma[200], testing::FieldsAre(0, 0, 800, 0));

    command(0x6FF);
    EXPECT_TRUE(iq.Image() == tuned);

    // The merged pipe's tone map takes its own curve.
    iq.input.pipeMode = IQ_PIPE_HDR;
    command(0x700 + ENU_WDRLOC);
    EXPECT_EQ(iq.Tables().wdrBlend[31], 31 * 128);
}

TEST_F(Debug, TheIsoStepCanBeHeldAndReleased) {
    iq.Tune(IQ_MXNR_UTH, Ramp(0, 10));
    iq.Tune(IQ_ITP_MXNR, {0});
    iq.Start();
    // A step above the last holds the one in use.
    for (const auto& [step, held] : {std::pair{7u, 7u}, {15u, 15u}, {16u, 0u}}) {
        iq.control.fixIso = 1;
        iq.control.fixedIsoStep = step;
        iq.Frame();
        EXPECT_EQ(iq.Field(IQ_MXNR_UTH), 10 * held) << step;
        EXPECT_TRUE(board.Logged("[IQ_Debug_FixISO] set ind 0-->" + std::to_string(held) + "\n"));
        iq.control.fixIso = 0;
        iq.Frame();
        EXPECT_EQ(iq.Field(IQ_MXNR_UTH), 0u);
    }
}

TEST_F(Debug, TheControlRecordTriggersABlockAndResetsAStructure) {
    iq.Start();
    iq.Manual<IqNrLuma>(ALGO_ID_IQ_NRLuma, [](IqNrLumaSet& set) { set.strength = 50; });
    iq.control = {.runEnable = 1,
                  .debugBlock = ENU_DM,
                  .applyDebugSwitches = 1,
                  .triggerSwitch = 1,
                  .triggerMode = IQ_PA_SINGLE,
                  .apiResetId = IQ_API_NRLuma};
    EXPECT_THAT(iq.Frame(), ElementsAre(ISP_APPLY_WDR_LOC, ISP_APPLY_DM));
    iq.Enable<IqNrLuma>(ALGO_ID_IQ_NRLuma, [](IqNrLuma&) {});
    EXPECT_NE(iq.Field(IQ_BNR_FILTER_STR), 50u);
    iq.control.apiResetId = IQ_API_COUNT;  // beyond the last structure, so none
    iq.Enable<IqNrLuma>(ALGO_ID_IQ_NRLuma, [](IqNrLuma&) {});
    EXPECT_EQ(iq.Field(IQ_BNR_FILTER_STR), 50u);
    iq.control.applyDebugSwitches = 0;  // then the id is taken as it stands, and that one names every structure
    iq.Enable<IqNrLuma>(ALGO_ID_IQ_NRLuma, [](IqNrLuma&) {});
    EXPECT_NE(iq.Field(IQ_BNR_FILTER_STR), 50u);
    iq.control.apiResetId = 0;
    iq.Enable<IqNrLuma>(ALGO_ID_IQ_NRLuma, [](IqNrLuma&) {});
    EXPECT_EQ(iq.Field(IQ_BNR_FILTER_STR), 50u);

    // Only a 1 applies the switches, and a trigger switched off withdraws the requests that wait.
    iq.control.applyDebugSwitches = 2;
    EXPECT_THAT(iq.Frame(), ElementsAre(ISP_APPLY_WDR_LOC));
    DrvAlgo_IF_IQ_ForceTrigIQ(iq.ctx, IQ_PA_SINGLE, ENU_DPC);
    iq.control.applyDebugSwitches = 1;
    iq.control.triggerSwitch = 0;
    EXPECT_THAT(iq.Frame(), ElementsAre(ISP_APPLY_WDR_LOC));
    iq.control.applyDebugSwitches = 0;
    EXPECT_THAT(iq.Frame(), ElementsAre(ISP_APPLY_WDR_LOC));
}

TEST_F(Debug, YuvInputPassesUntouchedButForWhatTheUserDrives) {
    iq.input.pipeMode = IQ_PIPE_YUV;
    iq.Start();
    EXPECT_EQ(iq.Field(IQ_YEE_EN) + iq.Field(IQ_CCM_EN) + iq.Field(IQ_OBC_EN) + iq.Field(IQ_NR3D_STR), 0u);
    EXPECT_EQ(iq.Field(IQ_DM_EN) + iq.Field(IQ_R2Y_EN), 2u);

    iq.Enable<IqSharpness>(ALGO_ID_IQ_Sharpness, [](IqSharpness&) {});
    iq.Enable<IqObc>(ALGO_ID_IQ_OBC, [](IqObc&) {});
    EXPECT_EQ(iq.Field(IQ_YEE_EN), 1u);
    EXPECT_EQ(iq.Field(IQ_OBC_EN), 0u);
    EXPECT_EQ(iq.Field(IQ_GNR_NRSTR), 0u);
    iq.Enable<IqNrLumaAdv>(ALGO_ID_IQ_NRLuma_Adv, [](IqNrLumaAdv&) {});
    EXPECT_NE(iq.Field(IQ_GNR_NRSTR), 0u);

    // With a threshold of 32 (1x), the registers show the measured noise: bins 2 and 6, and the gaps filled.
    // The second measure, 64 per colour more from red to blue, makes the gains: green's 128, smoothed to 125, gives
    // 4096 / (64 x 64 x 125 >> 11).
    for (u32 color = 0; IspNoiseChannel & channel : iq.noise.channels) {
        channel.level[0] = 1;
        channel.countA[2] = channel.countA[6] = 100;
        channel.countA[9] = 16;
        channel.sumA[2] = 100 * 400;
        channel.sumA[6] = channel.sumA[9] = 100 * 800;
        std::ranges::fill(channel.countB, 100);
        std::ranges::fill(channel.sumB, 100 * 64 * ++color);
    }
    iq.Manual<IqNr3d>(ALGO_ID_IQ_NR3D, [](IqNr3dSet& set) {
        set.motionThreshold = 32;
        set.motionGain = 64;
    });
    EXPECT_THAT(iq.Fields(IQ_NR3D_MOT_TH_G), ElementsAre(100, 100, 100, 150, 175, 187, 200, 200, 200, 200, 200, 200));
    for (int frame = 0; frame < 30; ++frame) {
        iq.Frame();
    }
    EXPECT_NEAR(iq.Fields(IQ_NR3D_MOT_TH_G)[6], 800, 3);
    EXPECT_THAT(iq.Fields(IQ_NR3D_MOT_GAIN_G), Each(16));

    // Without a bin of enough samples every bin is 32, which the profile comes down to within a quarter's rounding.
    for (IspNoiseChannel& channel : iq.noise.channels) {
        std::ranges::fill(channel.countA, 16);
    }
    for (int frame = 0; frame < 40; ++frame) {
        iq.Frame();
    }
    EXPECT_THAT(iq.Fields(IQ_NR3D_MOT_TH_G), Each(32 + 3));
}

}  // namespace
}  // namespace vemo::test
