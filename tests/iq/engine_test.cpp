// Which blocks a frame computes, and between which steps.
#include "ispalgo/iq/step_selection.h"
#include "ispalgo/iq/tuning_access.h"
#include "tests/iq/fixture.h"

namespace vemo::test {
namespace {

using Engine = IqTest;
using Blocks = std::set<int>;

// Block 18 is marked even in a frame where nothing changed, so each expected set below contains
// it.
const Blocks kEveryFrame = {18};
// What a pass caused by gain marks. It shares 13, 18, 22, 23 and 34 with the colour temperature
// set, so blocks 9 and 11 are the two that only a colour temperature pass adds.
const Blocks kByGain = {0,  1,  5,  6,  13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                        25, 30, 31, 32, 34, 36, 37, 38, 39, 40, 42, 43, 44, 45};
const Blocks kByColorTemp = {9, 11, 13, 18, 22, 23, 34};

// Takes the first set by value, so the shared constants stay as they are.
Blocks Union(Blocks a, const Blocks& b) {
    a.insert(b.begin(), b.end());
    return a;
}

u32 IsoStep(IqChannel& iq) {
    return iq.Get<u32>(ALGO_ID_IQ_IQind);
}

// The cases run on one channel and build on each other, so their order counts. The gain goes 1024,
// 1218, 1219: the last is only one more than the one before, yet it marks the whole set, because
// the change is measured from 1024, the gain of the last full pass, and 1219 - 1024 = 195. The
// step to 1218 must therefore not move that reference.
TEST_F(Engine, RaisesOnlyTheFlagsOfWhatChanged) {
    iq.input.noise = nullptr;
    iq.Start();
    const Blocks all = Union(kByGain, kByColorTemp);
    const struct {
        const char* what;
        std::function<void()> change;
        Blocks written;
    } cases[] = {
        {"nothing", [] {}, kEveryFrame},
        {"194/1024 more gain", [&] { iq.input.totalGain = 1218; }, {5, 6, 18}},
        {"195/1024 more gain", [&] { iq.input.totalGain = 1219; }, kByGain},
        {"one kelvin", [&] { ++iq.input.colorTemp; }, kByColorTemp},
        {"both", [&] { iq.input.totalGain *= 2, iq.input.colorTemp = 3000; }, all},
        {"no gain at all", [&] { iq.input.totalGain = 0; }, kByGain},
        {"a gain whose change overflows 32 bits", [&] { iq.input.totalGain = 1 << 22; }, kByGain},
        {"size", [&] { iq.input.width = 1280; }, all},
        {"height alone", [&] { iq.input.height = 720; }, all},
        {"a request", [&] { DrvAlgo_IF_IQ_ForceTrigIQ(iq.ctx, 0x100 | IQ_PA_SINGLE, ENU_DPC); }, {14, 18}},
        {"a request for no block", [&] { DrvAlgo_IF_IQ_ForceTrigIQ(iq.ctx, IQ_PA_SINGLE, 50); }, kEveryFrame},
        {"a request of no mode", [&] { DrvAlgo_IF_IQ_ForceTrigIQ(iq.ctx, IQ_PA_MAX + 1, ENU_DPC); }, kEveryFrame},
        {"orientation", [&] { DrvAlgo_IF_IQ_SetMirrorFlip(iq.ctx, std::array{1u}.data()); }, {1, 11, 18, 34}},
        {"a structure", [&] { iq.Set(ALGO_ID_IQ_CrossTalk, IqCrossTalk{}); }, {16, 18}},
        {"AWB's matrix", [&] { iq.input.awbMatrixValid = 1; }, {18, 22, 23}},
        {"HDR", [&] { iq.input.awbMatrixValid = 0, iq.input.pipeMode = IQ_PIPE_HDR; }, {13, 18}},
        {"fast mode", [&] { iq.Set(ALGO_ID_IQ_FastMode, 0x101u); }, all},
        {"run switched off", [&] { IQ_Property_Set(&iq.input, 0, 0); }, kEveryFrame},
    };
    // The change comes before Frame, which clears the dirty flags first. A request must therefore
    // be remembered outside those flags to reach the frame, and the set that comes back belongs to
    // this frame alone.
    for (const auto& [what, change, written] : cases) {
        change();
        EXPECT_EQ(iq.Frame(), written) << what;
    }
    // The two requests that marked nothing extra must have been reported. Block numbers have to be
    // below 50, so 50 itself is the first one refused.
    EXPECT_TRUE(board.Logged("[pIQ_IQTrigger] ip_ind (50) >= ENU_BLKMAX (50)"));
    EXPECT_TRUE(board.Logged("[pIQ_IQTrigger] mod ("));
    // Writing property 38 leaves no trace, as it still reads 0. The 200 read from property 35
    // equals the last of the remap thresholds in the rig's control record.
    IQ_Property_Set(&iq.input, 38, 1);
    EXPECT_EQ(IQ_Property_Get(&iq.input, 38), 0u);
    EXPECT_EQ(IQ_Property_Get(&iq.input, 35), 200u);
}

// The flag that a block raises is the one that applies it. The matrix brings the hues with it.
TEST_F(Engine, EachBlockRaisesTheFlagThatAppliesIt) {
    iq.input.noise = nullptr;
    iq.Start();
    // Each block is paired with the flags it raises on top of those of an idle frame.
    const std::pair<u32, Blocks> flags[] = {
        {ENU_DECOMP, {0}},       {ENU_BNR, {43}},          {ENU_NR3D, {1}},    {ENU_OBC, {5}},
        {ENU_OBC_P1, {6}},       {ENU_LSC, {9}},           {ENU_ALSC, {11}},   {ENU_HDR, {13}},
        {ENU_GAMA_16to12, {42}}, {ENU_DPC, {14}},          {ENU_ANTICT, {16}}, {ENU_RGBIR, {17}},
        {ENU_SpikeNR, {19}},     {ENU_SDC, {20}},          {ENU_DM, {21}},     {ENU_CCM, {22, 23}},
        {ENU_HSV, {23}},         {ENU_GAMA_C2A_ISP, {24}}, {ENU_R2Y, {25}},    {ENU_XNR, {30}},
        {ENU_YEE, {31}},         {ENU_SIIR, {32}},         {ENU_PFC, {34}},    {ENU_GNR, {44}},
        {ENU_UVM, {45}},         {ENU_ADJUV, {36}},        {ENU_MXNR, {37}},   {ENU_YUVGAMA, {38}},
        {ENU_YCUVM10, {39}},     {ENU_COLORTRANS, {40}},
    };
    // One request and one frame per block on the same channel, so a request that outlived its
    // frame would show up as an extra flag in the next row.
    for (const auto& [block, flag] : flags) {
        DrvAlgo_IF_IQ_ForceTrigIQ(iq.ctx, IQ_PA_SINGLE, block);
        EXPECT_EQ(iq.Frame(), Union(kEveryFrame, flag)) << "block " << block;
    }
}

// Uses Create rather than Start, because Start would already work off the marks that start-up
// leaves behind. The lowest threshold equals the rig's default of 5800 K, so the channel begins
// exactly on a threshold.
TEST_F(Engine, StartUpWritesAllAndTheFirstPassDoesSoAgain) {
    iq.Tune(IQ_ALSC_CCT_THR, {5800, 7000, 9000});
    iq.Create();
    const Blocks all = Union(kByGain, kByColorTemp);
    // No frame has cleared the flags yet, so these are the ones that creation itself raised.
    EXPECT_EQ(iq.Dirty(), all);
    EXPECT_EQ(iq.Get<u32>(ALGO_ID_IQ_ParaInitStatus), 1u);
    // The camera core makes its first images at frame 0 too, and a block may be computed again in that frame.
    iq.input.frameCount = ~0u;
    // NextFrame increments the counter before the engine sees it, so ~0u wraps and this frame runs
    // as number 0.
    EXPECT_EQ(iq.Frame(), (Blocks{5, 6, 18})) << "nothing changed, so the marks wait";
    // One kelvin would normally mark only the colour temperature set. The full set appears because
    // the marks left by start-up are worked off in the same pass.
    ++iq.input.colorTemp;
    EXPECT_EQ(iq.Frame(), all);
    EXPECT_EQ(board.Log().find("mismatch"), std::string::npos);
}

TEST_F(Engine, ValuesFollowGainAndColorTemperatureBetweenTheirSteps) {
    iq.Tune(IQ_ISO_GAIN_TBL_A, DoublingGains());
    iq.Tune(IQ_MXNR_UTH, Ramp(0, 64));
    iq.Tune(IQ_MXNR_VTH, Ramp(0, 64));
    // The single 0 leaves IQ_MXNR_VTH stepped while IQ_MXNR_UTH is interpolated, which the checks
    // in the loop tell apart.
    iq.Tune(IQ_ITP_MXNR, {1, 1, 1, 1, 1, 1, 0, 1});
    iq.Tune(IQ_ALSC_CCT_THR, {2800, 4400, 6000});
    // Three tables of 32 equal values, one for each threshold. They are 160 apart over 1600 K, so
    // the gain should rise by one for every 10 K: 3600 K gives 1080.
    std::vector<s64> rings(32, 1000);
    rings.resize(64, 1160);
    rings.resize(96, 1320);
    iq.Tune(IQ_LSC_R_GAIN_TABLE, rings);
    iq.Start();

    int kelvin = 2000;
    // The gain grows by a quarter each time, more than the 195/1024 that a gain pass needs. The
    // run starts below the first step and ends above the last one, 1024 << 15, and the temperature
    // likewise passes both outer thresholds, so clamping at either end is covered.
    for (u32 gain = 700; gain < 50'000'000; gain += gain / 4, kelvin += 97) {
        iq.input.totalGain = gain;
        iq.input.colorTemp = kelvin;
        iq.Frame();
        // A gain equal to a table entry still belongs to that entry's step, hence the gain - 1:
        // 2048 is step 1 and 2049 is step 2.
        const int step = std::clamp<int>(std::bit_width(gain - 1) - 10, 0, 15);
        // How far the gain has come from the previous step's entry to this one, from 0 to 1. A
        // gain of 1536 is in step 1 with 1536 / 1024 - 1 = 0.5, so the interpolated value is about
        // 32, while the stepped one is already 64.
        const double along = std::clamp(gain / (512.0 * (1 << step)) - 1, 0.0, 1.0);
        SCOPED_TRACE(gain);
        EXPECT_EQ(IsoStep(iq), static_cast<u32>(step));
        EXPECT_NEAR(iq.Field(IQ_MXNR_UTH), step == 0 ? 0 : 64 * (step - 1 + along) - 2, 2);
        EXPECT_EQ(iq.Field(IQ_MXNR_VTH), 64u * step) << "it is not interpolated";
        // Allows a result up to 10 below the exact line but none above it.
        EXPECT_NEAR(iq.Field(IQ_LSC_R_GAIN_TABLE), 1000 + std::clamp(kelvin - 2800, 0, 3200) / 10.0 - 5, 5);
    }
}

TEST_F(Engine, WithoutInterpolationOnlyAStepCountsAndLightsHaveHysteresis) {
    // Relies on the interpolation switches lying next to each other in the item enumeration.
    for (u32 item = IQ_ITP_DECOMP; item <= IQ_ITP_COLORTRANS; ++item) {
        iq.Tune(static_cast<tuning::Item>(item), {0});
    }
    iq.Tune(IQ_ISO_GAIN_TBL_A, DoublingGains());
    iq.Tune(IQ_ALSC_CCT_THR, {2800, 4000, 6500});
    iq.input.totalGain = 1025;
    iq.input.colorTemp = 2800;
    iq.Start();

    // From 1025 to 2048 the gain nearly doubles but stays in step 1, so the block is not written.
    // One more reaches step 2.
    iq.input.totalGain = 2048;
    EXPECT_FALSE(iq.Frame().contains(ISP_APPLY_YEE));
    iq.input.totalGain = 2049;
    EXPECT_TRUE(iq.Frame().contains(ISP_APPLY_YEE));

    // A table holds until the temperature has gone 60 % of the way to the next one: 720 K of 1200 still holds.
    for (const auto& [kelvin, table] : {std::pair{3300, 2800},
                                        {3500, 2800},
                                        {3520, 2800},
                                        {3750, 4000},
                                        {3300, 4000},
                                        {3270, 2800},
                                        {5250, 4000},  // as near the last table as the middle one
                                        {9000, 6500},
                                        {5100, 6500},
                                        {4990, 4000}}) {
        // Each row starts from the table that the previous row left, so the order matters: 3300 K
        // keeps 2800 on the way up and 4000 on the way down. Downwards the middle table holds to
        // 4000 - 720 = 3280 K, and the last one to 6500 - 1500 = 5000 K.
        iq.input.colorTemp = kelvin;
        iq.Frame();
        EXPECT_EQ(iq.shadow->iqInfo.shadingColorTemp, table) << kelvin;
    }
}

TEST_F(Engine, InfraredRemapsTheStepByDayOnly) {
    iq.Tune(IQ_ISO_GAIN_TBL_A, DoublingGains());
    // At a gain of 4096 the two gain tables disagree: table A puts it in step 2 and table B in
    // step 3. The step therefore tells which table is in use.
    iq.Tune(IQ_ISO_GAIN_TBL_B, Ramp(1024, 1024));
    iq.Tune(IQ_RGBIR_EN, {1});
    // The remap table has rows of 16 steps. The first row changes nothing, the second adds two,
    // and the rest hold 200, which lies beyond the last step and has to come out as 15.
    std::vector<s64> remap = Ramp(0, 1);
    std::ranges::copy(Ramp(2, 1), std::back_inserter(remap));
    remap.resize(256, 200);
    iq.Tune(IQ_ISO_REMAP_TBL, remap);
    iq.Tune(IQ_MXNR_UTH, Ramp(0, 64));
    iq.Tune(IQ_ITP_MXNR, {1, 1});
    iq.input.totalGain = 4096;
    iq.Start();

    // The gain moves with the step, so the blocks take the remapped step's own values.
    for (const auto& [infrared, step] : {std::pair{45, 2u}, {46, 4u}, {999, 15u}}) {
        // 45 is the first remap threshold and still uses the first row, while 46 uses the second.
        // Gain and colour temperature stay put, so the pass has to be asked for.
        iq.input.remapInput = infrared;
        iq.Recompute();
        EXPECT_EQ(IsoStep(iq), step);
        EXPECT_NEAR(iq.Field(IQ_MXNR_UTH), 64 * step, 2) << infrared;
    }
    EXPECT_THAT(iq.Fields(IQ_RGBIR_OFT_G_RATIO_BY_Y), Each(1024));
    // Mode 1 takes table B and ignores the remap, although the infrared input is still 999.
    iq.Set(ALGO_ID_IQ_IQMode, 1u);
    iq.Recompute();
    EXPECT_EQ(IsoStep(iq), 3u);
    EXPECT_THAT(iq.Fields(IQ_RGBIR_OFT_G_RATIO_BY_Y), Each(0));
    // A mode above 1 is not kept. It reads back as 0, not as the 1 that was set before.
    iq.Set(ALGO_ID_IQ_IQMode, 2u);
    EXPECT_EQ(iq.Get<u32>(ALGO_ID_IQ_IQMode), 0u);
}

TEST_F(Engine, BadTuningIsReportedAndSurvived) {
    // Tune repeats the value, so table B is flat at 1024 and has no usable steps.
    iq.Tune(IQ_ISO_GAIN_TBL_B, {1024});
    iq.Tune(IQ_CCM_CCT_THR, {3000, 3000});  // each must be above the one before
    iq.Tune(IQ_ALSC_GTBL_WIDTH_M1, {200});
    iq.Start();
    EXPECT_TRUE(board.Logged("[IQ_PARSE_CCM] Check CCT thr to be L<M<H!!! (def: 2500, 3000, 5000)"));
    // The default thresholds replace the whole set, not just the entry that is out of order.
    EXPECT_EQ(iq.Get<IqRgbMatrix>(ALGO_ID_IQ_RGBMatrix).stAuto[2].colorTemp, 5000);
    // A shading grid of that width is refused by switching the block off.
    EXPECT_EQ(iq.Field(IQ_ALSC_EN), 0u);
    // Thresholds of zero are reported by a different message from those in the wrong order, but
    // end in the same defaults.
    IqChannel withoutThresholds;
    withoutThresholds.Tune(IQ_CCM_CCT_THR, {0});
    withoutThresholds.Start();
    EXPECT_TRUE(board.Logged("[IQ_PARSE_CCM] Parse u16CCTthr Error!!! (def: 2500, 3000, 5000)"));
    EXPECT_EQ(withoutThresholds.Get<IqRgbMatrix>(ALGO_ID_IQ_RGBMatrix).stAuto[1].colorTemp, 3000);

    // Table B comes into use only in this mode. No step of the flat table fits the gain, so the
    // error is logged and step 0 is taken.
    iq.Set(ALGO_ID_IQ_IQMode, 1u);
    iq.input.totalGain = 65536;
    iq.Frame();
    EXPECT_TRUE(board.Logged("[IQ_ISOIndexGet] CFG IQ Parsing Error"));
    EXPECT_EQ(IsoStep(iq), 0u);
}

// Everything that a channel remembers: gains, the AE windows, the HDR level and the exposure.
std::vector<std::vector<u8>> RunScene(IqChannel& iq, u32 seed, const std::function<void()>& betweenFrames) {
    // The pipe mode must be set before Start, because Create hands it to the engine.
    iq.input.pipeMode = IQ_PIPE_HDR;
    iq.Start();
    iq.Manual<IqDummy>(ALGO_ID_IQ_DUMMY, [](IqDummySet& set) {
        std::ranges::copy(std::array{8, 32, 32, 0}, set.Dummy0);
    });
    // The statistics depend on the seed, so two scenes with different seeds feed different data
    // into whatever the engine remembers.
    const std::vector<u8> windows(4096, seed * 50);
    const std::vector<u16> alignment(16, 700 + seed * 250);
    iq.input.aeStatistics = windows.data();
    iq.input.hdrAlignment = alignment.data();

    std::vector<std::vector<u8>> images;
    for (u32 frame = 0; frame < 12; ++frame) {
        // The divisions are whole numbers, so the gain moves every third frame and the temperature
        // every second one. Frame 5 with seed 1 has a gain of 1124 and 3800 K.
        iq.input.totalGain = 1024 + frame / 3 * 100 * seed;
        iq.input.colorTemp = 3000 + frame / 2 * 400 * seed;
        iq.Frame();
        // The image is taken before the callback runs, so a disturbance can show only in the
        // frames after it.
        images.push_back(iq.Image());
        betweenFrames();
    }
    // Both buffers end with this function while the channel lives on, so its pointers to them must
    // go first.
    iq.input.aeStatistics = nullptr;
    iq.input.hdrAlignment = nullptr;
    return images;
}

TEST_F(Engine, AChannelDoesNotNoticeAnother) {
    // The second run has another channel created, driven with other data and destroyed after each
    // frame. State shared between channels would make some image differ from the undisturbed run.
    const auto alone = RunScene(iq, 1, [] {});
    IqChannel disturbed;
    EXPECT_TRUE(alone == RunScene(disturbed, 1, [] {
                    IqChannel other;
                    RunScene(other, 2, [] {});
                }));
}

TEST_F(Engine, WritesToTheSetThatItIsGiven) {
    iq.Start();
    const auto next = std::make_unique<IspShadow>();
    // Clears the flags of the rig's own set, so that one raised there by the call below would be
    // seen.
    iq.NextFrame();
    iq.input.totalGain *= 2;
    DoIq(iq.ctx, &iq.input, next.get());
    EXPECT_EQ(iq.Dirty(), Blocks{});
    EXPECT_EQ(next->dirty[ISP_APPLY_YEE], 1);
}

TEST_F(Engine, ItemsGoBackToTheStoreAsTheyCame) {
    const std::vector<s64> matrices = Ramp(1, 1, 16 * 9);
    iq.Tune(IQ_CCM_COEFF, matrices);
    // The rows are 30 values wide but the matrices have 9, so the row size passed to the calls has
    // to place each matrix at the start of its own row. The last value is then 15 * 9 + 9 = 144.
    u16 table[16][30] = {};
    u8 buffer[16 * 9 * 2];
    iq::IQ_Get_cfgdata(iq.store, IQ_CCM_COEFF, reinterpret_cast<u8*>(table), sizeof table[0]);
    EXPECT_EQ(table[15][8], 144);

    IqChannel other;
    iq::IQ_Set_cfgdata(other.store, IQ_CCM_COEFF, reinterpret_cast<u8*>(table), buffer, sizeof table[0]);
    // Both stores began with the same built-in tuning, so the whole buffers match only if the item
    // came back exactly and nothing beside it was touched.
    EXPECT_EQ(std::memcmp(iq.store->buffer, other.store->buffer, CFG_STORE_BYTES), 0);
}

TEST_F(Engine, SmoothingArrivesWithoutOvershoot) {
    iq.Start();
    // A reference into the context: each result is stored there and is where the next call
    // continues from.
    u32& kelvin = iq.ctx->cct.cct_now;
    for (const auto& [from, to] : {std::pair{3000u, 6200u}, {6200u, 3000u}}) {
        kelvin = from;
        int frames = 0;
        // The limit of 100 ends the loop if the target is never met exactly.
        for (; kelvin != to && frames < 100; ++frames) {
            kelvin = iq::IQ_CCM_smooth(*iq.ctx, from, to);
            EXPECT_TRUE(kelvin >= 3000 && kelvin <= 6200);
        }
        EXPECT_NEAR(frames, 33, 1);
    }
}

TEST(EngineCreation, FailsCleanlyWithoutMemory) {
    LoadedBoard board;
    IqChannel iq;
    // Armed only after the channel has set up its store, so that the failure hits Create. The
    // channel is then destroyed with a null context, which its destructor has to pass on without
    // harm.
    board.system.allocations.FailNth(1);
    iq.Create();
    EXPECT_EQ(iq.ctx, nullptr);
}

}  // namespace
}  // namespace vemo::test
